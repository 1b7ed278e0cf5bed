#include <gtest/gtest.h>

#include <set>

#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Loading/Tests/SceneTestSupport.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Settings/LightmapSettings.h"

namespace
{
const int kLightmapSlot = int(kLightmapSettings) - int(RuntimeScene::kFirstLevelManagerSlot);

class RuntimeSceneManagerTest : public SceneFixture
{
protected:
    RuntimeSceneManager& Manager() { return GetRuntimeSceneManager(); }

    LightmapSettings* MakeLightmapSettings()
    {
        return static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(RuntimeSceneManagerTest, HandlesAreFreshRuntimeIdentifiersAndFindTheirScene)
{
    RuntimeScene* a = Manager().CreateEmptyScene();
    GameObject* between = MakeGameObject("between");
    RuntimeScene* b = Manager().CreateEmptyScene();

    EXPECT_LT(a->GetHandle(), 0);
    EXPECT_EQ(a->GetHandle() % 2, 0);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    EXPECT_NE(a->GetHandle(), between->GetInstanceID());
    EXPECT_NE(b->GetHandle(), between->GetInstanceID());
    EXPECT_EQ(Manager().GetSceneByHandle(b->GetHandle()), b);
    EXPECT_EQ(Manager().GetSceneByHandle(a->GetHandle()), a);
    EXPECT_EQ(Manager().GetSceneByHandle(12345), nullptr);

    EXPECT_EQ(a->GetLoadingState(), RuntimeScene::kLoaded);
    EXPECT_EQ(a->GetBuildIndex(), -1);
    EXPECT_TRUE(a->GetPath().empty());
    EXPECT_TRUE(a->GetName().empty());
    EXPECT_TRUE(a->GetSharedAssetsPath().empty());
}

TEST_F(RuntimeSceneManagerTest, NameIsThePathsFileNameWithoutExtension)
{
    RuntimeScene* scene = Manager().CreateEmptyScene();
    scene->SetPath("Assets/Scenes/Level2.tovra");
    EXPECT_EQ(scene->GetName(), "Level2");
    scene->SetName("level2");
    EXPECT_EQ(scene->GetName(), "level2");
    EXPECT_EQ(scene->GetPath(), "Assets/Scenes/Level2.tovra");
}

TEST_F(RuntimeSceneManagerTest, ActiveSceneChangesCallTheCallbacksOncePerChange)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* first = Manager().GetActiveScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_EQ(Callbacks().activeChanges[0].first, nullptr);
    EXPECT_EQ(Callbacks().activeChanges[0].second, first);

    EXPECT_FALSE(Manager().SetActiveScene(first));
    EXPECT_FALSE(Manager().SetActiveScene(nullptr));
    RuntimeScene* loading = Manager().CreateEmptyScene();
    loading->SetLoadingState(RuntimeScene::kLoading);
    EXPECT_FALSE(Manager().SetActiveScene(loading));
    EXPECT_EQ(Callbacks().activeChanges.size(), 1u);

    RuntimeScene* second = Manager().CreateEmptyScene();
    EXPECT_TRUE(Manager().SetActiveScene(second));
    ASSERT_EQ(Callbacks().activeChanges.size(), 2u);
    EXPECT_EQ(Callbacks().activeChanges[1].first, first);
    EXPECT_EQ(Callbacks().activeChanges[1].second, second);
    EXPECT_EQ(Manager().GetActiveScene(), second);
}

TEST_F(RuntimeSceneManagerTest, ActivatingASceneMakesItsLevelManagersCurrent)
{
    RuntimeScene* first = Manager().CreateEmptyScene();
    RuntimeScene* second = Manager().CreateEmptyScene();
    ASSERT_NE(first->GetLevelManager(kLightmapSlot), nullptr);
    ASSERT_NE(second->GetLevelManager(kLightmapSlot), nullptr);

    Manager().SetActiveScene(first);
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), first->GetLevelManager(kLightmapSlot));
    Manager().SetActiveScene(second);
    EXPECT_EQ(GetGlobalManagerSlot(kLightmapSettings), second->GetLevelManager(kLightmapSlot));
}

