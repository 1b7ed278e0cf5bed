#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Loading/SceneScriptCalls.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Loading/Tests/SceneTestSupport.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Rendering/Settings/SceneSettings.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
const int kSceneLightmapSlot = int(kLightmapSettings) - int(RuntimeScene::kFirstLevelManagerSlot);

int CountLive(int classID)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(classID, ids, 0);
    return int(ids.size());
}

Object* FindLiveNamed(int classID, const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(classID, objects, 0);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name) return object;
    return nullptr;
}

std::vector<int> gActiveWhileAwaking;
void RecordActiveWhileAwaking(int handle, AwakeFromLoadQueue&, int)
{
    RuntimeScene* active = GetRuntimeSceneManager().GetActiveScene();
    gActiveWhileAwaking.push_back(active != nullptr && active->GetHandle() == handle ? handle : 0);
}

// A Data folder with build settings for two scenes and an empty active start-up scene; level files
// and shared assets are written per test with the serialized-file writer.
class SceneLoadTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        EnsureLoadingTestClasses();
        char folder[] = "/tmp/SceneLoadXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        m_PreviousDirectory = SetCurrentDirectory(m_Folder.c_str());
        InitPathNamePersistentManager();
        InstallBuildSettings(
            {"Assets/Scenes/Start.tovra", "Assets/Scenes/Second.tovra", "Assets/Scenes/Missing.tovra"});
        Manager().CreateAndActivateEmptyScene();
        Callbacks() = SceneCallbackLog();
    }

    void TearDown() override
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
        ReleasePreloadManager();
        SceneFixture::TearDown();
        // Loaded objects nothing owns any more: extra managers and the preload lists.
        for (int classID : {int(LightmapSettings::kClassID), int(RenderSettings::kClassID), int(SceneSettings::kClassID),
                            int(PreloadData::kClassID)})
        {
            dynamic_array<int> ids(kMemTempAlloc);
            Object::CollectObjectIDsOfClass(classID, ids, 0);
            for (int id : ids)
                if (Object* object = FindInstanceIDInMap(id)) Object::DeleteObjectNow(object);
        }
        std::set<Object*> live;
        {
            std::lock_guard<std::mutex> lock(LoadingTestLog::Get().mutex);
            live = LoadingTestLog::Get().live;
        }
        for (Object* object : live)
            if (FindInstanceIDInMap(object->GetInstanceID()) == object) Object::DeleteObjectNow(object);
        CleanupPersistentManager();
        SetCurrentDirectory(m_PreviousDirectory.c_str());
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    RuntimeSceneManager& Manager() { return GetRuntimeSceneManager(); }

    // "level<index>": a root game object with a child, two lightmap settings and a tag manager
    // (a global manager, which a scene load never takes).
    void WriteLevel(int index, const char* rootName, bool duplicateManagers = true)
    {
        // Made while no scene is active, so they join none.
        RuntimeScene* active = Manager().GetActiveScene();
        std::vector<Object*> written;
        {
            GameObject* root = MakeDetached(rootName);
            GameObject* child = MakeDetached((std::string(rootName) + "Child").c_str());
            TransformOf(child)->SetParent(TransformOf(root), false);
            TransformOf(root)->UnlinkFromSceneRootList();
            TransformOf(child)->UnlinkFromSceneRootList();
            FixtureFileWriter writer;
            writer.Add(*root, 1);
            writer.Add(*TransformOf(root), 2);
            writer.Add(*child, 3);
            writer.Add(*TransformOf(child), 4);
            Object* first =
                Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
            writer.Add(*first, 5);
            written.push_back(first);
            if (duplicateManagers)
            {
                Object* second =
                    Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
                writer.Add(*second, 6);
                written.push_back(second);
            }
            Object* tags = Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
            writer.Add(*tags, 7);
            written.push_back(tags);
            writer.Write(m_Folder + "/level" + std::to_string(index));
            DestroyObjectWithChecks(root, false);
        }
        for (Object* object : written)
            Object::DeleteObjectNow(object);
        (void)active;
    }

    // "sharedassets<index>.assets": a PreloadData at 1 listing the asset at 2; one more asset at 3
    // that only the whole-file read loads.
    void WriteSharedAssets(int index, int listedValue, int unlistedValue,
                           std::vector<std::string> dependencies = {})
    {
        PreloadData* preload = static_cast<PreloadData*>(
            Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        preload->m_Dependencies = dependencies;
        LoadTestAsset* listed = NewAsset(listedValue);
        LoadTestAsset* unlisted = NewAsset(unlistedValue);
        preload->m_Assets.push_back(PPtr<Object>(listed));
        FixtureFileWriter writer;
        writer.Add(*preload, 1);
        writer.Add(*listed, 2);
        writer.Add(*unlisted, 3);
        writer.Write(m_Folder + "/sharedassets" + std::to_string(index) + ".assets");
        Object::DeleteObjectNow(preload);
        Object::DeleteObjectNow(listed);
        Object::DeleteObjectNow(unlisted);
    }

    LoadTestAsset* NewAsset(int value)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(
            Object::Produce(LoadTestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = value;
        return asset;
    }

    GameObject* MakeDetached(const char* name)
    {
        GameObject* gameObject = MakeGameObject(name);
        TransformOf(gameObject)->UnlinkFromSceneRootList();
        return gameObject;
    }

    bool HasAssetWithValue(int value)
    {
        std::lock_guard<std::mutex> lock(LoadingTestLog::Get().mutex);
        for (Object* object : LoadingTestLog::Get().live)
            if (LoadTestAsset* asset = dynamic_cast<LoadTestAsset*>(object))
                if (asset->m_Value == value && FindInstanceIDInMap(asset->GetInstanceID()) == asset)
                    return true;
        return false;
    }

    RuntimeScene* LoadFirstScene()
    {
        Manager().ClearDontDestroyOnLoadObjects();
        return Manager().LoadSceneImmediately("Assets/Scenes/Start.tovra", "level0", "sharedassets0.assets",
                                              0, kSceneLoadFirstScene);
    }

    // Runs player-loop frames until the operation is done (or the bound is reached).
    void RunFramesUntilDone(AsyncOperation& operation, int maxFrames = 2000)
    {
        for (int frame = 0; frame < maxFrames && !operation.IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string m_Folder;
    std::string m_PreviousDirectory;
};

TEST_F(SceneLoadTest, FirstSceneLoadsLevelZeroWithItsSharedAssets)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    const int tagManagers = CountLive(TagManager::kClassID);
    RuntimeScene* startScene = Manager().GetActiveScene();
    const int startManager = startScene->GetLevelManagerInstanceID(kSceneLightmapSlot);

    SceneLogCapture log;
    gActiveWhileAwaking.clear();
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Register(&RecordActiveWhileAwaking);
    RuntimeScene* scene = LoadFirstScene();
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Unregister(&RecordActiveWhileAwaking);

    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadingState(), RuntimeScene::kLoaded);
    EXPECT_EQ(scene->GetName(), "Start");
    EXPECT_EQ(scene->GetPath(), "Assets/Scenes/Start.tovra");
    EXPECT_EQ(scene->GetSharedAssetsPath(), "sharedassets0.assets");
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(Manager().GetActiveScene(), scene);
    // The empty start-up scene went with the old world.
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_FALSE(IsAlive(startManager));

    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"Root"}));
    GameObject* root = static_cast<GameObject*>(FindLiveNamed(GameObject::kClassID, "Root"));
    ASSERT_NE(root, nullptr);
    GameObject* child = static_cast<GameObject*>(FindLiveNamed(GameObject::kClassID, "RootChild"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(TransformOf(child)->GetParent(), TransformOf(root));
    EXPECT_FALSE(root->IsPersistent());

    // Both shared assets, the listed one through the PreloadData.
    EXPECT_TRUE(HasAssetWithValue(11));
    EXPECT_TRUE(HasAssetWithValue(12));

    // Level managers: the first of the two, current; the second logged; no global manager loaded.
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: LightmapSettings"), 1);
    Object* lightmaps = scene->GetLevelManager(kSceneLightmapSlot);
    ASSERT_NE(lightmaps, nullptr);
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), lightmaps);
    EXPECT_EQ(CountLive(TagManager::kClassID), tagManagers);

    // Callbacks: one world clean-up, one finished load, the new scene activated once.
    EXPECT_EQ(log.Count("UnloadTime: "), 1);
    EXPECT_EQ(Callbacks().worldCleanups, 1);
    EXPECT_EQ(Callbacks().loadsIntegrated, 1);
    ASSERT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_EQ(Callbacks().activeChanges[0].first, nullptr);
    EXPECT_EQ(Callbacks().activeChanges[0].second, scene);
    EXPECT_EQ(GetActiveSceneHandle(), scene->GetHandle());
    // The first scene hears no "OnLevelWasLoaded".
    EXPECT_TRUE(Callbacks().levelWasLoaded.empty());

    // While the scene woke it stood in for the active scene, the start-up scene being gone.
    EXPECT_EQ(gActiveWhileAwaking, std::vector<int>{scene->GetHandle()});

    // The files were closed once read.
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("level0"));
}

