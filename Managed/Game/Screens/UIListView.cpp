#include "Managed/Game/Screens/UIListView.h"

#include "Managed/Game/Screens/ObjectPresence.h"

namespace Game
{
namespace te = TovraEngine;

void UIListView::DestroyViews()
{
    for (int32_t i = 0; i < itemViews->get_Count(); ++i)
        if (te::Component* view = itemViews->get_Item(i); IsPresent(view))
            te::Object::Destroy(view->get_gameObject());
    itemViews->Clear();
}

void UIListView::Clear()
{
    DestroyViews();
    if (!IsPresent(content))
        return;
    content->set_localPosition({0.0f, 15.0f, 0.0f});
    content->SetSizeWithCurrentAnchors(0, 586.0f);
}

void UIListView::UpdateContentSize()
{
    if (!IsPresent(content))
        return;
    const float width = spacing + spacing * float(itemViews->get_Count());
    content->SetSizeWithCurrentAnchors(0, width);
    content->set_localPosition({width * 0.5f, 15.0f, 0.0f});
}

void UIListView::SetSelectionMarker(te::Component* target)
{
    if (!IsPresent(selectionMarker))
        return;
    if (target == nullptr || !IsPresent(target))
    {
        selectionMarker->SetActive(false);
        return;
    }
    selectionMarker->SetActive(true);
    selectionMarker->get_transform()->set_position(target->get_transform()->get_position());
}

void UIListView::Append(te::Component* view, te::Vector3 localPosition)
{
    view->get_transform()->set_localPosition(localPosition);
    itemViews->Add(view);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIListView);
