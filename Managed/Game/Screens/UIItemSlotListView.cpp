#include "Managed/Game/Screens/UIItemSlotListView.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void UIItemSlotListView::SetSelected(te::Component* view)
{
    SetSelectionMarker(view);
    selectedSlot = view == nullptr ? nullptr : AsClass<UIItemSlot>(static_cast<qorvax::Object*>(view));
}

void UIItemSlotListView::AddSlot(ItemRecord* record, UIItemSlot::ClickCallback* callback)
{
    if (record == nullptr)
        return;
    te::GameObject* instance =
        ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabItemSlotRow), slotContent);
    if (instance == nullptr)
        return;
    UIItemSlot* slot = instance->GetComponent<UIItemSlot>();
    if (!IsPresent(slot))
        return;
    slot->SetRecord(record);
    slot->set_ClickCallback(callback);
    Append(slot, {spacing * float(itemViews->get_Count()), 0.0f, 0.0f});
}

void UIItemSlotListView::RefreshAll()
{
    for (int32_t i = 0; i < itemViews->get_Count(); ++i)
        if (UIItemSlot* slot = AsClass<UIItemSlot>(static_cast<qorvax::Object*>(itemViews->get_Item(i)));
            IsPresent(slot))
            slot->Refresh();
}

void UIItemSlotListView::UpdateLayout()
{
    const float width = spacing * float(itemViews->get_Count());
    if (IsPresent(content))
    {
        content->SetSizeWithCurrentAnchors(0, width);
        content->set_localPosition({width * 0.5f, 15.0f, 0.0f});
    }
    if (IsPresent(slotContent))
        slotContent->set_localPosition({spacing * 0.5f - width * 0.5f, 35.0f, 0.0f});
}

void UIItemSlotListView::SetElasticity(float value)
{
    if (te::UI::ScrollRect* scroll = get_gameObject()->GetComponent<te::UI::ScrollRect>(); IsPresent(scroll))
        scroll->set_elasticity(value);
}

void UIItemSlotListView::PrepareOnEnable()
{
    ClearSelection();
    SetElasticity(0.0f);
    get_transform()->set_localPosition({0.0f, -177.0f, 0.0f});
    if (!IsPresent(slideTween))
        slideTween = get_gameObject()->GetComponent<CanvasTweens::CanvasTween>();
    if (!IsPresent(slideTween))
        return;
    slideTween->Restart();
    slideTween->set_onFinished(qorvax::New<CanvasTweens::TweenFinishedEvent>());
    slideTween->get_onFinished()->AddListener(
        te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIItemSlotListView>()->GetMethod("RestoreElasticity")));
}

void UIItemSlotListView::RestoreElasticity()
{
    SetElasticity(kElasticity);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIItemSlotListView);
