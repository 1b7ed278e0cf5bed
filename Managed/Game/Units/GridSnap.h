#pragma once
// An edit-time helper: outside play mode each update rounds the chosen local-position axes to the
// grid, halves to the even neighbour; in play mode it does nothing.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class GridSnap : public TovraEngine::QorvaxBehaviour
{
public:
    float gridSize;
    bool snapX;
    bool snapY;
    bool snapZ;

    void ctor()
    {
        gridSize = 0.5f;
        snapX = snapY = snapZ = true;
    }
    void Update()
    {
        if (TovraEngine::Application::get_isPlaying())
            return;
        TovraEngine::Transform* transform = get_transform();
        TovraEngine::Vector3 at = transform->get_localPosition();
        const float cells = 1.0f / gridSize;
        auto snap = [cells](float c) { return TovraEngine::Mathf::Round(c * cells) / cells; };
        if (snapX)
            at.x = snap(at.x);
        if (snapY)
            at.y = snap(at.y);
        if (snapZ)
            at.z = snap(at.z);
        transform->set_localPosition(at);
    }

    QORVAX_CLASS(GridSnap, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GridSnap")
    {
        c.Field("gridSize", &GridSnap::gridSize);
        c.Field("snapX", &GridSnap::snapX);
        c.Field("snapY", &GridSnap::snapY);
        c.Field("snapZ", &GridSnap::snapZ);
        c.Constructor(&GridSnap::ctor);
        c.Method("Update", &GridSnap::Update);
    }
};
} // namespace Game