TEST_F(RuntimeSceneManagerTest, NewRootsJoinTheActiveSceneAndLeaveItWhenParented)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* scene = Manager().GetActiveScene();
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Manager().FindSceneOfRootList(TransformOf(a)->GetSceneRootList()), scene);

    TransformOf(b)->SetParent(TransformOf(a), false);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"a"}));
    TransformOf(b)->SetParent(nullptr, false);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"a", "b"}));

    // A transform already listed stays in its place.
    RuntimeScene* other = Manager().CreateEmptyScene();
    other->AddRootTransform(*TransformOf(a));
    EXPECT_EQ(other->GetRootCount(), 0);
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesTheFirstOtherLoadedScene)
{
    RuntimeScene* loading = Manager().CreateEmptyScene();
    loading->SetLoadingState(RuntimeScene::kLoading);
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* active = Manager().GetActiveScene();
    GameObject* root = MakeGameObject("root");
    GameObject* child = MakeGameObject("child", root);
    const int rootID = root->GetInstanceID(), childID = child->GetInstanceID();
    const int managerID = active->GetLevelManagerInstanceID(kLightmapSlot);
    RuntimeScene* second = Manager().CreateEmptyScene();
    RuntimeScene* third = Manager().CreateEmptyScene();
    Callbacks().activeChanges.clear();

    EXPECT_TRUE(Manager().UnloadSceneContents(active));

    ASSERT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_EQ(Callbacks().activeChanges[0].second, second);
    EXPECT_EQ(Manager().GetActiveScene(), second);
    EXPECT_EQ(Callbacks().unloadedHandles, (std::vector<int>{active->GetHandle()}));
    EXPECT_EQ(active->GetLoadingState(), RuntimeScene::kUnloaded);
    EXPECT_EQ(active->GetRootCount(), 0);
    EXPECT_FALSE(IsAlive(rootID));
    EXPECT_FALSE(IsAlive(childID));
    EXPECT_FALSE(IsAlive(managerID));
    EXPECT_EQ(active->GetLevelManagerInstanceID(kLightmapSlot), 0);
    EXPECT_TRUE(Manager().ContainsScene(active));

    // Unloaded again: nothing to do, reported as done.
    EXPECT_TRUE(Manager().UnloadSceneContents(active));
    EXPECT_EQ(Callbacks().unloadedHandles.size(), 1u);
    EXPECT_TRUE(Manager().ContainsScene(third));
}

TEST_F(RuntimeSceneManagerTest, TheLastLoadedSceneAndALoadingSceneCannotBeUnloaded)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* only = Manager().GetActiveScene();
    only->SetPath("Assets/Main.tovra");
    only->SetBuildIndex(3);
    RuntimeScene* loading = Manager().CreateEmptyScene();
    loading->SetLoadingState(RuntimeScene::kLoading);
    GameObject* root = MakeGameObject("root");

    SceneLogCapture log;
    EXPECT_FALSE(Manager().UnloadScene(only));
    EXPECT_EQ(
        log.Count("Unloading the last scene Assets/Main.tovra(build index: 3), is not supported. Please use "
                  "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."),
        1);
    EXPECT_TRUE(IsAlive(root->GetInstanceID()));
    EXPECT_EQ(only->GetLoadingState(), RuntimeScene::kLoaded);

    const size_t entries = log.Entries().size();
    EXPECT_FALSE(Manager().UnloadScene(loading));
    EXPECT_EQ(log.Entries().size(), entries);
    EXPECT_TRUE(Manager().ContainsScene(loading));

    RuntimeScene stranger(-1);
    EXPECT_FALSE(Manager().UnloadSceneContents(&stranger));
    EXPECT_FALSE(Manager().RemoveScene(&stranger));
}

