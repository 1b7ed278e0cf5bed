#pragma once
// A short text popped up over a world anchor for its lifetime, then hidden and free for reuse.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UIFloatingLabel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Text* text;
    // Seconds of frame time.
    float lifetime;
    CanvasTweens::CanvasTween* firstTween;
    CanvasTweens::CanvasTween* secondTween;
    CanvasTweens::CanvasTween* thirdEffect;
    float elapsed;

    void ctor() { lifetime = 1.0f; }

    // Nothing without a text: on, back at the anchor, the tweens restarted, the clock at 0.
    void ShowLabel(qorvax::String* value);
    void HideLabel() { SetLabelActive(false); }
    void SetLabelActive(bool active) { get_gameObject()->SetActive(active); }
    void UpdateLifetime();
    void Update() { UpdateLifetime(); }

    QORVAX_CLASS(UIFloatingLabel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIFloatingLabel")
    {
        c.Field("text", &UIFloatingLabel::text);
        c.Field("lifetime", &UIFloatingLabel::lifetime);
        c.Field("firstTween", &UIFloatingLabel::firstTween);
        c.Field("secondTween", &UIFloatingLabel::secondTween);
        c.Field("thirdEffect", &UIFloatingLabel::thirdEffect);
        c.Field("elapsed", &UIFloatingLabel::elapsed, qorvax::kFieldPrivate);
        c.Constructor(&UIFloatingLabel::ctor);
        c.Method("ShowLabel", &UIFloatingLabel::ShowLabel);
        c.Method("HideLabel", &UIFloatingLabel::HideLabel);
        c.Method("SetLabelActive", &UIFloatingLabel::SetLabelActive);
        c.Method("UpdateLifetime", &UIFloatingLabel::UpdateLifetime);
        c.Method("Update", &UIFloatingLabel::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIFloatingLabel);
