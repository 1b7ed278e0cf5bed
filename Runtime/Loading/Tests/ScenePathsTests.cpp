#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Loading/ScenePaths.h"
#include "Runtime/Loading/SceneScriptCalls.h"
#include "Runtime/Loading/Tests/SceneTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace
{
const char* kNotInBuild =
    "couldn't be loaded because it has not been added to the build settings or the AssetBundle "
    "has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...";

class ScenePathsTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        InstallBuildSettings({"Assets/Scenes/level2.tovra", "Assets/Menu.tovra", "Assets/A/B/Deep.tovra",
                              "Top.tovra", "Assets/Scenes/Level2.tovra"});
    }
};

struct ResolveCase
{
    const char* name;
    int buildIndex;
    bool resolves;
    int resolvedIndex;
    const char* scenePath;
    bool logsNotInBuild;
};

TEST_F(ScenePathsTest, NamesAndIndicesResolveThroughTheBuildSettings)
{
    const ResolveCase cases[] = {
        {"Level2", -1, true, 0, "Assets/Scenes/level2.tovra", false},
        {"Scenes/Level2", -1, true, 0, "Assets/Scenes/level2.tovra", false},
        {"LEVEL2", -1, true, 0, "Assets/Scenes/level2.tovra", false},
        {"Assets/Scenes/Level2", -1, false, -1, "", true},
        {"menu", -1, true, 1, "Assets/Menu.tovra", false},
        {"Deep", -1, true, 2, "Assets/A/B/Deep.tovra", false},
        {"A/B/Deep", -1, true, 2, "Assets/A/B/Deep.tovra", false},
        {"B/Deep", -1, false, -1, "", true},
        {"Top", -1, true, 3, "Top.tovra", false},
        {"", -1, false, -1, "", true},
        {"../../etc/passwd", -1, false, -1, "", true},
        {"Level2.tovra", -1, false, -1, "", true},
        // By index the name plays no part.
        {"whatever", 1, true, 1, "Assets/Menu.tovra", false},
        {"", 4, true, 4, "Assets/Scenes/Level2.tovra", false},
        {"Level2", 5, false, 5, "", false},
        {"Level2", -2, false, -2, "", false},
        {"Level2", 1 << 30, false, 1 << 30, "", false},
    };
    for (const ResolveCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.buildIndex));
        SceneLogCapture log;
        ScenePaths paths;
        paths.scenePath = "stale";
        EXPECT_EQ(ResolveScenePaths(c.name, c.buildIndex, paths), c.resolves);
        EXPECT_EQ(paths.buildIndex, c.resolvedIndex);
        EXPECT_EQ(paths.scenePath, c.scenePath);
        if (c.resolves)
        {
            EXPECT_EQ(paths.levelFilePath, "level" + std::to_string(c.resolvedIndex));
            EXPECT_EQ(paths.sharedAssetsPath, "sharedassets" + std::to_string(c.resolvedIndex) + ".assets");
            EXPECT_TRUE(IsSceneFilePathAllowed(paths.levelFilePath));
            EXPECT_TRUE(IsSceneFilePathAllowed(paths.sharedAssetsPath));
        }
        const std::string expected =
            "Scene '" + std::string(c.name) + "' (" + std::to_string(c.buildIndex) + ") " + kNotInBuild;
        EXPECT_EQ(log.Count(expected), c.logsNotInBuild ? 1 : 0);
        EXPECT_EQ(log.Entries().size(), c.logsNotInBuild ? 1u : 0u);
    }
}

TEST_F(ScenePathsTest, WithoutBuildSettingsEveryLookupFails)
{
    DestroyObjectWithChecks(GetGlobalManagerSlot(kBuildSettings), false);
    ScenePaths paths;
    SceneLogCapture log;
    EXPECT_FALSE(ResolveScenePaths("Level2", -1, paths));
    EXPECT_FALSE(ResolveScenePaths("Level2", 0, paths));
    EXPECT_EQ(log.Entries().size(), 1u);
}

