#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <string>
#include <vector>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Real time comes from the platform layer's clock; the tests move it by hand (ticks are
// nanoseconds).
double gNow = 0.0;
uint64_t ScriptedTicks()
{
    return uint64_t(std::llround(gNow * 1e9));
}
bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

struct ScopedScriptedClock
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    ScopedScriptedClock()
    {
        layer.GetTicks = &ScriptedTicks;
        layer.GetTimebase = &NanosecondTimebase;
        SetPlatformLayer(&layer);
    }
    ~ScopedScriptedClock() { SetPlatformLayer(nullptr); }
};

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// User data: a label; calls and clean-ups log "label" and "~label".
void LogCall(Object*, void* userData)
{
    Log().push_back(static_cast<const char*>(userData));
}
void LogCleanup(void* userData)
{
    Log().push_back(std::string("~") + static_cast<const char*>(userData));
}
void OtherCall(Object*, void* userData)
{
    Log().push_back(std::string("other:") + static_cast<const char*>(userData));
}

class DelayedCallFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        gNow = 50.0;
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Calls = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        SetGlobalManagerSlot(kDelayedCallManager, m_Calls);
        m_Target = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        Log().clear();
    }
    void TearDown() override
    {
        m_Calls->ClearAll();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        SetGlobalManagerSlot(kDelayedCallManager, nullptr);
        DeleteObjectWithLabel(m_Calls, kMemBaseObject);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        if (m_Target != nullptr)
            Object::DeleteObjectNow(m_Target);
        Log().clear();
    }

    void Schedule(const char* label, float delay, uint32_t mode, float repeat = 0.0f, DelayedCall* call = &LogCall)
    {
        m_Calls->ScheduleCall(call, m_Target->GetInstanceID(), delay, const_cast<char*>(label), repeat, &LogCleanup,
                              mode);
    }

    // One frame of the time manager; fixed steps are not run.
    void NextFrame(double seconds)
    {
        gNow += seconds;
        m_Time->Update();
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log = Log();
        Log().clear();
        return log;
    }

    ScopedScriptedClock m_Clock;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    Object* m_Target = nullptr;
};

using Strings = std::vector<std::string>;

DelayedCallFixture* gFixture = nullptr;
uint32_t gQueuedMode = 0;
// Queues the call under test from inside a running pass.
void QueueDuringPass(Object*, void*)
{
    gFixture->m_Calls->ScheduleCall(&LogCall, gFixture->m_Target->GetInstanceID(), -1.0f, const_cast<char*>("late"),
                                    0.0f, &LogCleanup, gQueuedMode);
}
} // namespace

TEST_F(DelayedCallFixture, ModesPassesAndCallsQueuedDuringAPass)
{
    gFixture = this;
    const uint32_t modes[] = {1, 2, 4, 16, 32, 3, 7, 10, 67, 2 | 8, 4 | 8};
    const uint32_t passes[] = {1, 2, 4, 16, 32};
    NextFrame(0.0);
    for (uint32_t mode : modes)
        for (uint32_t pass : passes)
            for (bool queuedDuringPass : {false, true})
            {
                const bool matches = (mode & pass) != 0;
                const bool nextFrame = (mode & DelayedCallModeNextFrame) != 0;
                SCOPED_TRACE(::testing::Message() << "mode " << mode << " pass " << pass
                                                  << (queuedDuringPass ? " queued during the pass" : ""));
                if (queuedDuringPass)
                {
                    gQueuedMode = mode;
                    m_Calls->ScheduleCall(&QueueDuringPass, m_Target->GetInstanceID(), -1.0f, nullptr, 0.0f, nullptr,
                                          pass);
                    m_Calls->Update(pass);
                    // Due already, but queued in this pass: it waits.
                    EXPECT_TRUE(TakeLog().empty());
                }
                else
                {
                    Schedule("late", -1.0f, mode);
                }
                m_Calls->Update(pass);
                EXPECT_EQ(TakeLog(), (matches && !nextFrame ? Strings{"late", "~late"} : Strings{}));
                if (matches && nextFrame)
                {
                    NextFrame(0.016);
                    m_Calls->Update(pass);
                    EXPECT_EQ(TakeLog(), (Strings{"late", "~late"}));
                }
                m_Calls->ClearAll();
                TakeLog();
            }
    gFixture = nullptr;
}

