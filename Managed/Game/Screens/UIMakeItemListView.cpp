#include "Managed/Game/Screens/UIMakeItemListView.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"

namespace Game
{
namespace te = TovraEngine;

void UIMakeItemListView::Clear()
{
    DestroyViews();
    if (!IsPresent(content))
        return;
    content->set_localPosition({0.0f, 0.0f, 0.0f});
    content->SetSizeWithCurrentAnchors(1, 320.0f);
}

void UIMakeItemListView::UpdateContentSize()
{
    if (!IsPresent(content))
        return;
    const float height = spacing + spacing * float(itemViews->get_Count());
    content->SetSizeWithCurrentAnchors(1, height);
    content->set_localPosition({0.0f, -height * 0.5f, 0.0f});
}

void UIMakeItemListView::AddItem(SlotRecord* record, UIMakeItem::ChangeCallback* callback)
{
    if (record == nullptr)
        return;
    te::GameObject* instance =
        ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabMakeItemRow), content);
    if (instance == nullptr)
        return;
    UIMakeItem* item = instance->GetComponent<UIMakeItem>();
    if (!IsPresent(item))
        return;
    item->SetRecord(record);
    item->set_ChangeCallback(callback);
    const float n = float(itemViews->get_Count());
    te::Vector3 position{0.0f, spacing * 0.5f - spacing * n, 0.0f};
    item->get_transform()->set_localPosition(position);
    if (IsPresent(item->toggle))
        item->toggle->set_group(content->GetComponent<te::UI::ToggleGroup>());
    itemViews->Add(item);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIMakeItemListView);
