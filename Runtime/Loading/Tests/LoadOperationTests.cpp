#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/LoadResourceOperation.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/Tests/PreloadTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
// The lists filled by hand: the identifiers name nothing waiting, so integrating one only takes and
// releases the integration lock, which is what these tests watch.
class ListedLoadOperation : public LoadOperation
{
public:
    void AddObject(int32_t instanceID) { m_ObjectList.Push(instanceID); }
    void AddUpload(int32_t instanceID, int fence) { m_UploadList.Push(UploadEntry{this, fence, instanceID}); }
};

std::atomic<int> gCompletedFence{0};
bool IsFenceDone(void*, int fence)
{
    return fence <= gCompletedFence.load();
}

class LoadOperationFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        InitPathNamePersistentManager();
        gCompletedFence = 0;
        LoadingServices services = {};
        services.isUploadFenceDone = &IsFenceDone;
        SetLoadingServices(&services);
    }
    void TearDown() override
    {
        SetLoadingServices(nullptr);
        CleanupPersistentManager();
    }

    ScriptedClock m_Clock;
    ListedLoadOperation m_Operation;
};

class LoadOperationConcurrency : public LoadOperationFixture
{
};
} // namespace

TEST_F(LoadOperationFixture, EmptyListsAreReadyAtOnce)
{
    EXPECT_TRUE(m_Operation.CanIntegrateMainThread(0));
}

TEST_F(LoadOperationFixture, IntegrationIsTimeSlicedByTheBudget)
{
    for (int i = 0; i < 10; ++i)
        m_Operation.AddObject(1000 + 2 * i);
    // Every clock reading moves 1 ms: a 4 ms budget lets a few entries through per call.
    m_Clock.StepPerReadingMilliseconds(1);
    int calls = 0;
    while (!m_Operation.CanIntegrateMainThread(4))
        ASSERT_LT(++calls, 10);
    EXPECT_GE(calls, 2);
    // With no time at all nothing integrates, but empty lists are still ready.
    m_Operation.AddObject(5000);
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(0));
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(0));
    EXPECT_TRUE(m_Operation.CanIntegrateMainThread(4));
}

TEST_F(LoadOperationFixture, AnUnfinishedUploadHoldsItsObjectUntilTheFenceCompletes)
{
    m_Operation.AddUpload(2000, 1);
    m_Operation.AddUpload(2002, 2);
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(4));
    gCompletedFence = 1;
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(4));
    gCompletedFence = 2;
    EXPECT_TRUE(m_Operation.CanIntegrateMainThread(4));
}

TEST_F(LoadOperationConcurrency, ABusyIntegrationLockEndsTheFrameAndTheNextFrameRetries)
{
    m_Operation.AddObject(3000);
    m_Operation.AddUpload(3002, 0);
    Gate release;
    std::atomic<bool> holding{false};
    std::thread loader([&] {
        GetPersistentManager().LockIntegration();
        holding = true;
        release.Pass();
        GetPersistentManager().UnlockIntegration();
    });
    ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(4));
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(4));
    release.Open();
    loader.join();
    EXPECT_TRUE(m_Operation.CanIntegrateMainThread(4));
}

TEST_F(LoadOperationFixture, TheProcKitSystemHoldsIntegrationWhileItProcesses)
{
    static bool processing;
    processing = true;
    LoadingServices services = {};
    services.procKitIsProcessing = [] { return processing; };
    SetLoadingServices(&services);
    EXPECT_FALSE(m_Operation.CanIntegrateMainThread(4));
    processing = false;
    EXPECT_TRUE(m_Operation.CanIntegrateMainThread(4));
}