TEST_F(DelayedCallFixture, OrderTimesAndClocks)
{
    NextFrame(0.0);
    NextFrame(0.0); // frame clock 0.02
    Schedule("b", 0.5f, 3);
    Schedule("a", 0.25f, 3);
    Schedule("c", 0.5f, 3);
    Schedule("start", -10.0f, 7);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"start", "~start"}));
    NextFrame(0.3);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"a", "~a"}));
    NextFrame(0.3);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"b", "~b", "c", "~c"}));

    // A fixed-step call counts on the fixed clock, which lags the frame clock.
    NextFrame(0.016);
    EXPECT_LT(m_Time->GetFixedTime(), m_Time->GetFrameTime());
    Schedule("fixed", 0.0f, 1);
    m_Calls->Update(1);
    EXPECT_EQ(TakeLog(), (Strings{"fixed", "~fixed"}));
}

TEST_F(DelayedCallFixture, RepeatingCalls)
{
    NextFrame(0.0);
    NextFrame(0.0);
    // Two seconds behind with a half-second period: alone in the queue it catches up one run per
    // pass, since its new time never sorts after the end of the pass.
    Schedule("r", -2.0f, 3, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        m_Calls->Update(2);
        EXPECT_EQ(TakeLog(), Strings{"r"}) << i;
    }
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), Strings{"r"});
    m_Calls->Update(2);
    EXPECT_TRUE(TakeLog().empty());
    m_Calls->CancelCalls(m_Target->GetInstanceID(), &LogCall);
    EXPECT_EQ(TakeLog(), Strings{"~r"});

    // Behind a later call the new time sorts after the call chosen next: visited again at once.
    Schedule("fast", -2.0f, 3, 0.5f);
    Schedule("marker", -1.72f, 3);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"fast", "marker", "~marker", "fast"}));
    m_Calls->CancelCalls(m_Target->GetInstanceID(), &LogCall);
    TakeLog();

    // Repeat rate -1 with mode 10: once per frame until cancelled.
    Schedule("poll", 0.0f, 10, -1.0f);
    m_Calls->Update(2);
    EXPECT_TRUE(TakeLog().empty());
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame(0.016);
        m_Calls->Update(2);
        m_Calls->Update(2);
        EXPECT_EQ(TakeLog(), Strings{"poll"}) << frame;
    }
    EXPECT_TRUE(m_Calls->HasDelayedCall(m_Target->GetInstanceID(), &LogCall));
    m_Calls->CancelCalls(m_Target->GetInstanceID(), &LogCall);
    EXPECT_EQ(TakeLog(), Strings{"~poll"});
    EXPECT_FALSE(m_Calls->HasDelayedCall(m_Target->GetInstanceID(), &LogCall));
}

namespace
{
bool LabelIs(void* userData, void* predicateData)
{
    return std::string(static_cast<const char*>(userData)) == static_cast<const char*>(predicateData);
}
void CancelOwnCalls(Object* object, void*)
{
    GetDelayedCallManager().CancelCalls(object->GetInstanceID(), &LogCall);
    GetDelayedCallManager().CancelCalls(object->GetInstanceID(), &CancelOwnCalls);
    Log().push_back("canceller");
}
} // namespace

TEST_F(DelayedCallFixture, CancellingAndGoneObjects)
{
    Schedule("x", 1.0f, 3);
    Schedule("y", 2.0f, 3);
    Schedule("o", 3.0f, 3, 0.0f, &OtherCall);
    char keep[] = "y";
    EXPECT_TRUE(m_Calls->HasDelayedCall(m_Target->GetInstanceID(), &LogCall, &LabelIs, keep));
    m_Calls->CancelCalls(m_Target->GetInstanceID(), &LogCall, &LabelIs, keep);
    EXPECT_EQ(TakeLog(), Strings{"~y"});
    m_Calls->CancelCallsOfEither(m_Target->GetInstanceID(), &OtherCall, &LogCall);
    EXPECT_EQ(TakeLog(), (Strings{"~x", "~o"}));
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);

    // A call cancelling itself and the next one from inside the pass.
    m_Calls->ScheduleCall(&CancelOwnCalls, m_Target->GetInstanceID(), -1.0f, nullptr, 0.0f, nullptr, 2);
    Schedule("next", -0.5f, 2);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"~next", "canceller"}));

    // The object is gone at the call's turn: only the clean-up runs.
    Schedule("orphan", -1.0f, 2);
    Object::DeleteObjectNow(m_Target);
    m_Target = nullptr;
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), Strings{"~orphan"});
}

