// The snap scroll selector over a row of canvas items in the UI library's world: the nearest item
// (the later of equals) is selected, the content glides by the lerp of frame time × 5 to the
// selected item's negated anchored x, the selection shows at twice the size with its name, and a
// confirmed item keeps its on colour through a restart; over a scroll view whose event trigger
// hands its begin-drag and end-drag to the selector, the finger moves the list and the selector
// takes over when it lifts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/PrefToggleItem.h"
#include "Managed/Game/Screens/SnapScrollSelector.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/EventTrigger.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

const char* const kNames[] = {"Red", "Green", "Blue", "Gold"};

class SnapSelectors : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        ForgetToggles();
    }
    void TearDown() override
    {
        ForgetToggles();
        ScreenWorld::TearDown();
    }
    static void ForgetToggles()
    {
        for (const char* name : kNames)
            te::PlayerPrefs::DeleteKey(qorvax::StringNew(std::string(name) + Game::Literals::kPrefToggleItemSuffix));
    }
    // Four items 100 apart under the content (under `parent` when given), each with an image and a
    // toggle; the marker at x 0.
    Game::SnapScrollSelector* Selector(float contentX, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& content = NewUIObject("Content", parent);
        m_Content = Managed<te::GameObject>(content)->GetComponent<te::RectTransform>();
        m_Content->set_anchoredPosition({contentX, 0.0f});
        m_Items = qorvax::NewArray<te::GameObject*>(4);
        for (int i = 0; i < 4; ++i)
        {
            Tovra::GameObject& item = NewUIObject(kNames[i], &content);
            AddEngineComponent(item, UI::CanvasRenderer::kClassID);
            AddScript<te::UI::Image>(item);
            auto* toggle = AddScript<Game::PrefToggleItem>(item);
            toggle->itemName = qorvax::StringNew(kNames[i]);
            te::GameObject* managed = Managed<te::GameObject>(item);
            managed->GetComponent<te::RectTransform>()->set_anchoredPosition({100.0f * float(i), 0.0f});
            (*m_Items)[i] = managed;
        }
        Tovra::GameObject& label = NewUIObject("Name");
        AddEngineComponent(label, UI::CanvasRenderer::kClassID);
        m_Label = AddScript<te::UI::Text>(label);
        auto* selector = AddScript<Game::SnapScrollSelector>(NewUIObject("Selector"));
        selector->content = m_Content;
        selector->listItems = m_Items;
        selector->centreMarker = Managed<te::GameObject>(NewUIObject("Marker"))->get_transform();
        selector->nameLabel = m_Label;
        return selector;
    }
    te::Color ColourOf(int i) { return (*m_Items)[i]->GetComponent<te::UI::Image>()->get_color(); }

    te::RectTransform* m_Content = nullptr;
    qorvax::Array<te::GameObject*>* m_Items = nullptr;
    te::UI::Text* m_Label = nullptr;
};

TEST_F(SnapSelectors, TheLaterOfTwoEqualDistancesIsSelectedAndTheContentSettlesAtItsNegatedX)
{
    // Content at −150: the items stand at −150, −50, 50 and 150; items 1 and 2 are 50 away.
    Game::SnapScrollSelector* selector = Selector(-150.0f);
    Frame(0.0);
    EXPECT_EQ(selector->get_SelectedIndex(), 2);
    EXPECT_EQ(selector->itemCount, 4);
    EXPECT_EQ(selector->itemSpacing, 100);
    float x = m_Content->get_anchoredPosition().x;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(0.05);
        x += (-200.0f - x) * 0.25f; // 0.05 × 5
        ASSERT_NEAR(m_Content->get_anchoredPosition().x, x, 1e-3f) << frame;
    }
    EXPECT_NEAR(m_Content->get_anchoredPosition().x, -200.0f, 1e-3f);
    EXPECT_EQ(selector->get_SelectedIndex(), 2);
    for (int i = 0; i < 4; ++i)
    {
        const float size = i == 2 ? 2.0f : 1.0f;
        const te::Vector3 scale = (*m_Items)[i]->get_transform()->get_localScale();
        EXPECT_EQ(scale.x, size) << i;
        EXPECT_EQ(scale.y, size) << i;
        EXPECT_EQ(scale.z, 1.0f) << i;
    }
    EXPECT_EQ(m_Label->get_text()->ToUTF8(), "Blue");
}

TEST_F(SnapSelectors, WhileDraggingTheContentStaysWhereTheFingerLeftIt)
{
    Game::SnapScrollSelector* selector = Selector(-120.0f);
    Frame(0.0);
    selector->BeginDrag();
    m_Content->set_anchoredPosition({-30.0f, 0.0f});
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(m_Content->get_anchoredPosition().x, -30.0f);
    EXPECT_EQ(selector->get_SelectedIndex(), 0);
    selector->EndDrag();
    Frame(0.1);
    // Towards 0 by half of the way (0.1 × 5).
    EXPECT_NEAR(m_Content->get_anchoredPosition().x, -15.0f, 1e-4f);
}

