#include <gtest/gtest.h>

#include "Runtime/Loading/ActivationQueue.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
const char kRecursionError[] =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading.";

class ObjectLoading : public LoadingFixture
{
protected:
    // A game object (path 1) with ten components (paths 2-11); component 2 names the asset at
    // path 20 through a reference that is not followed while loading.
    std::string WriteGameObjectFile()
    {
        GameObject* go = NewLive<GameObject>();
        go->SetName("Loaded");
        std::vector<Object*> written;
        FixtureFileWriter file;
        file.Add(*go, 1);
        LoadTestAsset* asset = NewLive<LoadTestAsset>();
        asset->m_Value = 99;
        file.Add(*asset, 20);
        for (int i = 0; i < 10; ++i)
        {
            LoadTestComponent* component = NewLive<LoadTestComponent>();
            component->m_Value = 100 + i;
            if (i == 0) component->m_Target = PPtr<Object>(asset->GetInstanceID());
            go->AddComponentNoAwake(component);
            file.Add(*component, 2 + i);
            written.push_back(component);
        }
        const std::string path = PathOf("gameobject.assets");
        file.Write(path);
        written.push_back(go);
        written.push_back(asset);
        DeleteAll(written);
        return path;
    }

    // Assets at the given paths; each one's strong reference names the next (the last names none).
    std::string WriteAssetChain(const std::string& name, const std::vector<SInt64>& pathIDs)
    {
        FixtureFileWriter file;
        std::vector<Object*> written;
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            LoadTestAsset* asset = NewLive<LoadTestAsset>();
            asset->m_Value = int(pathIDs[i]);
            if (!written.empty()) static_cast<LoadTestAsset*>(written.back())->m_Strong = PPtr<Object>(asset);
            file.Add(*asset, pathIDs[i]);
            written.push_back(asset);
        }
        const std::string path = PathOf(name);
        file.Write(path);
        DeleteAll(written);
        return path;
    }
};

TEST_F(ObjectLoading, GameObjectWithTenComponentsIntegratesInOneCall)
{
    const std::string path = WriteGameObjectFile();
    const int goID = Manager().GetInstanceIDInFile(path, 1);
    TrackGameObject(goID);

    GameObject* go = dynamic_cast<GameObject*>(PPtrToObject(goID));
    ASSERT_NE(go, nullptr);
    EXPECT_STREQ(go->GetName(), "Loaded");
    EXPECT_EQ(FindInstanceIDInMap(goID), go);
    // Stored without a Transform: the repair after loading puts one in front of the ten.
    ASSERT_EQ(go->GetComponentCount(), 11);
    EXPECT_EQ(&go->GetComponentAtIndex(0), go->QueryTransform());
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    for (int i = 0; i < 10; ++i)
    {
        LoadTestComponent* component = dynamic_cast<LoadTestComponent*>(&go->GetComponentAtIndex(i + 1));
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetInstanceID(), Manager().GetInstanceIDInFile(path, 2 + i));
        EXPECT_EQ(FindInstanceIDInMap(component->GetInstanceID()), component);
        EXPECT_EQ(component->GetGameObjectPtr(), go);
        EXPECT_EQ(component->m_Value, 100 + i);
        EXPECT_TRUE(component->IsPersistent());
        EXPECT_EQ(LoadingTestLog::Get().AwakeCount(component->GetInstanceID()), 1);
    }
    EXPECT_EQ(LoadingTestLog::Get().threadedOnMainThread, 10);
    for (const auto& entry : LoadingTestLog::Get().awakened)
        EXPECT_EQ(entry.second, 3);

    // The asset is only named by a reference: it has an identity but is not loaded.
    const int assetID = Manager().GetInstanceIDInFile(path, 20);
    LoadTestComponent& first = static_cast<LoadTestComponent&>(go->GetComponentAtIndex(1));
    EXPECT_EQ(first.m_Target.GetInstanceID(), assetID);
    EXPECT_EQ(FindInstanceIDInMap(assetID), nullptr);
    EXPECT_EQ(Manager().GetThreadedObject(assetID), nullptr);
    // Resolving it loads it.
    LoadTestAsset* asset = dynamic_cast<LoadTestAsset*>(first.m_Target.Resolve());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 99);
}

