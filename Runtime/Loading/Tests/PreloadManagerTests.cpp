#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Tests/PreloadTestSupport.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
typedef std::vector<std::string> Events;
enum { kDontUnloadUnusedAsset = 32 };

// The events that start with the prefix, in order.
Events Only(const Events& events, const std::string& prefix)
{
    Events kept;
    for (const std::string& event : events)
        if (event.compare(0, prefix.size(), prefix) == 0)
            kept.push_back(event);
    return kept;
}

size_t IndexOf(const Events& events, const std::string& event)
{
    return size_t(std::find(events.begin(), events.end(), event) - events.begin());
}

EventLog* gCallbackLog = nullptr;
void OnCompleted(Object*, void* userData)
{
    gCallbackLog->Add(std::string("callback ") + static_cast<const char*>(userData));
}
void OnCleanup(void* userData)
{
    gCallbackLog->Add(std::string("cleanup ") + static_cast<const char*>(userData));
}

class PreloadManagerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        gCallbackLog = &m_Log;
        m_Target = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        m_Target->SetHideFlags(kDontUnloadUnusedAsset);
    }
    void TearDown() override
    {
        m_Manager.Stop();
        for (ScriptedOperation* operation : m_Operations)
            operation->Release();
        Object::DeleteObjectNow(m_Target);
        gCallbackLog = nullptr;
    }

    // Queued with a completion callback; the test keeps the creator's reference.
    ScriptedOperation* Queue(const char* name, int priority = 0)
    {
        ScriptedOperation* operation = NewScriptedOperation(m_Log, name);
        operation->SetPriority(priority);
        operation->SetCoroutineCallback(&OnCompleted, m_Target, const_cast<char*>(name), &OnCleanup);
        m_Operations.push_back(operation);
        m_Manager.AddToQueue(operation);
        return operation;
    }

    // Frames until the condition holds (bounded in real time).
    bool RunFramesUntil(const std::function<bool()>& condition)
    {
        return WaitFor([&] {
            m_Manager.UpdatePreloading();
            return condition();
        });
    }

    ScriptedClock m_Clock;
    EventLog m_Log;
    PreloadManager m_Manager;
    Object* m_Target = nullptr;
    std::vector<ScriptedOperation*> m_Operations;
};

class PreloadManagerConcurrency : public PreloadManagerFixture
{
};
} // namespace

TEST(PreloadManager, IntegrationBudgetFollowsTheThreadPriority)
{
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(PreloadManager::GetIntegrationBudgetMilliseconds(row[0]), row[1]) << row[0];
    PreloadManager manager;
    EXPECT_EQ(manager.GetThreadPriority(), 1);
}

TEST_F(PreloadManagerFixture, AFrameWithNothingQueuedIntegratesNothingAndStartsNoThread)
{
    m_Manager.UpdatePreloading();
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_TRUE(m_Log.Events().empty());
}

TEST_F(PreloadManagerConcurrency, QueuedOperationsRunByPriorityKeepingQueueOrderAmongEquals)
{
    Queue("first", 0);
    Queue("second", 5);
    Queue("third", 5);
    m_Manager.WaitForAllAsyncOperationsToComplete();
    const Events events = m_Log.Events();
    EXPECT_EQ(Only(events, "perform"), (Events{"perform second", "perform third", "perform first"}));
    // Integrated in the order the thread took them, each followed by its callback and clean-up.
    EXPECT_EQ(Only(events, "integrate"), (Events{"integrate second", "integrate third", "integrate first"}));
    EXPECT_EQ(IndexOf(events, "callback second"), IndexOf(events, "integrate second") + 1);
    EXPECT_EQ(IndexOf(events, "cleanup second"), IndexOf(events, "integrate second") + 2);
    for (ScriptedOperation* operation : m_Operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetReferenceCount(), 1);
    }
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerConcurrency, HeldSceneActivationHoldsTheQueueBehindItUntilAllowed)
{
    ScriptedOperation* held = Queue("held");
    held->allowActivation = false;
    held->SetProgress(0.9f);
    ScriptedOperation* behind = Queue("behind");
    ASSERT_TRUE(RunFramesUntil([&] { return behind->GetState() == PreloadManagerOperation::kPerformed; }));
    for (int frame = 0; frame < 3; ++frame)
        m_Manager.UpdatePreloading();
    EXPECT_EQ(held->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_EQ(behind->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FLOAT_EQ(held->GetProgress(), 0.9f);

    held->SetAllowSceneActivation(true);
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(behind->IsDone());
    const Events events = m_Log.Events();
    const Events tail(events.end() - 6, events.end());
    EXPECT_EQ(tail, (Events{"integrate held", "callback held", "cleanup held", "integrate behind", "callback behind",
                            "cleanup behind"}));
}

TEST_F(PreloadManagerConcurrency, SynchronousDrainIntegratesOperationsThatMayNotActivate)
{
    ScriptedOperation* held = Queue("held");
    held->allowActivation = false;
    m_Manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(m_Manager.GetThreadPriority(), 1);
}

TEST_F(PreloadManagerConcurrency, AnOperationThatMustCompleteNowDrainsTheQueueInOneFrame)
{
    ScriptedOperation* held = Queue("held");
    held->allowActivation = false;
    ScriptedOperation* urgent = Queue("urgent");
    urgent->mustCompleteNow = true;
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(urgent->IsDone());
}

TEST_F(PreloadManagerConcurrency, TheFrameBudgetBoundsHowManyOperationsIntegrate)
{
    ScriptedOperation* operations[3] = {Queue("a"), Queue("b"), Queue("c")};
    // Hold integration until all three have been performed.
    for (ScriptedOperation* operation : operations)
        operation->canIntegrate = false;
    ASSERT_TRUE(RunFramesUntil([&] { return operations[2]->GetState() == PreloadManagerOperation::kPerformed; }));
    for (ScriptedOperation* operation : operations)
        operation->canIntegrate = true;
    // Every clock reading costs 3 ms of the 4 ms budget: two integrations fit, the third waits.
    m_Clock.StepPerReadingMilliseconds(3);
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operations[0]->IsDone());
    EXPECT_TRUE(operations[1]->IsDone());
    EXPECT_FALSE(operations[2]->IsDone());
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operations[2]->IsDone());
}

