// The shop panel over a small creature table of the test's own: the buttons and labels its refresh
// shows for the item in view, buying (the balance, the two saved files read back, the analytics
// event), choosing and leaving, and the click wiring. The saves go to a documents folder of the
// test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kits/NativeServices/NativeServices.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ItemCarousel.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Platform/iOS/PlatformLayer.h"

namespace
{
namespace te = TovraEngine;
using Game::ShopPanel;

std::string g_ShopDocuments;
std::string ShopDocumentsFolder()
{
    return g_ShopDocuments;
}

struct ShopRowValues
{
    const char* id;
    const char* kind;
    const char* price;
    const char* position;
};

class ShopPanels : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        m_Folder = std::filesystem::temp_directory_path() / ("shop-panel-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        qorvax::AddFileRoot(m_Folder.string());
        g_ShopDocuments = m_Folder.string();
        m_Layer = GetPlatformLayer();
        m_Folders = *m_Layer.folders;
        m_Folders.GetDocumentsFolder = &ShopDocumentsFolder;
        m_Layer.folders = &m_Folders;
        SetPlatformLayer(&m_Layer);
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        // As a first start finds them: nothing saved, creature 1 owned and chosen.
        Player()->Load();
        Owned()->Load();
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_SavedTable = qorvax::GCHandleNew(registry->creatureTable);
        // Position 2 is held by ids 2 and 5: the lower one is in view there. Nothing stands at 4.
        registry->creatureTable = Table({{"1", "1", "0", "1"}, {"2", "1", "50", "2"}, {"3", "2", "30", "3"},
                                         {"5", "1", "7", "2"}});
        nativeservices::NativeServices::Shared().Reset();
    }
    void TearDown() override
    {
        nativeservices::NativeServices::Shared().Reset();
        Game::DataTableRegistry::get_Instance()->creatureTable =
            static_cast<Game::CreatureTable*>(qorvax::GCHandleGetTarget(m_SavedTable));
        qorvax::GCHandleFree(m_SavedTable);
        m_Hub.reset();
        ScreenWorld::TearDown();
        std::filesystem::remove_all(m_Folder);
    }
    static Game::CreatureTable* Table(std::initializer_list<ShopRowValues> entries)
    {
        auto* rows = qorvax::New<Game::TextRows>();
        for (const ShopRowValues& values : entries)
        {
            Game::TextMap* row = game_tests::Row(
                {{"id", values.id}, {"valueA", values.kind}, {"valueB", values.price}, {"listIndex", values.position}});
            for (int i = 1; i <= 3; ++i)
                for (const char* pattern : {"skillFirst", "skillSecond"})
                    row->Add(qorvax::StringNew(pattern + std::to_string(i)), qorvax::StringNew("0"));
            rows->Add(row);
        }
        return qorvax::New<Game::CreatureTable>(rows);
    }
    // A woken panel with its buttons, labels and an unstarted carousel (its front index set by
    // the test).
    ShopPanel* Panel()
    {
        Tovra::GameObject& root = NewUIObject("Shop");
        auto* carousel = AddScript<Game::ItemCarousel>(NewGameObject("Carousel"), false);
        ShopPanel* panel = AddScript<ShopPanel>(root, false);
        panel->carousel = carousel;
        panel->selectButton = AddScript<te::UI::Button>(NewUIObject("Select", &root));
        panel->backButton = AddScript<te::UI::Button>(NewUIObject("Back", &root));
        panel->buyButton = AddScript<te::UI::Button>(NewUIObject("Buy", &root));
        panel->priceLabel = AddScript<te::UI::Text>(NewUIObject("Price", &root));
        panel->currencyLabel = AddScript<te::UI::Text>(NewUIObject("Currency", &root));
        panel->Awake();
        return panel;
    }
    static void InView(ShopPanel* panel, int32_t index)
    {
        static_cast<Game::ItemCarousel*>(panel->carousel)->selectedIndex = index;
    }
    static bool Shown(te::UI::Button* button) { return button->get_gameObject()->get_activeSelf(); }
    static std::string TextOf(te::UI::Text* text) { return text->get_text() != nullptr ? text->get_text()->ToUTF8() : ""; }
    static Game::PlayerData* Player() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    static Game::CreatureSave* Owned() { return Game::GameDataHub::get_Instance()->get_DataF(); }
    static std::vector<int32_t> IdsOf(Game::CreatureSave* save)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < save->get_OwnedIds()->get_Count(); ++i)
            ids.push_back(save->get_OwnedIds()->get_Item(i));
        return ids;
    }
    size_t SavedFiles() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(m_Folder), std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path m_Folder;
    PlatformLayer m_Layer{};
    ApplicationFolderServices m_Folders{};
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    qorvax::GCHandle m_SavedTable{};
};

