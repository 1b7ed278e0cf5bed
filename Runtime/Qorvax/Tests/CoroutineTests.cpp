#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Settings/TimeManager.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;
using Calls = std::vector<std::string>;

namespace
{
int CountMessages(const LogRecorder& log, const std::string& text)
{
    int count = 0;
    for (const LogRecorder::Entry& entry : log.entries)
        if (entry.message.find(text) != std::string::npos) ++count;
    return count;
}

// An operation the test completes by hand.
class ManualOperation : public AsyncOperation
{
public:
    bool done = false;
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
};
} // namespace

// Steps are started from the first Update; each frame of the player loop ends with "|".
TEST_F(CoroutineWorld, YieldsResumeInTheirPassOfThePlayerLoop)
{
    struct Case
    {
        const char* name;
        std::initializer_list<RoutineYield> steps;
        int frames;
        Calls expected;
    };
    const Case cases[] = {
        {"null: next frame after the updates", {kYieldNull}, 2, {"Update", "a0", "|", "Update", "a1", "|"}},
        {"WaitForSeconds(0): next frame", {kYieldSecondsZero}, 2, {"Update", "a0", "|", "Update", "a1", "|"}},
        {"WaitForSeconds(0.5): the first frame 0.5 s on",
         {kYieldSecondsHalf},
         4,
         {"Update", "a0", "|", "Update", "|", "Update", "|", "Update", "a1", "|"}},
        {"WaitForFixedUpdate: after the next fixed step, before the updates",
         {kYieldFixedUpdate},
         2,
         {"Update", "a0", "|", "a1", "Update", "|"}},
        {"WaitForEndOfFrame: the same frame", {kYieldEndOfFrame}, 1, {"Update", "a0", "a1", "|"}},
        {"a nested enumerator that ends at once: next frame",
         {kYieldNestedEmpty},
         2,
         {"Update", "a0", "b0", "|", "Update", "a1", "|"}},
        {"any other value: next frame", {kYieldNumber}, 2, {"Update", "a0", "|", "Update", "a1", "|"}},
        {"a chain of waits", {kYieldNull, kYieldEndOfFrame, kYieldNull}, 3,
         {"Update", "a0", "|", "Update", "a1", "a2", "|", "Update", "a3", "|"}},
        {"an exception ends the coroutine", {kYieldThrow, kYieldNull}, 2, {"Update", "a0", "|", "Update", "|"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = GetLiveCoroutineCount();
        QorvaxBehaviour& host = NewHost();
        ScriptedRoutine* routine = ScriptedRoutine::Make('a', c.steps);
        std::vector<ScriptingObjectPtr> started;
        ScriptHooks()["Update"] = [&](qorvax::Object*) {
            if (!started.empty()) return;
            started.push_back(host.StartCoroutine_Auto(Managed(routine)));
        };
        TakeCalls();
        for (int i = 0; i < c.frames; ++i) Frame();
        EXPECT_EQ(c.expected, TakeCalls());
        DestroyHost(host);
        ReleaseManagedCoroutines(started);
        EXPECT_EQ(before, GetLiveCoroutineCount());
    }
}

TEST_F(CoroutineWorld, StartingRefusalsAndImmediateEnds)
{
    QorvaxBehaviour& host = NewHost();
    const int before = GetLiveCoroutineCount();
    {
        SCOPED_TRACE("no yield at all: no Coroutine, and the record is freed at once");
        EXPECT_EQ(nullptr, host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {}))));
        EXPECT_EQ(Calls({"a0"}), TakeCalls());
        EXPECT_EQ(before, GetLiveCoroutineCount());
    }
    {
        SCOPED_TRACE("not an enumerator");
        LogRecorder log;
        EXPECT_EQ(nullptr, host.StartCoroutine_Auto(Managed(qorvax::New<NotARoutine>())));
        EXPECT_EQ(1, CountMessages(log, "Coroutine couldn't be started!"));
    }
    {
        SCOPED_TRACE("an unknown method name");
        LogRecorder log;
        EXPECT_EQ(nullptr, host.StartCoroutine("Missing", nullptr));
        EXPECT_EQ(1, CountMessages(log, "Coroutine 'Missing' couldn't be started!"));
    }
    {
        SCOPED_TRACE("an inactive game object");
        LogRecorder log;
        host.GetGameObjectPtr()->Deactivate(0);
        host.GetGameObjectPtr()->SetActive(false);
        EXPECT_EQ(nullptr, host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {kYieldNull}))));
        EXPECT_EQ(nullptr, host.StartCoroutine("Slow", nullptr));
        EXPECT_EQ(1, CountMessages(log, "Coroutine couldn't be started because the the game object 'Host' is inactive!"));
        EXPECT_EQ(1, CountMessages(log, "Coroutine 'Slow' couldn't be started because the the game object 'Host' is "
                                        "inactive!"));
        EXPECT_TRUE(TakeCalls().empty());
    }
}

