// The game's top-level flow: the state and its changes, the scene flow's set-ups, the level
// progress file, the scene loader's loads and the frame-rate setter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "Kits/Ads/BannerPackage.h"
#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/FrameRateSetter.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/Data/SceneLoader.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/LevelProgress.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
namespace te = TovraEngine;
using Game::GameState;
using Game::SceneFlow;

class SceneFlowWorld : public game_tests::UnitWorld
{
protected:
    void SetUp() override
    {
        game_tests::UnitWorld::SetUp();
        OwnScriptOf<Game::AdDisplayManager>();
        OwnScriptOf<Game::BannerAdProvider>();
        OwnScriptOf<Game::SceneLoader>();
        ads::BannerPackage::Shared().Reset();
        GameState::get_Instance()->state = 0;
        // The tables count as loaded: these tests are about the saves and the screens.
        m_TablesLoaded = Game::DataTableRegistry::get_Instance()->loaded;
        Game::DataTableRegistry::get_Instance()->loaded = true;
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
    }
    void TearDown() override
    {
        m_Hub.reset();
        Game::DataTableRegistry::get_Instance()->loaded = m_TablesLoaded;
        GameState::get_Instance()->state = 0;
        ads::BannerPackage::Shared().Reset();
        game_tests::UnitWorld::TearDown();
    }
    static int BannerShows()
    {
        const auto& calls = ads::BannerPackage::Shared().Calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& call) { return call.find("refresh") != std::string::npos; }));
    }
    // The persistent ad manager, ready to show the banner.
    void StartAds()
    {
        Game::AdDisplayManager* ads = Game::AdDisplayManager::get_Instance();
        Tracked(ads->get_gameObject());
        ads->Initialize();
    }
    template <class T> T* Screen(const char* name)
    {
        Tovra::GameObject& holder = NewGameObject(name);
        return AddScript<T>(holder);
    }
    // A scene flow with the main scene's two screens (menu and shop), woken as loading wakes it.
    SceneFlow* MainSceneFlow()
    {
        menu = Screen<Game::UIMainMenu>("Menu");
        shop = Screen<Game::ShopPanel>("Shop");
        Tovra::GameObject& holder = NewGameObject("Scene Flow");
        SceneFlow* flow = AddScript<SceneFlow>(holder);
        flow->menuScreen = menu;
        flow->levelSelectPanel = shop;
        return flow;
    }
    static void WriteSelectedLevel(int32_t level)
    {
        auto* progress = qorvax::New<Game::LevelProgress>();
        progress->set_SelectedLevel(level);
        ASSERT_TRUE(progress->Save());
    }

    Game::UIMainMenu* menu = nullptr;
    Game::ShopPanel* shop = nullptr;

private:
    bool m_TablesLoaded = false;
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
};
} // namespace

TEST_F(SceneFlowWorld, TheSelectedLevelIsOneWithoutAGoodFileAndRoundTrips)
{
    auto* progress = qorvax::New<Game::LevelProgress>();
    progress->Load();
    EXPECT_EQ(progress->get_SelectedLevel(), 1) << "no file";
    WriteSelectedLevel(4);
    progress->Load();
    EXPECT_EQ(progress->get_SelectedLevel(), 4);
    {
        std::ofstream damaged(PersistentFolder() / (std::string(Game::Literals::kFileLevelProgress) +
                                                   Game::Literals::kPersistentFileExtension),
                              std::ios::binary | std::ios::trunc);
        damaged << "%%% not base64 %%%";
    }
    serialize_test::LogCapture log;
    progress->Load();
    EXPECT_EQ(progress->get_SelectedLevel(), 1) << "a damaged file";
}

TEST_F(SceneFlowWorld, TheFirstSceneAsksForTheBannerTwiceAndShowsTheMenu)
{
    StartAds();
    SceneFlow* flow = MainSceneFlow();
    flow->Start();
    EXPECT_EQ(GameState::get_Instance()->get_State(), 1);
    EXPECT_EQ(BannerShows(), 2) << "the boot's and the menu's";
    EXPECT_TRUE(menu->IsMenuVisible());
    EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
}

TEST_F(SceneFlowWorld, ASecondSceneFlowLoadsNoSavesAgainAndTheSelectedLevelIsLoadedThird)
{
    WriteSelectedLevel(3);
    MainSceneFlow();
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    EXPECT_TRUE(hub->get_Loaded());
    EXPECT_EQ(hub->get_LevelProgress()->get_SelectedLevel(), 3);
    WriteSelectedLevel(5);
    MainSceneFlow();
    EXPECT_EQ(hub->get_LevelProgress()->get_SelectedLevel(), 3) << "read once per run";
}

TEST_F(SceneFlowWorld, StateThreeHidesTheMenuAndShowsTheShopWithoutALoad)
{
    MainSceneFlow();
    GameState::get_Instance()->ChangeState(1);
    ASSERT_TRUE(menu->IsMenuVisible());
    serialize_test::LogCapture log;
    GameState::get_Instance()->ChangeState(3);
    EXPECT_EQ(GameState::get_Instance()->get_State(), 3);
    EXPECT_FALSE(menu->IsMenuVisible());
    EXPECT_TRUE(shop->get_gameObject()->get_activeSelf());
    EXPECT_EQ(log.Count("rror"), 0) << "no scene load was asked for";
}