TEST_F(ShopPanels, TheRefreshShowsSelectForOwnedItemsAndBuyWithThePriceOnlyForCurrencyRows)
{
    ShopPanel* panel = Panel();
    struct Case
    {
        const char* what;
        int32_t index;
        bool buy, select;
        const char* price;
    };
    const Case cases[] = {
        {"owned item 1", 0, false, true, ""},
        {"item 2 for 50", 1, true, false, "50"},
        {"item 3 of another kind", 2, false, false, "50"},
        {"no row at position 4: item 1", 3, false, true, "50"},
    };
    for (const Case& c : cases)
    {
        InView(panel, c.index);
        panel->Update();
        EXPECT_EQ(panel->currentPosition, c.index) << c.what;
        EXPECT_EQ(Shown(panel->buyButton), c.buy) << c.what;
        EXPECT_EQ(Shown(panel->selectButton), c.select) << c.what;
        EXPECT_EQ(TextOf(panel->priceLabel), c.price) << c.what << " (a row of another kind leaves the label)";
    }
    Player()->SetCurrency(5000000000LL);
    panel->Update();
    EXPECT_EQ(TextOf(panel->currencyLabel), "5000000000");
}

TEST_F(ShopPanels, MissingLabelsAndButtonsAreSkipped)
{
    ShopPanel* panel = Panel();
    panel->priceLabel = nullptr;
    panel->currencyLabel = nullptr;
    panel->buyButton = nullptr;
    panel->selectButton = nullptr;
    for (int32_t index : {0, 1, 2})
    {
        InView(panel, index);
        panel->Update();
    }
    panel->carousel = nullptr;
    panel->Update();
    panel->OnBuy();
    EXPECT_EQ(Owned()->get_Count(), 1);
}

TEST_F(ShopPanels, ABalanceEqualToThePriceBuysLeavesNothingAndSavesBothFiles)
{
    ShopPanel* panel = Panel();
    Player()->SetCurrency(50);
    InView(panel, 1);
    panel->OnBuy();
    EXPECT_EQ(Player()->GetCurrency(), 0);
    EXPECT_EQ(IdsOf(Owned()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(SavedFiles(), 2u);
    // Both files read back as saved.
    auto* player = qorvax::New<Game::PlayerData>();
    player->Load();
    EXPECT_EQ(player->GetCurrency(), 0);
    auto* owned = qorvax::New<Game::CreatureSave>();
    owned->Load();
    EXPECT_EQ(IdsOf(owned), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(nativeservices::NativeServices::Shared().Calls().back(),
              std::string("report event ") + Game::Literals::kAnalyticsBuyEvent + " '2'");
    panel->Update();
    EXPECT_FALSE(Shown(panel->buyButton));
    EXPECT_TRUE(Shown(panel->selectButton));
}

TEST_F(ShopPanels, TooLittleCurrencyARowOfAnotherKindOrAnOwnedItemBuysNothingAndSavesNothing)
{
    ShopPanel* panel = Panel();
    struct Case
    {
        const char* what;
        int64_t balance;
        int32_t index;
    };
    const Case cases[] = {{"one short", 49, 1}, {"another kind, enough currency", 1000, 2}, {"no row: item 1, owned already", 1000, 3}};
    for (const Case& c : cases)
    {
        Player()->SetCurrency(c.balance);
        InView(panel, c.index);
        panel->OnBuy();
        EXPECT_EQ(Player()->GetCurrency(), c.balance) << c.what;
        EXPECT_EQ(IdsOf(Owned()), (std::vector<int32_t>{1})) << c.what;
        EXPECT_EQ(SavedFiles(), 0u) << c.what;
    }
    EXPECT_TRUE(nativeservices::NativeServices::Shared().Calls().empty());
}

TEST_F(ShopPanels, ChoosingTakesOnlyAnOwnedItemSavesItAndStartsAGame)
{
    ShopPanel* panel = Panel();
    InView(panel, 1);
    panel->OnSelect();
    EXPECT_EQ(Owned()->get_SelectedId(), 1) << "item 2 is not owned";
    EXPECT_EQ(SavedFiles(), 0u);
    Owned()->Add(2);
    panel->OnSelect();
    EXPECT_EQ(Owned()->get_SelectedId(), 2);
    EXPECT_EQ(SavedFiles(), 1u);
    auto* owned = qorvax::New<Game::CreatureSave>();
    owned->Load();
    EXPECT_EQ(owned->get_SelectedId(), 2);
    EXPECT_EQ(Game::GameState::get_Instance()->get_State(), Game::GameState::kLevel);
    panel->OnBack();
    EXPECT_EQ(Game::GameState::get_Instance()->get_State(), Game::GameState::kMenu);
}

TEST_F(ShopPanels, TheButtonsCallTheirHandlersAfterTheClick)
{
    ShopPanel* panel = Panel();
    Player()->SetCurrency(60);
    InView(panel, 1);
    panel->buyButton->get_onClick()->Invoke();
    EXPECT_EQ(Player()->GetCurrency(), 10);
    panel->selectButton->get_onClick()->Invoke();
    EXPECT_EQ(Owned()->get_SelectedId(), 2);
    panel->backButton->get_onClick()->Invoke();
    EXPECT_EQ(Game::GameState::get_Instance()->get_State(), Game::GameState::kMenu);
}
} // namespace
