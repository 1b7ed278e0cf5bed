#pragma once
// The menu's quit panel: shown with its tween from the start; its button quits the application.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIQuitPanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* quitButton;
    CanvasTweens::CanvasTween* showTween;

    void Awake();
    void ShowPanel();
    void HidePanel() { get_gameObject()->SetActive(false); }
    void QuitApp();

    QORVAX_CLASS(UIQuitPanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIQuitPanel")
    {
        c.Field("quitButton", &UIQuitPanel::quitButton);
        c.Field("showTween", &UIQuitPanel::showTween);
        c.Method("Awake", &UIQuitPanel::Awake);
        c.Method("ShowPanel", &UIQuitPanel::ShowPanel);
        c.Method("HidePanel", &UIQuitPanel::HidePanel);
        c.Method("QuitApp", &UIQuitPanel::QuitApp);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIQuitPanel);
