#include "Managed/Game/Screens/UISlotGridScreen.h"

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void ListenOnGrid(te::UI::Button* button, UISlotGridScreen* screen, const char* method)
{
    if (IsPresent(button))
        button->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(screen, qorvax::ClassOf<UISlotGridScreen>()->GetMethod(method)));
}
} // namespace

void UISlotGridScreen::OnAwake()
{
    UIScreen::OnAwake();
    ListenOnGrid(closeButton, this, "CloseScreen");
    ListenOnGrid(detailButton, this, "OpenDetail");
    ListenOnGrid(closeDetailButton, this, "CloseDetail");
}

void UISlotGridScreen::Show()
{
    UIScreen::Show();
    if (IsPresent(detailScreen))
        detailScreen->Hide();
    if (slotViews == nullptr)
        return;
    for (UISlot* view : *slotViews)
        if (IsPresent(view))
            view->Hide();
}

void UISlotGridScreen::SetData(SlotDataSet* value, bool apply)
{
    if (!apply)
        return;
    data = value;
    if (data == nullptr || data->list == nullptr || slotViews == nullptr)
        return;
    for (int32_t i = 0; i < slotViews->Length(); ++i)
    {
        UISlot* view = (*slotViews)[i];
        if (!IsPresent(view))
            continue;
        if (i < data->list->get_Count())
            view->ShowData(data->list->get_Item(i));
        else
            view->Hide();
    }
}

void UISlotGridScreen::OpenDetail()
{
    if (data == nullptr || !IsPresent(detailScreen) || detailScreen->get_IsVisible())
        return;
    if (data->list == nullptr)
        qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    for (int32_t i = 0; i < data->list->get_Count(); ++i)
        if (data->list->get_Item(i) == nullptr)
            qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    detailScreen->Show();
    detailScreen->SetData(data, true);
}

void UISlotGridScreen::CloseDetail()
{
    if (IsPresent(detailScreen))
        detailScreen->Hide();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UISlotGridScreen);