TEST_F(DelayedCallFixture, ClearingRunsTheRunOnClearCallsOfLiveObjects)
{
    Schedule("later", 5.0f, 67);
    Schedule("plain", 1.0f, 3);
    Schedule("sooner", 2.0f, 67);
    Object* other = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    m_Calls->ScheduleCall(&LogCall, other->GetInstanceID(), 3.0f, const_cast<char*>("gone"), 0.0f, &LogCleanup, 67);
    Object::DeleteObjectNow(other);
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), (Strings{"~plain", "sooner", "~sooner", "~gone", "later", "~later"}));
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);

    const int stamp = m_Calls->GetTimeStamp();
    m_Calls->Update(0xFF);
    EXPECT_EQ(m_Calls->GetTimeStamp(), stamp + 1);
}

namespace
{
// One queued call of an order case: through the ordered queue (with its delay and mode) or the
// next-frame lane.
struct QueuedCall
{
    const char* label;
    bool lane;
    float delay;
    uint32_t mode;
};

struct LaneOrderCase
{
    const char* name;
    std::vector<QueuedCall> firstFrame;  // queued before the frame changes
    std::vector<QueuedCall> secondFrame; // queued after one more frame
};

std::vector<std::string> gCancelLabels;
void CancelLabelledCalls(Object* object, void*)
{
    for (const std::string& label : gCancelLabels)
        GetDelayedCallManager().CancelCalls(object->GetInstanceID(), &LogCall, &LabelIs,
                                            const_cast<char*>(label.c_str()));
    Log().push_back("canceller");
}

// Runs like a coroutine's continuation: logs its label and queues itself for the next frame.
void LogAndRequeue(Object* object, void* userData)
{
    Log().push_back(static_cast<const char*>(userData));
    GetDelayedCallManager().ScheduleNextFrameCall(&LogAndRequeue, *object, object->GetInstanceID(), userData,
                                                  nullptr);
}

// Queues requeuing calls for the labels from the 50th on, from inside a pass.
void QueueMoreDuringPass(Object* object, void* userData)
{
    std::vector<std::string>& labels = *static_cast<std::vector<std::string>*>(userData);
    for (size_t i = 50; i < labels.size(); ++i)
        GetDelayedCallManager().ScheduleNextFrameCall(&LogAndRequeue, *object, object->GetInstanceID(),
                                                      const_cast<char*>(labels[i].c_str()), nullptr);
}
} // namespace

// Calls queued by lane calls during a pass (every yield of a running coroutine) wait for the next
// frame, keep their order, and survive the ring growing under the running pass.
TEST_F(DelayedCallFixture, NextFrameLaneCallsQueuedDuringAPass)
{
    NextFrame(0.0);
    std::vector<std::string> labels;
    for (int i = 0; i < 150; ++i)
        labels.push_back("r" + std::to_string(i));
    // A third is queued outside a pass, behind a call that queues the rest from inside the first
    // pass, growing the ring twice while that pass runs.
    const int id = m_Target->GetInstanceID();
    m_Calls->ScheduleNextFrameCall(&QueueMoreDuringPass, *m_Target, id, &labels, nullptr);
    for (int i = 0; i < 50; ++i)
        m_Calls->ScheduleNextFrameCall(&LogAndRequeue, *m_Target, id, const_cast<char*>(labels[i].c_str()),
                                       nullptr);
    NextFrame(0.016);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), Strings(labels.begin(), labels.begin() + 50));
    Strings everyFrame(labels.begin() + 50, labels.end());
    everyFrame.insert(everyFrame.end(), labels.begin(), labels.begin() + 50);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        m_Calls->Update(2);
        EXPECT_TRUE(TakeLog().empty()) << "a call queued in a pass ran again in the same frame";
        NextFrame(0.016);
        m_Calls->Update(2);
        EXPECT_EQ(TakeLog(), everyFrame);
        EXPECT_EQ(m_Calls->GetQueuedCallCount(), labels.size());
    }
    m_Calls->ClearAll();
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

