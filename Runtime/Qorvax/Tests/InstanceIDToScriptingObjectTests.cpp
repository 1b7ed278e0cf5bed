#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Serialize/TransferFlags.h"

using namespace bridge_tests;

namespace
{
// Objects the loading thread asks for that are not registered yet; it checks that the asking
// thread does not hold the object registry's lock, which another thread must be able to take.
class LoadingThreadObjects : public PersistentManagerInterface
{
public:
    LoadingThreadObjects() : m_Previous(GetPersistentManagerInterface())
    {
        SetPersistentManagerInterface(this);
    }
    ~LoadingThreadObjects() override { SetPersistentManagerInterface(m_Previous); }

    Object* GetObjectForLoadingThread(int instanceID) override
    {
        auto probe = std::async(std::launch::async,
                                []
                                {
                                    LockObjectRegistry();
                                    UnlockObjectRegistry();
                                });
        if (probe.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ++lockedWhileLoading;
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = pending.find(instanceID);
        return found != pending.end() ? found->second : nullptr;
    }

    std::map<int, Object*> pending;
    std::atomic<int> lockedWhileLoading{0};

private:
    PersistentManagerInterface* m_Previous;
    std::mutex m_Mutex;
};
} // namespace

TEST(InstanceIDToScriptingObject, NullForZeroAndForNothingOnBothThreads)
{
    EnsureEngineForBridgeTests();
    ReadyManager manager({"TovraEngine.dll"});
    LoadingThreadObjects loader;
    for (uint32_t flags : {0u, uint32_t(kTransferLoadingThread)})
    {
        EXPECT_EQ(InstanceIDToScriptingObject(0, nullptr, flags), nullptr);
        EXPECT_EQ(InstanceIDToScriptingObject(987654, nullptr, flags), nullptr);
    }
    TextAsset* asset = ProduceEngineObject<TextAsset>();
    ScriptingObjectPtr wrapper = InstanceIDToScriptingObject(asset->GetInstanceID(), nullptr, 0);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), asset);
    EXPECT_EQ(InstanceIDToScriptingObject(asset->GetInstanceID(), nullptr, kTransferLoadingThread), wrapper);
    Object::DeleteObjectNow(asset);
}

// The loading thread resolves registered objects and objects still with the loader while the main
// thread resolves the same ones; each object gets one wrapper, and loading happens outside the
// registry's lock.
TEST(InstanceIDToScriptingObjectConcurrency, LoadingThreadLookupsBesideMainThreadLookups)
{
    EnsureEngineForBridgeTests();
    ReadyManager manager({"TovraEngine.dll"});
    LoadingThreadObjects loader;
    const int kCount = 64;
    std::vector<TextAsset*> registered;
    for (int i = 0; i < kCount; ++i)
        registered.push_back(ProduceEngineObject<TextAsset>());
    std::vector<Object*> unregistered;
    for (int i = 0; i < 8; ++i)
    {
        Object* object = Object::Produce(TextAsset::kClassID, 700000 + 2 * i, kMemBaseObject,
                                         kCreateObjectFromNonMainThread);
        unregistered.push_back(object);
        loader.pending[object->GetInstanceID()] = object;
    }

    std::vector<ScriptingObjectPtr> fromLoader(kCount, nullptr);
    std::vector<ScriptingObjectPtr> fromPending(unregistered.size(), nullptr);
    std::thread loading(
        [&]
        {
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingGetRootDomain());
            for (int i = 0; i < kCount; ++i)
                fromLoader[i] = InstanceIDToScriptingObject(registered[i]->GetInstanceID(), nullptr,
                                                            kTransferLoadingThread);
            for (size_t i = 0; i < unregistered.size(); ++i)
                fromPending[i] = InstanceIDToScriptingObject(unregistered[i]->GetInstanceID(), nullptr,
                                                             kTransferLoadingThread);
            ScriptingThreadDetach(thread);
        });
    std::vector<ScriptingObjectPtr> fromMain(kCount, nullptr);
    for (int i = kCount - 1; i >= 0; --i)
        fromMain[i] = InstanceIDToScriptingObject(registered[i]->GetInstanceID(), nullptr, 0);
    loading.join();

    EXPECT_EQ(loader.lockedWhileLoading.load(), 0);
    for (int i = 0; i < kCount; ++i)
    {
        ASSERT_NE(fromLoader[i], nullptr);
        EXPECT_EQ(fromLoader[i], fromMain[i]);
        EXPECT_EQ(registered[i]->GetCachedManagedObject(), fromMain[i]);
    }
    for (size_t i = 0; i < unregistered.size(); ++i)
    {
        ASSERT_NE(fromPending[i], nullptr);
        EXPECT_EQ(ScriptingObjectGetCachedPtr(fromPending[i]), unregistered[i]);
    }
    for (TextAsset* asset : registered)
        Object::DeleteObjectNow(asset);
    for (Object* object : unregistered)
        Object::DeleteObjectNow(object);
}
