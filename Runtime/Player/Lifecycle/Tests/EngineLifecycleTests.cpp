#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"

namespace
{
std::vector<std::string> EventsStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& event : GetLifecycleTrace().events)
        if (event.rfind(prefix, 0) == 0 || event.rfind("shutdown", 0) == 0) out.push_back(event);
    return out;
}

Object* ProduceManager(int slot)
{
    Object* manager =
        Object::Produce(GetGlobalManagerTable().classIDs[slot], 0, kMemBaseObject, kCreateObjectDefault);
    manager->Reset();
    SetGlobalManagerSlot(slot, manager);
    return manager;
}

// Each test leaves no object and no manager behind.
class EngineLifecycleTest : public testing::Test
{
protected:
    void SetUp() override { GetLifecycleTrace().Clear(); }
    void TearDown() override
    {
        CleanupAllObjects();
        GetLifecycleTrace().Clear();
    }
};

GameObject& MakeGameObject(const char* name, int hideFlags)
{
    GameObject* go = CreateGameObjectWithHideFlags(name, true, hideFlags, "Transform", nullptr);
    LabelForDestruction(*go, name);
    return *go;
}
} // namespace

TEST_F(EngineLifecycleTest, CleanupAllObjectsDestroysInPhasesAndManagersFromTheLastSlotDown)
{
    MakeGameObject("user object", 0);
    MakeGameObject("dont-save object", 4);
    GameObject& persistent = MakeGameObject("persistent object", 0);
    persistent.SetPersistent(true);

    Object* asset = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    LabelForDestruction(*asset, "asset");
    Object* dontSaveAsset = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    dontSaveAsset->SetHideFlags(4);
    LabelForDestruction(*dontSaveAsset, "dont-save asset");

    for (int slot : {kPlayerSettings, kBuildSettings, kInputManager, kTimeManager, kTagManager})
        LabelForDestruction(*ProduceManager(slot), "slot " + std::to_string(slot));
    // A manager outside the table goes with the remaining objects.
    Object* loose = Object::Produce(GetGlobalManagerTable().classIDs[kQualitySettings], 0, kMemBaseObject,
                                    kCreateObjectDefault);
    LabelForDestruction(*loose, "loose manager");

    CleanupAllObjects();

    const std::vector<std::string> expected = {
        "shutdown objects begin",
        "destroyed user object",
        "destroyed dont-save object",
        "destroyed persistent object",
        "destroyed asset",
        "shutdown objects middle",
        "destroyed dont-save asset",
        "destroyed slot 10",
        "destroyed slot 7",
        "destroyed slot 2",
        "destroyed slot 1",
    };
    std::vector<std::string> events = EventsStartingWith("destroyed");
    ASSERT_GE(events.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + long(expected.size())), expected);
    // PlayerSettings and the loose manager go in the last pass, in registry order.
    std::vector<std::string> last(events.begin() + long(expected.size()), events.end());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (std::vector<std::string>{"destroyed loose manager", "destroyed slot 0"}));

    EXPECT_EQ(GetLoadedObjectCount(), 0u);
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_FALSE(IsGlobalManagerSlotFilled(slot)) << slot;
}

TEST_F(EngineLifecycleTest, GraphicsStartUpPrintsTheVersionOnceAndRunsOnce)
{
    // The graphics clean-up clears the flag, so the next start-up acts again, once.
    ASSERT_TRUE(IsEngineGraphicsInitialized());
    EXPECT_TRUE(CleanupEngineGraphics());
    EXPECT_FALSE(IsEngineGraphicsInitialized());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(IsEngineGraphicsInitialized());

    const LifecycleTrace& trace = GetLifecycleTrace();
    EXPECT_EQ(trace.CountConsole("Initialize engine version: 5.3.5f1 (960ebf59018a)\n"), 1);
    EXPECT_EQ(trace.CountEvents("graphics initialized"), 1);
    EXPECT_TRUE(GetGlobalCallbacks().rendererSceneCleanup.count >= 1);
}

