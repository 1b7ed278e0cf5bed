// The main menu: its offers, counters, transition and redeem button; the redeem panel's codes;
// the currency offer and bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UICurrencyBar.h"
#include "Managed/Game/Screens/UICurrencyOfferPanel.h"
#include "Managed/Game/Screens/UIGuidePanel.h"
#include "Managed/Game/Screens/UIMainMenu.h"
#include "Managed/Game/Screens/UIRedeemCodePanel.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Qorvax/TextAsset.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using Game::UIMainMenu;
using Game::UIRedeemCodePanel;

constexpr const char* kFirstCode = "Code-One";
constexpr const char* kSecondCode = "Code-Two";

std::string g_MenuDocuments;
std::string MenuDocumentsFolder() { return g_MenuDocuments; }

// The screens' world with a persistent data folder of the test's own, where the menu and the redeem
// panel save the player's progress.
class MainMenuWorld : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        game_tests::ScreenWorld::SetUp();
        AddSettings();
        m_Documents = std::filesystem::temp_directory_path() / ("main-menu-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Documents);
        qorvax::AddFileRoot(m_Documents.string());
        g_MenuDocuments = m_Documents.string();
        m_Previous = &GetPlatformLayer();
        m_Layer = *m_Previous;
        m_Folders = *m_Layer.folders;
        m_Folders.GetDocumentsFolder = &MenuDocumentsFolder;
        m_Layer.folders = &m_Folders;
        SetPlatformLayer(&m_Layer);
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        m_Rand = GetScriptingRand();
        ClearPrefs();
        Game::GameState::get_Instance()->state = 0;
        UIMainMenu::s_Return = false;
    }
    void TearDown() override
    {
        UIMainMenu::s_Return = false;
        Game::GameState::get_Instance()->state = 0;
        ClearPrefs();
        GetScriptingRand() = m_Rand;
        m_Hub.reset();
        SetPlatformLayer(m_Previous);
        std::filesystem::remove_all(m_Documents);
        Destroy(*m_Settings);
        game_tests::ScreenWorld::TearDown();
    }
    // The settings asset with the two codes.
    void AddSettings()
    {
        auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemResource, kCreateObjectDefault));
        asset->SetScriptText(std::string(lit::kSettingRedeemCode1) + "=" + kFirstCode + "\n" + lit::kSettingRedeemCode2 + "=" +
                             kSecondCode + "\n");
        AddResource(lit::kSettingsAsset, *asset);
        m_Settings = asset;
    }
    static void ClearPrefs()
    {
        for (const char* key : {lit::kPrefGuide, lit::kPrefRedeemed1, lit::kPrefRedeemed2, lit::kPrefRate})
            te::PlayerPrefs::DeleteKey(qorvax::StringLiteral(key));
    }
    template <class T> T* On(const char* name) { return AddScript<T>(NewUIObject(name)); }
    // A menu with the buttons, texts and panels its offers and counters use, woken with them set.
    UIMainMenu* Menu()
    {
        auto* menu = On<UIMainMenu>("Menu");
        menu->playButton = On<te::UI::Button>("Play");
        menu->secondPlayButton = On<te::UI::Button>("Shop");
        menu->videoButton = On<te::UI::Button>("Video");
        menu->giftButton = On<te::UI::Button>("Gift");
        menu->rateButton = On<te::UI::Button>("Rate");
        menu->redeemButton = On<te::UI::Button>("Redeem");
        menu->videoAmountText = On<te::UI::Text>("Video Amount");
        menu->giftAmountText = On<te::UI::Text>("Gift Amount");
        menu->currencyText = On<te::UI::Text>("Currency");
        menu->lastScoreText = On<te::UI::Text>("Last Score");
        menu->bestScoreText = On<te::UI::Text>("Best Score");
        menu->transitionOverlay = Managed<te::GameObject>(NewUIObject("Transition"));
        menu->redeemPanel = RedeemPanel();
        menu->OnAwake();
        return menu;
    }
    UIRedeemCodePanel* RedeemPanel()
    {
        auto* panel = On<UIRedeemCodePanel>("Redeem Panel");
        panel->inputField = On<te::UI::InputField>("Input");
        panel->submitButton = On<te::UI::Button>("Submit");
        panel->Awake();
        return panel;
    }
    static bool Shown(te::Component* component) { return component->get_gameObject()->get_activeSelf(); }
    static std::string TextOf(te::UI::Text* text) { return qorvax::StringToUTF8(text->get_text()); }
    static Game::PlayerData* Player() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    // A seed whose first draw of 0..99 is above 60 (or not).
    static uint32_t SeedDrawing(bool above)
    {
        for (uint32_t seed = 1;; ++seed)
        {
            GetScriptingRand().Seed(seed);
            if ((te::Random::RangeInt(0, 100) > 60) == above)
                return seed;
        }
    }
    static void Submit(UIRedeemCodePanel* panel, const char* text)
    {
        panel->inputField->set_text(qorvax::StringNew(text));
        panel->submitButton->get_onClick()->Invoke();
    }

