// The controllers of the scenes before the game scene: the boot's wait and its repeated load, the
// intro's and the loading scene's panels and the loads their tweens' ends ask for, the entry
// scene's start button, and the two marker components.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/UIBootScreen.h"
#include "Managed/Game/Screens/UIEntryScene.h"
#include "Managed/Game/Screens/UIIntroScene.h"
#include "Managed/Game/Screens/UILoadingScene.h"
#include "Managed/Game/Screens/UIMarkerComponent.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
namespace te = TovraEngine;

bool& ServiceLoadedFlag()
{
    return *static_cast<bool*>(qorvax::ClassOf<Game::ProgressService>()->GetField("loaded")->GetStaticAddress());
}

class EntryScenes : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        m_WasLoaded = ServiceLoadedFlag();
        // The tables count as loaded: the controllers' own behaviour is under test.
        m_TablesLoaded = Game::DataTableRegistry::get_Instance()->loaded;
        Game::DataTableRegistry::get_Instance()->loaded = true;
    }
    void TearDown() override
    {
        Game::DataTableRegistry::get_Instance()->loaded = m_TablesLoaded;
        ServiceLoadedFlag() = m_WasLoaded;
        ScreenWorld::TearDown();
    }
    // Scene loads asked for since the last call, by the engine's error for a scene outside the
    // test's build (which names it).
    int LoadsOf(const char* scene)
    {
        const std::string quoted = std::string("'") + scene + "'";
        const std::vector<std::string> log = TakeLog();
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& line) { return line.find(quoted) != std::string::npos; }));
    }
    CanvasTweens::CanvasTween* Panel()
    {
        auto* tween = AddScript<CanvasTweens::CanvasTween>(NewUIObject("Panel"));
        tween->duration = 0.5f;
        return tween;
    }
    static bool Active(te::Component* component) { return component->get_gameObject()->get_activeSelf(); }

private:
    bool m_WasLoaded = false;
    bool m_TablesLoaded = false;
};
} // namespace

TEST_F(EntryScenes, TheBootLoadsTheNextSceneOnceMoreThanThreeSecondsHavePassedAndEveryFrameAfter)
{
    // Not enabled: the frames only move the clock; the test drives the update itself.
    auto* boot = AddScript<Game::UIBootScreen>(NewGameObject("Boot"), false);
    boot->elapsed = 0.0f;
    TakeLog();
    float passed = 0.0f;
    int loadsAfterWait = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame(0.25);
        passed += te::Time::get_deltaTime();
        boot->UpdateBoot();
        const int loads = LoadsOf("Loading");
        EXPECT_EQ(loads, passed > 3.0f ? 1 : 0) << "after " << passed << " s";
        loadsAfterWait += loads;
    }
    ASSERT_GT(passed, 3.0f) << "the frames reach past the wait";
    EXPECT_GE(loadsAfterWait, 2) << "asked again on later frames";
}

TEST_F(EntryScenes, AnIntroWithoutAnEffectShowsItsPanelAtOnceAndItsTweensEndLoadsTheMainScene)
{
    auto* intro = AddScript<Game::UIIntroScene>(NewGameObject("Intro"), false);
    intro->panel = Panel();
    intro->Awake();
    EXPECT_FALSE(Active(intro->panel)) << "hidden on wake";
    intro->WaitForEffect();
    EXPECT_TRUE(Active(intro->panel));
    TakeLog();
    intro->WaitForEffect();
    intro->panel->get_onFinished()->Invoke();
    EXPECT_EQ(LoadsOf("Main"), 1) << "the panel was shown once, with one listener";
}

TEST_F(EntryScenes, LoadingWithTheServiceAlreadyLoadedShowsNothing)
{
    ServiceLoadedFlag() = true;
    auto* loading = AddScript<Game::UILoadingScene>(NewGameObject("Loading"), false);
    loading->panel = Panel();
    loading->Awake();
    loading->StartLoading();
    Frame(0.5);
    EXPECT_FALSE(Active(loading->panel));
    EXPECT_EQ(Game::UILoadingScene::get_StoredInstance(), loading);
}

TEST_F(EntryScenes, TheLoadingPanelsEndAndTheEntryButtonLoadTheMainScene)
{
    auto* loading = AddScript<Game::UILoadingScene>(NewGameObject("Loading"), false);
    loading->panel = Panel();
    loading->Awake();
    loading->ShowPanel();
    EXPECT_TRUE(Active(loading->panel));
    TakeLog();
    loading->panel->get_onFinished()->Invoke();
    EXPECT_EQ(LoadsOf("Main"), 1);

    auto* entry = AddScript<Game::UIEntryScene>(NewGameObject("Entry"), false);
    entry->startButton = AddScript<te::UI::Button>(NewUIObject("Start"));
    entry->Awake();
    TakeLog();
    entry->startButton->get_onClick()->Invoke();
    EXPECT_EQ(LoadsOf("Main"), 1);
}

TEST_F(EntryScenes, TheMarkersLoadAndRunWithoutEffect)
{
    Tovra::GameObject& marked = NewGameObject("Marked");
    AddScript<Game::UIMarkerComponent>(marked);
    AddScript<Game::UISecondMarkerComponent>(marked);
    TakeLog();
    Frame(0.1);
    te::GameObject* managed = Managed<te::GameObject>(marked);
    managed->SetActive(false);
    managed->SetActive(true);
    Frame(0.1);
    EXPECT_TRUE(TakeLog().empty());
}
