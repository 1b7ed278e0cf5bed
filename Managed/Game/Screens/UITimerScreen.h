#pragma once
// A screen with a fill bar and a time text; UICountdownScreen counts a duration down on them
// (scaled frame time) and stops once the time has passed.
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UITimerScreen : public UIScreen
{
public:
    TovraEngine::UI::Image* fillImage;
    TovraEngine::UI::Text* timeText;

    // The image clamps the fraction to 0..1.
    void SetFill(float fraction);
    void SetTimeText(float seconds);

    QORVAX_CLASS(UITimerScreen, UIScreen, "Game.dll", "Game", "UITimerScreen")
    {
        c.Field("fillImage", &UITimerScreen::fillImage);
        c.Field("timeText", &UITimerScreen::timeText);
        c.Method("SetFill", &UITimerScreen::SetFill);
        c.Method("SetTimeText", &UITimerScreen::SetTimeText);
    }
};

class UICountdownScreen : public UITimerScreen
{
public:
    float elapsed;
    float duration;
    bool running;

    void ctor() { duration = 1.0f; }
    // Shows the screen and starts from 0; always true.
    bool StartCountdown(float seconds);
    void StopCountdown();
    // The frame that passes the duration still writes the bar and the text. A duration of 0 or
    // less shows a full bar and is then read as 1 s.
    void OnUpdate() override;

    QORVAX_CLASS(UICountdownScreen, UITimerScreen, "Game.dll", "Game", "UICountdownScreen")
    {
        c.Field("elapsed", &UICountdownScreen::elapsed);
        c.Field("duration", &UICountdownScreen::duration);
        c.Field("running", &UICountdownScreen::running);
        c.Constructor(&UICountdownScreen::ctor);
        c.Method("StartCountdown", &UICountdownScreen::StartCountdown);
        c.Method("StopCountdown", &UICountdownScreen::StopCountdown);
        c.VirtualMethod("OnUpdate", &UICountdownScreen::OnUpdate);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UITimerScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::UICountdownScreen);
