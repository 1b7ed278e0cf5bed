// The GI module through the scene manager: scenes written by the GI data writer load, load again
// additively and unload, while the kit's worker and its "GIKitWorker" threads run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/GI/GIKit/GIModule.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;

namespace
{
const char* const kStartScene = "Assets/Scenes/Start.scene";
const char* const kGIScene = "Assets/Scenes/Sample.scene";

bool WriteEmptyFile(const std::string& path)
{
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    return writer.WriteToFile(path.c_str());
}

// A data folder with the build list (start scene, GI scene), both scenes' files and the GI scene's
// GI folder; the data folder is the current directory while it lives.
class SceneData
{
public:
    SceneData() : m_Directory("tovra-gi-scenes")
    {
        m_PreviousDirectory = SetCurrentDirectory(m_Directory.Path().c_str());
        EXPECT_TRUE(GIDataWriter::WriteGISceneFile(m_Directory / "level0", GIScene()));
        EXPECT_TRUE(GIDataWriter::WriteGISceneFile(m_Directory / "level1", scene));
        EXPECT_TRUE(WriteEmptyFile(m_Directory / "sharedassets0.assets"));
        EXPECT_TRUE(WriteEmptyFile(m_Directory / "sharedassets1.assets"));
        EXPECT_TRUE(GIDataWriter::WriteGIFiles(m_Directory / "Assets/Scenes/GI/Sample", scene));
        m_PreviousBuild = GetGlobalManagerSlot(kBuildSettings);
        m_Build = MakeObject<BuildSettings>();
        m_Build->scenes = {kStartScene, kGIScene};
        m_Build->AwakeAfterLoad(0);
        SetGlobalManagerSlot(kBuildSettings, m_Build);
    }
    ~SceneData()
    {
        SetGlobalManagerSlot(kBuildSettings, m_PreviousBuild);
        Object::DeleteObjectNow(m_Build);
        SetCurrentDirectory(m_PreviousDirectory.c_str());
    }

    GIScene scene = GIDataWriter::SampleGIScene();

private:
    TempDirectory m_Directory;
    std::string m_PreviousDirectory;
    Object* m_PreviousBuild = nullptr;
    BuildSettings* m_Build = nullptr;
};

RuntimeScene* Load(const char* path, int buildIndex, int mode)
{
    const std::string level = "level" + std::to_string(buildIndex);
    const std::string shared = "sharedassets" + std::to_string(buildIndex) + ".assets";
    return GetRuntimeSceneManager().LoadSceneImmediately(path, level, shared, buildIndex, mode);
}
} // namespace

TEST(GISceneLoadConcurrency, AScenesGIFollowsItsCopiesThroughLoadsAndUnloads)
{
    EnsureGISceneEngine();
    ASSERT_TRUE(HasGIManager());
    SceneData data;
    InitPathNamePersistentManager();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateAndActivateEmptyScene();

    GIKitRuntimeManager& manager = *GetGIManager();
    manager.RecreateUpdateManager();
    HLRTManager& kit = *manager.GetUpdateManager();
    kit.GetCommandLog().Enable(true);
    TakeCommands(kit);
    GIDataCache& cache = manager.GetDataCache();
    const Hash128 systemA = data.scene.systems[0].radiositySystemHash;
    const Hash128 systemB = data.scene.systems[1].radiositySystemHash;
    const Hash128 probeSet = data.scene.probeSets[0].hash;

    LogEntryCapture log;
    RuntimeScene* first = Load(kGIScene, 1, kSceneLoadSingle);
    ASSERT_NE(first, nullptr);
    const std::vector<std::string> added = TakeCommands(kit);
    EXPECT_EQ(Count(added, "AddSystem 1a"), 1);
    EXPECT_EQ(Count(added, "AddSystem 2b"), 1);
    EXPECT_EQ(Count(added, "AddProbeSet 3c"), 1);
    EXPECT_EQ(manager.GetSystems().size(), 2u);
    ASSERT_NE(GetLightmapSettings(), nullptr);
    LightProbes* firstProbes = GetLightmapSettings()->GetLightProbes();
    ASSERT_NE(firstProbes, nullptr);
    EXPECT_EQ(firstProbes->GetRealtimeProbeData(), &manager.GetProbeOutput());
    EXPECT_EQ(manager.GetProbeOutput().size(), 4u);

    // The same scene again, additively: its systems and probe set are those the kit has.
    RuntimeScene* second = Load(kGIScene, 1, kSceneLoadAdditive);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLightmapSettings()->m_GIKitSceneMapping.m_Systems.size(), 4u);
    EXPECT_EQ(TakeCommands(kit), std::vector<std::string>{"Flush"});
    EXPECT_EQ(manager.GetSystems().size(), 2u);

    // One copy goes: the other still needs every system, so nothing leaves the kit or the cache.
    EXPECT_TRUE(scenes.UnloadScene(second));
    EXPECT_EQ(GetLightmapSettings()->m_GIKitSceneMapping.m_Systems.size(), 2u);
    const std::vector<std::string> afterUnload = TakeCommands(kit);
    EXPECT_EQ(Count(afterUnload, "RemoveSystem 1a") + Count(afterUnload, "RemoveSystem 2b"), 0);
    EXPECT_EQ(Count(afterUnload, "AddSystem 1a"), 0);
    for (const Hash128& hash : {systemA, systemB})
        EXPECT_NE(cache.GetSystemEntry(hash), nullptr);
    EXPECT_NE(cache.GetProbeSetEntry(probeSet), nullptr);
    EXPECT_EQ(cache.GetSystemEntryCount(), 2u);

    // A scene without GI replaces it: each removed system is flushed out before its data goes.
    RuntimeScene* start = Load(kStartScene, 0, kSceneLoadSingle);
    ASSERT_NE(start, nullptr);
    const std::vector<std::string> removed = TakeCommands(kit);
    const auto lastRemoval = std::find(removed.rbegin(), removed.rend(), "RemoveSystem 2b");
    ASSERT_NE(lastRemoval, removed.rend()) << ::testing::PrintToString(removed);
    const size_t at = size_t(removed.rend() - lastRemoval);
    ASSERT_GE(removed.size(), at + 3);
    EXPECT_EQ(removed[at - 2], "RemoveSystem 1a");
    EXPECT_EQ(removed[at], "SetUpdateCounter -1");
    EXPECT_EQ(removed[at + 1], "Flush");
    EXPECT_EQ(removed[at + 2], "Flush");
    EXPECT_EQ(Count(removed, "RemoveProbeSet 3c"), 1);
    EXPECT_EQ(Count(removed, "AddSystem 1a") + Count(removed, "AddSystem 2b"), 0);
    EXPECT_TRUE(manager.GetSystems().empty());
    EXPECT_EQ(cache.GetSystemEntryCount(), 0u);
    EXPECT_EQ(cache.GetProbeSetEntryCount(), 0u);
    EXPECT_EQ(manager.GetProbeOutput().size(), 0u);

    // Nothing went wrong on the way: every atlas had its output textures.
    EXPECT_TRUE(log.messages().empty()) << ::testing::PrintToString(log.messages());

    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    scenes.UnloadAllLoadedScenes();
    StopPreloadManager();
    ReleasePreloadManager();
    CleanupPersistentManager();
}