TEST_F(SceneLoadTest, SingleLoadKeepsOnlyKeptPersistentAndHiddenObjects)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    WriteLevel(1, "Next");
    WriteSharedAssets(1, 21, 22);
    RuntimeScene* first = LoadFirstScene();
    ASSERT_NE(first, nullptr);
    const int firstManager = first->GetLevelManagerInstanceID(kSceneLightmapSlot);

    GameObject* kept = MakeGameObject("kept");
    GameObject* keptChild = MakeGameObject("keptChild", kept);
    GameObject* hidden = MakeGameObject("hidden");
    hidden->SetHideFlags(4);
    // Persistent, and kept from the unused-asset unload that a single load queues (hide flag 32).
    GameObject* asset = MakeGameObject("asset");
    asset->SetPersistent(true);
    asset->SetHideFlags(32);
    GameObject* plain = MakeGameObject("plain");
    const int ids[] = {kept->GetInstanceID(),   keptChild->GetInstanceID(),
                       hidden->GetInstanceID(), asset->GetInstanceID(),
                       plain->GetInstanceID(),  FindLiveNamed(GameObject::kClassID, "Root")->GetInstanceID()};
    EXPECT_TRUE(Manager().DontDestroyOnLoad(kept));
    Callbacks() = SceneCallbackLog();

    SceneLogCapture log;
    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("second", -1, false, true);
    ASSERT_NE(operation, nullptr);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    EXPECT_TRUE(IsAlive(ids[0]));
    EXPECT_TRUE(IsAlive(ids[1]));
    EXPECT_TRUE(IsAlive(ids[2]));
    EXPECT_TRUE(IsAlive(ids[3]));
    EXPECT_FALSE(IsAlive(ids[4]));
    EXPECT_FALSE(IsAlive(ids[5]));
    // The keep mark was taken off again; a hide flag set by the game stays.
    EXPECT_EQ(kept->GetHideFlags(), 0);
    EXPECT_EQ(TransformOf(kept)->GetHideFlags(), 0);
    EXPECT_EQ(hidden->GetHideFlags(), 4);
    EXPECT_FALSE(IsAlive(firstManager));

    RuntimeScene* second = Manager().GetActiveScene();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), "second");
    EXPECT_EQ(second->GetBuildIndex(), 1);
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_EQ(RootNames(*second), (std::vector<std::string>{"Next"}));
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), second->GetLevelManager(kSceneLightmapSlot));
    EXPECT_EQ(log.Count("UnloadTime: "), 1);
    EXPECT_EQ(Callbacks().unloadedHandles.size(), 1u);
    EXPECT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_TRUE(HasAssetWithValue(21));
    // Every active game object hears "OnLevelWasLoaded" with the build index, the kept ones too.
    std::vector<std::pair<std::string, int>> heard = Callbacks().levelWasLoaded;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(
        heard,
        (std::vector<std::pair<std::string, int>>{
            {"Next", 1}, {"NextChild", 1}, {"asset", 1}, {"hidden", 1}, {"kept", 1}, {"keptChild", 1}}));

    // A single load queues an unload of unused assets behind it.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(log.Count("unused Assets to reduce memory usage"), 1);
    EXPECT_TRUE(IsAlive(ids[3]));
    asset->SetPersistent(false);
}