// The lane is only a faster store: every pass must run the same calls in the same order as when
// each of its calls went through ScheduleCall with delay 0 and modes 2 | 8.
TEST_F(DelayedCallFixture, NextFrameLaneRunsInTheOrderOfTheOrderedQueue)
{
    const uint32_t kNext = DelayedCallModeFrame | DelayedCallModeNextFrame;
    const LaneOrderCase cases[] = {
        {"lane only", {{"a", true, 0, 0}, {"b", true, 0, 0}, {"c", true, 0, 0}}, {}},
        {"interleaved equal times",
         {{"a", true, 0, 0},
          {"t1", false, 0, kNext},
          {"b", true, 0, 0},
          {"t2", false, 0, kNext},
          {"c", true, 0, 0}},
         {}},
        {"earlier and later ordered calls",
         {{"late", false, 0.01f, 2}, {"a", true, 0, 0}, {"early", false, -1.0f, 2}, {"b", true, 0, 0}},
         {}},
        {"two frames of lane calls around ordered ones",
         {{"a", true, 0, 0}, {"t", false, 0, kNext}},
         {{"b", true, 0, 0}, {"u", false, -0.001f, 2}, {"c", true, 0, 0}}},
        {"fixed-step calls wait in the frame pass", {{"f", false, -1.0f, 1}, {"a", true, 0, 0}}, {}},
    };
    for (const LaneOrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> runs[2];
        for (int useLane = 0; useLane < 2; ++useLane)
        {
            NextFrame(0.0);
            auto queue = [&](const std::vector<QueuedCall>& calls)
            {
                for (const QueuedCall& call : calls)
                {
                    if (call.lane && useLane == 1)
                        m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, m_Target->GetInstanceID(),
                                                       const_cast<char*>(call.label), &LogCleanup);
                    else if (call.lane)
                        Schedule(call.label, 0.0f, kNext);
                    else
                        Schedule(call.label, call.delay, call.mode);
                }
            };
            queue(c.firstFrame);
            m_Calls->Update(2);
            Log().push_back("|");
            NextFrame(0.016);
            queue(c.secondFrame);
            m_Calls->Update(2);
            Log().push_back("|");
            NextFrame(0.016);
            m_Calls->Update(2);
            runs[useLane] = TakeLog();
            m_Calls->ClearAll();
            TakeLog();
        }
        EXPECT_EQ(runs[1], runs[0]);
    }
}

TEST_F(DelayedCallFixture, NextFrameLaneCancellingClearingAndGrowth)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    static const char* const labels[] = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"};
    auto laneCall = [&](const char* label)
    { m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, const_cast<char*>(label), &LogCleanup); };

    // Cancelled calls leave holes that neither run nor count; a lane call cancels lane calls behind
    // it and the ordered queue's next call of its pass.
    gCancelLabels = {"l6", "l7", "t"};
    for (const char* label : labels)
    {
        laneCall(label);
        if (std::string(label) == "l5")
            m_Calls->ScheduleNextFrameCall(&CancelLabelledCalls, *m_Target, id, nullptr, nullptr);
    }
    Schedule("t", 0.0f, DelayedCallModeFrame | DelayedCallModeNextFrame);
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 12u);
    char l3[] = "l3", l9[] = "l9", none[] = "none";
    m_Calls->CancelCalls(id, &LogCall, &LabelIs, l3);
    m_Calls->CancelCalls(id, &LogCall, &LabelIs, l9);
    EXPECT_EQ(TakeLog(), (Strings{"~l3", "~l9"}));
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 10u);
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &LogCall, &LabelIs, l3));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &LogCall, &LabelIs, none));
    char l5[] = "l5";
    EXPECT_TRUE(m_Calls->HasDelayedCall(id, &LogCall, &LabelIs, l5));
    m_Calls->Update(2);
    EXPECT_TRUE(TakeLog().empty());
    NextFrame(0.016);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), (Strings{"l0", "~l0", "l1", "~l1", "l2", "~l2", "l4", "~l4", "l5", "~l5", "~l6",
                                  "~l7", "~t", "canceller", "l8", "~l8"}));
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
    gCancelLabels.clear();

    // Past the ring's first size, across its wrap, in queuing order; clearing runs only clean-ups.
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i)
        names.push_back("n" + std::to_string(i));
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 150; ++i)
            if (i % 3 == round) laneCall(names[i].c_str());
        NextFrame(0.016);
        m_Calls->Update(2);
        Strings expected;
        for (int i = 0; i < 150; ++i)
            if (i % 3 == round)
            {
                expected.push_back(names[i]);
                expected.push_back("~" + names[i]);
            }
        EXPECT_EQ(TakeLog(), expected) << round;
    }
    laneCall("kept");
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), Strings{"~kept"});
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

