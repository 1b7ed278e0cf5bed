#pragma once
// A panel playing two tweens of the UI tween kit one after the other, each on its own object: the
// first's end switches to the second, the second's end hides the panel.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class TweenSequencePanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* overlay;
    CanvasTweens::CanvasTween* firstTween;
    CanvasTweens::CanvasTween* secondTween;

    void Awake();
    void Show();
    void Hide();
    // Once per showing: nothing while the second tween's object is already on.
    void PlaySecond();
    void PlaySecondWithOverlay();

    QORVAX_CLASS(TweenSequencePanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TweenSequencePanel")
    {
        c.Field("overlay", &TweenSequencePanel::overlay);
        c.Field("firstTween", &TweenSequencePanel::firstTween);
        c.Field("secondTween", &TweenSequencePanel::secondTween);
        c.Method("Awake", &TweenSequencePanel::Awake);
        c.Method("Show", &TweenSequencePanel::Show);
        c.Method("Hide", &TweenSequencePanel::Hide);
        c.Method("PlaySecond", &TweenSequencePanel::PlaySecond);
        c.Method("PlaySecondWithOverlay", &TweenSequencePanel::PlaySecondWithOverlay);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TweenSequencePanel);
