// The three list views on live canvas objects with their row prefabs: where each row is placed,
// what clearing and the content size do to the content rect, the selection marker and the
// selected slot, the slide-in on enable, and adds that find no prefab, view or record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIItemSlotListView.h"
#include "Managed/Game/Screens/UIMakeItemListView.h"
#include "Managed/Game/Screens/UITextPairListView.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::ScreenWorld;

constexpr float kListSpacing = 100.0f;

class ListViews : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_Items = registry->itemTable;
        registry->itemTable = qorvax::New<Game::ItemTable>();
        Frame(0.1);
    }
    void TearDown() override
    {
        Game::DataTableRegistry::get_Instance()->itemTable = m_Items;
        m_Hub.reset();
        ScreenWorld::TearDown();
    }

    te::GameObject* ManagedObject(Tovra::GameObject& go) { return Managed<te::GameObject>(go); }
    te::RectTransform* RectOf(Tovra::GameObject& go) { return ManagedObject(go)->GetComponent<te::RectTransform>(); }
    te::UI::Text* TextUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& label = NewUIObject(name, &parent);
        AddEngineComponent(label, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Text>(label);
    }
    te::UI::Image* ImageUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& image = NewUIObject(name, &parent);
        AddEngineComponent(image, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Image>(image);
    }
    void TextPairPrefab()
    {
        Tovra::GameObject& root = NewUIObject("Row");
        auto* view = AddScript<Game::UITextPairView>(root);
        view->firstText = TextUnder(root, "First");
        view->secondText = TextUnder(root, "Second");
        AddResource(lit::kPrefabTextPairRow, root);
    }
    void ItemSlotPrefab()
    {
        Tovra::GameObject& root = NewUIObject("Slot");
        auto* slot = AddScript<Game::UIItemSlot>(root);
        slot->icon = ImageUnder(root, "Icon");
        slot->lockOverlay = ImageUnder(root, "Lock");
        slot->currentMark = ImageUnder(root, "Mark");
        AddResource(lit::kPrefabItemSlotRow, root);
    }
    void MakeItemPrefab()
    {
        Tovra::GameObject& root = NewUIObject("Make");
        auto* toggle = AddScript<te::UI::Toggle>(root);
        auto* item = AddScript<Game::UIMakeItem>(root);
        item->toggle = toggle;
        AddResource(lit::kPrefabMakeItemRow, root);
    }
    Game::ItemRecord* AddItem(int32_t id)
    {
        auto* record = static_cast<Game::ItemRecord*>(qorvax::ObjectNew(qorvax::ClassOf<Game::ItemRecord>()));
        record->id = id;
        Game::DataTableRegistry::get_Instance()->itemTable->Add(record);
        return record;
    }
    template <class List> List* NewList(Tovra::GameObject*& content)
    {
        Tovra::GameObject& go = NewUIObject("List");
        content = &NewUIObject("Content", &go);
        auto* list = AddScript<List>(go);
        list->content = RectOf(*content);
        list->slotContent = RectOf(NewUIObject("Slots", &go));
        list->spacing = kListSpacing;
        return list;
    }
    struct Lists
    {
        Game::UITextPairListView* pairs;
        Game::UIItemSlotListView* slots;
        Game::UIMakeItemListView* makes;
    };
    // One list of each variant, with their row prefabs.
    Lists ThreeLists()
    {
        TextPairPrefab();
        ItemSlotPrefab();
        MakeItemPrefab();
        Tovra::GameObject* content = nullptr;
        return {NewList<Game::UITextPairListView>(content), NewList<Game::UIItemSlotListView>(content),
                NewList<Game::UIMakeItemListView>(content)};
    }
    static te::Vector3 LocalOf(te::Component* view) { return view->get_transform()->get_localPosition(); }

    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    Game::ItemTable* m_Items = nullptr;
};

