#include <gtest/gtest.h>

#include "Kits/GIKit/Log.h"
#include "Kits/GIKit/Memory.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/GIModule.h"
#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

// The start-up table made the module before the tests ran; tearing it down empties every slot it
// filled, and a second start fills them again.
TEST(GIModule, StartUpFillsTheSlotsAndTearDownEmptiesThem)
{
    ASSERT_TRUE(HasGIManager());
    EXPECT_EQ(GetGIKitRuntimeManager(), static_cast<IGIKit*>(GetGIManager()));
    ASSERT_NE(GetRealtimeGISceneHooks(), nullptr);
    EXPECT_NE(GetRealtimeGISceneHooks()->sceneLoaded, nullptr);
    EXPECT_NE(GetRealtimeGISceneHooks()->sceneMappingChanged, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().GlobalIlluminationUpdate, &GIModuleFrameHook);
    EXPECT_TRUE(GetGlobalCallbacks().destroyObjectsAtShutdownBegin.IsRegistered(&CleanupGIModule));

    CleanupGIModule();
    EXPECT_FALSE(HasGIManager());
    EXPECT_EQ(GetGIManager(), nullptr);
    EXPECT_EQ(GetGIKitRuntimeManager(), nullptr);
    EXPECT_EQ(GetRealtimeGISceneHooks(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().GlobalIlluminationUpdate, nullptr);
    EXPECT_FALSE(GetGlobalCallbacks().destroyObjectsAtShutdownBegin.IsRegistered(&CleanupGIModule));
    EXPECT_EQ(gikit::GetMemoryAllocator(), nullptr);
    EXPECT_EQ(gikit::GetLogHandler(), nullptr);
    GIModuleFrameHook();

    InitializeGIModule();
    ASSERT_TRUE(HasGIManager());
    EXPECT_EQ(GetGIManager()->GetUpdateManager(), nullptr) << "no update manager before a scene loads";
    EXPECT_NE(gikit::GetMemoryAllocator(), nullptr);
    EXPECT_NE(gikit::GetLogHandler(), nullptr);
    EXPECT_EQ(GetGIKitRuntimeManager(), static_cast<IGIKit*>(GetGIManager()));
    EXPECT_EQ(GetPlayerLoopCallbacks().GlobalIlluminationUpdate, &GIModuleFrameHook);
}

// The frame does nothing before an update manager exists and nothing with realtime GI off; otherwise
// it sends what is queued and asks for one update.
TEST(GIModule, TheFrameUpdateAsksTheKitForOneUpdate)
{
    gi_test::EnsureGITestEngine();
    GIKitRuntimeManager manager;
    manager.RunFrameUpdate();
    EXPECT_EQ(manager.GetUpdateManager(), nullptr);
    manager.RecreateUpdateManager();
    HLRTManager* updates = manager.GetUpdateManager();
    ASSERT_NE(updates, nullptr);
    updates->GetCommandLog().Enable(true);
    gi_test::TakeCommands(*updates);
    {
        gi_test::SceneSettingsScope off(gi_test::GIScene(), false);
        off.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
        manager.RunFrameUpdate();
        EXPECT_TRUE(gi_test::TakeCommands(*updates).empty());
    }

    // A queued system that is not loaded cannot send its albedo: logged, and it leaves the list.
    manager.GetAlbedoUpdateList().Insert(Hash128(7, 7));
    LogEntryCapture log;
    manager.RunFrameUpdate();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to issue albedo update."});
    EXPECT_TRUE(manager.GetAlbedoUpdateList().Empty());
    EXPECT_EQ(gi_test::TakeCommands(*updates), std::vector<std::string>{"Update"});
    EXPECT_EQ(manager.GetWorkerThreadCount(), ComputeGIWorkerThreadCount(manager.GetProcessorCount()));
}
