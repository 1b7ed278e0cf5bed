#include "Managed/Game/Screens/UITimerScreen.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
void UITimerScreen::SetFill(float fraction)
{
    if (!TovraEngine::Object::op_Equality(fillImage, nullptr))
        fillImage->set_fillAmount(fraction);
}

void UITimerScreen::SetTimeText(float seconds)
{
    if (!TovraEngine::Object::op_Equality(timeText, nullptr))
        timeText->set_text(qorvax::StringFormat(Literals::kFormatScreenTime, {qorvax::BoxValue(seconds)}));
}

bool UICountdownScreen::StartCountdown(float seconds)
{
    Show();
    duration = seconds;
    elapsed = 0.0f;
    running = true;
    return true;
}

void UICountdownScreen::StopCountdown()
{
    SetFill(0.0f);
    running = false;
}

void UICountdownScreen::OnUpdate()
{
    UITimerScreen::OnUpdate();
    if (!running)
        return;
    elapsed += TovraEngine::Time::get_deltaTime();
    if (elapsed > duration)
        running = false;
    // Any time over no duration is the whole of it (and 0 / 0 no fraction at all).
    const float fraction = duration > 0.0f ? elapsed / duration : 1.0f;
    if (duration <= 0.0f)
        duration = 1.0f;
    SetFill(fraction);
    SetTimeText(duration - elapsed);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UITimerScreen);
QORVAX_DESCRIBE_CLASS(Game::UICountdownScreen);
