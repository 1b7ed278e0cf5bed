// The make-item row, the slot view and the screens over slot views on live canvas objects: what
// each shows for its data, the clicks and toggle changes it passes on, the grid's surplus views,
// the paged screen's wrap, the repeat screen's runs and the busy screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIDataScreen.h"
#include "Managed/Game/Screens/UIMakeItem.h"
#include "Managed/Game/Screens/UIRepeatScreen.h"
#include "Managed/Game/Screens/UISlotGridScreen.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ScreenWorld;
using game_tests::Utf8;

std::vector<std::string>& SlotHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Records the callbacks the views are given.
class SlotListener : public qorvax::Object
{
public:
    void Clicked(Game::UISlot* slot) { SlotHeard().push_back(std::string("clicked ") + (slot == nullptr ? "none" : "slot")); }
    void Changed(Game::UIMakeItem*, bool value) { SlotHeard().push_back(value ? "on" : "off"); }
    QORVAX_CLASS(SlotListener, qorvax::Object, "UITests.dll", "UITests", "SlotListener")
    {
        c.Method("Clicked", &SlotListener::Clicked);
        c.Method("Changed", &SlotListener::Changed);
    }
};
const ui_tests::UITestClass kSlotListener{&qorvax::ClassOf<SlotListener>};

class SlotScreens : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        SlotHeard().clear();
        Frame(0.1);
    }
    te::GameObject* ManagedObject(Tovra::GameObject& go) { return Managed<te::GameObject>(go); }
    template <class T> T* Graphic(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& go = NewUIObject(name, &parent);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        return AddScript<T>(go);
    }
    Game::UISlot* NewSlot(Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject("Slot", parent);
        auto* slot = AddScript<Game::UISlot>(go);
        slot->firstText = Graphic<te::UI::Text>(go, "First");
        slot->secondText = Graphic<te::UI::Text>(go, "Second");
        slot->numberText = Graphic<te::UI::Text>(go, "Number");
        slot->icon = Graphic<te::UI::Image>(go, "Icon");
        return slot;
    }
    static Game::SlotData* Data(int32_t number)
    {
        auto* record = qorvax::New<Game::SlotIconRecord>();
        record->number = number;
        record->iconPath = qorvax::StringNew("Icons/None");
        auto* data = qorvax::New<Game::SlotData>();
        data->record = record;
        return data;
    }
    static std::string TextOf(te::UI::Text* text) { return Utf8(text->get_text()); }
    static bool Active(te::Component* component) { return component->get_gameObject()->get_activeSelf(); }
};

TEST_F(SlotScreens, ASlotShowsOneKindOfDataAndIgnoresClicksWithout)
{
    Game::UISlot* slot = NewSlot();
    auto* listener = qorvax::New<SlotListener>();
    slot->set_ClickCallback(Game::UISlot::ClickCallback::Create(listener, qorvax::ClassOf<SlotListener>()->GetMethod("Clicked")));
    slot->OnClick();
    EXPECT_TRUE(SlotHeard().empty());

    slot->Show();
    EXPECT_FALSE(Active(slot->icon));
    slot->ShowData(Data(7));
    EXPECT_TRUE(slot->get_IsVisible());
    EXPECT_EQ(TextOf(slot->numberText), Utf8(qorvax::StringFormat(Game::Literals::kFormatItemNumber, {qorvax::BoxValue(7)})));
    EXPECT_TRUE(Active(slot->icon));
    // A missing icon shows the empty image.
    EXPECT_EQ(slot->icon->get_sprite(), nullptr);
    slot->OnClick();
    EXPECT_EQ(SlotHeard(), (std::vector<std::string>{"clicked slot"}));

    auto* item = static_cast<Game::ItemRecord*>(qorvax::ObjectNew(qorvax::ClassOf<Game::ItemRecord>()));
    auto* count = qorvax::New<Game::SlotCountRecord>();
    count->count = 12;
    auto* countData = qorvax::New<Game::SlotCountData>();
    countData->item = item;
    countData->countRecord = count;
    slot->ShowCountData(countData);
    EXPECT_EQ(slot->get_Data(), nullptr);
    EXPECT_EQ(slot->get_CountData(), countData);
    EXPECT_EQ(TextOf(slot->firstText), "12");
    EXPECT_TRUE(Active(slot->icon));

    slot->ShowData(nullptr);
    EXPECT_EQ(slot->get_CountData(), nullptr);
    EXPECT_FALSE(Active(slot->icon));
    SlotHeard().clear();
    slot->OnClick();
    EXPECT_TRUE(SlotHeard().empty());

    slot->secondText->set_text(qorvax::StringNew("x"));
    slot->ClearTexts();
    for (te::UI::Text* text : {slot->firstText, slot->secondText, slot->numberText})
        EXPECT_EQ(TextOf(text), "");
}

