#pragma once
// Scales the flat objects under its camera every frame so that each fills the view exactly: by the
// orthographic size and the screen's aspect, or, in perspective, by each object's distance and the
// field of view, turned to face the camera and pushed past the near plane when closer. The
// descendants are gathered once, at start.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ObjectFramingCamera : public TovraEngine::QorvaxBehaviour
{
public:
    // Every transform under the object but its own; none while there are none.
    qorvax::List<TovraEngine::Transform*>* panels;
    // A refused frame is logged once until a frame frames again.
    bool refusalLogged;

    void Start() { CollectPanels(); }
    void CollectPanels();
    void Update();

    QORVAX_CLASS(ObjectFramingCamera, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ObjectFramingCamera")
    {
        c.Field("panels", &ObjectFramingCamera::panels, qorvax::kFieldPrivate);
        c.Field("refusalLogged", &ObjectFramingCamera::refusalLogged, qorvax::kFieldPrivate);
        c.Method("Start", &ObjectFramingCamera::Start);
        c.Method("CollectPanels", &ObjectFramingCamera::CollectPanels);
        c.Method("Update", &ObjectFramingCamera::Update);
    }

private:
    // False (logged once) for a size that is not a finite number.
    bool Accept(TovraEngine::Vector3 scale);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ObjectFramingCamera);
