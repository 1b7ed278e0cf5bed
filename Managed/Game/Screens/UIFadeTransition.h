#pragma once
// The full-screen fade over the UI tween kit's alpha tween on the same object: in from 0 to 1 over
// 0.5 s (the delay left as it was), out from 1 to 0 after 0.5 s over 1 s. After the callback a
// fade out (direction 0) switches the object off; a fade in leaves it on.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIFadeTransition : public TovraEngine::QorvaxBehaviour
{
public:
    // Looked up on the object at the first play when not stored.
    CanvasTweens::CanvasTween* tween;
    TovraEngine::Events::EventCallback<>* onFinished;
    // 1 fades in; any other value fades out.
    int32_t direction;

    void Awake();
    void Play(int32_t fadeDirection, TovraEngine::Events::EventCallback<>* callback);
    void OnTweenFinished();
    void HideObject();

    QORVAX_CLASS(UIFadeTransition, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIFadeTransition")
    {
        c.Field("tween", &UIFadeTransition::tween);
        c.Field("onFinished", &UIFadeTransition::onFinished, qorvax::kFieldPrivate);
        c.Field("direction", &UIFadeTransition::direction, qorvax::kFieldPrivate);
        c.Method("Awake", &UIFadeTransition::Awake);
        c.Method("Play", &UIFadeTransition::Play);
        c.Method("OnTweenFinished", &UIFadeTransition::OnTweenFinished);
        c.Method("HideObject", &UIFadeTransition::HideObject);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIFadeTransition);