TEST_F(CoroutineWorld, YieldingAnotherCoroutine)
{
    struct Case
    {
        const char* name;
        int innerSteps;      // null yields of the inner coroutine 'x'
        int framesBefore;    // frames run between starting x and starting a
        bool secondWaiter;   // a third coroutine 'c' also yields x
        Calls expected;
    };
    const Case cases[] = {
        // Started outside the loop, x resumes in the first frame.
        {"finished: continues at once", 1, 2, false, {"x0", "x1", "|", "|", "a0", "a1"}},
        {"running: continues right after the last step", 2, 0, false, {"x0", "a0", "x1", "|", "x2", "a1", "|", "|"}},
        {"already awaited: the second waiter ends", 2, 0, true,
         {"x0", "a0", "c0", "x1", "|", "x2", "a1", "|", "|"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        QorvaxBehaviour& host = NewHost();
        ScriptedRoutine* inner = ScriptedRoutine::Make('x', {});
        for (int i = 0; i < c.innerSteps; ++i) inner->codes[inner->count++] = kYieldNull;
        ScriptingGCHandle keep = ScriptingGCHandleNew(host.StartCoroutine_Auto(Managed(inner)));
        ASSERT_NE(nullptr, ScriptingGCHandleGetTarget(keep));
        for (int i = 0; i < c.framesBefore; ++i) Frame(false);
        SharedYieldValue() = Kit(ScriptingGCHandleGetTarget(keep));
        host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {kYieldShared})));
        if (c.secondWaiter) host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('c', {kYieldShared})));
        for (int i = 0; i < 3 && c.framesBefore == 0; ++i) Frame(false);
        EXPECT_EQ(c.expected, TakeCalls());
        EXPECT_EQ(c.secondWaiter ? 1 : 0,
                  CountMessages(log, "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                     "coroutine can wait for another coroutine!"));
        SharedYieldValue() = nullptr;
        ScriptingGCHandleFree(keep);
        DestroyHost(host);
    }
}

TEST_F(CoroutineWorld, AnOperationYieldedTwiceResumesTheSecondNextFrame)
{
    LogRecorder log;
    QorvaxBehaviour& host = NewHost();
    ManualOperation* operation = NewObjectWithLabel<ManualOperation>(kAsyncOperationLabel);
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation);
    ScriptingObjectSetNativeRecord(managed, operation);
    ScriptingGCHandle keep = ScriptingGCHandleNew(managed);
    SharedYieldValue() = Kit(managed);

    host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {kYieldShared})));
    host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('c', {kYieldShared})));
    EXPECT_EQ(1, CountMessages(log, "This asynchronous operation is already being yielded from another coroutine. An "
                                    "asynchronous operation can only be yielded once."));
    EXPECT_EQ(2, operation->GetReferenceCount());
    Frame(false);
    Frame(false);
    EXPECT_EQ(Calls({"a0", "c0", "c1", "|", "|"}), TakeCalls());

    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ(Calls({"a1"}), TakeCalls());
    EXPECT_EQ(1, operation->GetReferenceCount());

    {
        SCOPED_TRACE("a done operation resumes next frame");
        host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('d', {kYieldShared})));
        Frame(false);
        EXPECT_EQ(Calls({"d0", "d1", "|"}), TakeCalls());
    }
    {
        SCOPED_TRACE("stopping a coroutine that waits on an operation drops its wait");
        operation->done = false;
        const int before = GetLiveCoroutineCount();
        std::vector<ScriptingObjectPtr> waiting = {
            host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('e', {kYieldShared})))};
        EXPECT_TRUE(operation->HasCoroutineCallback());
        host.StopAllCoroutines();
        ReleaseManagedCoroutines(waiting);
        EXPECT_FALSE(operation->HasCoroutineCallback());
        EXPECT_EQ(1, operation->GetReferenceCount());
        EXPECT_EQ(before, GetLiveCoroutineCount());
        TakeCalls();
    }
    SharedYieldValue() = nullptr;
    ScriptingObjectSetNativeRecord(managed, nullptr);
    ScriptingGCHandleFree(keep);
    operation->Release();
    DestroyHost(host);
}

