// The managed frame that one behaviour pass shares between its script calls: what a script sees of
// it (stack, exceptions, collections, nested calls) must be what a frame of its own shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/Invoke.h"
#include "Kits/Qorvax/String.h"
#include "Kits/Qorvax/Thread.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace pass_frame_tests
{
namespace
{
const char kUpdateFrame[] = "  at ScriptTests.LifecycleScript:Update ()\n";

// What each behaviour's Update does besides recording its call, keyed by its managed instance.
std::map<qorvax::Object*, std::function<void()>>& UpdateActions()
{
    static std::map<qorvax::Object*, std::function<void()>> actions;
    return actions;
}

class BehaviourPassFrame : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        ScriptHooks()["Update"] = [](qorvax::Object* self)
        {
            auto action = UpdateActions().find(self);
            if (action != UpdateActions().end()) action->second();
        };
    }
    void TearDown() override
    {
        UpdateActions().clear();
        ScriptWorld::TearDown();
    }

    // Started behaviours, each on a game object of its own, in pass order.
    std::vector<QorvaxBehaviour*> Behaviours(int count)
    {
        std::vector<QorvaxBehaviour*> behaviours;
        for (int i = 0; i < count; ++i)
            behaviours.push_back(&LoadBehaviour(NewGameObject("Pass"), &ScriptFor(ClassPtr<LifecycleScript>())));
        GetBehaviourManager()->Update();
        TakeCalls();
        return behaviours;
    }
    static qorvax::Object* Managed(QorvaxBehaviour& behaviour)
    {
        return scripting_detail::Kit(behaviour.GetInstance());
    }
};

TEST_F(BehaviourPassFrame, AnUpdateSeesOnlyItsOwnFrameAndNoneIsLeftAfterThePass)
{
    std::vector<QorvaxBehaviour*> behaviours = Behaviours(3);
    std::vector<std::string> traces;
    std::vector<int32_t> depths;
    for (QorvaxBehaviour* behaviour : behaviours)
        UpdateActions()[Managed(*behaviour)] = [&]
        {
            traces.push_back(qorvax::CurrentStackTrace());
            depths.push_back(qorvax::ManagedDepth());
        };
    GetBehaviourManager()->Update();
    EXPECT_EQ(traces, std::vector<std::string>(3, kUpdateFrame));
    EXPECT_EQ(depths, std::vector<int32_t>(3, 1));
    EXPECT_EQ(qorvax::ManagedDepth(), 0);
    EXPECT_EQ(qorvax::CurrentStackTrace(), "");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>(3, "Update"));
}

TEST_F(BehaviourPassFrame, AnExceptionInOneUpdateIsLoggedAsFromItsOwnFrameAndThePassGoesOn)
{
    std::vector<QorvaxBehaviour*> behaviours = Behaviours(5);
    UpdateActions()[Managed(*behaviours[2])] = [] { qorvax::RaiseInvalidOperation("update failed"); };

    // The same Update called by itself, outside any pass, pushes a frame of its own.
    std::vector<LogRecorder::Entry> alone;
    {
        LogRecorder log;
        behaviours[2]->Update();
        alone = log.entries;
    }
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NE(alone[0].message.find("update failed"), std::string::npos) << alone[0].message;
    EXPECT_NE(alone[0].strippedStackTrace.find("ScriptTests.LifecycleScript:Update ()"), std::string::npos)
        << alone[0].strippedStackTrace;
    TakeCalls();

    LogRecorder log;
    GetBehaviourManager()->Update();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, alone[0].message);
    EXPECT_EQ(log.entries[0].strippedStackTrace, alone[0].strippedStackTrace);
    EXPECT_EQ(log.entries[0].logType, alone[0].logType);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>(5, "Update"));
    EXPECT_EQ(qorvax::ManagedDepth(), 0);
}

TEST_F(BehaviourPassFrame, ACollectionAskedForInAnUpdateRunsBeforeTheNextAndKeepsWhatScriptsHold)
{
    std::vector<QorvaxBehaviour*> behaviours = Behaviours(3);
    std::vector<uint64_t> collections;
    // Only this frame of the test, below the pass, refers to it.
    qorvax::String* kept = nullptr;
    UpdateActions()[Managed(*behaviours[0])] = [&]
    {
        collections.push_back(qorvax::GCCollectionCount());
        kept = qorvax::StringNew("kept across the collection");
        // Inside managed code: the collection waits for the Update to return.
        qorvax::GCCollect();
        collections.push_back(qorvax::GCCollectionCount());
    };
    UpdateActions()[Managed(*behaviours[1])] = [&] { collections.push_back(qorvax::GCCollectionCount()); };
    GetBehaviourManager()->Update();
    ASSERT_EQ(collections.size(), 3u);
    EXPECT_EQ(collections[1], collections[0]);
    EXPECT_GT(collections[2], collections[0]);
    EXPECT_TRUE(qorvax::GCIsHeapObject(kept));
    EXPECT_EQ(qorvax::StringToUTF8(kept), "kept across the collection");
    // The behaviours' instances survived it: every Update ran, this pass and the next.
    GetBehaviourManager()->Update();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>(6, "Update"));
}

TEST_F(BehaviourPassFrame, CallsNestedInAnUpdateGetFramesOfTheirOwnAboveIt)
{
    std::vector<QorvaxBehaviour*> behaviours = Behaviours(3);
    QorvaxBehaviour& inner = LoadBehaviour(NewGameObject("Inner"), &ScriptFor(ClassPtr<OtherScript>()));
    inner.SetEnabled(false);
    std::string innerTrace;
    std::vector<std::string> outerTraces;
    bool innerStartCaught = false;
    UpdateActions()[Managed(*behaviours[1])] = [&]
    {
        // A native call back into the dispatch of another behaviour, and a plain invoke that throws.
        inner.Update();
        qorvax::Exception* exception = nullptr;
        const qorvax::Method* start = qorvax::ClassOf<LifecycleScript>()->GetMethod("Start");
        ScriptHooks()["Start"] = [](qorvax::Object*) { qorvax::RaiseInvalidOperation("nested failure"); };
        qorvax::Invoke(start, Managed(*behaviours[0]), nullptr, &exception);
        ScriptHooks().erase("Start");
        innerStartCaught = exception != nullptr && exception->GetMessage() == "nested failure" &&
                           exception->GetStackTrace() ==
                               std::string("  at ScriptTests.LifecycleScript:Start ()\n") + kUpdateFrame;
        outerTraces.push_back(qorvax::CurrentStackTrace());
    };
    ScriptHooks()["Update"] = [&, hook = ScriptHooks()["Update"]](qorvax::Object* self)
    {
        if (self == Managed(inner)) innerTrace = qorvax::CurrentStackTrace();
        hook(self);
    };
    GetBehaviourManager()->Update();
    EXPECT_EQ(innerTrace, std::string("  at ScriptTests.OtherScript:Update ()\n") + kUpdateFrame);
    EXPECT_TRUE(innerStartCaught);
    EXPECT_EQ(outerTraces, std::vector<std::string>{kUpdateFrame});
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Update", "Update", "Update", "Start", "Update"}));
    EXPECT_EQ(qorvax::ManagedDepth(), 0);
}
} // namespace
} // namespace pass_frame_tests