TEST_F(ObjectLoading, MainThreadLoadFromInsideAReadIsRefused)
{
    const std::string path = WriteAssetChain("chain.assets", {1, 2});
    const int first = Manager().GetInstanceIDInFile(path, 1);
    const int second = Manager().GetInstanceIDInFile(path, 2);

    LogCapture log;
    LoadTestAsset::s_LoadsDuringRead = 0;
    LoadTestAsset::s_LoadDuringRead = second;
    LoadTestAsset::s_LoadedDuringRead = reinterpret_cast<Object*>(1);
    LoadTestAsset* asset = dynamic_cast<LoadTestAsset*>(PPtrToObject(first));
    EXPECT_EQ(LoadTestAsset::s_LoadsDuringRead, 1);
    EXPECT_EQ(LoadTestAsset::s_LoadedDuringRead, nullptr);
    EXPECT_EQ(log.Count(kRecursionError), 1);

    // The outer load is not disturbed and the manager is ready for the next one.
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 1);
    EXPECT_EQ(Manager().GetLoadingFileIndex(), -1);
    EXPECT_NE(PPtrToObject(second), nullptr);
    EXPECT_EQ(log.Count(kRecursionError), 1);
}

TEST_F(ObjectLoading, ThreadedListSkipsLoadedAndQueuedObjectsAndStillAdvancesProgress)
{
    const std::string path = WriteAssetChain("list.assets", {1, 2, 3, 4});
    int ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = Manager().GetInstanceIDInFile(path, i + 1);
    // 1 is loaded already; 2 waits in the queue.
    ASSERT_NE(PPtrToObject(ids[0]), nullptr);
    EXPECT_NE(Manager().LoadObjectWithoutIntegration(ids[1]), nullptr);
    LoadingTestLog::Get().Reset();

    float output = -1;
    LoadProgress progress(&output, 0.9f);
    progress.total = 5;
    std::vector<int> reported;
    progress.AddCallback([](Object* object, void* user)
                         { static_cast<std::vector<int>*>(user)->push_back(object->GetInstanceID()); },
                         &reported);
    const int list[5] = {ids[0], 0, ids[1], ids[2], ids[3]};
    Manager().LoadObjectsThreaded(list, 5, progress);

    EXPECT_EQ(reported, (std::vector<int>{ids[2], ids[3]}));
    EXPECT_FLOAT_EQ(progress.current, 5);
    EXPECT_FLOAT_EQ(output, 0.9f);
    // Read, completed, not yet visible.
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_NE(Manager().GetCompletedThreadedObject(ids[i]), nullptr);
        EXPECT_EQ(FindInstanceIDInMap(ids[i]), nullptr);
    }
    EXPECT_EQ(LoadingTestLog::Get().threadedOnMainThread, 2);

    // An object already read integrates without its file.
    Manager().UnloadFile(path, false);
    ASSERT_TRUE(DeleteFileOrDirectory(path.c_str()));
    Object* third = PPtrToObject(ids[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(FindInstanceIDInMap(ids[2]), third);
    EXPECT_EQ(LoadingTestLog::Get().AwakeCount(ids[2]), 1);

    // The time-sliced integration: the caller holds the integration lock, the call releases it.
    ASSERT_TRUE(Manager().TryLockIntegration());
    EXPECT_NE(Manager().IntegrateThreadedObject(ids[3]), nullptr);
    ASSERT_TRUE(Manager().TryLockIntegration());
    EXPECT_EQ(Manager().IntegrateThreadedObject(ids[3]), nullptr);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_NE(FindInstanceIDInMap(ids[1]), nullptr);
}

TEST_F(ObjectLoading, ProgressOfAnEmptyLoadIsComplete)
{
    float output = -1;
    LoadProgress progress(&output, 0.9f);
    progress.Advance();
    EXPECT_FLOAT_EQ(output, 1.0f);
    EXPECT_FLOAT_EQ(progress.current, 0.0f);
}

TEST_F(ObjectLoading, SceneModeUsesAPreallocatedRangeOnlyWhileLoading)
{
    const std::string path = WriteAssetChain("level0", {1, 2, 5});
    // Some persistent IDs handed out before.
    Manager().GetInstanceIDInFile("other", 1);
    const int highest = Manager().GetRemapper().GetHighestInstanceID();

    const SInt64 locals[3] = {1, 2, 5};
    int ids[3] = {};
    LoadProgress progress;
    progress.total = 3;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(path, locals, ids, 3, true, progress), 0);
    const int base = highest + 2;
    EXPECT_EQ(ids[0], base + 2);
    EXPECT_EQ(ids[1], base + 4);
    EXPECT_EQ(ids[2], base + 10);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), base + 10);
    // The range is gone: the IDs no longer map to the file and never enter the remapper.
    SerializedObjectIdentifier location;
    EXPECT_FALSE(Manager().GetFileLocation(ids[0], location));
    EXPECT_EQ(Manager().GetInstanceIDInFile("another", 1), base + 12);

    // The objects wait for the scene's own integration; references inside the scene were
    // resolved to the scene's IDs.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    Manager().ExtractFromActivationQueue(ids, 3, queue);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    queue.RegisterObjectsInInstanceIDMap();
    queue.AwakeSortedByInstanceID();
    LoadTestAsset* first = dynamic_cast<LoadTestAsset*>(FindInstanceIDInMap(ids[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(first->m_Strong.GetInstanceID(), ids[1]);
    EXPECT_EQ(static_cast<LoadTestAsset*>(FindInstanceIDInMap(ids[1]))->m_Strong.GetInstanceID(), ids[2]);

    // A scene reference outside the range is null instead of naming someone else's ID.
    const int levelIndex = Manager().InsertPathName(path, false);
    Manager().GetRemapper().SetPreallocatedRange(levelIndex, 100, 110);
    EXPECT_EQ(Manager().GetRemapper().GetOrCreateInstanceID(SerializedObjectIdentifier(levelIndex, 5)), 110);
    EXPECT_EQ(Manager().GetRemapper().GetOrCreateInstanceID(SerializedObjectIdentifier(levelIndex, 6)), 0);
    EXPECT_EQ(Manager().GetRemapper().GetOrCreateInstanceID(SerializedObjectIdentifier(levelIndex, -3)), 0);
    EXPECT_EQ(Manager().GetRemapper().GetOrCreateInstanceID(
                  SerializedObjectIdentifier(levelIndex, (SInt64(1) << 32) + 2)),
              0);
    Manager().GetRemapper().ClearPreallocatedRange();

    // An empty scene sets and clears its range and reads nothing.
    FixtureFileWriter empty;
    empty.Write(PathOf("level1"));
    LoadProgress none;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(PathOf("level1"), nullptr, nullptr, -1, true, none), 0);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), base + 14);
    EXPECT_FALSE(Manager().GetFileLocation(base + 14, location));
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}