TEST_F(CoroutineWorld, StopVariants)
{
    struct Case
    {
        const char* name;
        std::function<void(QorvaxBehaviour&, std::vector<ScriptingObjectPtr>&)> stop;
        Calls expected;
    };
    // Three coroutines: "Slow" twice (by name) and one from an enumerator 'a' with three null yields.
    const Case cases[] = {
        {"by name: the oldest stops, every continuation of the name is cancelled",
         [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>&) { b.StopCoroutineByName("Slow"); },
         {"a1", "|", "a2", "|", "a3", "|"}},
        {"by a name no coroutine uses: nothing",
         [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>&) { b.StopCoroutineByName("Quick"); },
         {"s1", "s1", "a1", "|", "s2", "s2", "a2", "|", "s3", "s3", "a3", "|"}},
        {"by enumerator",
         [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>& started) { b.StopCoroutineByEnumerator(started[2]); },
         {"s1", "s1", "|", "s2", "s2", "|", "s3", "s3", "|"}},
        {"by Coroutine",
         [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>& started) {
             b.StopCoroutine(static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(started[1])));
         },
         {"s1", "a1", "|", "s2", "a2", "|", "s3", "a3", "|"}},
        {"all", [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>&) { b.StopAllCoroutines(); }, {"|", "|", "|"}},
        {"deactivating the game object stops all",
         [](QorvaxBehaviour& b, std::vector<ScriptingObjectPtr>&) {
             b.GetGameObjectPtr()->SetActive(false);
             b.GetGameObjectPtr()->SetActive(true);
         },
         {"|", "|", "|"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = GetLiveCoroutineCount();
        QorvaxBehaviour& host = NewHost();
        ScriptedRoutine* routine = ScriptedRoutine::Make('a', {kYieldNull, kYieldNull, kYieldNull});
        std::vector<ScriptingObjectPtr> started = {host.StartCoroutine("Slow", nullptr),
                                                   host.StartCoroutine("Slow", nullptr),
                                                   Managed(routine)};
        ScriptingObjectPtr third = host.StartCoroutine_Auto(started[2]);
        std::vector<ScriptingGCHandle> keep;
        for (ScriptingObjectPtr object : {started[0], started[1], third}) keep.push_back(ScriptingGCHandleNew(object));
        started.push_back(third);
        TakeCalls();
        c.stop(host, started);
        for (int i = 0; i < 3; ++i) Frame(false);
        EXPECT_EQ(c.expected, TakeCalls());
        DestroyHost(host);
        for (ScriptingGCHandle handle : keep) ScriptingGCHandleFree(handle);
        std::vector<ScriptingObjectPtr> coroutines = {started[0], started[1], started[3]};
        ReleaseManagedCoroutines(coroutines);
        EXPECT_EQ(before, GetLiveCoroutineCount());
    }
}

// The step that stops its own coroutine holds the last references to it: nothing it yields is
// waited on, and the record goes once the step is over.
TEST_F(CoroutineWorld, ACoroutineStoppedByItsOwnStepNeverResumes)
{
    for (RoutineYield stop : {kStopAllThenYieldNull, kStopAllThenYieldSeconds})
    {
        SCOPED_TRACE(stop);
        const int before = GetLiveCoroutineCount();
        QorvaxBehaviour& host = NewHost();
        StoppingHost() = &host;
        // Stopped in its first step, which runs as it starts: no Coroutine comes back.
        EXPECT_EQ(host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {stop, kYieldNull}))), nullptr);
        // Stopped in a step the delayed-call manager resumes.
        std::vector<ScriptingObjectPtr> started = {
            host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('b', {kYieldNull, stop, kYieldNull})))};
        ScriptingGCHandle keep = ScriptingGCHandleNew(started[0]);
        for (int i = 0; i < 3; ++i) Frame(false);
        EXPECT_EQ(Calls({"a0", "b0", "b1", "|", "|", "|"}), TakeCalls());
        EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), 0u);
        StoppingHost() = nullptr;
        DestroyHost(host);
        ScriptingGCHandleFree(keep);
        ReleaseManagedCoroutines(started);
        EXPECT_EQ(before, GetLiveCoroutineCount());
    }
}

