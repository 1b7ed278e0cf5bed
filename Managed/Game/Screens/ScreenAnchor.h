#pragma once
// Puts its object at a screen anchor with pixel or percent offsets, shifted by half its renderer's
// on-screen size so that its edge, not its centre, meets the screen's edge; once at start or every
// frame.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ScreenAnchor : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t anchorKind;
    float offsetX;
    float offsetY;
    bool offsetsInPercent;
    bool anchorOnce;
    TovraEngine::Transform* sizeSource;
    TovraEngine::Vector2 edgeOffset;

    void ctor() { anchorOnce = true; }
    void Start();
    void Update();
    // Nothing, logged, without a renderer on the size source (or the own object) or a main camera.
    void Anchor();

    QORVAX_CLASS(ScreenAnchor, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ScreenAnchor")
    {
        c.Field("anchorKind", &ScreenAnchor::anchorKind);
        c.Field("offsetX", &ScreenAnchor::offsetX);
        c.Field("offsetY", &ScreenAnchor::offsetY);
        c.Field("offsetsInPercent", &ScreenAnchor::offsetsInPercent);
        c.Field("anchorOnce", &ScreenAnchor::anchorOnce);
        c.Field("sizeSource", &ScreenAnchor::sizeSource);
        c.Field("edgeOffset", &ScreenAnchor::edgeOffset);
        c.Constructor(&ScreenAnchor::ctor);
        c.Method("Start", &ScreenAnchor::Start);
        c.Method("Update", &ScreenAnchor::Update);
        c.Method("Anchor", &ScreenAnchor::Anchor);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenAnchor);
