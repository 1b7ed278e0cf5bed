#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
class ObjectLoadingConcurrency : public LoadingFixture
{
};

// The loading thread reads a list of game objects (whose components it produces and reads as
// it resolves their lists) and assets, holding the main lock throughout, while the main thread
// integrates whatever is completed, one object at a time, only ever trying the integration lock.
TEST_F(ObjectLoadingConcurrency, ThreadedLoadWhileTheMainThreadIntegrates)
{
    const int kGameObjects = 40, kComponentsEach = 3, kAssets = 100;
    FixtureFileWriter file;
    std::vector<Object*> written;
    SInt64 pathID = 1;
    std::vector<SInt64> listed, all;
    for (int g = 0; g < kGameObjects; ++g)
    {
        GameObject* go = NewLive<GameObject>();
        listed.push_back(pathID);
        all.push_back(pathID);
        file.Add(*go, pathID++);
        for (int c = 0; c < kComponentsEach; ++c)
        {
            LoadTestComponent* component = NewLive<LoadTestComponent>();
            component->m_Value = int(pathID);
            go->AddComponentNoAwake(component);
            all.push_back(pathID);
            file.Add(*component, pathID++);
            written.push_back(component);
        }
        written.push_back(go);
    }
    for (int a = 0; a < kAssets; ++a)
    {
        LoadTestAsset* asset = NewLive<LoadTestAsset>();
        asset->m_Value = int(pathID);
        listed.push_back(pathID);
        all.push_back(pathID);
        file.Add(*asset, pathID++);
        written.push_back(asset);
    }
    const std::string path = PathOf("threaded.assets");
    file.Write(path);
    DeleteAll(written);

    std::vector<int> listIDs, allIDs;
    for (SInt64 id : listed)
        listIDs.push_back(Manager().GetInstanceIDInFile(path, id));
    for (SInt64 id : all)
        allIDs.push_back(Manager().GetInstanceIDInFile(path, id));
    for (int g = 0; g < kGameObjects; ++g)
        TrackGameObject(listIDs[size_t(g)]);

    std::atomic<bool> done{false};
    std::atomic<int> reported{0};
    float output = 0;
    LoadProgress progress(&output, 0.9f);
    progress.total = float(listIDs.size());
    progress.AddCallback([](Object*, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &reported);
    std::thread loader(
        [&]
        {
            GetAllocatorRegistry().ThreadInitialize(0);
            Manager().LoadObjectsThreaded(listIDs.data(), int(listIDs.size()), progress);
            GetAllocatorRegistry().ThreadCleanup();
            done = true;
        });

    std::vector<bool> integrated(allIDs.size(), false);
    size_t integratedCount = 0;
    while (!done || integratedCount < allIDs.size())
    {
        for (size_t i = 0; i < allIDs.size(); ++i)
        {
            if (integrated[i]) continue;
            Object* object = nullptr;
            if (i % 7 == 0)
            {
                // A main-thread request for an object already read integrates it at once.
                if (Manager().GetCompletedThreadedObject(allIDs[i]) != nullptr)
                    object = PPtrToObject(allIDs[i]);
            }
            else if (Manager().TryLockIntegration())
                object = Manager().IntegrateThreadedObject(allIDs[i]);
            if (object != nullptr)
            {
                integrated[i] = true;
                ++integratedCount;
            }
        }
        if (done && integratedCount < allIDs.size())
        {
            // Whatever the loop missed (objects integrated by a main-thread load) is visible now.
            for (size_t i = 0; i < allIDs.size(); ++i)
                if (!integrated[i] && FindInstanceIDInMap(allIDs[i]) != nullptr)
                {
                    integrated[i] = true;
                    ++integratedCount;
                }
            if (integratedCount < allIDs.size() && Manager().GetActivationQueueSize() == 0) break;
        }
    }
    loader.join();

    EXPECT_EQ(integratedCount, allIDs.size());
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_EQ(reported.load(), int(listIDs.size()));
    EXPECT_FLOAT_EQ(output, 0.9f);
    LoadingTestLog& log = LoadingTestLog::Get();
    EXPECT_EQ(log.threadedElsewhere, kGameObjects * kComponentsEach + kAssets);
    EXPECT_EQ(log.threadedOnMainThread, 0);
    EXPECT_EQ(log.awakeOffMainThread, 0);
    for (size_t i = 0; i < allIDs.size(); ++i)
    {
        Object* object = FindInstanceIDInMap(allIDs[i]);
        ASSERT_NE(object, nullptr);
        if (object->GetClassID() != GameObject::kClassID)
        {
            EXPECT_EQ(log.AwakeCount(allIDs[i]), 1);
        }
    }
    for (int g = 0; g < kGameObjects; ++g)
    {
        GameObject* go = static_cast<GameObject*>(FindInstanceIDInMap(listIDs[size_t(g)]));
        // Stored without a Transform: the repair after loading adds one.
        ASSERT_EQ(go->GetComponentCount(), kComponentsEach + 1);
        EXPECT_NE(go->QueryTransform(), nullptr);
        for (int c = 0; c < kComponentsEach + 1; ++c)
            EXPECT_EQ(go->GetComponentAtIndex(c).GetGameObjectPtr(), go);
    }
}
} // namespace