TEST_F(CoroutineWorld, StoppingAWaiterLeavesTheInnerCoroutineRunning)
{
    QorvaxBehaviour& host = NewHost();
    ScriptingObjectPtr inner = host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('x', {kYieldNull, kYieldNull})));
    ScriptingGCHandle keepInner = ScriptingGCHandleNew(inner);
    SharedYieldValue() = Kit(inner);
    ScriptingObjectPtr outer = host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {kYieldShared})));
    ScriptingGCHandle keepOuter = ScriptingGCHandleNew(outer);
    host.StopCoroutine(static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(outer)));
    for (int i = 0; i < 3; ++i) Frame(false);
    EXPECT_EQ(Calls({"x0", "a0", "x1", "|", "x2", "|", "|"}), TakeCalls());
    SharedYieldValue() = nullptr;
    std::vector<ScriptingObjectPtr> managed = {inner, outer};
    ScriptingGCHandleFree(keepInner);
    ScriptingGCHandleFree(keepOuter);
    ReleaseManagedCoroutines(managed);
    DestroyHost(host);
}

TEST_F(CoroutineWorld, CallMethodOrStartCoroutineConvertsTheValue)
{
    struct Case
    {
        const char* method;
        std::function<ScriptingObjectPtr()> value;
        Calls expected;
        const char* error; // part of the logged error, or null
    };
    auto box = [](auto v) { return [v] { return Managed(qorvax::BoxValue(v)); }; };
    const Case cases[] = {
        {"TakeFloat", box(int32_t(3)), {"TakeFloat 3.000000"}, nullptr},
        {"TakeFloat", box(2.25), {"TakeFloat 2.250000"}, nullptr},
        {"TakeFloat", box(1.5f), {"TakeFloat 1.500000"}, nullptr},
        {"TakeDouble", box(1.5f), {"TakeDouble 1.500000"}, nullptr},
        {"TakeDouble", box(int32_t(-4)), {"TakeDouble -4.000000"}, nullptr},
        {"TakeInt", box(2.9), {"TakeInt 2"}, nullptr},
        {"TakeInt", box(-2.9f), {"TakeInt -2"}, nullptr},
        {"TakeLong", box(int64_t(1) << 40), {"TakeLong 1099511627776"}, nullptr},
        {"TakeString", [] { return ScriptingStringNew("hi"); }, {"TakeString hi"}, nullptr},
        {"TakeObject", box(int32_t(1)), {"TakeObject set"}, nullptr},
        // No direct conversion: reflection is asked and refuses the string.
        {"TakeFloat", [] { return ScriptingStringNew("1.5"); }, {},
         "cannot be converted to type 'System.Single'"},
        {"TakeInt", [] { return ScriptingObjectPtr(nullptr); }, {},
         "Calling function TakeInt with no parameters but the function requires 1."},
        {"TakeTwo", box(int32_t(1)), {}, "Calling function TakeTwo with 1 parameter but the function requires 2."},
        {"Fail", [] { return ScriptingObjectPtr(nullptr); }, {}, "Fail was called"},
    };
    QorvaxBehaviour& host = NewHost();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        LogRecorder log;
        EXPECT_EQ(nullptr, host.StartCoroutine(c.method, c.value()));
        EXPECT_EQ(c.expected, TakeCalls());
        if (c.error != nullptr)
        {
            EXPECT_EQ(1, CountMessages(log, c.error));
        }
    }
    {
        SCOPED_TRACE("a method returning an enumerator runs as a coroutine");
        ScriptingObjectPtr coroutine = host.StartCoroutine("Routine", Managed(qorvax::BoxValue(int32_t(2))));
        EXPECT_NE(nullptr, coroutine);
        Frame(false);
        Frame(false);
        EXPECT_EQ(Calls({"Routine 2", "r0", "r1", "|", "r2", "|"}), TakeCalls());
        std::vector<ScriptingObjectPtr> managed = {coroutine};
        ReleaseManagedCoroutines(managed);
    }
    DestroyHost(host);
}

TEST_F(CoroutineWorld, RunningEnumeratorsAreManagedRootsOfTheirBehaviour)
{
    QorvaxBehaviour& host = NewHost();
    ScriptedRoutine* routine = ScriptedRoutine::Make('a', {kYieldNull});
    std::vector<ScriptingObjectPtr> started = {host.StartCoroutine_Auto(Managed(routine))};
    dynamic_array<ScriptingObjectPtr> roots(kMemTempAlloc);
    GetScriptComponentInterface()->CollectManagedRoots(host, roots);
    EXPECT_EQ((std::vector<ScriptingObjectPtr>{host.GetInstance(), Managed(routine)}),
              std::vector<ScriptingObjectPtr>(roots.begin(), roots.end()));
    Frame(false);
    roots.clear();
    GetScriptComponentInterface()->CollectManagedRoots(host, roots);
    EXPECT_EQ(1u, roots.size());
    ReleaseManagedCoroutines(started);
    DestroyHost(host);
}

