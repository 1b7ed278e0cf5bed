// Item slots, the price badge and the item selection screen on live canvas objects: the lock
// overlay and the current mark by ownership, the buy question by balance and price kind, browsing
// and selecting, and a purchase from the popup's "yes" through the progress service, saved into
// the test's own persistent data folder, re-checked when confirmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Kits/Qorvax/IO.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LocalizedText.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIItemSelectScreen.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/LevelState.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::ScreenWorld;
using game_tests::Utf8;

std::string g_ItemScreenDocuments;
std::string ItemScreenDocuments()
{
    return g_ItemScreenDocuments;
}

bool& ItemScreenServiceLoaded()
{
    return *static_cast<bool*>(qorvax::ClassOf<Game::ProgressService>()->GetField("loaded")->GetStaticAddress());
}

template <class T> T* BlankRecord()
{
    return static_cast<T*>(qorvax::ObjectNew(qorvax::ClassOf<T>()));
}

// The screens over a fresh hub, an item table and a text table of the test's own, the registry and
// the progress service taken as loaded, and a persistent data folder of the test's own.
class ItemScreens : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        m_Root = std::filesystem::temp_directory_path() / ("item-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root);
        qorvax::AddFileRoot(m_Root.string());
        g_ItemScreenDocuments = m_Root.string();
        m_Layer = GetPlatformLayer();
        m_Folders = *m_Layer.folders;
        m_Folders.GetDocumentsFolder = &ItemScreenDocuments;
        m_Layer.folders = &m_Folders;
        SetPlatformLayer(&m_Layer);

        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        // The cases set the player's data themselves.
        Game::GameDataHub::get_Instance()->loaded = true;
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_Items = registry->itemTable;
        m_Texts = registry->textTable;
        m_RegistryLoaded = registry->loaded;
        m_Constants = registry->constantTable;
        // The preview's profile reads the experience per level.
        game_tests::TableBytes bytes;
        bytes.Int32(1).Int32(9).Int32(Game::LevelState::kExperienceConstantId).Int32(2);
        registry->constantTable = game_tests::ReadTable<Game::ConstantTable>(bytes.str());
        registry->itemTable = qorvax::New<Game::ItemTable>();
        registry->textTable = qorvax::New<Game::TextTable>();
        registry->loaded = true;
        m_ServiceLoaded = ItemScreenServiceLoaded();
        ItemScreenServiceLoaded() = true;
        AddText(8, "pay {0} of the second counter?");
        AddText(9, "pay {0}?");
        TaggedCanvas();
        PopupPrefab(lit::kPrefabPopup);
        Frame(0.1);
    }
    void TearDown() override
    {
        Game::ProgressService* service = Game::ProgressService::get_Instance();
        te::Object::DestroyImmediate(service->get_gameObject());
        // The spawner's root the preview's spawn made.
        if (te::GameObject* root = Game::UnitSpawner::get_Instance()->root; !te::Object::op_Equality(root, nullptr))
            te::Object::DestroyImmediate(root);
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        registry->itemTable = m_Items;
        registry->textTable = m_Texts;
        registry->constantTable = m_Constants;
        registry->loaded = m_RegistryLoaded;
        ItemScreenServiceLoaded() = m_ServiceLoaded;
        m_Hub.reset();
        ScreenWorld::TearDown();
        std::filesystem::remove_all(m_Root);
    }

    static void AddText(int32_t id, const char* text)
    {
        auto* entry = BlankRecord<Game::LocalizedText>();
        entry->id = id;
        entry->text1 = entry->text2 = entry->text3 = entry->text4 = qorvax::StringNew(text);
        Game::DataTableRegistry::get_Instance()->textTable->Add(entry);
    }
    static Game::ItemRecord* AddItem(int32_t id, Game::PriceKind kind, int32_t price)
    {
        auto* record = BlankRecord<Game::ItemRecord>();
        record->id = id;
        record->category = kind;
        record->valueC = price;
        record->firstText = qorvax::StringNew("");
        Game::DataTableRegistry::get_Instance()->itemTable->Add(record);
        return record;
    }
    static Game::PlayerData* Player() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    static Game::IdListSection* Owned() { return Game::GameDataHub::get_Instance()->get_DataC(); }

    te::GameObject* ManagedObject(Tovra::GameObject& go) { return Managed<te::GameObject>(go); }
    te::UI::Image* ImageUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& image = NewUIObject(name, &parent);
        AddEngineComponent(image, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Image>(image);
    }
    te::UI::Text* TextUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& label = NewUIObject(name, &parent);
        AddEngineComponent(label, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Text>(label);
    }
    te::UI::Button* ButtonUnder(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& go = NewUIObject(name, &parent);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        AddScript<te::UI::Image>(go);
        return AddScript<te::UI::Button>(go);
    }
    Game::UIItemSlot* NewSlot(Tovra::GameObject& go)
    {
        auto* slot = AddScript<Game::UIItemSlot>(go);
        slot->icon = ImageUnder(go, "Icon");
        slot->lockOverlay = ImageUnder(go, "Lock");
        slot->currentMark = ImageUnder(go, "Mark");
        return slot;
    }
    Game::UITypeBadge* NewBadge(Tovra::GameObject& parent)
    {
        Tovra::GameObject& go = NewUIObject("Badge", &parent);
        auto* badge = AddScript<Game::UITypeBadge>(go);
        badge->secondCounterChild = ManagedObject(NewUIObject("Second", &go));
        badge->currencyChild = ManagedObject(NewUIObject("Currency", &go));
        return badge;
    }
    // The screen with its slot row, buttons, texts, badge and info panel; Start has not run yet.
    Game::UIItemSelectScreen* NewScreen()
    {
        Tovra::GameObject& slotPrefab = NewUIObject("SlotPrefab");
        NewSlot(slotPrefab);
        AddResource(lit::kPrefabItemSlotRow, slotPrefab);
        Tovra::GameObject& go = NewUIObject("Lobby");
        Tovra::GameObject& list = NewUIObject("List", &go);
        auto* slots = AddScript<Game::UIItemSlotListView>(list);
        slots->content = ManagedObject(NewUIObject("Backdrop", &list))->GetComponent<te::RectTransform>();
        slots->slotContent = ManagedObject(NewUIObject("Slots", &list))->GetComponent<te::RectTransform>();
        slots->spacing = 100.0f;
        auto* screen = AddScript<Game::UIItemSelectScreen>(go, false);
        screen->slotList = slots;
        screen->firstButton = ButtonUnder(go, "Back");
        screen->secondButton = ButtonUnder(go, "Select");
        screen->thirdButton = ButtonUnder(go, "Buy");
        screen->unitNameText = TextUnder(go, "Name");
        screen->priceText = TextUnder(go, "Price");
        screen->priceBadge = NewBadge(go);
        screen->infoPanel = ManagedObject(NewUIObject("Info", &go));
        screen->infoIcon = ImageUnder(go, "InfoIcon");
        return screen;
    }
    static Game::UIItemSlot* SlotAt(Game::UIItemSelectScreen* screen, int32_t index)
    {
        return static_cast<Game::UIItemSlot*>(screen->slotList->itemViews->get_Item(index));
    }
    static bool Active(te::Component* component) { return component->get_gameObject()->get_activeSelf(); }
    // The popup open under the tagged canvas, or null.
    Game::UIPopup* OpenPopup()
    {
        qorvax::Array<Game::UIPopup*>* popups = te::Object::FindObjectsOfType<Game::UIPopup>();
        for (Game::UIPopup* popup : *popups)
            if (popup->get_transform()->get_parent() != nullptr)
                return popup;
        return nullptr;
    }

    std::filesystem::path m_Root;
    PlatformLayer m_Layer{};
    ApplicationFolderServices m_Folders{};
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    Game::ItemTable* m_Items = nullptr;
    Game::TextTable* m_Texts = nullptr;
    Game::ConstantTable* m_Constants = nullptr;
    bool m_RegistryLoaded = false;
    bool m_ServiceLoaded = false;
};

