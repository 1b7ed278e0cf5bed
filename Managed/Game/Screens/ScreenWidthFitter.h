#pragma once
// Keeps its object's on-screen width at a share of the screen's width by scaling it: every frame,
// or once at start. An object of no on-screen width, or a screen of none, keeps its scale.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ScreenWidthFitter : public TovraEngine::QorvaxBehaviour
{
public:
    float percent;
    bool shrinkOnly;
    bool fitOnce;

    void ctor() { percent = 10.0f; }
    void Start() { Fit(); }
    void Update()
    {
        if (!fitOnce)
            Fit();
    }
    void Fit();

    QORVAX_CLASS(ScreenWidthFitter, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ScreenWidthFitter")
    {
        c.Field("percent", &ScreenWidthFitter::percent);
        c.Field("shrinkOnly", &ScreenWidthFitter::shrinkOnly);
        c.Field("fitOnce", &ScreenWidthFitter::fitOnce);
        c.Constructor(&ScreenWidthFitter::ctor);
        c.Method("Start", &ScreenWidthFitter::Start);
        c.Method("Update", &ScreenWidthFitter::Update);
        c.Method("Fit", &ScreenWidthFitter::Fit);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenWidthFitter);
