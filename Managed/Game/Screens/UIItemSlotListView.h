#pragma once
// The horizontal row of item slots of the item selection screen: content is the slots' backdrop,
// slotContent holds them. Each enable clears the selection, drops the row to its start and slides
// it in with the scroll view held stiff until the slide ends.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Screens/UIItemSlot.h"
#include "Managed/Game/Screens/UIListView.h"

namespace Game
{
class UIItemSlotListView : public UIListView
{
public:
    // The scroll view's elasticity once the slide-in has ended.
    static constexpr float kElasticity = 0.1f;

    UIItemSlot* selectedSlot;
    // Looked up on the object at first use.
    CanvasTweens::CanvasTween* slideTween;

    // The marker over the view; the selected slot is the view when it is a slot, else none.
    void SetSelected(TovraEngine::Component* view) override;
    void UpdateContentSize() override { UpdateLayout(); }

    // The n-th slot at (s × n, 0, 0); records missing from the table (null) add nothing.
    void AddSlot(ItemRecord* record, UIItemSlot::ClickCallback* callback);
    void RefreshAll();
    void UpdateLayout();
    void PrepareOnEnable();
    void OnEnable() { PrepareOnEnable(); }
    void RestoreElasticity();
    UIItemSlot* get_SelectedSlot() { return selectedSlot; }

    QORVAX_CLASS(UIItemSlotListView, UIListView, "Game.dll", "Game", "UIItemSlotListView")
    {
        c.Field("selectedSlot", &UIItemSlotListView::selectedSlot, qorvax::kFieldPrivate);
        c.Field("slideTween", &UIItemSlotListView::slideTween);
        c.VirtualMethod("SetSelected", &UIItemSlotListView::SetSelected);
        c.VirtualMethod("UpdateContentSize", &UIItemSlotListView::UpdateContentSize);
        c.Method("AddSlot", &UIItemSlotListView::AddSlot);
        c.Method("RefreshAll", &UIItemSlotListView::RefreshAll);
        c.Method("UpdateLayout", &UIItemSlotListView::UpdateLayout);
        c.Method("PrepareOnEnable", &UIItemSlotListView::PrepareOnEnable);
        c.Method("OnEnable", &UIItemSlotListView::OnEnable);
        c.Method("RestoreElasticity", &UIItemSlotListView::RestoreElasticity);
        c.Property("SelectedSlot", &UIItemSlotListView::get_SelectedSlot);
    }

private:
    void SetElasticity(float value);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIItemSlotListView);
