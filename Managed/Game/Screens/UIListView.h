#pragma once
// A row (or column) of item views in a scroll view: views are made from a prefab per record,
// placed by arithmetic at a fixed spacing and destroyed together on Clear, never pooled. One
// marker object is moved over the selected view.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace Game
{
class UIListView : public TovraEngine::QorvaxBehaviour
{
public:
    using ViewList = qorvax::List<TovraEngine::Component*>;

    // In creation order.
    ViewList* itemViews;
    TovraEngine::RectTransform* content;
    // The item-slot row holds its slots here and uses content as their backdrop.
    TovraEngine::RectTransform* slotContent;
    TovraEngine::GameObject* selectionMarker;
    // Canvas units between neighbouring views.
    float spacing;

    void ctor() { itemViews = qorvax::New<ViewList>(); }

    virtual void ClearSelection() { SetSelected(nullptr); }
    virtual void SetSelected(TovraEngine::Component* view) { SetSelectionMarker(view); }
    // Destroys every view and puts the content back at (0, 15, 0), 586 wide.
    virtual void Clear();
    // Width s + s × count along x, centred at half of it.
    virtual void UpdateContentSize();

    // None: the marker goes off; else it goes on over the target.
    void SetSelectionMarker(TovraEngine::Component* target);
    int32_t get_Count() { return itemViews->get_Count(); }

    QORVAX_CLASS(UIListView, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIListView")
    {
        c.Field("itemViews", &UIListView::itemViews, qorvax::kFieldPrivate);
        c.Field("content", &UIListView::content);
        c.Field("slotContent", &UIListView::slotContent);
        c.Field("selectionMarker", &UIListView::selectionMarker);
        c.Field("spacing", &UIListView::spacing);
        c.Constructor(&UIListView::ctor);
        c.VirtualMethod("ClearSelection", &UIListView::ClearSelection);
        c.VirtualMethod("SetSelected", &UIListView::SetSelected);
        c.VirtualMethod("Clear", &UIListView::Clear);
        c.VirtualMethod("UpdateContentSize", &UIListView::UpdateContentSize);
        c.Method("SetSelectionMarker", &UIListView::SetSelectionMarker);
        c.Property("Count", &UIListView::get_Count);
    }

protected:
    // Destroys the views' objects (null entries skipped) and empties the list.
    void DestroyViews();
    // The new view at the local position, appended.
    void Append(TovraEngine::Component* view, TovraEngine::Vector3 localPosition);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIListView);