// A scene held by a loaded asset bundle: its file is an external stream of the persistent manager.
class BundleScenePathsTest : public ScenePathsTest
{
protected:
    void SetUp() override
    {
        ScenePathsTest::SetUp();
        char folder[] = "/tmp/BundleSceneXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        InitPathNamePersistentManager();
        const std::string file = m_Folder + "/scene";
        ASSERT_TRUE(SerializedFileWriter().WriteToFile(file.c_str()));
        ASSERT_TRUE(GetPersistentManager().LoadExternalStream(kBundleScene, file, 0));
        GetSceneLoadServices().bundleScenePath = [](const std::string& name)
        { return name == "Level2" ? std::string(kBundleScene) : std::string(); };
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
        ScenePathsTest::TearDown();
    }

    static constexpr const char* kBundleScene = "archive:/CAB-1234/Assets/Scenes/level2.tovra";
    std::string m_Folder;
};

TEST_F(BundleScenePathsTest, ASceneInALoadedBundleWinsOverTheBuildScene)
{
    EXPECT_TRUE(IsSceneInLoadedAssetBundle("Level2"));
    EXPECT_FALSE(IsSceneInLoadedAssetBundle("Menu"));

    ScenePaths paths;
    ASSERT_TRUE(ResolveScenePaths("Level2", -1, paths));
    EXPECT_EQ(paths.scenePath, kBundleScene);
    EXPECT_EQ(paths.levelFilePath, kBundleScene);
    EXPECT_EQ(paths.sharedAssetsPath, std::string(kBundleScene) + ".sharedAssets");
    EXPECT_EQ(paths.buildIndex, -1);
    EXPECT_TRUE(IsSceneFilePathAllowed(paths.levelFilePath));

    // By index the build scene is taken.
    ASSERT_TRUE(ResolveScenePaths("Level2", 0, paths));
    EXPECT_EQ(paths.levelFilePath, "level0");

    // Once the bundle's file is gone the name falls back to the build settings.
    GetPersistentManager().UnloadFile(kBundleScene, true);
    EXPECT_FALSE(IsSceneInLoadedAssetBundle("Level2"));
    ASSERT_TRUE(ResolveScenePaths("Level2", -1, paths));
    EXPECT_EQ(paths.levelFilePath, "level0");
}

TEST_F(BundleScenePathsTest, ABundleSceneLoadsByNameWithItsSharedAssetsBesideIt)
{
    const std::string shared = std::string(kBundleScene) + ".sharedAssets";
    EXPECT_TRUE(IsSharedAssetsPathAllowed(shared, kBundleScene));
    EXPECT_FALSE(IsSharedAssetsPathAllowed("archive:/CAB-1234/other.sharedAssets", kBundleScene));
    EXPECT_FALSE(IsSharedAssetsPathAllowed("archive:/CAB-9999/x.sharedAssets", "archive:/CAB-9999/x"));
    EXPECT_TRUE(IsSharedAssetsPathAllowed("sharedassets0.assets", "level0"));

    GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("Level2", -1, true, false);
    ASSERT_NE(operation, nullptr);
    RuntimeScene* scene = operation->GetScene();
    EXPECT_EQ(scene->GetBuildIndex(), -1);
    EXPECT_EQ(scene->GetName(), "Level2");
    EXPECT_EQ(scene->GetSharedAssetsPath(), shared);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->HasFailed());
    EXPECT_EQ(scene->GetLoadingState(), RuntimeScene::kLoaded);
    operation->Release();
    // The bundle's file stays open for the bundle.
    EXPECT_TRUE(GetPersistentManager().IsExternalStreamPath(kBundleScene));
    StopPreloadManager();
    ReleasePreloadManager();
}

TEST_F(BundleScenePathsTest, SceneFilesOutsideTheDataFolderAreRefused)
{
    const struct
    {
        const char* path;
        bool allowed;
    } cases[] = {
        {"level0", true},
        {"sharedassets12.assets", true},
        {"Sub/level3", true},
        {"../level0", false},
        {"Sub/../../level0", false},
        {"/etc/passwd", false},
        {"..", false},
        {"archive:/CAB-1234/Assets/Scenes/level2.tovra", true},
        {"archive:/CAB-9999/not-loaded", false},
        {"mem:/level0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSceneFilePathAllowed(c.path), c.allowed) << c.path;
}
} // namespace
