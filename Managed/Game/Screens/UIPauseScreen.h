#pragma once
// The level scene's pause: while it is shown the run controller and the time controller stand
// still; it offers resume, the way back to the menu and the sound toggle. The show tween's end
// hides the screen once a close was asked for.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"

namespace Game
{
class UIPauseScreen : public UIScreen
{
public:
    CanvasTweens::CanvasTween* showTween;
    TovraEngine::UI::Button* resumeButton;
    TovraEngine::UI::Button* menuButton;
    TovraEngine::UI::Toggle* soundToggle;
    TovraEngine::UI::Button* thirdButton;
    TovraEngine::UI::Button* fourthButton;
    CanvasTweens::CanvasTween* secondTween;
    bool closing;

    void OnAwake() override;
    void Show() override { ShowPause(); }
    void Hide() override { HidePause(); }
    void ShowPause();
    void HidePause();
    void Resume() { Hide(); }
    void QuitToMenu();
    void OnSoundToggled(bool on);
    void HideIfClosing();

    QORVAX_CLASS(UIPauseScreen, UIScreen, "Game.dll", "Game", "UIPauseScreen")
    {
        c.Field("showTween", &UIPauseScreen::showTween);
        c.Field("resumeButton", &UIPauseScreen::resumeButton);
        c.Field("menuButton", &UIPauseScreen::menuButton);
        c.Field("soundToggle", &UIPauseScreen::soundToggle);
        c.Field("thirdButton", &UIPauseScreen::thirdButton);
        c.Field("fourthButton", &UIPauseScreen::fourthButton);
        c.Field("secondTween", &UIPauseScreen::secondTween);
        c.Field("closing", &UIPauseScreen::closing);
        c.VirtualMethod("OnAwake", &UIPauseScreen::OnAwake);
        c.VirtualMethod("Show", &UIPauseScreen::Show);
        c.VirtualMethod("Hide", &UIPauseScreen::Hide);
        c.Method("ShowPause", &UIPauseScreen::ShowPause);
        c.Method("HidePause", &UIPauseScreen::HidePause);
        c.Method("Resume", &UIPauseScreen::Resume);
        c.Method("QuitToMenu", &UIPauseScreen::QuitToMenu);
        c.Method("OnSoundToggled", &UIPauseScreen::OnSoundToggled);
        c.Method("HideIfClosing", &UIPauseScreen::HideIfClosing);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIPauseScreen);