TEST_F(ItemScreens, ASlotShowsOwnershipAndTheCurrentItem)
{
    struct Case
    {
        bool owned;
        int32_t current;
        float overlayAlpha;
        bool mark;
    };
    const Case cases[] = {
        {false, 0, 0.6f, false},
        {false, 5, 0.6f, false},
        {true, 3, 0.0f, false},
        {true, 5, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        game_tests::FreshDataHub hub;
        if (c.owned)
            Owned()->Add(5);
        Owned()->set_Value(c.current);
        auto* slot = NewSlot(NewUIObject("Slot"));
        slot->SetRecord(AddItem(5, Game::PriceKind::Currency, 10));
        const te::Color overlay = slot->lockOverlay->get_color();
        EXPECT_FLOAT_EQ(overlay.a, c.overlayAlpha) << c.owned << " " << c.current;
        EXPECT_FLOAT_EQ(overlay.r + overlay.g + overlay.b, 0.0f);
        EXPECT_EQ(slot->IsCurrentMarkActive(), c.mark) << c.owned << " " << c.current;
        EXPECT_EQ(slot->IsOwned(), c.owned);
        // The icon is on and empty for an item without an icon.
        EXPECT_TRUE(Active(slot->icon));
        EXPECT_EQ(slot->icon->get_sprite(), nullptr);
        Game::DataTableRegistry::get_Instance()->itemTable = qorvax::New<Game::ItemTable>();
    }
    // Without a record nothing is owned and a refresh changes nothing.
    auto* bare = NewSlot(NewUIObject("Bare"));
    bare->lockOverlay->set_color({1, 1, 1, 1});
    bare->Refresh();
    EXPECT_FALSE(bare->IsOwned());
    EXPECT_FLOAT_EQ(bare->lockOverlay->get_color().a, 1.0f);
}

TEST_F(ItemScreens, TheBadgeShowsTheChildOfItsKind)
{
    const struct
    {
        int32_t kind;
        bool second, currency;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, false, false}};
    Tovra::GameObject& parent = NewUIObject("Parent");
    Game::UITypeBadge* badge = NewBadge(parent);
    for (const auto& c : cases)
    {
        badge->HideBadge();
        badge->ShowKind(c.kind);
        EXPECT_TRUE(badge->get_gameObject()->get_activeSelf());
        EXPECT_EQ(badge->secondCounterChild->get_activeSelf(), c.second) << c.kind;
        EXPECT_EQ(badge->currencyChild->get_activeSelf(), c.currency) << c.kind;
    }
}

