#include "Managed/Game/Screens/UIItemSelectScreen.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
const qorvax::Method* ScreenMethod(const char* name)
{
    return qorvax::ClassOf<UIItemSelectScreen>()->GetMethod(name);
}

IdListSection* OwnedItems()
{
    return GameDataHub::get_Instance()->get_DataC();
}

void SetButtonActive(te::UI::Button* button, bool active)
{
    if (IsPresent(button))
        button->get_gameObject()->SetActive(active);
}
} // namespace

void UIItemSelectScreen::Build()
{
    SetActiveIfPresent(infoPanel, false);
    if (IsPresent(slotList))
    {
        slotList->Clear();
        ItemTable* items = DataTableRegistry::get_Instance()->get_ItemTable();
        const int32_t count = items == nullptr ? 0 : items->get_Records()->get_Count();
        for (int32_t id = 1; id <= count; ++id)
            slotList->AddSlot(items->Get(id), UIItemSlot::ClickCallback::Create(this, ScreenMethod("OnSlotClicked")));
        slotList->UpdateContentSize();
        slotList->ClearSelection();
    }
    ShowPreviewUnit(GameDataHub::get_Instance()->get_DataF()->get_SelectedId());
    PreviewItem(OwnedItems()->get_Value());
    RefreshButtons();
}

void UIItemSelectScreen::OnSlotClicked(UIItemSlot* slot)
{
    if (!IsPresent(slot))
        return;
    SetActiveIfPresent(infoPanel, false);
    if (IsPresent(slotList))
        slotList->SetSelected(slot);
    RefreshButtons();
    if (slot->get_Record() != nullptr)
        PreviewItem(slot->get_Record()->get_Id());
}

void UIItemSelectScreen::PreviewItem(int32_t id)
{
    if (id <= 0 || !IsPresent(previewUnit) || previewUnit->get_View() == nullptr)
        return;
    UnitView* view = previewUnit->get_View();
    view->TakeOffAll();
    view->Wear(qorvax::New<ItemInstance>(id));
    TransformUtil::SetLayerOnDescendants(previewUnit->get_transform(), qorvax::StringLiteral(Literals::kLayerPreview));
}

UIItemSlot* UIItemSelectScreen::SelectedUnowned()
{
    UIItemSlot* slot = IsPresent(slotList) ? slotList->get_SelectedSlot() : nullptr;
    return IsPresent(slot) && slot->get_Record() != nullptr && !slot->IsOwned() ? slot : nullptr;
}

void UIItemSelectScreen::RefreshButtons()
{
    UIItemSlot* selected = IsPresent(slotList) ? slotList->get_SelectedSlot() : nullptr;
    if (!IsPresent(selected))
        selected = nullptr;
    UIItemSlot* unowned = SelectedUnowned();
    if (unowned == nullptr)
    {
        SetButtonActive(secondButton, selected != nullptr && !selected->IsCurrentMarkActive());
        SetButtonActive(thirdButton, false);
        return;
    }
    ItemRecord* record = unowned->get_Record();
    SetButtonActive(secondButton, false);
    SetButtonActive(thirdButton, true);
    if (IsPresent(priceBadge))
        priceBadge->ShowKind(int32_t(record->get_PriceKind()));
    if (IsPresent(priceText))
        priceText->set_text(qorvax::StringFormat("{0}", {qorvax::BoxValue(record->get_Price())}));
}

void UIItemSelectScreen::SelectOwned()
{
    UIItemSlot* selected = IsPresent(slotList) ? slotList->get_SelectedSlot() : nullptr;
    if (!IsPresent(selected) || selected->get_Record() == nullptr)
        return;
    OwnedItems()->set_Value(selected->get_Record()->get_Id());
    StartCoroutine_Auto(ProgressService::get_Instance()->SaveItems());
    slotList->RefreshAll();
}

void UIItemSelectScreen::AskBuy()
{
    UIItemSlot* slot = SelectedUnowned();
    if (slot == nullptr)
        return;
    ItemRecord* record = slot->get_Record();
    TryBuy(int32_t(record->get_PriceKind()), record->get_Price(),
           te::Events::NewEventCallback<>(this, ScreenMethod("BuySelected")), nullptr);
}

void UIItemSelectScreen::BuySelected()
{
    UIItemSlot* slot = SelectedUnowned();
    if (slot == nullptr)
        return;
    ItemRecord* record = slot->get_Record();
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    const int64_t balance =
        record->get_PriceKind() == PriceKind::SecondCounter ? player->GetCounterB() : player->GetCurrency();
    if (balance < int64_t(record->get_Price()))
    {
        te::Debug::LogWarning(qorvax::StringFormat("Item {0} is no longer affordable; nothing is bought",
                                                   {qorvax::BoxValue(record->get_Id())}));
        return;
    }
    OwnedItems()->set_Value(record->get_Id());
    StartCoroutine_Auto(ProgressService::get_Instance()->Buy(record));
}

void UIItemSelectScreen::ShowItemInfo(ItemRecord* record)
{
    if (record == nullptr)
        return;
    SetActiveIfPresent(infoPanel, true);
    if (IsPresent(unitNameText))
        unitNameText->set_text(record->get_LocalizedName());
    if (IsPresent(infoIcon))
        infoIcon->set_sprite(ResourceUtil::LoadSprite(record->get_IconPath()));
    RefreshButtons();
}

void UIItemSelectScreen::RefreshAll()
{
    if (IsPresent(slotList))
        slotList->RefreshAll();
    RefreshButtons();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIItemSelectScreen);
