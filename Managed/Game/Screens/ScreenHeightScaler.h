#pragma once
// Grows or shrinks its object until its renderer's on-screen height is a percentage of the
// screen's height; once at start or every frame.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ScreenHeightScaler : public TovraEngine::QorvaxBehaviour
{
public:
    // A fit gives up after this many steps of either loop.
    static constexpr int32_t kMaxFitSteps = 1000;

    bool scaleOnce;
    float heightPercent;
    float scaleY;
    float aspect;

    void ctor();
    void Start();
    void Update();
    // The number of steps taken; nothing, logged, without a renderer or with sizes that are not
    // finite. Growing keeps the object's z scale.
    int32_t Fit();

    QORVAX_CLASS(ScreenHeightScaler, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ScreenHeightScaler")
    {
        c.Field("scaleOnce", &ScreenHeightScaler::scaleOnce);
        c.Field("heightPercent", &ScreenHeightScaler::heightPercent);
        c.Field("scaleY", &ScreenHeightScaler::scaleY);
        c.Field("aspect", &ScreenHeightScaler::aspect);
        c.Constructor(&ScreenHeightScaler::ctor);
        c.Method("Start", &ScreenHeightScaler::Start);
        c.Method("Update", &ScreenHeightScaler::Update);
        c.Method("Fit", &ScreenHeightScaler::Fit);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenHeightScaler);
