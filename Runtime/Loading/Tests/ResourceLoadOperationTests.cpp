#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadResourceOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/ResourcesLoad.h"
#include "Runtime/Loading/Tests/PreloadTestSupport.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
// A resource table over a file of named PreloadData objects (local identifiers 1..4):
// "things/a" lists object 1, which needs 3; "things/b" lists 2.
class ResourceLoadConcurrency : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        CreateFileSystem();
        char folder[] = "/tmp/ResourceLoadXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        InitPathNamePersistentManager();

        SerializedFileWriter writer(15);
        const char* names[] = {"a", "b", "needed by a", "unlisted"};
        for (int i = 0; i < 4; ++i)
        {
            PreloadData* data =
                static_cast<PreloadData*>(Object::Produce(150, 0, kMemBaseObject, kCreateObjectDefault));
            data->SetName(names[i]);
            writer.AddObjectFromTransfer(SInt64(i + 1), 150, *data, "PreloadData");
            Object::DeleteObjectNow(data);
        }
        const std::string path = m_Folder + "/resources.assets";
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        for (SInt64 local = 1; local <= 4; ++local)
            m_IDs.push_back(GetPersistentManager().GetInstanceIDInFile(path, local));

        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
        m_Resources->GetContainer().emplace("things/a", PPtr<Object>(m_IDs[0]));
        m_Resources->GetContainer().emplace("things/b", PPtr<Object>(m_IDs[1]));
        m_Resources->GetDependentAssets().push_back({PPtr<Object>(m_IDs[0]), {PPtr<Object>(m_IDs[2])}});
        m_Resources->SortDependentAssets();
        SetGlobalManagerSlot(kResourceManager, m_Resources);
    }
    void TearDown() override
    {
        StopPreloadManager();
        ReleasePreloadManager();
        SetGlobalManagerSlot(kResourceManager, nullptr);
        Object::DeleteObjectNow(m_Resources);
        for (int id : m_IDs)
            if (Object* object = FindInstanceIDInMap(id)) Object::DeleteObjectNow(object);
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    std::string m_Folder;
    std::vector<int> m_IDs;
    ResourceManager* m_Resources = nullptr;
};
} // namespace

TEST_F(ResourceLoadConcurrency, LoadsThePathsResourcesWithTheirDependenciesOnTheLoadingThread)
{
    LoadResourceOperation* operation = ResourcesLoadAsync("Things\\A");
    EXPECT_EQ(std::vector<int>(operation->GetInstanceIDs().begin(), operation->GetInstanceIDs().end()),
              (std::vector<int>{m_IDs[0], m_IDs[2]}));
    ASSERT_TRUE(WaitFor(
        [&]
        {
            GetPreloadManager().UpdatePreloading();
            return operation->IsDone();
        }));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    ASSERT_NE(FindInstanceIDInMap(m_IDs[0]), nullptr);
    EXPECT_STREQ(FindInstanceIDInMap(m_IDs[0])->GetName(), "a");
    EXPECT_NE(FindInstanceIDInMap(m_IDs[2]), nullptr);
    EXPECT_EQ(FindInstanceIDInMap(m_IDs[1]), nullptr); // another path's resource stays on disk
    operation->Release();
}

TEST_F(ResourceLoadConcurrency, AnEmptyPathLoadsTheWholeTableAndAnUnknownPathNothing)
{
    LoadResourceOperation* nothing = CreateLoadResourceOperation("things/c");
    EXPECT_TRUE(nothing->IsDone()); // done at once, never queued
    EXPECT_FLOAT_EQ(nothing->GetProgress(), 1.0f);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    nothing->Release();

    LoadResourceOperation* everything = CreateLoadResourceOperation("");
    EXPECT_EQ(std::vector<int>(everything->GetInstanceIDs().begin(), everything->GetInstanceIDs().end()),
              (std::vector<int>{m_IDs[0], m_IDs[2], m_IDs[1]}));
    ASSERT_TRUE(WaitFor(
        [&]
        {
            GetPreloadManager().UpdatePreloading();
            return everything->IsDone();
        }));
    EXPECT_NE(FindInstanceIDInMap(m_IDs[1]), nullptr);
    EXPECT_EQ(FindInstanceIDInMap(m_IDs[3]), nullptr);
    everything->Release();
}