// An entry of the trigger calling the selector's method of that name, without argument.
ui::EventTriggerEntry* Calling(Game::SnapScrollSelector* selector, ui::EventTriggerKind kind, const char* method)
{
    auto* entry = qorvax::New<ui::EventTriggerEntry>();
    entry->eventID = kind;
    auto* listener = qorvax::New<te::Events::PersistentListener>();
    listener->m_Target = selector;
    listener->m_MethodName = qorvax::StringNew(method);
    listener->m_Mode = te::Events::ListenerMode::NoArgument;
    listener->m_CallState = te::Events::ListenerCallState::RuntimeOn;
    entry->callback->m_PersistentCalls->m_Calls->Add(listener);
    return entry;
}

TEST_F(SnapSelectors, OverAScrollViewTheFingerMovesTheListAndTheSelectorSnapsWhenItLifts)
{
    // A horizontal view of 100 x 100 at the origin, its content free to move, no glide after release.
    auto* system = AddScript<ui::EventSystem>(NewGameObject("System"));
    Tovra::GameObject& view = NewUIObject("Scroll View");
    Managed<te::GameObject>(view)->GetComponent<te::RectTransform>()->set_sizeDelta({100, 100});
    Game::SnapScrollSelector* selector = Selector(0.0f, &view);
    auto* scroll = AddScript<ui::ScrollRect>(view, false);
    scroll->m_Content = m_Content;
    scroll->m_Horizontal = true;
    scroll->m_Vertical = false;
    scroll->m_Inertia = false;
    scroll->m_MovementType = ui::MovementType::Unrestricted;
    scroll->set_enabled(true);
    auto* trigger = AddScript<ui::EventTrigger>(view);
    trigger->get_triggers()->Add(Calling(selector, ui::EventTriggerKind::BeginDrag, "BeginDrag"));
    trigger->get_triggers()->Add(Calling(selector, ui::EventTriggerKind::EndDrag, "EndDrag"));
    Frame(0.0);
    auto pointer = [&](float x) {
        auto* data = qorvax::New<ui::PointerEventData>(system);
        data->button = ui::PointerButton::Left;
        data->position = te::Vector2{x, 0.0f};
        return data;
    };
    te::GameObject* target = Managed<te::GameObject>(view);
    ui::EventExecutor::Execute(target, pointer(0), ui::EventExecutor::get_beginDragHandler());
    EXPECT_TRUE(selector->dragging);
    // The finger leads the list 230 to the left over three frames: item 2 ends nearest the marker.
    for (float x : {-80.0f, -160.0f, -230.0f})
    {
        ui::EventExecutor::Execute(target, pointer(x), ui::EventExecutor::get_dragHandler());
        Frame(0.1);
        ASSERT_NEAR(m_Content->get_anchoredPosition().x, x, 1e-3f);
    }
    EXPECT_EQ(selector->get_SelectedIndex(), 2);
    ui::EventExecutor::Execute(target, pointer(-230), ui::EventExecutor::get_endDragHandler());
    EXPECT_FALSE(selector->dragging);
    float x = -230.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(0.1);
        x += (-200.0f - x) * 0.5f; // 0.1 × 5
        ASSERT_NEAR(m_Content->get_anchoredPosition().x, x, 1e-3f) << frame;
    }
    EXPECT_EQ(m_Label->get_text()->ToUTF8(), "Blue");
}

TEST_F(SnapSelectors, AConfirmedItemKeepsItsOnColourThroughARestartAndTheOthersShowOff)
{
    Game::SnapScrollSelector* selector = Selector(-100.0f);
    Frame(0.0);
    ASSERT_EQ(selector->get_SelectedIndex(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ColourOf(i).r, 0.0f) << i;
    selector->ConfirmSelected();
    EXPECT_EQ(te::PlayerPrefs::GetInt(qorvax::StringNew(std::string("Green") + Game::Literals::kPrefToggleItemSuffix), -1), 1);
    const te::Color on = ColourOf(1);
    EXPECT_EQ(on.r, 1.0f);
    EXPECT_EQ(on.g, 1.0f);
    EXPECT_EQ(on.b, 1.0f);
    // A new list of the same names, as the next run makes it.
    Selector(0.0f);
    Frame(0.0);
    for (int i = 0; i < 4; ++i)
    {
        const te::Color colour = ColourOf(i);
        EXPECT_EQ(colour.r, i == 1 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(colour.a, 1.0f) << i;
    }
}

TEST_F(SnapSelectors, AMissingListContentOrMarkerMakesTheSelectorDoNothing)
{
    Game::SnapScrollSelector* selector = Selector(-150.0f);
    selector->content = nullptr;
    Frame(0.0);
    Frame(0.1);
    selector->ConfirmSelected();
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("SnapScrollSelector"), std::string::npos) << log[0];
    // The toggles were never set up: the images keep their own white.
    EXPECT_EQ(ColourOf(2).r, 1.0f);
    qorvax::String* shown = m_Label->get_text();
    EXPECT_TRUE(shown == nullptr || shown->ToUTF8().empty());
}
} // namespace