private:
    std::filesystem::path m_Documents;
    TextAsset* m_Settings = nullptr;
    PlatformLayer m_Layer{};
    ApplicationFolderServices m_Folders{};
    const PlatformLayer* m_Previous = nullptr;
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
    XorShift128 m_Rand;
};
} // namespace

TEST_F(MainMenuWorld, TheGiftShowsFromAGiftCounterOfFiveAndTheVideoForADrawAboveSixty)
{
    struct Case
    {
        int32_t counter;
        bool drawAbove;
        bool gift, video;
    };
    for (const Case& c : {Case{4, false, false, false}, Case{5, false, true, false}, Case{9, true, true, false},
                          Case{0, true, false, true}, Case{4, true, false, true}})
    {
        UIMainMenu* menu = Menu();
        Player()->SetLevel(c.counter);
        GetScriptingRand().Seed(SeedDrawing(c.drawAbove));
        menu->ShowMenu();
        EXPECT_EQ(Shown(menu->giftButton), c.gift) << c.counter;
        EXPECT_EQ(Shown(menu->videoButton), c.video) << c.counter;
        if (c.gift)
            EXPECT_EQ(TextOf(menu->giftAmountText), "5");
        if (c.video)
            EXPECT_EQ(TextOf(menu->videoAmountText), "30");
        EXPECT_FALSE(Shown(menu->rateButton));
    }
}

TEST_F(MainMenuWorld, TheGiftPaysItsAmountOnceAndResetsTheCounter)
{
    UIMainMenu* menu = Menu();
    Player()->SetLevel(6);
    Player()->SetCurrency(10);
    menu->ShowMenu();
    ASSERT_TRUE(Shown(menu->giftButton));
    menu->giftButton->get_onClick()->Invoke();
    EXPECT_EQ(Player()->GetCurrency(), 15);
    EXPECT_EQ(Player()->GetLevel(), 0);
    EXPECT_FALSE(Shown(menu->giftButton));
    auto* saved = qorvax::New<Game::PlayerData>();
    saved->Load();
    EXPECT_EQ(saved->GetCurrency(), 15) << "saved at once";
}

TEST_F(MainMenuWorld, TheFirstFrameWritesAllThreeCountersAndLaterOnlyChanges)
{
    UIMainMenu* menu = Menu();
    for (te::UI::Text* text : {menu->currencyText, menu->lastScoreText, menu->bestScoreText})
        text->set_text(qorvax::StringNew("x"));
    menu->UpdateMenu();
    for (te::UI::Text* text : {menu->currencyText, menu->lastScoreText, menu->bestScoreText})
        EXPECT_EQ(TextOf(text), "0") << "written though the counters are 0";
    menu->currencyText->set_text(qorvax::StringNew("kept"));
    Player()->SetCounterF(1234567);
    menu->UpdateMenu();
    EXPECT_EQ(TextOf(menu->currencyText), "kept") << "unchanged: not written again";
    EXPECT_EQ(TextOf(menu->bestScoreText), "1,234,567");
}

TEST_F(MainMenuWorld, TheSecondPlayButtonMovesToTheShopAfterTheTransition)
{
    UIMainMenu* menu = Menu();
    auto* flow = On<Game::SceneFlow>("Scene Flow");
    flow->menuScreen = menu;
    flow->levelSelectPanel = On<Game::ShopPanel>("Shop Panel");
    Game::GameState::get_Instance()->state = 1;
    Frame(0.1);
    ASSERT_TRUE(menu->IsMenuVisible()) << "the flow's start showed the menu";
    ASSERT_FALSE(menu->transitionOverlay->get_activeSelf());
    menu->secondPlayButton->get_onClick()->Invoke();
    EXPECT_TRUE(menu->transitionOverlay->get_activeSelf());
    // Frames of 0.1 s: the state changes in the frame whose single-precision sum first reaches
    // 0.8, and only then.
    int expected = 0;
    for (float sum = 0.0f; sum < 0.8f; sum += 0.1f)
        ++expected;
    for (int frame = 1; frame <= expected + 2; ++frame)
    {
        Frame(0.1);
        const bool moved = Game::GameState::get_Instance()->get_State() == 3;
        EXPECT_EQ(moved, frame == expected) << frame;
        if (frame == expected)
        {
            EXPECT_FALSE(menu->IsMenuVisible());
            EXPECT_TRUE(flow->levelSelectPanel->get_gameObject()->get_activeSelf());
            // Shown again, as the shop's back button would: the transition must not repeat.
            Game::GameState::get_Instance()->state = 1;
            menu->get_gameObject()->SetActive(true);
        }
    }
    EXPECT_EQ(Game::GameState::get_Instance()->get_State(), 1) << "the change came once";
}

