#include "Managed/Game/Screens/UISlot.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void UISlot::ClickCallback::Invoke(UISlot* slot)
{
    void* args[] = {slot};
    qorvax::DelegateInvoke(this, args);
}

UISlot::ClickCallback* UISlot::ClickCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<ClickCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<ClickCallback>(), target, method));
}

void UISlot::OnAwake()
{
    UIScreen::OnAwake();
    if (IsPresent(button))
        button->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UISlot>()->GetMethod("Clicked")));
}

void UISlot::Show()
{
    UIScreen::Show();
    if (IsPresent(icon))
        icon->get_gameObject()->SetActive(false);
}

void UISlot::ShowData(SlotData* value)
{
    Show();
    data = value;
    countData = nullptr;
    if (value == nullptr || value->record == nullptr)
        return;
    if (IsPresent(numberText))
        numberText->set_text(qorvax::StringFormat(Literals::kFormatItemNumber, {qorvax::BoxValue(value->record->number)}));
    if (IsPresent(icon))
    {
        icon->get_gameObject()->SetActive(true);
        icon->set_sprite(ResourceUtil::LoadSprite(value->record->iconPath));
    }
}

void UISlot::ShowCountData(SlotCountData* value)
{
    Show();
    data = nullptr;
    countData = value;
    if (value == nullptr)
        return;
    if (IsPresent(icon) && value->item != nullptr)
    {
        icon->get_gameObject()->SetActive(true);
        icon->set_sprite(ResourceUtil::LoadSprite(value->item->get_IconPath()));
    }
    if (value->countRecord != nullptr && IsPresent(firstText))
        firstText->set_text(qorvax::StringFormat("{0}", {qorvax::BoxValue(value->countRecord->count)}));
}

void UISlot::OnClick()
{
    if (data == nullptr && countData == nullptr)
        return;
    if (clickCallback != nullptr)
        clickCallback->Invoke(this);
}

void UISlot::ClearTexts()
{
    if (IsPresent(cooldownFill))
        cooldownFill->SetVisible(false);
    for (te::UI::Text* text : {firstText, secondText, numberText})
        if (IsPresent(text))
            text->set_text(qorvax::StringLiteral(""));
}

void UISlot::SetMarkActive(bool active)
{
    if (IsPresent(mark))
        mark->get_gameObject()->SetActive(active);
}

bool UISlot::IsMarkActive()
{
    return IsPresent(mark) && mark->get_gameObject()->get_activeSelf();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UISlot::ClickCallback);
QORVAX_DESCRIBE_CLASS(Game::UISlot);
QORVAX_DESCRIBE_CLASS(Game::UISlotVariant);
