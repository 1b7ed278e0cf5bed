#include "Managed/Game/Screens/UIDataScreen.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void UIDataScreen::Open(qorvax::Object* data)
{
    Show();
    if (views == nullptr)
        return;
    for (UIDataView* view : *views)
        if (IsPresent(view))
            view->data = data;
}

void UIPagedScreen::OnAwake()
{
    UIDataScreen::OnAwake();
    if (IsPresent(previousButton))
        previousButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIPagedScreen>()->GetMethod("PrevPage")));
    if (IsPresent(nextButton))
        nextButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIPagedScreen>()->GetMethod("NextPage")));
}

void UIPagedScreen::Open(qorvax::Object* data)
{
    SetPage(0);
    UIDataScreen::Open(data);
}

void UIPagedScreen::SetPage(int32_t value)
{
    page = value;
    if (value < 0)
        page = pageCount - 1;
    else if (value >= pageCount)
        page = 0;
    if (IsPresent(pageText))
        pageText->set_text(
            qorvax::StringFormat(Literals::kFormatPage, {qorvax::BoxValue(page + 1), qorvax::BoxValue(pageCount)}));
}

void UIPagedScreen::PrevPage()
{
    SetPage(page - 1);
    OnRefresh();
}

void UIPagedScreen::NextPage()
{
    SetPage(page + 1);
    OnRefresh();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIDataView);
QORVAX_DESCRIBE_CLASS(Game::UIDataScreen);
QORVAX_DESCRIBE_CLASS(Game::UIPagedScreen);