void ExpectListVector(te::Vector3 actual, te::Vector3 expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

TEST_F(ListViews, EachVariantPlacesItsRowsByItsFormula)
{
    auto [pairs, slots, makes] = ThreeLists();
    for (int32_t n = 0; n < 3; ++n)
    {
        pairs->AddItem(qorvax::StringNew("a"), qorvax::StringNew("b"));
        slots->AddSlot(AddItem(n + 1), nullptr);
        auto* record = qorvax::New<Game::SlotRecord>();
        record->itemId = n + 1;
        makes->AddItem(record, nullptr);
    }
    ASSERT_EQ(pairs->get_Count(), 3);
    ASSERT_EQ(slots->get_Count(), 3);
    ASSERT_EQ(makes->get_Count(), 3);
    const float s = kListSpacing;
    for (int32_t n = 0; n < 3; ++n)
    {
        const float k = float(n);
        ExpectListVector(LocalOf(pairs->itemViews->get_Item(n)), {s * k - s / 2, 0, 0}, "text pair " + std::to_string(n));
        ExpectListVector(LocalOf(slots->itemViews->get_Item(n)), {s * k, 0, 0}, "item slot " + std::to_string(n));
        ExpectListVector(LocalOf(makes->itemViews->get_Item(n)), {0, s / 2 - s * k, 0}, "make-item " + std::to_string(n));
    }
    // The rows sit under their own content rect, the slots under the slot rect.
    EXPECT_EQ(slots->itemViews->get_Item(0)->get_transform()->get_parent(), static_cast<te::Transform*>(slots->slotContent));
    EXPECT_EQ(pairs->itemViews->get_Item(0)->get_transform()->get_parent(), static_cast<te::Transform*>(pairs->content));
    auto* pair = static_cast<Game::UITextPairView*>(pairs->itemViews->get_Item(2));
    EXPECT_EQ(game_tests::Utf8(pair->firstText->get_text()), "a");
    EXPECT_EQ(game_tests::Utf8(pair->secondText->get_text()), "b");
}

TEST_F(ListViews, ClearDestroysTheRowsAndResetsTheContentRect)
{
    TextPairPrefab();
    MakeItemPrefab();
    Tovra::GameObject* pairContent = nullptr;
    Tovra::GameObject* makeContent = nullptr;
    auto* pairs = NewList<Game::UITextPairListView>(pairContent);
    auto* makes = NewList<Game::UIMakeItemListView>(makeContent);
    // Clearing an empty list only resets the rect.
    for (Game::UIListView* list : std::vector<Game::UIListView*>{pairs, makes})
    {
        list->content->set_localPosition({7, 8, 9});
        list->content->set_sizeDelta({10, 10});
        list->Clear();
    }
    ExpectListVector(pairs->content->get_localPosition(), {0, 15, 0}, "text pair content");
    EXPECT_FLOAT_EQ(pairs->content->get_rect().m_Width, 586.0f);
    EXPECT_FLOAT_EQ(pairs->content->get_rect().m_Height, 10.0f);
    ExpectListVector(makes->content->get_localPosition(), {0, 0, 0}, "make-item content");
    EXPECT_FLOAT_EQ(makes->content->get_rect().m_Width, 10.0f);
    EXPECT_FLOAT_EQ(makes->content->get_rect().m_Height, 320.0f);

    pairs->AddItem(nullptr, nullptr);
    pairs->AddItem(nullptr, nullptr);
    te::Component* first = pairs->itemViews->get_Item(0);
    // A row destroyed elsewhere is passed over.
    te::Object::DestroyImmediate(pairs->itemViews->get_Item(1)->get_gameObject());
    pairs->Clear();
    EXPECT_EQ(pairs->get_Count(), 0);
    Frame(0.1);
    EXPECT_TRUE(te::Object::op_Equality(first, nullptr));
}

TEST_F(ListViews, ContentSizesFollowTheRowCount)
{
    auto [pairs, slots, makes] = ThreeLists();
    const float s = kListSpacing;
    for (int32_t count = 0; count <= 2; ++count)
    {
        const float n = float(count);
        pairs->UpdateContentSize();
        EXPECT_FLOAT_EQ(pairs->content->get_rect().m_Width, s + s * n);
        ExpectListVector(pairs->content->get_localPosition(), {(s + s * n) / 2, 15, 0}, "text pair");
        slots->UpdateContentSize();
        EXPECT_FLOAT_EQ(slots->content->get_rect().m_Width, s * n);
        ExpectListVector(slots->content->get_localPosition(), {s * n / 2, 15, 0}, "slot backdrop");
        ExpectListVector(slots->slotContent->get_localPosition(), {s / 2 - s * n / 2, 35, 0}, "slot content");
        makes->UpdateContentSize();
        EXPECT_FLOAT_EQ(makes->content->get_rect().m_Height, s + s * n);
        ExpectListVector(makes->content->get_localPosition(), {0, -(s + s * n) / 2, 0}, "make-item");
        pairs->AddItem(nullptr, nullptr);
        slots->AddSlot(AddItem(count + 1), nullptr);
        auto* record = qorvax::New<Game::SlotRecord>();
        makes->AddItem(record, nullptr);
    }
}

TEST_F(ListViews, TheMarkerFollowsTheSelectionAndOnlyASlotIsTheSelectedSlot)
{
    ItemSlotPrefab();
    Tovra::GameObject* content = nullptr;
    auto* slots = NewList<Game::UIItemSlotListView>(content);
    Tovra::GameObject& marker = NewUIObject("Marker");
    slots->selectionMarker = ManagedObject(marker);
    slots->AddSlot(AddItem(1), nullptr);
    slots->AddSlot(AddItem(2), nullptr);
    auto* second = static_cast<Game::UIItemSlot*>(slots->itemViews->get_Item(1));
    second->get_transform()->set_position({40, 30, 0});
    slots->SetSelected(second);
    EXPECT_TRUE(slots->selectionMarker->get_activeSelf());
    ExpectListVector(slots->selectionMarker->get_transform()->get_position(), {40, 30, 0}, "on the slot");
    EXPECT_EQ(slots->get_SelectedSlot(), second);

    // A view that is not a slot moves the marker and clears the selected slot.
    auto* other = RectOf(NewUIObject("Other"));
    other->set_position({-20, 10, 0});
    slots->SetSelected(other);
    ExpectListVector(slots->selectionMarker->get_transform()->get_position(), {-20, 10, 0}, "on the other view");
    EXPECT_EQ(slots->get_SelectedSlot(), nullptr);

    slots->SetSelected(second);
    slots->ClearSelection();
    EXPECT_FALSE(slots->selectionMarker->get_activeSelf());
    EXPECT_EQ(slots->get_SelectedSlot(), nullptr);
}

TEST_F(ListViews, EnablingTheSlotRowClearsTheSelectionAndSlidesItIn)
{
    ItemSlotPrefab();
    Tovra::GameObject& go = NewUIObject("List", nullptr);
    go.SetActive(false);
    AddScript<te::UI::ScrollRect>(go);
    auto* tween = AddScript<CanvasTweens::CanvasTween>(go);
    tween->property = CanvasTweens::TweenedProperty::Position;
    tween->startVector = {0, -177, 0};
    tween->endVector = {0, 0, 0};
    tween->duration = 0.2f;
    auto* slots = AddScript<Game::UIItemSlotListView>(go);
    slots->slotContent = RectOf(NewUIObject("Slots", &go));
    slots->AddSlot(AddItem(1), nullptr);
    slots->SetSelected(slots->itemViews->get_Item(0));
    auto* scroll = ManagedObject(go)->GetComponent<te::UI::ScrollRect>();
    scroll->set_elasticity(0.5f);
    go.SetActive(true);
    EXPECT_EQ(slots->get_SelectedSlot(), nullptr);
    EXPECT_FLOAT_EQ(scroll->get_elasticity(), 0.0f);
    ExpectListVector(slots->get_transform()->get_localPosition(), {0, -177, 0}, "row start");
    EXPECT_EQ(slots->slideTween, tween);
    Frame(0.1);
    EXPECT_FLOAT_EQ(scroll->get_elasticity(), 0.0f);
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(scroll->get_elasticity(), 0.1f);
    ExpectListVector(slots->get_transform()->get_localPosition(), {0, 0, 0}, "slid in");
}

TEST_F(ListViews, AddsWithoutAPrefabAViewOrARecordAddNothing)
{
    Tovra::GameObject* content = nullptr;
    auto* pairs = NewList<Game::UITextPairListView>(content);
    auto* slots = NewList<Game::UIItemSlotListView>(content);
    auto* makes = NewList<Game::UIMakeItemListView>(content);
    pairs->AddItem(nullptr, nullptr);
    slots->AddSlot(AddItem(1), nullptr);
    makes->AddItem(qorvax::New<Game::SlotRecord>(), nullptr);
    EXPECT_EQ(pairs->get_Count() + slots->get_Count() + makes->get_Count(), 0);
    // A prefab without the view.
    AddResource(lit::kPrefabTextPairRow, NewUIObject("Bare"));
    pairs->AddItem(nullptr, nullptr);
    EXPECT_EQ(pairs->get_Count(), 0);
    // A record missing from the table is skipped.
    ItemSlotPrefab();
    MakeItemPrefab();
    slots->AddSlot(nullptr, nullptr);
    makes->AddItem(nullptr, nullptr);
    EXPECT_EQ(slots->get_Count() + makes->get_Count(), 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ListViews, MakeItemRowsShareTheContentsToggleGroup)
{
    MakeItemPrefab();
    Tovra::GameObject* content = nullptr;
    auto* makes = NewList<Game::UIMakeItemListView>(content);
    auto* group = AddScript<te::UI::ToggleGroup>(*content);
    Game::ItemRecord* item = AddItem(4);
    item->firstText = qorvax::StringNew("");
    auto* record = qorvax::New<Game::SlotRecord>();
    record->itemId = 4;
    makes->AddItem(record, nullptr);
    makes->AddItem(qorvax::New<Game::SlotRecord>(), nullptr);
    auto* first = static_cast<Game::UIMakeItem*>(makes->itemViews->get_Item(0));
    auto* second = static_cast<Game::UIMakeItem*>(makes->itemViews->get_Item(1));
    EXPECT_EQ(first->toggle->get_group(), group);
    EXPECT_EQ(second->toggle->get_group(), group);
    EXPECT_EQ(first->get_Record(), record);
}
} // namespace
