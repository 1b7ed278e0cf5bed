#pragma once
// A screen its own close button hides; it refreshes twice per opening.
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"

namespace Game
{
class UIClosableScreen : public UIScreen
{
public:
    TovraEngine::UI::Button* closeButton;

    void OnAwake() override;
    void Show() override;

    QORVAX_CLASS(UIClosableScreen, UIScreen, "Game.dll", "Game", "UIClosableScreen")
    {
        c.Field("closeButton", &UIClosableScreen::closeButton);
        c.VirtualMethod("OnAwake", &UIClosableScreen::OnAwake);
        c.VirtualMethod("Show", &UIClosableScreen::Show);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIClosableScreen);