TEST_F(MainMenuWorld, PassingTheLastGuidePageKeepsTheNextMenuFromOpeningTheGuide)
{
    UIMainMenu* menu = Menu();
    menu->guidePanel = On<Game::UIGuidePanel>("Guide");
    menu->guidePanel->pages = qorvax::New<qorvax::List<te::GameObject*>>();
    menu->guidePanel->pages->Add(Managed<te::GameObject>(NewUIObject("Page")));
    menu->ShowMenu();
    ASSERT_TRUE(menu->guidePanel->get_gameObject()->get_activeSelf()) << "shown on a fresh install";
    menu->guidePanel->NextPage();
    menu->ShowMenu();
    EXPECT_FALSE(menu->guidePanel->get_gameObject()->get_activeSelf());
}

TEST_F(MainMenuWorld, EachCodeGrantsOnceByExactTextAndBothUsedHideTheRedeemButton)
{
    UIMainMenu* menu = Menu();
    UIRedeemCodePanel* panel = menu->redeemPanel;
    const std::string first = kFirstCode, second = kSecondCode;
    std::string lower = first;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    struct Case
    {
        std::string input;
        int64_t currency;
    };
    // Another letter case or padding is another text; each code counts once.
    for (const Case& c : {Case{"", 0}, Case{lower, 0}, Case{first + " ", 0}, Case{first, 130}, Case{first, 130},
                          Case{second, 210}})
    {
        panel->ShowPanel();
        Submit(panel, c.input.c_str());
        EXPECT_EQ(Player()->GetCurrency(), c.currency) << "'" << c.input << "'";
    }
    EXPECT_TRUE(UIRedeemCodePanel::AreBothCodesUsed());
    EXPECT_FALSE(panel->IsVisible()) << "a granted code closes the panel";
    panel->ShowPanel();
    Submit(panel, first.c_str());
    EXPECT_EQ(Player()->GetCurrency(), 210) << "nothing once both are used";
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_TRUE(Shown(menu->redeemButton));
    menu->UpdateMenu();
    EXPECT_FALSE(Shown(menu->redeemButton)) << "hidden on the next frame";
    EXPECT_FALSE(Shown(Menu()->redeemButton)) << "and at once by a new menu";
}

TEST_F(MainMenuWorld, BothOffersGrantConstantElevenAndTheBarShowsBothCounters)
{
    auto* offer = On<Game::UICurrencyOfferPanel>("Offer");
    offer->firstOfferButton = On<te::UI::Button>("First Offer");
    offer->secondOfferButton = On<te::UI::Button>("Second Offer");
    offer->firstCaption = On<te::UI::Text>("First Caption");
    offer->secondCaption = On<te::UI::Text>("Second Caption");
    auto entry = [](int32_t id, int32_t value) { return game_tests::TableBytes().Int32(9).Int32(id).Int32(value).str(); };
    auto* constants = game_tests::ReadTable<Game::ConstantTable>(game_tests::TableFile({entry(10, 40), entry(11, 90)}));
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    Game::ConstantTable* before = registry->constantTable;
    registry->constantTable = constants;
    offer->Awake();
    EXPECT_EQ(TextOf(offer->firstCaption), "+40");
    EXPECT_EQ(TextOf(offer->secondCaption), "+90");
    offer->firstOfferButton->get_onClick()->Invoke();
    offer->secondOfferButton->get_onClick()->Invoke();
    EXPECT_EQ(Player()->GetCounterB(), 90) << "the first offer's caption says 40, its grant reads 11";
    EXPECT_EQ(Player()->GetCurrency(), 90);
    registry->constantTable = before;

    auto* bar = On<Game::UICurrencyBar>("Bar");
    bar->currencyText = On<te::UI::Text>("Bar Currency");
    bar->secondCounterText = On<te::UI::Text>("Bar Counter");
    Player()->SetCurrency(5000000000);
    bar->Refresh();
    EXPECT_EQ(TextOf(bar->currencyText), "5000000000");
    EXPECT_EQ(TextOf(bar->secondCounterText), "90");
}