TEST_F(PreloadManagerConcurrency, StopIntegratesWhatWasPerformedAndCancelsTheRestWithoutCallbacks)
{
    Gate gate;
    ScriptedOperation* running = Queue("running");
    running->gate = &gate;
    running->allowActivation = false;
    ScriptedOperation* waiting = Queue("waiting");
    ScriptedOperation* last = Queue("last");
    m_Manager.UpdatePreloading();
    gate.WaitUntilReached();

    // The thread is inside "running" when the quit request arrives; it finishes that one only.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    m_Manager.Stop();
    opener.join();

    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_TRUE(running->IsDone());
    for (ScriptedOperation* cancelled : {waiting, last})
    {
        EXPECT_FALSE(cancelled->IsDone());
        EXPECT_EQ(cancelled->GetState(), PreloadManagerOperation::kQueued);
        EXPECT_EQ(cancelled->GetReferenceCount(), 1);
    }
    EXPECT_EQ(m_Log.Events(), (Events{"perform running", "integrate running", "callback running", "cleanup running",
                                      "cleanup waiting", "cleanup last"}));
}

TEST_F(PreloadManagerConcurrency, AStoppedManagerStartsAgainForNewWork)
{
    ScriptedOperation* before = Queue("before");
    m_Manager.WaitForAllAsyncOperationsToComplete();
    m_Manager.Stop();
    ScriptedOperation* after = Queue("after");
    ASSERT_TRUE(RunFramesUntil([&] { return after->IsDone(); }));
    EXPECT_TRUE(before->IsDone());
}

TEST_F(PreloadManagerConcurrency, AnUnloadQueuedBeforeALoadHoldsTheLoadUntilItHasIntegrated)
{
    LogCapture console;
    // "starter" keeps the head of the integration queue, so the unload cannot integrate early.
    ScriptedOperation* starter = Queue("starter");
    starter->canIntegrate = false;
    UnloadUnusedAssetsOperation* unload = NewObjectWithLabel<UnloadUnusedAssetsOperation>(kAsyncOperationLabel, 0);
    m_Manager.AddToQueue(unload);
    ScriptedOperation* load = Queue("load");
    m_Manager.UpdatePreloading();
    ASSERT_TRUE(WaitFor([&] { return unload->GetState() == PreloadManagerOperation::kPerformed; }));
    // The loading thread is parked until the main thread integrates the unload.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(load->GetState(), PreloadManagerOperation::kQueued);

    starter->canIntegrate = true;
    ASSERT_TRUE(RunFramesUntil([&] { return load->IsDone(); }));
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FLOAT_EQ(unload->GetProgress(), 1.0f);
    const Events events = m_Log.Events();
    EXPECT_EQ(console.Count("unused Assets to reduce memory usage"), 1);
    EXPECT_EQ(Only(events, "perform"), (Events{"perform starter", "perform load"}));
    unload->Release();
}

TEST_F(PreloadManagerConcurrency, TheDrainGivesUpOnAnOperationThatNeverBecomesReady)
{
    LogCapture log;
    ScriptedOperation* stuck = Queue("stuck");
    stuck->canIntegrate = false;
    ScriptedOperation* behind = Queue("behind");
    m_Manager.SetDrainTimeOutMilliseconds(5000);
    // Each reading of the clock moves it 1 s: the drain notices within a few rounds.
    m_Clock.StepPerReadingMilliseconds(1000);
    m_Manager.WaitForAllAsyncOperationsToComplete();

    EXPECT_EQ(log.Count("did not become ready to integrate within 5000 ms"), 1);
    EXPECT_TRUE(stuck->IsDone());
    EXPECT_TRUE(behind->IsDone());
    const Events events = m_Log.Events();
    // The abandoned operation never integrates but its waiter resumes.
    EXPECT_EQ(std::count(events.begin(), events.end(), "integrate stuck"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "callback stuck"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "integrate behind"), 1);
}

TEST_F(PreloadManagerConcurrency, StopGivesUpOnAnUnreadyOperationToo)
{
    LogCapture log;
    ScriptedOperation* stuck = Queue("stuck");
    stuck->canIntegrate = false;
    stuck->allowParallel = false;
    ASSERT_TRUE(RunFramesUntil([&] { return stuck->GetState() == PreloadManagerOperation::kPerformed; }));
    m_Manager.SetDrainTimeOutMilliseconds(2000);
    m_Clock.StepPerReadingMilliseconds(1000);
    m_Manager.Stop();
    EXPECT_EQ(log.Count("did not become ready to integrate"), 1);
    EXPECT_TRUE(stuck->IsDone());
    EXPECT_FALSE(m_Manager.IsThreadRunning());
}

TEST(PreloadManagerGlobal, UnloadOperationsAreQueuedOnTheProcessWideManager)
{
    UnloadUnusedAssetsOperation* unload = CreateUnloadUnusedAssetsOperation(1);
    EXPECT_EQ(unload->GetMode(), 1);
    EXPECT_EQ(unload->GetReferenceCount(), 2);
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(unload->GetReferenceCount(), 1);
    unload->Release();
    StopPreloadManager();
    ReleasePreloadManager();
    EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
}