TEST_F(ObjectLoading, SceneWithLocalIdentifiersBeyondTheIDRangeIsRefused)
{
    const std::string path = WriteAssetChain("level0", {1, SInt64(1) << 40});
    LogCapture log;
    LoadProgress progress;
    EXPECT_EQ(Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, true, progress), 1);
    EXPECT_EQ(log.Count("too large to load it as a scene"), 1);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    SerializedObjectIdentifier location;
    EXPECT_FALSE(Manager().GetFileLocation(Manager().GetRemapper().GetHighestInstanceID() + 2, location));
}

TEST_F(ObjectLoading, WholeFileLoadIntegratesEverythingAndSkipsWhatCannotBeProduced)
{
    FixtureFileWriter file;
    LoadTestAsset* asset = NewLive<LoadTestAsset>();
    asset->m_Value = 7;
    file.Add(*asset, 3);
    file.AddUnknown(4);
    file.Write(PathOf("globalgamemanagers.assets"));
    DeleteAll({asset});

    LogCapture log;
    EXPECT_EQ(Manager().LoadFileCompletely(PathOf("globalgamemanagers.assets")), 0);
    EXPECT_EQ(log.Count("Could not produce class with ID 1099."), 1);
    LoadTestAsset* loaded = dynamic_cast<LoadTestAsset*>(
        FindInstanceIDInMap(Manager().GetInstanceIDInFile(PathOf("globalgamemanagers.assets"), 3)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 7);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_EQ(PPtrToObject(Manager().GetInstanceIDInFile(PathOf("globalgamemanagers.assets"), 4)), nullptr);

    EXPECT_EQ(Manager().LoadFileCompletely(PathOf("missing")), 1);
    // Through the object model's interface, as start-up calls it.
    EXPECT_EQ(GetPersistentManagerInterface(), &Manager());
    EXPECT_EQ(GetPersistentManagerInterface()->LoadFileCompletely(PathOf("missing")), 1);
}

TEST_F(ObjectLoading, ReloadFromDiskRestoresStoredData)
{
    const std::string path = WriteAssetChain("reload.assets", {1});
    LoadTestAsset* asset = dynamic_cast<LoadTestAsset*>(PPtrToObject(Manager().GetInstanceIDInFile(path, 1)));
    ASSERT_NE(asset, nullptr);
    asset->m_Value = 1234;
    EXPECT_TRUE(Manager().ReloadFromDisk(*asset));
    EXPECT_EQ(asset->m_Value, 1);
    EXPECT_EQ(LoadingTestLog::Get().AwakeCount(asset->GetInstanceID()), 2);

    LogCapture log;
    LoadTestAsset* runtime = NewLive<LoadTestAsset>();
    runtime->m_Value = 5;
    EXPECT_FALSE(Manager().ReloadFromDisk(*runtime));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1);
    Manager().UnloadFile(path, false);
    ASSERT_TRUE(DeleteFileOrDirectory(path.c_str()));
    EXPECT_FALSE(Manager().ReloadFromDisk(*asset));
    EXPECT_EQ(log.Count("Trying to reload asset but can't find object on disk"), 1);
    EXPECT_EQ(asset->m_Value, 1);
}