TEST_F(EngineLifecycleTest, PauseActsOnlyOnChangesAndOnlyWithBuildSettings)
{
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning) << "no build settings loaded: nothing happens";
    EXPECT_TRUE(GetLifecycleTrace().events.empty());

    ProduceManager(kBuildSettings);
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    EXPECT_EQ(GetLifecycleTrace().events,
              (std::vector<std::string>{"audio pause", "paused callback true", "audio resume",
                                        "paused callback false"}));
}

TEST_F(EngineLifecycleTest, QuitNotificationNeedsPlayerSettingsAndSetsShouldQuit)
{
    GameObject& go = MakeGameObject("listener", 0);
    EngineString error;
    ASSERT_NE(AddComponent(go, TestBehaviour::kClassID, nullptr, &error), nullptr) << error.c_str();
    InputManager* input = static_cast<InputManager*>(ProduceManager(kInputManager));

    NotifyPlayerQuit();
    EXPECT_FALSE(input->GetShouldQuit());
    EXPECT_EQ(GetLifecycleTrace().CountEvents("OnApplicationQuit"), 0);

    ProduceManager(kPlayerSettings);
    NotifyPlayerQuit();
    EXPECT_TRUE(input->GetShouldQuit());
    EXPECT_EQ(GetLifecycleTrace().CountEvents("OnApplicationQuit"), 1);
}

TEST_F(EngineLifecycleTest, FocusIsSentOnlyWithBuildSettingsNewerThanTheOldestVersion)
{
    GameObject& go = MakeGameObject("listener", 0);
    EngineString error;
    ASSERT_NE(AddComponent(go, TestBehaviour::kClassID, nullptr, &error), nullptr) << error.c_str();

    SetApplicationFocus(true);
    EXPECT_EQ(GetLifecycleTrace().CountEvents("OnApplicationFocus true"), 0);

    BuildSettings* build = static_cast<BuildSettings*>(ProduceManager(kBuildSettings));
    build->m_Version = "5.3.5f1";
    build->AwakeAfterLoad(0);
    SetApplicationFocus(false);
    SetApplicationFocus(true);
    EXPECT_EQ(GetLifecycleTrace().CountEvents("OnApplicationFocus false"), 1);
    EXPECT_EQ(GetLifecycleTrace().CountEvents("OnApplicationFocus true"), 1);
}

TEST_F(EngineLifecycleTest, GraphicsDeviceEventsKeepTheRendererTypeAndReachTheCallbacks)
{
    static std::vector<int> seen;
    seen.clear();
    GraphicsDeviceEventCallback record = [](int event) { seen.push_back(event); };
    GetGlobalCallbacks().graphicsDeviceEvent.Register(record);

    NotifyGraphicsDeviceEvent(11, kGfxDeviceEventInitialize);
    EXPECT_EQ(GetCurrentRendererType(), 11);
    NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    EXPECT_EQ(GetCurrentRendererType(), 11) << "only initialisation changes the renderer type";
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));

    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(record);
}

TEST_F(EngineLifecycleTest, BuiltinResourcePathsMapIntoTheBundle)
{
    InitPathNamePersistentManager();
    SetupBuiltinResourcePaths("/bundle/Game.app");
    PersistentManager& persistent = GetPersistentManager();
    EXPECT_EQ(persistent.RemapToAbsolutePath("library/tovra default resources"),
              "/bundle/Game.app/Data/tovra default resources");
    EXPECT_EQ(persistent.RemapToAbsolutePath("resources/tovra_builtin_extra"),
              "Resources/tovra_builtin_extra");
    // Deleting the persistent manager also stops the read thread; the engine keeps one running.
    CleanupPersistentManager();
    CreateAsyncReadManager();
}

TEST_F(EngineLifecycleTest, GraphicsStartUpFailsOnAnUnsupportedGpuBeforeLoadingManagerAssets)
{
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.rendererString = "Test GPU";
    caps.apiLevel = 2;
    caps.glMajorVersion = 2;
    caps.glMinorVersion = 0;

    EXPECT_FALSE(PlayerInitEngineGraphics());

    caps = saved;
    SetGfxDevice(nullptr);
    EXPECT_EQ(GetLifecycleTrace().CountConsole(
                  "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. "
                  "Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0\n"),
              1);
    for (const std::string& line : GetLifecycleTrace().console)
        EXPECT_EQ(line.find("PreloadData"), std::string::npos) << line;
}
