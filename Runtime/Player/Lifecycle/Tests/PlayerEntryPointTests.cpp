// The shell's entry points on the engine started without a device: the rendering-API list, the
// pending player events, the settings queries, and a script's quit request (in child processes;
// the start-up failures run as child players in PlayerStartupTests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineShell/PlayerEntryPoints.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
Object* ProduceEntryPointManager(int slot)
{
    Object* manager =
        Object::Produce(GetGlobalManagerTable().classIDs[slot], 0, kMemBaseObject, kCreateObjectDefault);
    manager->Reset();
    SetGlobalManagerSlot(slot, manager);
    return manager;
}

class PlayerEntryPointTest : public testing::Test
{
protected:
    void SetUp() override { GetLifecycleTrace().Clear(); }
    void TearDown() override
    {
        CleanupAllObjects();
        GetLifecycleTrace().Clear();
    }

    void AddPauseListener()
    {
        GameObject* go = CreateGameObjectWithHideFlags("listener", true, 0, "Transform", nullptr);
        EngineString error;
        ASSERT_NE(AddComponent(*go, TestBehaviour::kClassID, nullptr, &error), nullptr) << error.c_str();
    }

    std::vector<std::string> PauseEvents() const
    {
        std::vector<std::string> out;
        for (const std::string& event : GetLifecycleTrace().events)
            if (event.rfind("OnApplicationPause", 0) == 0) out.push_back(event);
        return out;
    }
};

TEST_F(PlayerEntryPointTest, RenderingApisFollowTheBuildSettingsList)
{
    struct Case
    {
        const char* name;
        std::vector<int> renderers;
        int capacity;
        std::vector<int> apis;
    };
    const Case cases[] = {
        {"all three in order", {16, 11, 8}, 4, {4, 3, 2}},
        {"order kept", {8, 16}, 4, {2, 4}},
        {"empty list", {}, 4, {2}},
        {"only unknown renderers", {17, 99, 0}, 4, {2}},
        {"unknown skipped", {99, 11, 42, 8}, 4, {3, 2}},
        {"capacity limits the entries read", {16, 11, 8}, 2, {4, 3}},
        {"an unknown first entry within capacity gives ES2", {99, 11}, 1, {2}},
    };
    BuildSettings* build = static_cast<BuildSettings*>(ProduceEntryPointManager(kBuildSettings));
    for (const Case& c : cases)
    {
        build->m_GraphicsAPIs.clear();
        for (int renderer : c.renderers) build->m_GraphicsAPIs.push_back(renderer);
        std::vector<int> apis(size_t(c.capacity), -1);
        const int written = PlayerSelectRenderingAPIs(c.capacity, apis.data());
        apis.resize(size_t(std::max(written, 0)));
        EXPECT_EQ(apis, c.apis) << c.name;
    }

    // Without build settings the shell still gets OpenGL ES 2.
    DestroyObjectWithChecks(GetGlobalManagerSlot(kBuildSettings), false);
    SetGlobalManagerSlot(kBuildSettings, nullptr);
    int api = -1;
    EXPECT_EQ(PlayerSelectRenderingAPIs(1, &api), 1);
    EXPECT_EQ(api, 2);
}

TEST_F(PlayerEntryPointTest, ResignAndBecomeActiveInOneFrameDeliverPauseThenResume)
{
    AddPauseListener();
    PlayerDidBecomeActive();
    PlayerWillResignActive();
    PlayerWillResignActive();
    EXPECT_TRUE(PauseEvents().empty()) << "events wait for the frame's delivery point";

    ProcessPendingPlayerEvents();
    EXPECT_EQ(PauseEvents(), (std::vector<std::string>{"OnApplicationPause true", "OnApplicationPause false"}));

    // Delivered flags are cleared; a later resume alone is delivered alone.
    ProcessPendingPlayerEvents();
    ASSERT_EQ(PauseEvents().size(), 2u);
    PlayerDidBecomeActive();
    ProcessPendingPlayerEvents();
    ASSERT_EQ(PauseEvents().size(), 3u);
    EXPECT_EQ(PauseEvents().back(), "OnApplicationPause false");
}

TEST_F(PlayerEntryPointTest, PauseStateAndTargetFrameRate)
{
    // The pause state changes only once the build settings exist.
    ProduceEntryPointManager(kBuildSettings);
    PlayerSetPaused(true);
    PlayerSetPaused(true);
    EXPECT_TRUE(PlayerIsPaused());
    EXPECT_EQ(GetPlayerPause(), int(kPlayerPaused));
    PlayerSetPaused(false);
    EXPECT_FALSE(PlayerIsPaused());

    struct Case
    {
        int set;
        int expected;
    };
    const int previous = GetTargetFrameRate();
    for (const Case& c : {Case{0, 30}, Case{-1, 30}, Case{24, 24}, Case{60, 60}, Case{120, 60}})
    {
        SetTargetFrameRate(c.set);
        EXPECT_EQ(PlayerGetTargetFrameRate(), c.expected) << "target " << c.set;
    }
    SetTargetFrameRate(previous);
}

void QuitHandlerForTest()
{
    std::_Exit(3);
}

void RunFrameWithQuitRequest(bool withHandler)
{
    InputManager* input = GetInputManager();
    if (input == nullptr) input = static_cast<InputManager*>(ProduceEntryPointManager(kInputManager));
    input->SetShouldQuit(true);
    GetPlayerShellCallbacks().quitHandler = withHandler ? &QuitHandlerForTest : nullptr;
    PlayerRunFrame();
    // Reached only when neither the handler nor the exit ended the process.
    std::_Exit(9);
}

TEST(PlayerEntryPointDeathTest, QuitRequestCallsTheHandlerOrExitsWithStatusZero)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(RunFrameWithQuitRequest(true), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(RunFrameWithQuitRequest(false), testing::ExitedWithCode(0), "");
}
} // namespace