TEST_F(SlotScreens, TheGridShowsAnEntryPerViewAndHidesTheRest)
{
    Tovra::GameObject& go = NewUIObject("Grid");
    auto* grid = AddScript<Game::UISlotGridScreen>(go);
    grid->slotViews = qorvax::NewArray<Game::UISlot*>(3);
    for (int i = 0; i < 3; ++i)
        grid->slotViews->Data()[i] = NewSlot(&go);
    auto* set = qorvax::New<Game::SlotDataSet>();
    set->list = qorvax::New<Game::SlotDataSet::DataList>();
    set->list->Add(Data(1));
    set->list->Add(Data(2));

    grid->Show();
    for (Game::UISlot* view : *grid->slotViews)
        EXPECT_FALSE(view->get_IsVisible());
    grid->SetData(set, false);
    for (Game::UISlot* view : *grid->slotViews)
        EXPECT_FALSE(view->get_IsVisible());
    grid->SetData(set, true);
    EXPECT_TRUE((*grid->slotViews)[0]->get_IsVisible());
    EXPECT_EQ((*grid->slotViews)[1]->get_Data(), set->list->get_Item(1));
    EXPECT_FALSE((*grid->slotViews)[2]->get_IsVisible());

    // The detail opens over the same data, once.
    Tovra::GameObject& detailObject = NewUIObject("Detail");
    auto* detail = AddScript<Game::UISlotGridScreen>(detailObject);
    detail->slotViews = qorvax::NewArray<Game::UISlot*>(1);
    detail->slotViews->Data()[0] = NewSlot(&detailObject);
    detail->Hide();
    grid->detailScreen = detail;
    grid->OpenDetail();
    EXPECT_TRUE(detail->get_IsVisible());
    EXPECT_EQ((*detail->slotViews)[0]->get_Data(), set->list->get_Item(0));
    grid->CloseDetail();
    // A null entry raises before the detail changes.
    set->list->Add(nullptr);
    EXPECT_EQ(game_tests::RaisedBy([&] { grid->OpenDetail(); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_FALSE(detail->get_IsVisible());
    grid->CloseScreen();
    EXPECT_FALSE(grid->get_IsVisible());
}

TEST_F(SlotScreens, ThePagedScreenWrapsAtBothEnds)
{
    Tovra::GameObject& go = NewUIObject("Paged");
    auto* paged = AddScript<Game::UIPagedScreen>(go);
    paged->pageText = Graphic<te::UI::Text>(go, "Page");
    auto pageText = [&](int32_t page, int32_t count) {
        return Utf8(qorvax::StringFormat(Game::Literals::kFormatPage, {qorvax::BoxValue(page), qorvax::BoxValue(count)}));
    };
    const struct
    {
        int32_t count, set, page;
    } cases[] = {{3, -1, 2}, {3, 3, 0}, {3, 1, 1}, {3, 2, 2}, {1, -1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (const auto& c : cases)
    {
        paged->pageCount = c.count;
        paged->SetPage(c.set);
        EXPECT_EQ(paged->get_Page(), c.page) << c.count << " " << c.set;
        EXPECT_EQ(TextOf(paged->pageText), pageText(c.page + 1, c.count));
    }
    paged->pageCount = 3;
    paged->SetPage(2);
    paged->NextPage();
    EXPECT_EQ(paged->get_Page(), 0);
    paged->PrevPage();
    EXPECT_EQ(paged->get_Page(), 2);
    // Opening starts from the first page and hands every view the data.
    paged->views = qorvax::NewArray<Game::UIDataView*>(2);
    paged->views->Data()[0] = AddScript<Game::UIDataView>(NewUIObject("View", &go));
    auto* data = qorvax::New<Game::SlotData>();
    paged->Open(data);
    EXPECT_EQ(paged->get_Page(), 0);
    EXPECT_EQ((*paged->views)[0]->data, data);
    EXPECT_TRUE(paged->get_IsVisible());
}

TEST_F(SlotScreens, TheRepeatScreenRunsItsSubViewUpToTheTarget)
{
    Tovra::GameObject& go = NewUIObject("Repeat");
    auto* repeat = AddScript<Game::UIRepeatScreen>(go);
    repeat->countText = Graphic<te::UI::Text>(go, "Count");
    Tovra::GameObject& viewObject = NewUIObject("Run", &go);
    auto* view = AddScript<Game::UIRepeatView>(viewObject);
    view->text = Graphic<te::UI::Text>(viewObject, "Text");
    view->duration = 0.25f;
    repeat->subView = view;
    auto count = [](int32_t current, int32_t target) {
        return Utf8(qorvax::StringFormat(Game::Literals::kFormatMakeCount,
                                         {qorvax::BoxValue(current), qorvax::BoxValue(target)}));
    };
    auto* record = qorvax::New<Game::SlotTextRecord>();
    record->text = qorvax::StringNew("making");

    // Target 0: open now, hidden on the next frame.
    repeat->Open(record, 0);
    EXPECT_TRUE(repeat->get_IsVisible());
    Frame(0.1);
    EXPECT_FALSE(repeat->get_IsVisible());

    repeat->Open(record, 2);
    EXPECT_EQ(TextOf(view->text), "making");
    EXPECT_TRUE(view->get_IsBusy());
    EXPECT_EQ(TextOf(repeat->countText), count(0, 2));
    std::vector<int32_t> counts;
    for (int i = 0; i < 12 && repeat->get_IsVisible(); ++i)
    {
        Frame(0.1);
        counts.push_back(repeat->currentCount);
    }
    EXPECT_FALSE(repeat->get_IsVisible());
    EXPECT_EQ(repeat->currentCount, 2);
    EXPECT_EQ(TextOf(repeat->countText), count(2, 2));
    // Each run lasts its 0.25 s before the next starts.
    ASSERT_GE(counts.size(), 6u);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
}

TEST_F(SlotScreens, TheBusyScreenOpensWhenMarkedBusy)
{
    auto* busy = AddScript<Game::UIBusyScreen>(NewUIObject("Busy"));
    busy->Hide();
    busy->SetBusy(false);
    EXPECT_FALSE(busy->get_IsVisible());
    busy->SetBusy(true);
    EXPECT_TRUE(busy->get_IsVisible());
    EXPECT_TRUE(busy->busy);
}

TEST_F(SlotScreens, AMakeItemRowPassesToggleChangesWithItself)
{
    Tovra::GameObject& go = NewUIObject("Make");
    auto* toggle = AddScript<te::UI::Toggle>(go);
    toggle->set_isOn(false);
    Tovra::GameObject& itemObject = NewUIObject("Item", &go);
    itemObject.SetActive(false);
    auto* item = AddScript<Game::UIMakeItem>(itemObject);
    item->toggle = toggle;
    itemObject.SetActive(true);
    auto* listener = qorvax::New<SlotListener>();
    item->set_ChangeCallback(
        Game::UIMakeItem::ChangeCallback::Create(listener, qorvax::ClassOf<SlotListener>()->GetMethod("Changed")));
    toggle->set_isOn(true);
    toggle->set_isOn(false);
    EXPECT_EQ(SlotHeard(), (std::vector<std::string>{"on", "off"}));
    // A record whose item is missing leaves the row as it was.
    auto* record = qorvax::New<Game::SlotRecord>();
    record->itemId = 999;
    item->SetRecord(record);
    EXPECT_EQ(item->get_Record(), record);
}
} // namespace