// Deactivating a game object cancels the queued continuations of its behaviour's coroutines in
// every kind of wait, and no other: another object's coroutines, queued between them, resume as if
// the first object had never run any.
TEST_F(CoroutineWorld, DeactivatingStopsExactlyItsOwnCoroutinesInEveryWait)
{
    // Each routine takes one kind of wait first, then yields null twice; a nested one records the
    // letter after its parent's.
    const RoutineYield waits[] = {kYieldNull,        kYieldSecondsHalf, kYieldEndOfFrame,
                                  kYieldFixedUpdate, kYieldNestedNull,  kYieldSecondsZero};
    auto start = [&](QorvaxBehaviour& host, char firstTag, std::vector<ScriptingObjectPtr>& started) {
        char tag = firstTag;
        for (RoutineYield wait : waits)
        {
            started.push_back(
                host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make(tag, {wait, kYieldNull, kYieldNull}))));
            tag = char(tag + 2);
        }
    };
    const int before = GetLiveCoroutineCount();
    const int frames = 4;
    DelayedCallManager& calls = GetDelayedCallManager();

    // Only the object that keeps running.
    Calls expected;
    size_t expectedQueued = 0;
    {
        std::vector<ScriptingObjectPtr> started;
        QorvaxBehaviour& kept = NewHost("Kept");
        Frame(false);
        start(kept, 'A', started);
        TakeCalls();
        expectedQueued = calls.GetQueuedCallCount();
        for (int i = 0; i < frames; ++i) Frame(false);
        expected = TakeCalls();
        DestroyHost(kept);
        ReleaseManagedCoroutines(started);
    }
    ASSERT_EQ(before, GetLiveCoroutineCount());

    // Its coroutines queued between those of an object deactivated with more than a few of them.
    std::vector<ScriptingObjectPtr> started;
    QorvaxBehaviour& stopped = NewHost("Stopped");
    QorvaxBehaviour& kept = NewHost("Kept");
    Frame(false);
    start(stopped, 'a', started);
    start(kept, 'A', started);
    for (int i = 0; i < 3; ++i) start(stopped, 'a', started);
    TakeCalls();
    stopped.GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(expectedQueued, calls.GetQueuedCallCount());
    EXPECT_FALSE(calls.HasDelayedCall(stopped.GetInstanceID(), &Coroutine::ContinueCoroutine));
    EXPECT_TRUE(calls.HasDelayedCall(kept.GetInstanceID(), &Coroutine::ContinueCoroutine));
    for (int i = 0; i < frames; ++i) Frame(false);
    EXPECT_EQ(expected, TakeCalls());

    DestroyHost(kept);
    DestroyHost(stopped);
    ReleaseManagedCoroutines(started);
    EXPECT_EQ(before, GetLiveCoroutineCount());
}

// A nested coroutine whose first step stops every coroutine of the owner, the yielding one among
// them: the yielding one has no owner left to resume on, so it queues nothing.
TEST_F(CoroutineWorld, ACoroutineStoppedByItsNestedCoroutinesFirstStepQueuesNothing)
{
    LogRecorder log;
    const int before = GetLiveCoroutineCount();
    QorvaxBehaviour& host = NewHost();
    StoppingHost() = &host;
    Frame(false);
    TakeCalls();
    const size_t queued = GetDelayedCallManager().GetQueuedCallCount();
    EXPECT_EQ(nullptr,
              host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('a', {kYieldNestedStoppingAll, kYieldNull}))));
    EXPECT_EQ(queued, GetDelayedCallManager().GetQueuedCallCount());
    Frame(false);
    Frame(false);
    EXPECT_EQ(Calls({"a0", "b0", "|", "|"}), TakeCalls());
    EXPECT_EQ(0, CountMessages(log, "outlived its object"));
    EXPECT_EQ(0, CountMessages(log, "Coroutine continue failure"));
    StoppingHost() = nullptr;
    DestroyHost(host);
    EXPECT_EQ(before, GetLiveCoroutineCount());
}
