#pragma once
// The menu's redeem-code panel: a code typed into its field is checked against the two codes of
// the bundle's settings (ordinal comparison; the codes are never logged). Each code grants its
// amount once, saved with the player's progress, and is remembered in the preference store; a
// wrong code plays the error clip and keeps the panel open.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIRedeemCodePanel : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int64_t kFirstCodeAmount = 130;
    static constexpr int64_t kSecondCodeAmount = 80;

    TovraEngine::UI::Button* submitButton;
    TovraEngine::UI::InputField* inputField;
    TovraEngine::UI::Button* closeButton;
    CanvasTweens::CanvasTween* showTween;
    TovraEngine::Animation* errorAnimation;

    void Awake();
    void ShowPanel();
    void HidePanel() { get_gameObject()->SetActive(false); }
    bool IsVisible() { return get_gameObject()->get_activeSelf(); }
    void Submit();
    static bool AreBothCodesUsed();

    QORVAX_CLASS(UIRedeemCodePanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIRedeemCodePanel")
    {
        c.Field("submitButton", &UIRedeemCodePanel::submitButton);
        c.Field("inputField", &UIRedeemCodePanel::inputField);
        c.Field("closeButton", &UIRedeemCodePanel::closeButton);
        c.Field("showTween", &UIRedeemCodePanel::showTween);
        c.Field("errorAnimation", &UIRedeemCodePanel::errorAnimation);
        c.Method("Awake", &UIRedeemCodePanel::Awake);
        c.Method("ShowPanel", &UIRedeemCodePanel::ShowPanel);
        c.Method("HidePanel", &UIRedeemCodePanel::HidePanel);
        c.Method("IsVisible", &UIRedeemCodePanel::IsVisible);
        c.Method("Submit", &UIRedeemCodePanel::Submit);
        c.Method("AreBothCodesUsed", &UIRedeemCodePanel::AreBothCodesUsed);
    }

private:
    void Grant(int64_t amount, const char* redeemedKey);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIRedeemCodePanel);
