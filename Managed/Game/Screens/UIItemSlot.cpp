#include "Managed/Game/Screens/UIItemSlot.h"

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void UIItemSlot::ClickCallback::Invoke(UIItemSlot* slot)
{
    void* args[] = {slot};
    qorvax::DelegateInvoke(this, args);
}

UIItemSlot::ClickCallback* UIItemSlot::ClickCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<ClickCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<ClickCallback>(), target, method));
}

void UIItemSlot::Awake()
{
    if (IsPresent(button))
        button->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIItemSlot>()->GetMethod("OnClick")));
}

void UIItemSlot::SetRecord(ItemRecord* value)
{
    record = value;
    if (IsPresent(icon) && record != nullptr)
    {
        icon->get_gameObject()->SetActive(true);
        icon->set_sprite(ResourceUtil::LoadSprite(record->get_IconPath()));
    }
    Refresh();
}

void UIItemSlot::Refresh()
{
    if (record == nullptr)
        return;
    IdListSection* owned = GameDataHub::get_Instance()->get_DataC();
    const bool isOwned = owned->Contains(record->get_Id());
    if (IsPresent(lockOverlay))
        lockOverlay->set_color({0.0f, 0.0f, 0.0f, isOwned ? 0.0f : kLockedAlpha});
    SetCurrentMarkActive(isOwned && record->get_Id() == owned->get_Value());
}

bool UIItemSlot::IsOwned()
{
    return record != nullptr && GameDataHub::get_Instance()->get_DataC()->Contains(record->get_Id());
}

void UIItemSlot::SetCurrentMarkActive(bool active)
{
    if (IsPresent(currentMark))
        currentMark->get_gameObject()->SetActive(active);
}

bool UIItemSlot::IsCurrentMarkActive()
{
    return IsPresent(currentMark) && currentMark->get_gameObject()->get_activeSelf();
}

void UIItemSlot::OnClick()
{
    if (clickCallback != nullptr)
        clickCallback->Invoke(this);
}

void UITypeBadge::ShowKind(int32_t kind)
{
    get_gameObject()->SetActive(true);
    SetActiveIfPresent(secondCounterChild, kind == 2);
    SetActiveIfPresent(currencyChild, kind == 1);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIItemSlot::ClickCallback);
QORVAX_DESCRIBE_CLASS(Game::UIItemSlot);
QORVAX_DESCRIBE_CLASS(Game::UITypeBadge);