TEST_F(SceneLoadTest, AdditiveLoadJoinsWithoutTakingOver)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    WriteLevel(1, "Extra", false);
    WriteSharedAssets(1, 21, 22);
    RuntimeScene* first = LoadFirstScene();
    ASSERT_NE(first, nullptr);
    Object* firstLightmaps = first->GetLevelManager(kSceneLightmapSlot);
    Callbacks() = SceneCallbackLog();

    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    RuntimeScene* added = operation->GetScene();
    EXPECT_EQ(added->GetLoadingState(), RuntimeScene::kLoading);
    EXPECT_EQ(added->GetName(), "Second");
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    EXPECT_EQ(Manager().GetSceneCount(), 2);
    EXPECT_EQ(Manager().GetActiveScene(), first);
    EXPECT_EQ(added->GetLoadingState(), RuntimeScene::kLoaded);
    EXPECT_EQ(RootNames(*added), (std::vector<std::string>{"Extra"}));
    EXPECT_EQ(RootNames(*first), (std::vector<std::string>{"Root"}));
    EXPECT_NE(added->GetLevelManager(kSceneLightmapSlot), nullptr);
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), firstLightmaps);
    EXPECT_EQ(Callbacks().worldCleanups, 0);
    EXPECT_TRUE(Callbacks().activeChanges.empty());

    // Unloading the active scene hands the activity to the added one.
    EXPECT_TRUE(Manager().UnloadScene(first));
    EXPECT_EQ(Manager().GetActiveScene(), added);
    EXPECT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), added->GetLevelManager(kSceneLightmapSlot));
}

