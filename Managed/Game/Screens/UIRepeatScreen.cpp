#include "Managed/Game/Screens/UIRepeatScreen.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void UIRepeatView::StartWith(qorvax::String* value)
{
    if (IsPresent(text))
        text->set_text(value);
    remaining = duration;
    busy = true;
}

void UIRepeatView::Update()
{
    if (!busy)
        return;
    remaining -= te::Time::get_deltaTime();
    if (remaining <= 0.0f)
        busy = false;
}

void UIRepeatScreen::Open(SlotTextRecord* value, int32_t target)
{
    Show();
    record = value;
    targetCount = target;
    currentCount = 0;
    StartRun();
    WriteCount();
}

void UIRepeatScreen::OnUpdate()
{
    UIScreen::OnUpdate();
    if (currentCount >= targetCount)
    {
        Hide();
        return;
    }
    if (IsPresent(subView) && subView->get_IsBusy())
        return;
    ++currentCount;
    StartRun();
    WriteCount();
}

void UIRepeatScreen::StartRun()
{
    if (record != nullptr && record->text != nullptr && IsPresent(subView))
        subView->StartWith(record->text);
}

void UIRepeatScreen::WriteCount()
{
    if (IsPresent(countText))
        countText->set_text(qorvax::StringFormat(Literals::kFormatMakeCount,
                                                 {qorvax::BoxValue(currentCount), qorvax::BoxValue(targetCount)}));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIRepeatView);
QORVAX_DESCRIBE_CLASS(Game::UIRepeatScreen);
QORVAX_DESCRIBE_CLASS(Game::UIBusyScreen);