namespace
{
void ClearAndQueueFresh(Object* object, void*)
{
    Log().push_back("clear");
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.ClearAll();
    calls.ScheduleNextFrameCall(&LogCall, *object, object->GetInstanceID(), const_cast<char*>("fresh"), &LogCleanup);
}
void RunNestedPass(Object*, void*)
{
    Log().push_back("nested{");
    GetDelayedCallManager().Update(DelayedCallModeFrame);
    Log().push_back("}");
}
} // namespace

// A pass runs the lane by groups of calls that share their clocks: a clear inside the pass leaves
// only clean-ups of the calls behind it and a call queued after it waits for the next frame; a
// nested pass takes over the rest of the group and the outer pass does not run them again.
TEST_F(DelayedCallFixture, NextFrameLaneAcrossAClearAndANestedPass)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    auto laneCall = [&](DelayedCall* call, const char* label)
    { m_Calls->ScheduleNextFrameCall(call, *m_Target, id, const_cast<char*>(label), &LogCleanup); };
    laneCall(&LogCall, "a");
    laneCall(&ClearAndQueueFresh, "c");
    laneCall(&LogCall, "b");
    NextFrame(0.016);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_EQ(TakeLog(), (Strings{"a", "~a", "clear", "~b", "~c"}));
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_TRUE(TakeLog().empty());
    NextFrame(0.016);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_EQ(TakeLog(), (Strings{"fresh", "~fresh"}));

    laneCall(&LogCall, "x");
    laneCall(&RunNestedPass, "n");
    laneCall(&LogCall, "y");
    laneCall(&LogCall, "z");
    NextFrame(0.016);
    laneCall(&LogCall, "later"); // another frame's group, behind theirs
    NextFrame(0.016);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_EQ(TakeLog(), (Strings{"x", "~x", "nested{", "y", "~y", "z", "~z", "later", "~later", "}", "~n"}));
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

namespace
{
// A call that cancels, through its handle, the call queued with the label it was given.
struct HandleCancel
{
    DelayedCallHandle handle;
    const char* label = nullptr;
    bool cancelled = false;
};
void CancelThroughHandle(Object* object, void* userData)
{
    HandleCancel& cancel = *static_cast<HandleCancel*>(userData);
    cancel.cancelled = GetDelayedCallManager().CancelCall(cancel.handle, object->GetInstanceID(), &LogCall,
                                                          const_cast<char*>(cancel.label));
    Log().push_back("canceller");
}
} // namespace