TEST_F(SceneLoadTest, HeldActivationKeepsProgressAtNinetyPercent)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    WriteLevel(1, "Held");
    WriteSharedAssets(1, 21, 22);
    ASSERT_NE(LoadFirstScene(), nullptr);

    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("Second", -1, true, false);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    EXPECT_FALSE(operation->GetAllowSceneActivation());

    // Reading finishes on the loading thread; activation waits.
    for (int frame = 0; frame < 2000 && operation->GetState() != PreloadManagerOperation::kPerformed; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(operation->GetState(), PreloadManagerOperation::kPerformed);
    for (int frame = 0; frame < 5; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        EXPECT_FALSE(operation->IsDone());
        EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    }
    EXPECT_EQ(operation->GetScene()->GetLoadingState(), RuntimeScene::kLoading);
    EXPECT_EQ(FindLiveNamed(GameObject::kClassID, "Held"), nullptr);

    operation->SetAllowSceneActivation(true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_NE(FindLiveNamed(GameObject::kClassID, "Held"), nullptr);
    operation->Release();
}

TEST_F(SceneLoadTest, AFirstFailedLoadIsReportedAndLeavesTheWorldAsItWas)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    ASSERT_NE(LoadFirstScene(), nullptr);
    RuntimeScene* active = Manager().GetActiveScene();
    const int rootID = FindLiveNamed(GameObject::kClassID, "Root")->GetInstanceID();
    Callbacks() = SceneCallbackLog();

    // Build index 2 has no "level2" in the Data folder.
    SceneLogCapture log;
    RuntimeScene* missing = Manager().LoadSceneImmediately("Assets/Scenes/Missing.tovra", "level2",
                                                           "sharedassets2.assets", 2, kSceneLoadSingle);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(log.Count("Unknown error occurred while loading 'level2'."), 1);
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_EQ(Manager().GetActiveScene(), active);
    EXPECT_TRUE(IsAlive(rootID));
    EXPECT_EQ(Callbacks().worldCleanups, 0);
    EXPECT_EQ(log.Count("UnloadTime: "), 0);

    // A scene file of a newer format says so.
    SerializedFileWriter newer(15);
    std::vector<UInt8> bytes = newer.Write();
    bytes[11] = 99;
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), (m_Folder + "/level1").c_str()));
    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("Second", -1, true, false);
    ASSERT_NE(operation, nullptr);
    RunFramesUntilDone(*operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->HasFailed());
    EXPECT_EQ(operation->GetScene(), nullptr);
    operation->Release();
    EXPECT_EQ(log.Count("Failed to load 'level1' because its serialized file version is higher"), 1);
    EXPECT_EQ(Manager().GetSceneCount(), 1);
}