TEST_F(RuntimeSceneManagerTest, MergeMovesRootsInOrderAndDropsTheSource)
{
    RuntimeScene* destination = Manager().CreateEmptyScene();
    RuntimeScene* source = Manager().CreateEmptyScene();
    Manager().SetActiveScene(destination);
    MakeGameObject("d1");
    Manager().SetActiveScene(source);
    MakeGameObject("s1");
    MakeGameObject("s2");
    const int sourceHandle = source->GetHandle();

    EXPECT_TRUE(Manager().MergeScenes(source, destination));
    EXPECT_EQ(RootNames(*destination), (std::vector<std::string>{"d1", "s1", "s2"}));
    EXPECT_EQ(Manager().GetSceneByHandle(sourceHandle), nullptr);
    EXPECT_EQ(Manager().GetActiveScene(), destination);
}

TEST_F(RuntimeSceneManagerTest, IntegratingSceneStandsInForTheActiveSceneUntilPopped)
{
    RuntimeScene* scene = Manager().CreateEmptyScene();
    scene->SetLoadingState(RuntimeScene::kLoading);
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);

    Manager().PushIntegratingScene(scene);
    EXPECT_EQ(Manager().GetActiveScene(), scene);
    GameObject* loaded = MakeGameObject("loaded");
    EXPECT_EQ(Manager().FindSceneOfRootList(TransformOf(loaded)->GetSceneRootList()), scene);
    EXPECT_TRUE(Callbacks().activeChanges.empty());

    Manager().PopIntegratingScene();
    EXPECT_EQ(scene->GetLoadingState(), RuntimeScene::kLoaded);
    EXPECT_EQ(Manager().GetActiveScene(), scene);
    ASSERT_EQ(Callbacks().activeChanges.size(), 1u);
    EXPECT_EQ(Callbacks().activeChanges[0].second, scene);
}

TEST_F(RuntimeSceneManagerTest, RemovingTheActiveSceneLeavesNoDanglingActiveScene)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* scene = Manager().GetActiveScene();
    scene->DestroyLevelManagers();
    EXPECT_TRUE(Manager().RemoveScene(scene));
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    EXPECT_EQ(Manager().GetSceneCount(), 0);
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadKeepsRootGameObjectsOnly)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* scene = Manager().GetActiveScene();
    GameObject* root = MakeGameObject("root");
    GameObject* child = MakeGameObject("child", root);
    GameObject* other = MakeGameObject("other");

    SceneLogCapture log;
    const char* warning =
        "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.";
    EXPECT_TRUE(Manager().DontDestroyOnLoad(TransformOf(root)));
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"other"}));
    EXPECT_FALSE(TransformOf(root)->IsInSceneRootList());

    EXPECT_FALSE(Manager().DontDestroyOnLoad(child));
    EXPECT_FALSE(Manager().DontDestroyOnLoad(TransformOf(child)));
    EXPECT_FALSE(Manager().DontDestroyOnLoad(nullptr));
    EXPECT_FALSE(Manager().DontDestroyOnLoad(scene->GetLevelManager(kLightmapSlot)));
    EXPECT_EQ(log.Count(warning), 4);

    EXPECT_TRUE(Manager().DontDestroyOnLoad(root));
    EXPECT_EQ(Manager().GetDontDestroyOnLoadObjects().size(), 2u);
    EXPECT_EQ(Manager().GetDontDestroyOnLoadObjects()[0], root->GetInstanceID());
    (void)other;
}

TEST_F(RuntimeSceneManagerTest, CollectingKeptObjectsFollowsTheHierarchyAndDropsDestroyedEntries)
{
    Manager().CreateAndActivateEmptyScene();
    GameObject* kept = MakeGameObject("kept");
    GameObject* child = MakeGameObject("child", kept);
    GameObject* gone = MakeGameObject("gone");
    GameObject* elsewhere = MakeGameObject("elsewhere");
    EXPECT_TRUE(Manager().DontDestroyOnLoad(kept));
    EXPECT_TRUE(Manager().DontDestroyOnLoad(gone));
    EXPECT_TRUE(Manager().DontDestroyOnLoad(kept));
    const int goneID = gone->GetInstanceID();
    DestroyObjectWithChecks(gone, false);

    std::set<int> collected = {12345};
    Manager().CollectDontDestroyOnLoadObjects(collected);

    const std::set<int> expected = {kept->GetInstanceID(), TransformOf(kept)->GetInstanceID(),
                                    child->GetInstanceID(), TransformOf(child)->GetInstanceID()};
    EXPECT_EQ(collected, expected);
    EXPECT_EQ(collected.count(elsewhere->GetInstanceID()), 0u);
    // The destroyed entry was replaced by the last one.
    EXPECT_EQ(Manager().GetDontDestroyOnLoadObjects().size(), 2u);
    for (int id : Manager().GetDontDestroyOnLoadObjects())
        EXPECT_NE(id, goneID);
}