namespace
{
// Objects named "upload..." have an upload that completes with fence 1.
bool GetUploadFence(Object* object, void*& record, int& fence)
{
    if (std::strncmp(object->GetName(), "upload", 6) != 0)
        return false;
    record = object;
    fence = 1;
    return true;
}

class LoadOperationFileConcurrency : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        CreateFileSystem();
        char folder[] = "/tmp/LoadOperationXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        InitPathNamePersistentManager();
        gCompletedFence = 0;
        LoadingServices services = {};
        services.getUploadFence = &GetUploadFence;
        services.isUploadFenceDone = &IsFenceDone;
        SetLoadingServices(&services);
    }
    void TearDown() override
    {
        m_Manager.Stop();
        SetLoadingServices(nullptr);
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    // A file of PreloadData objects at local identifiers 1..n with the given names.
    std::string WriteFile(const std::vector<std::string>& names)
    {
        SerializedFileWriter writer(15);
        for (size_t i = 0; i < names.size(); ++i)
        {
            PreloadData* data = static_cast<PreloadData*>(Object::Produce(150, 0, kMemBaseObject, kCreateObjectDefault));
            data->SetName(names[i].c_str());
            writer.AddObjectFromTransfer(SInt64(i + 1), 150, *data, "PreloadData");
            Object::DeleteObjectNow(data);
        }
        const std::string path = m_Folder + "/objects.assets";
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        return path;
    }

    std::string m_Folder;
    PreloadManager m_Manager;
};
} // namespace

TEST_F(LoadOperationFileConcurrency, ReadsOnTheLoadingThreadAndIntegratesObjectsAsTheirUploadsFinish)
{
    const std::string path = WriteFile({"plain", "upload", "other", "upload too"});
    LoadOperation* operation = NewObjectWithLabel<LoadOperation>(kAsyncOperationLabel);
    std::vector<int> ids;
    for (SInt64 local = 1; local <= 4; ++local)
    {
        ids.push_back(GetPersistentManager().GetInstanceIDInFile(path, local));
        operation->GetInstanceIDs().push_back(ids.back());
    }
    m_Manager.AddToQueue(operation);

    // Read and partly integrated; the two with pending uploads wait for their fence.
    ASSERT_TRUE(WaitFor([&] {
        m_Manager.UpdatePreloading();
        return operation->GetState() == PreloadManagerOperation::kPerformed &&
               FindInstanceIDInMap(ids[0]) != nullptr && FindInstanceIDInMap(ids[2]) != nullptr;
    }));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    for (int frame = 0; frame < 3; ++frame)
        m_Manager.UpdatePreloading();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(FindInstanceIDInMap(ids[1]), nullptr);
    EXPECT_EQ(FindInstanceIDInMap(ids[3]), nullptr);

    gCompletedFence = 1;
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    const char* names[] = {"plain", "upload", "other", "upload too"};
    for (int i = 0; i < 4; ++i)
    {
        Object* object = FindInstanceIDInMap(ids[i]);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_STREQ(object->GetName(), names[i]);
    }
    EXPECT_EQ(GetPersistentManager().GetActivationQueueSize(), 0u);
    operation->Release();
    for (int id : ids)
        Object::DeleteObjectNow(FindInstanceIDInMap(id));
}

namespace
{
class LoadResourceOperationFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
        SetGlobalManagerSlot(kResourceManager, m_Resources);
        m_Resources->GetContainer().emplace("ui/icon", PPtr<Object>(10));
        m_Resources->GetContainer().emplace("ui/icon", PPtr<Object>(12));
        m_Resources->GetContainer().emplace("sounds/click", PPtr<Object>(20));
        ResourceManager_Dependency record;
        record.m_Object.SetInstanceID(12);
        record.m_Dependencies = {PPtr<Object>(14), PPtr<Object>(10)};
        m_Resources->GetDependentAssets().push_back(record);
        m_Resources->SortDependentAssets();
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kResourceManager, nullptr);
        Object::DeleteObjectNow(m_Resources);
        StopPreloadManager();
        ReleasePreloadManager();
    }

    static std::vector<int> Listed(LoadOperation& operation)
    {
        return std::vector<int>(operation.GetInstanceIDs().begin(), operation.GetInstanceIDs().end());
    }

    ResourceManager* m_Resources = nullptr;
};
} // namespace

TEST_F(LoadResourceOperationFixture, APathWithoutResourcesIsDoneAtOnceAndNeverQueued)
{
    LoadResourceOperation* operation = CreateLoadResourceOperation("no/such/path");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
}

TEST_F(LoadResourceOperationFixture, ListsThePathsEntriesWithTheirDependenciesOnce)
{
    LoadResourceOperation* operation = CreateLoadResourceOperation("UI/Icon");
    EXPECT_EQ(Listed(*operation), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();

    LoadResourceOperation* everything = CreateLoadResourceOperation("");
    EXPECT_EQ(Listed(*everything), (std::vector<int>{20, 10, 12, 14}));
    everything->Release();
}
