#include "Managed/Game/Screens/UIMakeItem.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void UIMakeItem::ChangeCallback::Invoke(UIMakeItem* item, bool value)
{
    void* args[] = {item, &value};
    qorvax::DelegateInvoke(this, args);
}

UIMakeItem::ChangeCallback* UIMakeItem::ChangeCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<ChangeCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<ChangeCallback>(), target, method));
}

void UIMakeItem::Awake()
{
    if (IsPresent(toggle))
        toggle->m_OnValueChanged->AddListener(
            te::Events::NewEventCallback<bool>(this, qorvax::ClassOf<UIMakeItem>()->GetMethod("OnToggleChanged")));
}

void UIMakeItem::SetRecord(SlotRecord* value)
{
    record = value;
    if (record == nullptr)
        return;
    ItemTable* items = DataTableRegistry::get_Instance()->get_ItemTable();
    ItemRecord* item = items == nullptr ? nullptr : items->Get(record->itemId);
    if (item == nullptr)
        return;
    if (IsPresent(icon))
        icon->set_sprite(ResourceUtil::LoadSprite(item->get_IconPath()));
    if (IsPresent(nameText))
        nameText->set_text(item->get_LocalizedName());
}

void UIMakeItem::OnToggleChanged(bool value)
{
    if (changeCallback != nullptr)
        changeCallback->Invoke(this, value);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIMakeItem::ChangeCallback);
QORVAX_DESCRIBE_CLASS(Game::UIMakeItem);
