#pragma once
// A screen handing one data object to each of its views; the paged screen adds a page index that
// wraps at both ends, shown as "page of count".
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
// A view that carries the data its screen hands it.
class UIDataView : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::Object* data;

    QORVAX_CLASS(UIDataView, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIDataView")
    {
        c.Field("data", &UIDataView::data, qorvax::kFieldPrivate);
    }
};

class UIDataScreen : public UIScreen
{
public:
    TovraEngine::Object* extra;
    qorvax::Array<UIDataView*>* views;

    // Shown, then every present view gets the data.
    virtual void Open(qorvax::Object* data);

    QORVAX_CLASS(UIDataScreen, UIScreen, "Game.dll", "Game", "UIDataScreen")
    {
        c.Field("extra", &UIDataScreen::extra);
        c.Field("views", &UIDataScreen::views);
        c.VirtualMethod("Open", &UIDataScreen::Open);
    }
};

class UIPagedScreen : public UIDataScreen
{
public:
    TovraEngine::UI::Button* previousButton;
    TovraEngine::UI::Button* nextButton;
    TovraEngine::UI::Text* pageText;
    int32_t pageCount;
    int32_t page;

    void ctor() { pageCount = 1; }

    void OnAwake() override;
    // From the first page.
    void Open(qorvax::Object* data) override;
    // Below 0 is the last page, count or more the first.
    void SetPage(int32_t value);
    void PrevPage();
    void NextPage();
    int32_t get_Page() { return page; }

    QORVAX_CLASS(UIPagedScreen, UIDataScreen, "Game.dll", "Game", "UIPagedScreen")
    {
        c.Field("previousButton", &UIPagedScreen::previousButton);
        c.Field("nextButton", &UIPagedScreen::nextButton);
        c.Field("pageText", &UIPagedScreen::pageText);
        c.Field("pageCount", &UIPagedScreen::pageCount);
        c.Field("page", &UIPagedScreen::page);
        c.Constructor(&UIPagedScreen::ctor);
        c.VirtualMethod("OnAwake", &UIPagedScreen::OnAwake);
        c.VirtualMethod("Open", &UIPagedScreen::Open);
        c.Method("SetPage", &UIPagedScreen::SetPage);
        c.Method("PrevPage", &UIPagedScreen::PrevPage);
        c.Method("NextPage", &UIPagedScreen::NextPage);
        c.Property("Page", &UIPagedScreen::get_Page);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIDataView);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIDataScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIPagedScreen);