// Cancelling one call through its handle takes that call alone, from the lane or the ordered queue,
// runs its clean-up once and leaves the others in their order; a handle whose call is gone (run,
// cancelled another way, cleared, or named by another manager's sequence) finds nothing.
TEST_F(DelayedCallFixture, CancellingOneCallThroughItsHandle)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    const uint32_t kNext = DelayedCallModeFrame | DelayedCallModeNextFrame;
    static const char* const labels[] = {"l0", "l1", "l2", "l3", "t0", "t1", "t2", "t3", "w"};
    auto label = [](int i) { return const_cast<char*>(labels[i]); };
    DelayedCallHandle handles[9];
    // Lane and ordered calls of one due time interleaved, so that only the sequence tells them
    // apart, and one later call.
    for (int i = 0; i < 4; ++i)
    {
        handles[i] = m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, label(i), &LogCleanup);
        handles[4 + i] = m_Calls->ScheduleCall(&LogCall, id, 0.0f, label(4 + i), 0.0f, &LogCleanup, kNext);
    }
    handles[8] = m_Calls->ScheduleCall(&LogCall, id, 0.5f, label(8), 0.0f, &LogCleanup, 3);
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 9u);

    // Wrong call, object or user data: nothing.
    EXPECT_FALSE(m_Calls->CancelCall(handles[1], id, &OtherCall, label(1)));
    EXPECT_FALSE(m_Calls->CancelCall(handles[1], id + 2, &LogCall, label(1)));
    EXPECT_FALSE(m_Calls->CancelCall(handles[1], id, &LogCall, label(2)));
    EXPECT_FALSE(m_Calls->CancelCall(DelayedCallHandle(), id, &LogCall, label(1)));
    EXPECT_TRUE(TakeLog().empty());

    EXPECT_TRUE(m_Calls->CancelCall(handles[1], id, &LogCall, label(1)));
    EXPECT_TRUE(m_Calls->CancelCall(handles[6], id, &LogCall, label(6)));
    EXPECT_EQ(TakeLog(), (Strings{"~l1", "~t2"}));
    EXPECT_FALSE(m_Calls->CancelCall(handles[1], id, &LogCall, label(1)));
    EXPECT_FALSE(m_Calls->CancelCall(handles[6], id, &LogCall, label(6)));
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 7u);
    char l1[] = "l1", t2[] = "t2", t3[] = "t3";
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &LogCall, &LabelIs, l1));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &LogCall, &LabelIs, t2));

    // Cancelled another way first.
    m_Calls->CancelCalls(id, &LogCall, &LabelIs, t3);
    EXPECT_EQ(TakeLog(), Strings{"~t3"});
    EXPECT_FALSE(m_Calls->CancelCall(handles[7], id, &LogCall, label(7)));

    NextFrame(0.016);
    m_Calls->Update(2);
    // The rest in queuing order.
    EXPECT_EQ(TakeLog(), (Strings{"l0", "~l0", "t0", "~t0", "t1", "~t1", "l2", "~l2", "l3", "~l3"}));
    // Already run.
    for (int i : {0, 2, 3, 4, 5}) EXPECT_FALSE(m_Calls->CancelCall(handles[i], id, &LogCall, label(i))) << i;
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 1u);

    // Cleared; a call queued after the clear is not named by the old handles.
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), Strings{"~w"});
    EXPECT_FALSE(m_Calls->CancelCall(handles[8], id, &LogCall, label(8)));
    const DelayedCallHandle fresh = m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, label(0), &LogCleanup);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(m_Calls->CancelCall(handles[i], id, &LogCall, label(0))) << i;
    EXPECT_TRUE(m_Calls->CancelCall(fresh, id, &LogCall, label(0)));
    EXPECT_EQ(TakeLog(), Strings{"~l0"});

    // A manager's sequences start over: a handle of another manager's call finds nothing unless
    // the call's own fields match.
    DelayedCallManager* other = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
    const DelayedCallHandle foreign = other->ScheduleNextFrameCall(&LogCall, *m_Target, id, label(1), &LogCleanup);
    EXPECT_FALSE(other->CancelCall(foreign, id, &LogCall, label(2)));
    other->ClearAll();
    DeleteObjectWithLabel(other, kMemBaseObject);
    EXPECT_EQ(TakeLog(), Strings{"~l1"});
}