TEST_F(SceneFlowWorld, StatesOutsideTheFourAreStoredAndDoNothing)
{
    SceneFlow* flow = MainSceneFlow();
    GameState::get_Instance()->ChangeState(1);
    for (int32_t value : {-1, 4, 99})
    {
        GameState::get_Instance()->ChangeState(value);
        EXPECT_EQ(GameState::get_Instance()->get_State(), value);
        EXPECT_TRUE(menu->IsMenuVisible()) << value;
        EXPECT_FALSE(shop->get_gameObject()->get_activeSelf()) << value;
        flow->Start();
        EXPECT_TRUE(menu->IsMenuVisible()) << "start does nothing in state " << value;
    }
}

TEST_F(SceneFlowWorld, ALevelSceneThatIsNotInTheBuildLogsAndKeepsTheScreens)
{
    MainSceneFlow();
    GameState::get_Instance()->ChangeState(1);
    serialize_test::LogCapture log;
    GameState::get_Instance()->ChangeState(2);
    EXPECT_GE(log.Count("Stage1"), 1) << "the engine's error names the scene";
    EXPECT_TRUE(menu->IsMenuVisible());
}

TEST_F(SceneFlowWorld, TheLevelStateShowsTheHudAndAMenuRequestWithoutAFlowIsLogged)
{
    Game::UIGameHud* hud = Screen<Game::UIGameHud>("Hud");
    hud->get_gameObject()->SetActive(false);
    Tovra::GameObject& holder = NewGameObject("Scene Flow");
    SceneFlow* flow = AddScript<SceneFlow>(holder);
    flow->levelScreen = hud;
    GameState::get_Instance()->state = 2;
    flow->Start();
    EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());

    te::Object::DestroyImmediate(flow->get_gameObject());
    serialize_test::LogCapture log;
    GameState::get_Instance()->ChangeState(1);
    EXPECT_EQ(log.Count("no scene flow"), 1);
    EXPECT_EQ(GameState::get_Instance()->get_State(), 1);
}

// The result and pause screens go back to the menu from the level scene, which has no menu: its
// flow hides the HUD and loads the main scene (not in this world's build, so the engine logs its
// name); a scene with the menu loads nothing.
TEST_F(SceneFlowWorld, TheMenuStateInALevelSceneLoadsTheMainScene)
{
    Game::UIGameHud* hud = Screen<Game::UIGameHud>("Hud");
    Tovra::GameObject& holder = NewGameObject("Scene Flow");
    SceneFlow* flow = AddScript<SceneFlow>(holder);
    flow->levelScreen = hud;
    GameState::get_Instance()->state = 2;
    flow->Start();
    ASSERT_TRUE(hud->get_gameObject()->get_activeSelf());
    {
        serialize_test::LogCapture log;
        GameState::get_Instance()->ChangeState(1);
        EXPECT_GE(log.Count(Game::Literals::kSceneMain), 1) << "the engine's error names the main scene";
        EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
    }
    te::Object::DestroyImmediate(flow->get_gameObject());
    MainSceneFlow();
    serialize_test::LogCapture log;
    GameState::get_Instance()->ChangeState(1);
    EXPECT_EQ(log.Count(Game::Literals::kSceneMain), 0);
    EXPECT_TRUE(menu->IsMenuVisible());
}

TEST_F(SceneFlowWorld, ACaughtPlayerAsksTheRunForItsResultState)
{
    Game::StateMachine<int32_t>* machine = Game::GameFlow::get_Instance()->get_StateMachine();
    // The run's states as the run flow registers them; here only the result state.
    const bool registered = machine->states->ContainsKey(3);
    if (!registered)
        machine->AddState(3, qorvax::New<Game::StateBase>());
    GameState::get_Instance()->LevelResult();
    EXPECT_TRUE(machine->changePending);
    EXPECT_EQ(machine->requestedCode, 3);
    machine->changePending = false;
    if (!registered)
        machine->states->Remove(3);
}

TEST_F(SceneFlowWorld, TheLoaderIsOnePersistentObjectAndAnUnknownSceneEndsItsRoutine)
{
    Game::SceneLoader* loader = Game::SceneLoader::get_Instance();
    Tracked(loader->get_gameObject());
    EXPECT_EQ(Game::SceneLoader::get_Instance(), loader);
    auto* routine = qorvax::New<Game::SceneLoadRoutine>(qorvax::StringNew("Nowhere"));
    serialize_test::LogCapture log;
    EXPECT_FALSE(routine->MoveNext()) << "nothing to wait for";
    EXPECT_GE(log.Count("Nowhere"), 1);
    EXPECT_FALSE(routine->MoveNext());
}

TEST_F(SceneFlowWorld, TheFrameRateIsSixtyOnceTheSetterStarts)
{
    const int before = GetTargetFrameRate();
    Tovra::GameObject& holder = NewGameObject("Frame Rate");
    AddScript<Game::FrameRateSetter>(holder)->Start();
    EXPECT_EQ(GetTargetFrameRate(), 60);
    SetTargetFrameRate(before);
}
