#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIKit/HLRTThreadGroup.h"

namespace
{
// The console lines printed while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Captured().Clear();
        SetConsoleCallback(&Record);
    }
    ~ConsoleCapture() { SetConsoleCallback(nullptr); }
    int Count(const std::string& part) const { return Captured().Count(part); }

private:
    static gikit_test::CapturedLines& Captured()
    {
        static gikit_test::CapturedLines lines;
        return lines;
    }
    static int Record(int, const char* format, va_list arguments)
    {
        char text[256];
        vsnprintf(text, sizeof(text), format, arguments);
        Captured().Add(text);
        return 0;
    }
};

// One phase of `tasks` tasks; each task notes the thread that ran it and its name.
struct Phase
{
    explicit Phase(int tasks) : counts(size_t(tasks), 0), threads(size_t(tasks)), names(size_t(tasks)) {}
    static void Run(void* context, int task, int threadIndex)
    {
        Phase& phase = *static_cast<Phase*>(context);
        ++phase.counts[size_t(task)];
        phase.threads[size_t(task)] = threadIndex;
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        phase.names[size_t(task)] = name;
    }
    std::vector<int> counts;
    std::vector<int> threads;
    std::vector<std::string> names;
};

void RunPhase(HLRTThreadGroup& group, Phase& phase, gikit::Limiter* limiter)
{
    gikit::TaskProcessor processor(int(phase.counts.size()), &Phase::Run, &phase);
    std::vector<gikit::TaskRecord> records;
    for (int i = 0; i < group.GetThreadCount(); ++i)
        records.push_back({&processor, limiter, i});
    group.RunTaskOnAllThreads(records.data(), "GIKit Solvers");
}

class StopAtOnce : public gikit::Limiter
{
public:
    bool ShouldStop() override { return true; }
};
} // namespace

TEST(HLRTThreadGroup, StartingARunningGroupJoinsItAndStartsTheSameCount)
{
    ConsoleCapture console;
    HLRTThreadGroup* group = CreateHLRTThreadGroup(3);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetThreadCount(), 3);
    group->StopThreads();
    EXPECT_EQ(console.Count("worker threads"), 0) << "stopping a group that never started does nothing";

    group->StartThreads();
    EXPECT_EQ(console.Count("Setting up 3 worker threads for GIKit.\n"), 1);
    Phase first(30);
    RunPhase(*group, first, nullptr);
    group->StartThreads();
    EXPECT_EQ(console.Count("Setting up 3 worker threads for GIKit.\n"), 2);
    Phase second(30);
    RunPhase(*group, second, nullptr);
    for (const Phase* phase : {&first, &second})
        for (size_t task = 0; task < phase->counts.size(); ++task)
        {
            EXPECT_EQ(phase->counts[task], 1) << "task " << task;
            EXPECT_EQ(phase->names[task], "GIKitWorker") << "task " << task;
            EXPECT_GE(phase->threads[task], 0);
            EXPECT_LT(phase->threads[task], 3);
        }
    group->Release();
    // Each start printed one line per thread.
    EXPECT_EQ(console.Count("  Thread -> id: "), 6);
}

// A limiter that stops at once: each thread runs one task and still signals its done semaphore.
TEST(HLRTThreadGroup, ALimiterThatStopsAtOnceStillSignalsEveryDone)
{
    ConsoleCapture console;
    HLRTThreadGroup* group = CreateHLRTThreadGroup(4);
    group->StartThreads();
    StopAtOnce limiter;
    Phase phase(40);
    RunPhase(*group, phase, &limiter);
    int ran = 0;
    for (int count : phase.counts)
        ran += count;
    EXPECT_EQ(ran, 4) << "one task a thread";
    // The group is still whole: a phase without a limiter runs everything left.
    Phase next(40);
    RunPhase(*group, next, nullptr);
    for (int count : next.counts)
        EXPECT_EQ(count, 1);
    group->Release();
}

// 1,000 phases through the fork-join: every task of every phase runs exactly once, and what the
// workers wrote is seen after the join.
TEST(HLRTThreadGroupConcurrency, EveryTaskRunsOncePerPhaseOverAThousandPhases)
{
    ConsoleCapture console;
    HLRTThreadGroup* group = CreateHLRTThreadGroup(3);
    group->StartThreads();
    constexpr int kPhases = 1000;
    for (int p = 0; p < kPhases; ++p)
    {
        Phase phase(1 + p % 23);
        RunPhase(*group, phase, nullptr);
        for (size_t task = 0; task < phase.counts.size(); ++task)
            ASSERT_EQ(phase.counts[task], 1) << "phase " << p << " task " << task;
    }
    group->Release();
}