// Handles stay good while the lane's ring wraps and grows under them, and a call may cancel
// through a handle the ordered queue's call that its pass runs next.
TEST_F(DelayedCallFixture, HandlesAcrossTheLaneRingAndInsideAPass)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("n" + std::to_string(i));
    auto name = [&](int i) { return const_cast<char*>(names[size_t(i)].c_str()); };
    // Forty calls run and leave the ring's head part-way round, so the next ones wrap; 60 more fill
    // the first ring (64) and force two growths.
    for (int i = 0; i < 40; ++i) m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, name(i), nullptr);
    NextFrame(0.016);
    m_Calls->Update(2);
    TakeLog();
    std::vector<DelayedCallHandle> handles;
    for (int i = 40; i < 300; ++i)
        handles.push_back(m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, name(i), &LogCleanup));
    Strings expected, cancelled;
    for (int i = 40; i < 300; ++i)
    {
        if (i % 7 == 0)
        {
            EXPECT_TRUE(m_Calls->CancelCall(handles[size_t(i - 40)], id, &LogCall, name(i))) << i;
            cancelled.push_back("~" + names[size_t(i)]);
        }
        else
        {
            expected.push_back(names[size_t(i)]);
            expected.push_back("~" + names[size_t(i)]);
        }
    }
    EXPECT_EQ(TakeLog(), cancelled);
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 260u - cancelled.size());
    NextFrame(0.016);
    m_Calls->Update(2);
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_FALSE(m_Calls->CancelCall(handles[1], id, &LogCall, name(41)));

    // Inside a pass: the canceller runs from the lane and takes the ordered call of the same time
    // queued after it, which the pass would run next.
    HandleCancel cancel;
    cancel.label = "victim";
    m_Calls->ScheduleNextFrameCall(&CancelThroughHandle, *m_Target, id, &cancel, nullptr);
    cancel.handle = m_Calls->ScheduleCall(&LogCall, id, 0.0f, const_cast<char*>("victim"), 0.0f, &LogCleanup,
                                          DelayedCallModeFrame | DelayedCallModeNextFrame);
    Schedule("after", 0.0f, DelayedCallModeFrame | DelayedCallModeNextFrame);
    NextFrame(0.016);
    m_Calls->Update(2);
    EXPECT_TRUE(cancel.cancelled);
    EXPECT_EQ(TakeLog(), (Strings{"~victim", "canceller", "after", "~after"}));

    // A clock set back sends a next-frame call to the ordered queue; its handle still finds it.
    m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, name(0), &LogCleanup);
    m_Time->ResetClocks(true);
    const DelayedCallHandle setBack = m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, name(1), &LogCleanup);
    EXPECT_TRUE(m_Calls->CancelCall(setBack, id, &LogCall, name(1)));
    EXPECT_EQ(TakeLog(), Strings{"~n1"});
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 1u);
    m_Calls->ClearAll(); // before the labels go
    EXPECT_EQ(TakeLog(), Strings{"~n0"});
}

// Clearing runs the clean-ups of lane and ordered calls by due time, the ordered queue's first
// among calls of one time, whatever order they were queued in.
TEST_F(DelayedCallFixture, ClearingOrdersLaneAndOrderedCleanUps)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    Schedule("early", -1.0f, 2);
    m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, const_cast<char*>("lane0"), &LogCleanup);
    Schedule("same0", 0.0f, DelayedCallModeFrame | DelayedCallModeNextFrame);
    m_Calls->ScheduleNextFrameCall(&LogCall, *m_Target, id, const_cast<char*>("lane1"), &LogCleanup);
    Schedule("same1", 0.0f, DelayedCallModeFrame | DelayedCallModeNextFrame);
    Schedule("late", 1.0f, 2);
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), (Strings{"~early", "~same0", "~same1", "~lane0", "~lane1", "~late"}));
}

// A delay or repeat rate that is not a number gives a due time that compares with nothing; such a
// call must not hold up the calls queued after it, and stays cancellable through its handle.
TEST_F(DelayedCallFixture, DueTimesThatAreNotNumbers)
{
    NextFrame(0.0);
    const int id = m_Target->GetInstanceID();
    LogCapture log;
    char nan[] = "nan";
    const DelayedCallHandle handle =
        m_Calls->ScheduleCall(&LogCall, id, std::nanf(""), nan, 0.0f, &LogCleanup, DelayedCallModeFrame);
    EXPECT_EQ(log.Count("A delayed call's time is not a number; the call waits until it is cancelled"), 1);
    Schedule("later", 0.1f, DelayedCallModeFrame);
    Schedule("repeating", -1.0f, DelayedCallModeFrame, std::nanf(""));
    Schedule("last", 0.15f, DelayedCallModeFrame);
    NextFrame(0.2);
    NextFrame(0.2);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_EQ(TakeLog(), (Strings{"repeating", "later", "~later", "last", "~last"}));
    NextFrame(0.2);
    m_Calls->Update(DelayedCallModeFrame);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 2u);
    EXPECT_TRUE(m_Calls->CancelCall(handle, id, &LogCall, nan));
    EXPECT_EQ(TakeLog(), Strings{"~nan"});
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), Strings{"~repeating"});
}