TEST_F(RuntimeSceneManagerTest, LevelManagersKeepTheFirstOfEachClassAndCreateMissingDefaults)
{
    RuntimeScene* scene = Manager().CreateEmptyScene();
    scene->DestroyLevelManagers();
    LightmapSettings* first = MakeLightmapSettings();
    LightmapSettings* second = MakeLightmapSettings();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*first);
    queue.Add(*second);

    SceneLogCapture log;
    scene->SetupLevelManagers(queue);
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: LightmapSettings"), 1);
    const int firstID = first->GetInstanceID();
    EXPECT_EQ(scene->GetLevelManagerInstanceID(kLightmapSlot), firstID);
    DestroyObjectWithChecks(second, false);

    // Nothing loaded for the slot: a default manager named after its class.
    scene->DestroyLevelManagers();
    EXPECT_FALSE(IsAlive(firstID));
    scene->SetupLevelManagers(AwakeFromLoadQueue(kMemTempAlloc));
    Object* created = scene->GetLevelManager(kLightmapSlot);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetClassID(), LightmapSettings::kClassID);
    EXPECT_STREQ(created->GetName(), "LightmapSettings");

    // Classes this program registers without an implementation leave their slot empty.
    for (int slot = 0; slot < RuntimeScene::kLevelManagerCount; ++slot)
    {
        const ClassRecord* record = Object::FindClassRecord(GetGlobalManagerTable().classIDs[23 + slot]);
        if (slot != kLightmapSlot && record != nullptr && record->factory == nullptr)
        {
            EXPECT_EQ(scene->GetLevelManagerInstanceID(slot), 0);
        }
    }
}

TEST_F(RuntimeSceneManagerTest, WorldCleanUpSparesKeptPersistentAndHiddenObjects)
{
    Manager().CreateAndActivateEmptyScene();
    RuntimeScene* startScene = Manager().GetActiveScene();
    const int oldManager = startScene->GetLevelManagerInstanceID(kLightmapSlot);
    RuntimeScene* loading = Manager().CreateEmptyScene();
    loading->SetLoadingState(RuntimeScene::kLoading);

    GameObject* doomedRoot = MakeGameObject("doomedRoot");
    GameObject* doomedChild = MakeGameObject("doomedChild", doomedRoot);
    GameObject* hidden = MakeGameObject("hidden");
    hidden->SetHideFlags(4);
    GameObject* asset = MakeGameObject("asset");
    asset->SetPersistent(true);
    GameObject* loose = MakeGameObject("loose");
    TransformOf(loose)->UnlinkFromSceneRootList();

    const int doomedRootID = doomedRoot->GetInstanceID();
    const int doomedChildID = doomedChild->GetInstanceID();
    const int looseID = loose->GetInstanceID();

    SceneLogCapture log;
    DestroySceneWorld();

    EXPECT_FALSE(IsAlive(doomedRootID));
    EXPECT_FALSE(IsAlive(doomedChildID));
    EXPECT_FALSE(IsAlive(looseID));
    EXPECT_TRUE(IsAlive(hidden->GetInstanceID()));
    EXPECT_TRUE(IsAlive(asset->GetInstanceID()));
    EXPECT_FALSE(IsAlive(oldManager));
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_EQ(Manager().GetSceneAt(0), loading);
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    EXPECT_EQ(Callbacks().unloadedHandles.size(), 1u);
    EXPECT_EQ(Callbacks().worldCleanups, 1);
    EXPECT_EQ(log.Count("UnloadTime: "), 1);
    EXPECT_EQ(log.Count(" ms\n"), 1);
    EXPECT_FALSE(TransformOf(hidden)->IsInSceneRootList());
}
} // namespace