TEST_F(ObjectLoading, DestroyedObjectsNeverLoadAgainWhileUnloadedOnesDo)
{
    const std::string path = WriteAssetChain("destroyed.assets", {1, 2});
    const int destroyedID = Manager().GetInstanceIDInFile(path, 1);
    const int unloadedID = Manager().GetInstanceIDInFile(path, 2);
    Object::DeleteObjectNow(PPtrToObject(destroyedID));
    EXPECT_EQ(PPtrToObject(destroyedID), nullptr);
    EXPECT_FALSE(IsObjectAvailable(destroyedID));

    // Unloaded without being destroyed: the same object comes back from its file.
    DeleteObjectByInstanceID(unloadedID);
    EXPECT_EQ(FindInstanceIDInMap(unloadedID), nullptr);
    const int again = Manager().GetInstanceIDInFile(path, 2);
    LoadTestAsset* reloaded = dynamic_cast<LoadTestAsset*>(PPtrToObject(again));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_Value, 2);
}

TEST_F(ObjectLoading, ObjectsWaitingAtShutDownAreDestroyedWithTheManager)
{
    const std::string path = WriteAssetChain("waiting.assets", {1, 2});
    const int list[2] = {Manager().GetInstanceIDInFile(path, 1), Manager().GetInstanceIDInFile(path, 2)};
    LoadProgress progress;
    Manager().LoadObjectsThreaded(list, 2, progress);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 2u);
    // TearDown checks that nothing of them stays alive.
}

using ObjectLoadingDeathTest = ObjectLoading;

TEST_F(ObjectLoadingDeathTest, MainLockUnderTheIntegrationLockIsAsserted)
{
#ifdef NDEBUG
    GTEST_SKIP() << "an optimised build logs the violated lock order without the assertion";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Manager().LockIntegration();
            Manager().Lock();
        },
        "integration lock");
    // Holding the main lock first makes the nested take legal.
    Manager().Lock();
    Manager().LockIntegration();
    Manager().Lock();
    Manager().Unlock();
    Manager().UnlockIntegration();
    Manager().Unlock();
}

TEST(ActivationQueue, EntriesSurviveGrowthAndClearingStartsSmallAgain)
{
    ActivationQueue queue;
    EXPECT_EQ(queue.BucketCount(), 32u);
    for (int id = 2; id <= 400; id += 2)
        queue.Insert(id).loadRequested = id % 4 == 0;
    EXPECT_EQ(queue.Size(), 200u);
    EXPECT_GE(queue.BucketCount(), 512u);
    for (int id = 2; id <= 400; id += 2)
    {
        ThreadedAwakeData* entry = queue.Find(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->instanceID, id);
        EXPECT_EQ(entry->loadRequested, id % 4 == 0);
    }
    for (int id = 2; id <= 396; id += 2)
        queue.Erase(id);
    EXPECT_EQ(queue.Find(2), nullptr);
    // The next insertion shrinks the table of few live entries.
    queue.Insert(-6);
    EXPECT_LT(queue.BucketCount(), 512u);
    EXPECT_NE(queue.Find(398), nullptr);
    EXPECT_NE(queue.Find(-6), nullptr);
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.BucketCount(), 32u);
}
} // namespace
