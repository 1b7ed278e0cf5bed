// The native-to-script queue lives with the shell (Classes/Tovra); it is tested here, beside the
// script world it delivers into.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Classes/Tovra/NativeToScriptMessages.h"
#include "Kits/Qorvax/Heap.h"
#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;
using Calls = std::vector<std::string>;

namespace
{
class NativeMessageQueue : public CoroutineWorld
{
public:
    QorvaxBehaviour& Receiver(const char* name, bool active = true)
    {
        Tovra::GameObject& go = NewGameObject(name, active);
        return LoadBehaviour(go, &ScriptFor(ClassPtr<CoroutineHost>()));
    }
};

using NativeMessageQueueConcurrency = NativeMessageQueue;
using CoroutineFinalizerConcurrency = CoroutineWorld;
} // namespace

TEST_F(NativeMessageQueue, DeliveryInTheFrameAndItsReports)
{
    EXPECT_EQ(&DeliverQueuedMessages, GetPlayerLoopServices().drainNativeToScriptMessages);
    Receiver("Store");
    Receiver("Sleeping", false);
    LogRecorder log;
    TakeCalls();
    SendMessageToScripts("Store", "TakeString", "first");
    SendMessageToScripts("Store", "TakeString", "second");
    SendMessageToScripts("Nowhere", "TakeString", "x");
    SendMessageToScripts(nullptr, "TakeString", "x");
    SendMessageToScripts("Store", "Missing", "x");
    SendMessageToScripts("Sleeping", "TakeString", "x");
    SendMessageToScripts("Later", "TakeString", "x");
    // A message posted from a delivered method is delivered in the same run.
    ScriptHooks()["Relay one"] = [](qorvax::Object*) { SendMessageToScripts("Store", "Relay", "two"); };
    SendMessageToScripts("Store", "Relay", "one");
    Frame(false);
    EXPECT_EQ(Calls({"TakeString first", "TakeString second", "Relay one", "Relay two", "|"}), TakeCalls());
    EXPECT_EQ(0u, GetQueuedNativeMessageCount());
    const Calls expectedConsole = {
        "SendMessage: object Nowhere not found!\n",
        "SendMessage: object  not found!\n",
        "SendMessage: object Store does not have receiver for function Missing!\n",
        // The engine's find-by-path sees active objects only.
        "SendMessage: object Sleeping not found!\n",
        "SendMessage: object Later not found!\n",
    };
    EXPECT_EQ(expectedConsole, log.console);
    // Not retried once the object exists.
    Receiver("Later");
    Frame(false);
    EXPECT_EQ(Calls({"|"}), TakeCalls());
}

TEST_F(NativeMessageQueue, PathsAndReceiversThatDestroyTheirObject)
{
    QorvaxBehaviour& parent = Receiver("Parent");
    QorvaxBehaviour& child = Receiver("Child");
    static_cast<Transform*>(child.GetGameObjectPtr()->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent.GetGameObjectPtr()->QueryTransform()));
    LoadBehaviour(*child.GetGameObjectPtr(), &ScriptFor(ClassPtr<CoroutineHost>()));
    LogRecorder log;
    TakeCalls();
    SendMessageToScripts("Parent/Child", "TakeString", "by path");
    SendMessageToScripts("/Child", "TakeString", "not a root");
    ScriptHooks()["Relay gone"] = [&](qorvax::Object*) { DestroyObjectWithChecks(child.GetGameObjectPtr(), false); };
    SendMessageToScripts("/Parent/Child", "Relay", "gone");
    Frame(false);
    // Two receivers for the path; the destroying call ends that object's delivery.
    EXPECT_EQ(Calls({"TakeString by path", "TakeString by path", "Relay gone", "|"}), TakeCalls());
    EXPECT_EQ(Calls({"SendMessage: object /Child not found!\n"}), log.console);
}

TEST_F(NativeMessageQueueConcurrency, ProducersOnFourThreadsAndOneDuringDelivery)
{
    Receiver("Store");
    TakeCalls();
    const int kPerThread = 200;
    std::atomic<int> running{4};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([t, &running] {
            for (int i = 0; i < kPerThread; ++i)
                SendMessageToScripts("Store", "TakeString", (std::to_string(t) + ":" + std::to_string(i)).c_str());
            running.fetch_sub(1);
        });
    ScriptHooks()["Relay posted"] = [](qorvax::Object*) { SendMessageToScripts("Store", "TakeString", "from script"); };
    SendMessageToScripts("Store", "Relay", "posted");
    while (running.load() > 0) DeliverQueuedMessages();
    for (std::thread& producer : producers) producer.join();
    DeliverQueuedMessages();

    int next[4] = {0, 0, 0, 0};
    int fromScript = 0;
    for (const std::string& call : TakeCalls())
    {
        if (call == "TakeString from script")
        {
            ++fromScript;
            continue;
        }
        if (call.rfind("TakeString ", 0) != 0) continue;
        const int thread = call[11] - '0';
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, 4);
        // Each producer's messages arrive in its order.
        EXPECT_EQ(std::to_string(thread) + ":" + std::to_string(next[thread]), call.substr(11));
        ++next[thread];
    }
    for (int count : next) EXPECT_EQ(kPerThread, count);
    EXPECT_EQ(1, fromScript);
}

namespace
{
__attribute__((noinline)) void StartUnreferencedCoroutines(QorvaxBehaviour& host, int count, int steps)
{
    for (int i = 0; i < count; ++i)
    {
        ScriptedRoutine* routine = ScriptedRoutine::Make('f', {});
        for (int s = 0; s < steps; ++s) routine->codes[routine->count++] = kYieldNull;
        EXPECT_NE(nullptr, host.StartCoroutine_Auto(Managed(routine)));
    }
}

__attribute__((noinline)) void ScrubCoroutineTestStack()
{
    volatile char scratch[32768];
    for (size_t i = 0; i < sizeof scratch; ++i) scratch[i] = 0;
}
} // namespace

// The managed Coroutines die on the finaliser thread while their records are running (kept until
// they end) or already ended (freed by the main thread).
TEST_F(CoroutineFinalizerConcurrency, FinalisedCoroutinesAreReleasedOnTheMainThread)
{
    QorvaxBehaviour& host = NewHost();
    // Records that earlier tests left to their managed objects go first.
    ScriptingGCCollect();
    qorvax::WaitForPendingFinalizers();
    Frame(false);
    const int before = GetLiveCoroutineCount();
    StartUnreferencedCoroutines(host, 8, 1);  // end after one frame
    StartUnreferencedCoroutines(host, 8, 3);  // still running when finalised
    Frame(false);
    Frame(false);
    EXPECT_EQ(before + 16, GetLiveCoroutineCount());
    for (int attempt = 0; attempt < 5 && GetLiveCoroutineCount() != before; ++attempt)
    {
        ScrubCoroutineTestStack();
        ScriptingGCCollect();
        qorvax::WaitForPendingFinalizers();
        for (int i = 0; i < 3; ++i) Frame(false);
    }
    EXPECT_EQ(before, GetLiveCoroutineCount());
    TakeCalls();
    DestroyHost(host);
}