std::vector<std::string> gDependenciesAsked;

TEST_F(SceneLoadTest, ThePreloadDataNamesTheBundlesWhoseObjectsLoadFirst)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12, {"bundle-a", "bundle-b"});
    gDependenciesAsked.clear();
    GetSceneLoadServices().collectBundlePreloadObjects =
        [](const std::vector<std::string>& names, dynamic_array<int>& preload)
    {
        gDependenciesAsked = names;
        // Whatever the bundles need is read with the preload list; an ID naming nothing is skipped.
        preload.push_back(123456);
    };
    ASSERT_NE(LoadFirstScene(), nullptr);
    EXPECT_EQ(gDependenciesAsked, (std::vector<std::string>{"bundle-a", "bundle-b"}));
    EXPECT_TRUE(HasAssetWithValue(11));
}

class SceneLoadConcurrency : public SceneLoadTest
{
};

// Two additive loads queued at once read on the loading thread while the main thread runs frames;
// they integrate in queue order.
TEST_F(SceneLoadConcurrency, QueuedLoadsReadOnTheLoadingThreadAndIntegrateInOrder)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    WriteLevel(1, "One");
    WriteSharedAssets(1, 21, 22);
    WriteLevel(2, "Two", false);
    ASSERT_NE(LoadFirstScene(), nullptr);

    LoadSceneOperation* first = LoadSceneAsyncNameIndex("Second", -1, true, false);
    LoadSceneOperation* second = LoadSceneAsyncNameIndex("", 2, true, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    bool secondBeforeFirst = false;
    for (int frame = 0; frame < 2000 && !second->IsDone(); ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        secondBeforeFirst = secondBeforeFirst || (second->IsDone() && !first->IsDone());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(secondBeforeFirst);
    ASSERT_EQ(Manager().GetSceneCount(), 3);
    EXPECT_EQ(RootNames(*Manager().GetSceneAt(1)), (std::vector<std::string>{"One"}));
    EXPECT_EQ(RootNames(*Manager().GetSceneAt(2)), (std::vector<std::string>{"Two"}));
    first->Release();
    second->Release();
}

// A load that must complete now is drained by the next frame.
TEST_F(SceneLoadConcurrency, AMustCompleteLoadFinishesInTheNextFrame)
{
    WriteLevel(0, "Root");
    WriteSharedAssets(0, 11, 12);
    WriteLevel(1, "Now");
    ASSERT_NE(LoadFirstScene(), nullptr);

    LoadSceneOperation* operation = LoadSceneAsyncNameIndex("Second", -1, false, true);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(operation->MustCompleteNow());
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(RootNames(*Manager().GetActiveScene()), (std::vector<std::string>{"Now"}));
    operation->Release();
}

// A damaged level: "Broken" names its Transform twice and links its child twice; "Thief" also
// names Broken's Transform. Unrepaired, tearing the scene down frees those objects twice.
TEST_F(SceneLoadTest, DamagedStoredListsAreRepairedOnSceneLoadAndDestroyedOnce)
{
    {
        GameObject* broken = MakeDetached("Broken");
        GameObject* child = MakeDetached("BrokenChild");
        GameObject* thief = MakeDetached("Thief");
        Transform* brokenTransform = TransformOf(broken);
        TransformOf(child)->SetParent(brokenTransform, false);
        TransformOf(child)->UnlinkFromSceneRootList();
        broken->GetComponentContainerInternal().push_back(ComponentPair{Transform::kClassID, brokenTransform});
        brokenTransform->GetChildrenInternal().push_back(TransformOf(child));
        thief->GetComponentContainerInternal().push_back(ComponentPair{Transform::kClassID, brokenTransform});
        FixtureFileWriter writer;
        writer.Add(*broken, 1);
        writer.Add(*brokenTransform, 2);
        writer.Add(*child, 3);
        writer.Add(*TransformOf(child), 4);
        writer.Add(*thief, 5);
        writer.Add(*TransformOf(thief), 6);
        writer.Write(m_Folder + "/level0");
        broken->GetComponentContainerInternal().pop_back();
        brokenTransform->GetChildrenInternal().pop_back();
        thief->GetComponentContainerInternal().pop_back();
        DestroyObjectWithChecks(broken, false);
        DestroyObjectWithChecks(thief, false);
    }
    WriteSharedAssets(0, 11, 12);

    SceneLogCapture log;
    RuntimeScene* scene = LoadFirstScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.Count("Object GameObject (named 'Broken') has multiple entries of the same Transform component. "
                        "Removing it!"),
              1);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child is linked multiple times to parent"), 1);
    EXPECT_EQ(log.Count("Failed to load component (Transform)! Removing it!"), 1);

    GameObject* broken = static_cast<GameObject*>(FindLiveNamed(GameObject::kClassID, "Broken"));
    GameObject* thief = static_cast<GameObject*>(FindLiveNamed(GameObject::kClassID, "Thief"));
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(broken->GetComponentCount(), 1);
    EXPECT_EQ(TransformOf(broken)->GetChildrenCount(), 1);
    ASSERT_EQ(thief->GetComponentCount(), 1);
    EXPECT_NE(&thief->GetComponentAtIndex(0), TransformOf(broken));

    // The batch-delete thread frees what the destruction collected; each object exactly once.
    DestroyObjectWithChecks(thief, false);
    DestroyObjectWithChecks(broken, false);
    WaitForBatchDeleteThread();
    EXPECT_EQ(FindLiveNamed(GameObject::kClassID, "BrokenChild"), nullptr);
}