TEST_F(ItemScreens, TheBuyQuestionOpensWhenTheCounterHoldsThePrice)
{
    struct Case
    {
        int32_t kind;
        int64_t currency, second;
        int32_t price;
        const char* message;
    };
    const Case cases[] = {
        {1, 50, 0, 50, "pay 50?"},
        {1, 51, 0, 50, "pay 50?"},
        {2, 0, 20, 20, "pay 20 of the second counter?"},
        {2, 100, 19, 20, nullptr},
        {0, 0, 0, 10, nullptr},
        {3, 0, 0, 10, nullptr},
        {0, 100, 100, 10, nullptr},
        {3, 100, 100, 10, nullptr},
    };
    for (const Case& c : cases)
    {
        Player()->SetCurrency(c.currency);
        Player()->SetCounterB(c.second);
        Game::UIUnitLobby::TryBuy(c.kind, c.price, nullptr, nullptr);
        Game::UIPopup* popup = OpenPopup();
        if (c.message == nullptr)
        {
            EXPECT_EQ(popup, nullptr) << c.kind << " " << c.price;
            continue;
        }
        ASSERT_NE(popup, nullptr) << c.kind << " " << c.price;
        EXPECT_EQ(Utf8(popup->messageText->get_text()), c.message);
        EXPECT_TRUE(Active(popup->secondButton));
        te::Object::DestroyImmediate(popup->get_gameObject());
    }
}

TEST_F(ItemScreens, BuildingListsEveryItemAndTheButtonsFollowTheSelection)
{
    AddItem(1, Game::PriceKind::Currency, 0);
    AddItem(2, Game::PriceKind::SecondCounter, 20);
    AddItem(4, Game::PriceKind::Currency, 7);
    Owned()->Add(1);
    Owned()->set_Value(1);
    Game::UIItemSelectScreen* screen = NewScreen();
    screen->get_gameObject()->SetActive(true);
    screen->set_enabled(true);
    Frame(0.1);
    for (const std::string& line : TakeLog()) ADD_FAILURE() << line;
    // Ids 1 to the record count (3): id 3 is missing and skipped, id 4 lies past the count.
    ASSERT_EQ(screen->slotList->get_Count(), 2);
    EXPECT_EQ(SlotAt(screen, 0)->get_Record()->get_Id(), 1);
    EXPECT_EQ(SlotAt(screen, 1)->get_Record()->get_Id(), 2);
    EXPECT_FALSE(screen->infoPanel->get_activeSelf());
    EXPECT_FALSE(Active(screen->secondButton));
    EXPECT_FALSE(Active(screen->thirdButton));

    // The current item: nothing to select or buy.
    SlotAt(screen, 0)->OnClick();
    EXPECT_EQ(screen->slotList->get_SelectedSlot(), SlotAt(screen, 0));
    EXPECT_FALSE(Active(screen->secondButton));
    EXPECT_FALSE(Active(screen->thirdButton));

    // An item not owned: the buy button with its price and badge.
    SlotAt(screen, 1)->OnClick();
    EXPECT_FALSE(Active(screen->secondButton));
    EXPECT_TRUE(Active(screen->thirdButton));
    EXPECT_EQ(Utf8(screen->priceText->get_text()), "20");
    EXPECT_TRUE(screen->priceBadge->secondCounterChild->get_activeSelf());
    EXPECT_FALSE(screen->priceBadge->currencyChild->get_activeSelf());

    // An owned item that is not the current one can be selected, and is saved.
    Owned()->Add(2);
    screen->RefreshAll();
    EXPECT_TRUE(Active(screen->secondButton));
    EXPECT_FALSE(Active(screen->thirdButton));
    screen->SelectOwned();
    EXPECT_EQ(Owned()->get_Value(), 2);
    EXPECT_TRUE(SlotAt(screen, 1)->IsCurrentMarkActive());
    EXPECT_FALSE(SlotAt(screen, 0)->IsCurrentMarkActive());
    Frame(0.1);
    EXPECT_TRUE(std::filesystem::exists(m_Root / (std::string(lit::kFileItemSlot) + lit::kPersistentFileExtension)));
}