TEST_F(SceneLoadTest, LoadsThatCannotStartLeaveNoRecord)
{
    SceneLogCapture log;
    EXPECT_EQ(LoadSceneAsyncNameIndex("Nowhere", -1, false, false), nullptr);
    EXPECT_EQ(log.Count("Scene 'Nowhere' (-1) couldn't be loaded"), 1);
    EXPECT_EQ(LoadSceneAsyncNameIndex("", 3, false, false), nullptr);

    RuntimeScene* scene = reinterpret_cast<RuntimeScene*>(1);
    EXPECT_EQ(Manager().LoadScene("Assets/Evil.tovra", "../../outside/level0", "sharedassets0.assets", 0,
                                  kSceneLoadAdditive, false, &scene),
              nullptr);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(Manager().LoadScene("Assets/Evil.tovra", "level0", "/etc/sharedassets0.assets", 0,
                                  kSceneLoadAdditive, false),
              nullptr);
    EXPECT_EQ(log.Count("lies outside the data folder"), 2);
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(SceneLoadTest, AnOperationDestroyedBeforeIntegrationTakesItsRecordAlong)
{
    RuntimeScene* scene = Manager().CreateEmptyScene();
    scene->SetLoadingState(RuntimeScene::kLoading);
    const int handle = scene->GetHandle();
    LoadSceneOperation* operation = NewObjectWithLabel<LoadSceneOperation>(
        kAsyncOperationLabel, scene, "level7", kSceneLoadAdditive, false);
    operation->Release();
    EXPECT_EQ(Manager().GetSceneByHandle(handle), nullptr);
}

TEST_F(SceneLoadTest, SceneNamesByHandleForScripts)
{
    RuntimeScene* active = Manager().GetActiveScene();
    active->SetPath("Assets/Scenes/Start.tovra");
    std::string name = "unchanged";
    EXPECT_TRUE(GetSceneNameByHandle(active->GetHandle(), name));
    EXPECT_EQ(name, "Start");
    EXPECT_FALSE(GetSceneNameByHandle(active->GetHandle() + 2, name));
    EXPECT_EQ(name, "Start");

    GameObject* root = MakeGameObject("root");
    DontDestroyOnLoadFromScript(nullptr);
    DontDestroyOnLoadFromScript(root);
    EXPECT_EQ(Manager().GetDontDestroyOnLoadObjects().size(), 1u);
}
} // namespace