TEST_F(ItemScreens, YesBuysTheItemAndTheScreenShowsIt)
{
    AddItem(1, Game::PriceKind::Currency, 0);
    Game::ItemRecord* bought = AddItem(2, Game::PriceKind::SecondCounter, 20);
    AddText(bought->nameTextId = 30, "Hat");
    Owned()->Add(1);
    Owned()->set_Value(1);
    Player()->SetCounterB(20);
    Player()->SetCurrency(200);
    Game::UIItemSelectScreen* screen = NewScreen();
    screen->set_enabled(true);
    Frame(0.1);
    EXPECT_TRUE(TakeLog().empty());
    SlotAt(screen, 1)->OnClick();
    screen->AskBuy();
    Game::UIPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    popup->firstButton->get_onClick()->Invoke();
    // The service waits a frame before it buys.
    EXPECT_FALSE(Owned()->Contains(2));
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(Owned()->Contains(2));
    EXPECT_EQ(Owned()->get_Value(), 2);
    EXPECT_EQ(Player()->GetCounterB(), 0);
    EXPECT_EQ(Player()->GetCurrency(), 200);
    EXPECT_FALSE(screen->infoPanel->get_activeSelf());
    for (int i = 0; i < 6; ++i)
        Frame(0.1);
    EXPECT_TRUE(screen->infoPanel->get_activeSelf());
    EXPECT_EQ(Utf8(screen->unitNameText->get_text()), "Hat");
    EXPECT_FALSE(SlotAt(screen, 1)->lockOverlay->get_color().a > 0.0f);
    EXPECT_TRUE(SlotAt(screen, 1)->IsCurrentMarkActive());
    EXPECT_FALSE(Active(screen->thirdButton));
    EXPECT_TRUE(std::filesystem::exists(m_Root / (std::string(lit::kFileItemSlot) + lit::kPersistentFileExtension)));
}

TEST_F(ItemScreens, AConfirmationNoLongerAffordableOrOwnedBuysNothing)
{
    AddItem(1, Game::PriceKind::Currency, 0);
    AddItem(2, Game::PriceKind::Currency, 50);
    Owned()->Add(1);
    Owned()->set_Value(1);
    Game::UIItemSelectScreen* screen = NewScreen();
    screen->set_enabled(true);
    Frame(0.1);
    EXPECT_TRUE(TakeLog().empty());
    SlotAt(screen, 1)->OnClick();

    // The balance fell below the price while the question was open.
    Player()->SetCurrency(50);
    screen->AskBuy();
    Game::UIPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    Player()->SetCurrency(49);
    popup->firstButton->get_onClick()->Invoke();
    for (int i = 0; i < 8; ++i)
        Frame(0.1);
    EXPECT_FALSE(Owned()->Contains(2));
    EXPECT_EQ(Owned()->get_Value(), 1);
    EXPECT_EQ(Player()->GetCurrency(), 49);
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no longer affordable"), std::string::npos) << log[0];

    // A second confirmation of an item bought by the first charges nothing.
    Player()->SetCurrency(100);
    screen->AskBuy();
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    screen->BuySelected();
    for (int i = 0; i < 8; ++i)
        Frame(0.1);
    EXPECT_EQ(Player()->GetCurrency(), 50);
    popup->firstButton->get_onClick()->Invoke();
    for (int i = 0; i < 8; ++i)
        Frame(0.1);
    EXPECT_EQ(Player()->GetCurrency(), 50);
    EXPECT_TRUE(Owned()->Contains(2));
}
} // namespace
