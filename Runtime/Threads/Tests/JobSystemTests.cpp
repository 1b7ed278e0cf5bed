#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/BatchedJobScheduler.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/JobFenceBatch.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
// A job system with a given number of workers for the span of a test.
class ScopedJobSystem
{
public:
    explicit ScopedJobSystem(int workers) : m_Processors(workers + 1) { CreateJobSystem(); }
    ~ScopedJobSystem() { DestroyJobSystem(); }

private:
    ScopedProcessorCount m_Processors;
};

// Every job records when it started and finished on one shared event clock.
struct EventClock
{
    std::atomic<int> now{0};
    int Tick() { return now.fetch_add(1); }
};

struct StepRecord
{
    EventClock* clock;
    std::atomic<int> firstStart{1 << 30};
    std::atomic<int> lastFinish{-1};
    std::atomic<int> runs{0};
    std::atomic<int> completions{0};
    std::atomic<int> completionTime{-1};

    void Started(int t)
    {
        int seen = firstStart.load();
        while (t < seen && !firstStart.compare_exchange_weak(seen, t))
        {
        }
    }
    void Finished(int t)
    {
        int seen = lastFinish.load();
        while (t > seen && !lastFinish.compare_exchange_weak(seen, t))
        {
        }
    }
};

void RecordStep(void* userData, uint32_t)
{
    StepRecord* step = static_cast<StepRecord*>(userData);
    step->Started(step->clock->Tick());
    // Give other threads a chance to run something out of order.
    std::this_thread::yield();
    step->runs.fetch_add(1);
    step->Finished(step->clock->Tick());
}

void RecordCompletion(void* userData)
{
    StepRecord* step = static_cast<StepRecord*>(userData);
    step->completions.fetch_add(1);
    step->completionTime.store(step->clock->Tick());
}

void CountCall(void* userData, uint32_t)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

struct IndexRecord
{
    std::atomic<int> calls[8];
    std::atomic<int> total{0};
    std::atomic<int> completions{0};
    std::atomic<int> totalAtCompletion{-1};
};

void RecordIndex(void* userData, uint32_t index)
{
    IndexRecord* record = static_cast<IndexRecord*>(userData);
    record->calls[index < 8 ? index : 7].fetch_add(1);
    record->total.fetch_add(1);
}

void RecordIndexCompletion(void* userData)
{
    IndexRecord* record = static_cast<IndexRecord*>(userData);
    record->totalAtCompletion.store(record->total.load());
    record->completions.fetch_add(1);
}

void RecordThread(void* userData, uint32_t)
{
    *static_cast<ThreadID*>(userData) = CurrentThreadID();
}
} // namespace

class JobSystemConcurrency : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(Workers, JobSystemConcurrency, ::testing::Values(0, 1, 3, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Workers";
                         });

TEST_P(JobSystemConcurrency, HasTheRequestedWorkers)
{
    ScopedJobSystem jobs(GetParam());
    EXPECT_TRUE(JobSystemExists());
    EXPECT_EQ(GetWorkerThreadCount(), GetParam());
}

TEST_P(JobSystemConcurrency, ChainOfGroupsRunsInDependencyOrder)
{
    ScopedJobSystem jobs(GetParam());
    for (int flags : {int(kJobScheduleQueued), int(kJobScheduleNow)})
    {
        EventClock clock;
        const int kSteps = 24;
        std::vector<StepRecord> steps(kSteps);
        std::vector<JobGroupHandle> handles(kSteps);
        for (int i = 0; i < kSteps; ++i)
        {
            steps[i].clock = &clock;
            JobGroupHandle previous = i > 0 ? handles[i - 1] : JobGroupHandle();
            // Alternate single jobs and parallel groups of 4 along the chain.
            if (i % 2)
                EnqueueParallelJobAfter(handles[i], RecordStep, &steps[i], 4, RecordCompletion, previous, flags);
            else
                EnqueueJobAfter(handles[i], RecordStep, &steps[i], previous, flags);
        }
        WaitForJobGroup(handles[kSteps - 1]);
        for (int i = 0; i < kSteps; ++i)
        {
            EXPECT_EQ(steps[i].runs.load(), i % 2 ? 4 : 1) << "step " << i;
            if (i > 0)
            {
                const int previousEnd =
                    std::max(steps[i - 1].lastFinish.load(), steps[i - 1].completionTime.load());
                EXPECT_GT(steps[i].firstStart.load(), previousEnd) << "step " << i << " flags " << flags;
            }
        }
        for (JobGroupHandle& handle : handles)
            EXPECT_TRUE(IsJobGroupDone(handle));
    }
}

TEST_P(JobSystemConcurrency, DiamondJoinsThroughAFenceBatch)
{
    ScopedJobSystem jobs(GetParam());
    for (int round = 0; round < 20; ++round)
    {
        EventClock clock;
        StepRecord a, b, c, d;
        a.clock = b.clock = c.clock = d.clock = &clock;
        JobGroupHandle top, fence, bottom;
        EnqueueParallelJob(top, RecordStep, &a, 3, nullptr);
        JobFenceBatch::Begin(fence, 2);
        JobFenceBatch::AddParallelJob(fence, RecordStep, &b, 3, top, nullptr);
        JobFenceBatch::AddParallelJob(fence, RecordStep, &c, 2, top, nullptr);
        JobFenceBatch::Submit(fence);
        EnqueueJobAfter(bottom, RecordStep, &d, fence);
        WaitForJobGroup(bottom);
        EXPECT_TRUE(bottom.IsEmpty());
        EXPECT_EQ(a.runs.load() + b.runs.load() + c.runs.load() + d.runs.load(), 3 + 3 + 2 + 1);
        EXPECT_GT(b.firstStart.load(), a.lastFinish.load());
        EXPECT_GT(c.firstStart.load(), a.lastFinish.load());
        EXPECT_GT(d.firstStart.load(), b.lastFinish.load());
        EXPECT_GT(d.firstStart.load(), c.lastFinish.load());
    }
}

TEST_P(JobSystemConcurrency, ParallelJobCallsEveryIndexThenCompletesOnce)
{
    ScopedJobSystem jobs(GetParam());
    IndexRecord record;
    JobGroupHandle handle;
    EnqueueParallelJob(handle, RecordIndex, &record, 5, RecordIndexCompletion);
    WaitForJobGroup(handle);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(record.calls[i].load(), 1) << i;
    EXPECT_EQ(record.calls[5].load(), 0);
    EXPECT_EQ(record.completions.load(), 1);
    EXPECT_EQ(record.totalAtCompletion.load(), 5);
}

TEST_P(JobSystemConcurrency, JobListRunsEveryEntryUnderOneHandle)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> counters[3] = {};
    JobListEntry list[3] = {{CountCall, &counters[0]}, {CountCall, &counters[1]}, {CountCall, &counters[2]}};
    JobGroupHandle handle;
    EnqueueJobList(handle, list, 3);
    WaitForJobGroup(handle);
    for (auto& counter : counters)
        EXPECT_EQ(counter.load(), 1);
}

TEST_P(JobSystemConcurrency, EmptyRequestsScheduleNothing)
{
    ScopedJobSystem jobs(GetParam());
    IndexRecord record;
    JobGroupHandle handle;
    EnqueueParallelJob(handle, RecordIndex, &record, 0, RecordIndexCompletion);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(record.completions.load(), 0);

    // A job list of 0 entries leaves the slot's old handle alone, without waiting for it.
    std::atomic<int> counter{0};
    EnqueueJob(handle, CountCall, &counter);
    JobGroupHandle before = handle;
    EnqueueJobList(handle, nullptr, 0);
    EXPECT_EQ(handle.group, before.group);
    EXPECT_EQ(handle.version, before.version);
    WaitForJobGroup(handle);
    EXPECT_EQ(counter.load(), 1);
}

TEST_P(JobSystemConcurrency, EnqueueIntoAnOccupiedSlotWaitsForItsHandleFirst)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> slowDone{0};
    JobGroupHandle slot;
    EnqueueJob(
        slot,
        [](void* data, uint32_t) {
            ThreadSleepSeconds(0.005);
            static_cast<std::atomic<int>*>(data)->store(1);
        },
        &slowDone);
    const JobGroupHandle old = slot;
    std::atomic<int> counter{0};
    EnqueueJob(slot, CountCall, &counter);
    EXPECT_EQ(slowDone.load(), 1);
    EXPECT_TRUE(IsJobGroupDone(old));
    WaitForJobGroup(slot);
    EXPECT_EQ(counter.load(), 1);
}

TEST_P(JobSystemConcurrency, OldHandlesStayDoneWhileRecordsAreReused)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> counter{0};
    JobGroupHandle first;
    EnqueueJob(first, CountCall, &counter);
    const JobGroupHandle firstCopy = first;
    WaitForJobGroup(first);
    JobGroupHandle previous = firstCopy;
    for (int i = 0; i < 5000; ++i)
    {
        JobGroupHandle handle;
        EnqueueJob(handle, CountCall, &counter, i % 2 ? kJobScheduleNow : kJobScheduleQueued);
        EXPECT_TRUE(IsJobGroupDone(previous));
        previous = handle;
        WaitForJobGroup(handle);
    }
    EXPECT_TRUE(IsJobGroupDone(firstCopy));
    EXPECT_EQ(counter.load(), 5001);
}

TEST_P(JobSystemConcurrency, BatchedSchedulerRunsEveryGroupKickedOrWaitedFor)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> counter{0};
    std::vector<JobGroupHandle> handles(10);
    {
        BatchedJobScheduler scheduler(kJobScheduleQueued, 3);
        for (JobGroupHandle& handle : handles)
            scheduler.Enqueue(handle, CountCall, &counter);
        // The last group waits in the unkicked batch until the destructor hands it over.
    }
    for (JobGroupHandle& handle : handles)
        WaitForJobGroup(handle);
    EXPECT_EQ(counter.load(), 10);

    // Never kicked: a waiter starts the group itself.
    BatchedJobScheduler manual(kJobScheduleQueued, BatchedJobScheduler::kBatchSizeNeverKick);
    JobGroupHandle handle;
    manual.Enqueue(handle, CountCall, &counter);
    WaitForJobGroup(handle);
    EXPECT_EQ(counter.load(), 11);
    manual.Kick(); // the holder still travels through the queue and returns to the pool
    std::atomic<int> last{0};
    manual.Enqueue(handle, CountCall, &last, JobGroupHandle());
    manual.Kick();
    WaitForJobGroup(handle);
    EXPECT_EQ(last.load(), 1);
}

TEST_P(JobSystemConcurrency, ManyThreadsEnqueueAndWaitAtOnce)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            JobGroupHandle chain;
            for (int i = 0; i < 300; ++i)
            {
                JobGroupHandle next;
                EnqueueParallelJobAfter(next, CountCall, &counter, 3, nullptr, chain);
                chain = next;
            }
            WaitForJobGroup(chain);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter.load(), 4 * 300 * 3);
}

TEST_P(JobSystemConcurrency, MainThreadGroupsRunOnlyOnTheMainThread)
{
    ScopedJobSystem jobs(GetParam());
    ThreadID ranOn{};
    JobGroupHandle handle;
    std::thread other([&] { EnqueueJob(handle, RecordThread, &ranOn, kJobScheduleMainThread); });
    other.join();
    EXPECT_FALSE(IsJobGroupDone(handle));
    SyncMainThreadJobs();
    EXPECT_TRUE(IsJobGroupDone(handle));
    EXPECT_TRUE(pthread_equal(ranOn, CurrentThreadID()));

    // A wait on the main thread runs it as well.
    ranOn = ThreadID();
    EnqueueJob(handle, RecordThread, &ranOn, kJobScheduleMainThread);
    WaitForJobGroup(handle);
    EXPECT_TRUE(pthread_equal(ranOn, CurrentThreadID()));
}

// Workers spin briefly after a burst of jobs, then must sleep: a worker that kept spinning would
// hold a core for as long as the game has no jobs.
TEST_P(JobSystemConcurrency, IdleWorkersSleepAfterABurstAndWakeForTheNext)
{
    ScopedJobSystem jobs(GetParam());
    std::atomic<int> counter{0};
    JobGroupHandle handle;
    EnqueueParallelJob(handle, CountCall, &counter, 16, nullptr);
    WaitForJobGroup(handle);

    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double idleCpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    // One worker that never sleeps alone costs the whole 200 ms; half of that leaves room for the
    // rest of the process (a sanitizer's own thread, a late worker descheduled mid-burst).
    EXPECT_LT(idleCpuMs, 100.0) << "workers kept running while there was nothing to do";

    // Asleep, they still take the next burst.
    for (int flags : {int(kJobScheduleQueued), int(kJobScheduleNow)})
    {
        EnqueueParallelJob(handle, CountCall, &counter, 16, nullptr, flags);
        WaitForJobGroup(handle);
    }
    EXPECT_EQ(counter.load(), 48);
}

namespace
{
// Every worker is held by a job that waits for a group queued after it: the main thread, waiting
// for the held jobs, runs that group itself rather than spinning until a worker is free.
struct HeldWorkers
{
    std::atomic<int> held{0};
    std::atomic<bool> released{false};
    std::atomic<bool> timedOut{false};
    std::atomic<bool> releasedOnWaiter{false};
    ThreadID waiter{};
};

void HoldUntilReleased(void* userData, uint32_t)
{
    HeldWorkers& workers = *static_cast<HeldWorkers*>(userData);
    workers.held.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!workers.released.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            workers.timedOut.store(true);
            return;
        }
        std::this_thread::yield();
    }
}

void ReleaseHeldWorkers(void* userData, uint32_t)
{
    HeldWorkers& workers = *static_cast<HeldWorkers*>(userData);
    workers.releasedOnWaiter.store(pthread_equal(workers.waiter, CurrentThreadID()) != 0);
    workers.released.store(true);
}
} // namespace

TEST_P(JobSystemConcurrency, AWaiterRunsQueuedGroupsWhileTheWorkersAreHeld)
{
    if (GetParam() == 0) GTEST_SKIP() << "without workers the waiter runs every job anyway";
    ScopedJobSystem jobs(GetParam());
    HeldWorkers workers;
    workers.waiter = CurrentThreadID();
    JobGroupHandle held;
    EnqueueParallelJob(held, HoldUntilReleased, &workers, GetParam(), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (workers.held.load() < GetParam() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(workers.held.load(), GetParam()) << "the workers did not take the holding jobs";

    JobGroupHandle release;
    EnqueueJob(release, ReleaseHeldWorkers, &workers);
    WaitForJobGroup(held);
    EXPECT_FALSE(workers.timedOut.load()) << "the queued group waited for a worker";
    EXPECT_TRUE(workers.releasedOnWaiter.load());
    WaitForJobGroup(release);
}

TEST(JobSystem, ZeroWorkersMeanTheWaiterRunsTheJob)
{
    ScopedJobSystem jobs(0);
    ThreadID ranOn{};
    JobGroupHandle handle;
    EnqueueJob(handle, RecordThread, &ranOn);
    std::thread waiter([&] {
        WaitForJobGroup(handle);
        EXPECT_TRUE(pthread_equal(ranOn, CurrentThreadID()));
    });
    waiter.join();
    EXPECT_TRUE(handle.IsEmpty());
}

TEST(JobSystem, AHandleStaysDoneAfterItsGroupIsReusedAMillionTimes)
{
    ScopedJobSystem jobs(0);
    std::atomic<int> counter{0};
    JobGroupHandle first;
    EnqueueJob(first, CountCall, &counter);
    const JobGroupHandle firstCopy = first;
    WaitForJobGroup(first);
    JobGroupHandle previous = firstCopy;
    int notDone = 0;
    std::set<JobGroup*> records;
    for (int i = 0; i < 1000000; ++i)
    {
        JobGroupHandle handle;
        EnqueueJob(handle, CountCall, &counter, kJobScheduleNow);
        notDone += !IsJobGroupDone(previous);
        records.insert(handle.group);
        previous = handle;
        WaitForJobGroup(handle);
    }
    // With no workers the same record serves every cycle.
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(notDone, 0);
    EXPECT_TRUE(IsJobGroupDone(firstCopy));
    EXPECT_EQ(counter.load(), 1000001);
}

TEST(JobSystem, ShutdownRunsQueuedMainThreadGroups)
{
    std::atomic<int> counter{0};
    {
        ScopedJobSystem jobs(2);
        JobGroupHandle a, b;
        EnqueueJob(a, CountCall, &counter, kJobScheduleMainThread);
        EnqueueJob(b, CountCall, &counter, kJobScheduleMainThread);
        EXPECT_EQ(counter.load(), 0);
    }
    EXPECT_EQ(counter.load(), 2);
}

TEST(JobSystem, WithoutAJobSystemJobsRunAtOnce)
{
    ASSERT_FALSE(JobSystemExists());
    IndexRecord record;
    JobGroupHandle handle;
    EnqueueParallelJob(handle, RecordIndex, &record, 3, RecordIndexCompletion);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(record.total.load(), 3);
    EXPECT_EQ(record.completions.load(), 1);
    EXPECT_FALSE(ExecuteOneJobIfAny());
}

TEST(JobSystem, ExecuteOneJobIfAnyTakesPendingWork)
{
    ScopedJobSystem jobs(0);
    EXPECT_FALSE(ExecuteOneJobIfAny());
    std::atomic<int> counter{0};
    JobGroupHandle handle;
    EnqueueParallelJob(handle, CountCall, &counter, 3, nullptr);
    while (ExecuteOneJobIfAny())
    {
    }
    EXPECT_EQ(counter.load(), 3);
    EXPECT_TRUE(IsJobGroupDone(handle));
}

TEST(JobSystem, WorkerCountFollowsTheProcessors)
{
    struct Case
    {
        int processors, workers;
    };
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{200, 128}})
    {
        ScopedProcessorCount processors(c.processors);
        CreateJobSystem();
        EXPECT_EQ(GetWorkerThreadCount(), c.workers) << c.processors;
        DestroyJobSystem();
    }
}

TEST(JobRanges, SplitCountTable)
{
    struct Case
    {
        int size, batch, workers, expected;
    };
    const Case cases[] = {
        {1000, 10, 0, 1}, {1000, 10, 3, 8}, {1000, 10, 8, 16}, {1000, 10, 1, 4}, {30, 10, 7, 3},
        {31, 10, 7, 4},   {5, 10, 3, 1},    {0, 10, 3, 0},     {100, 0, 3, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeJobSplitCount(c.size, c.batch, c.workers), c.expected)
            << c.size << "/" << c.batch << " with " << c.workers;

    // The same through the running job system.
    {
        ScopedJobSystem jobs(3);
        EXPECT_EQ(ComputeJobSplitCount(1000, 10), 8);
    }
    {
        ScopedJobSystem jobs(0);
        EXPECT_EQ(ComputeJobSplitCount(1000, 10), 1);
    }
}

TEST(JobRanges, SplitIntoRangesTable)
{
    ScopedJobSystem jobs(3);
    JobRange ranges[16];
    ASSERT_EQ(SplitIntoJobRanges(ranges, 10, 4), 3);
    const JobRange expected[] = {{0, 4, 3}, {4, 4, 3}, {8, 2, 3}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i].startIndex) << i;
        EXPECT_EQ(ranges[i].rangeSize, expected[i].rangeSize) << i;
        EXPECT_EQ(ranges[i].rangeCount, 3) << i;
    }
    // 1000 items over 8 jobs of 125.
    ASSERT_EQ(SplitIntoJobRanges(ranges, 1000, 10), 8);
    EXPECT_EQ(ranges[7].startIndex, 875);
    EXPECT_EQ(ranges[7].rangeSize, 125);
    // Rounding can leave fewer ranges than jobs: 9 items over 8 jobs of 2 is 5 ranges.
    ASSERT_EQ(SplitIntoJobRanges(ranges, 9, 1), 5);
    EXPECT_EQ(ranges[4].startIndex, 8);
    EXPECT_EQ(ranges[4].rangeSize, 1);
    EXPECT_EQ(SplitIntoJobRanges(ranges, 0, 10), 0);
}

TEST(JobFenceBatch, AnUnsubmittedBatchIsSubmittedByAWait)
{
    ScopedJobSystem jobs(1);
    std::atomic<int> counter{0};
    JobGroupHandle fence;
    JobFenceBatch::Begin(fence, 2);
    EXPECT_FALSE(IsJobGroupDone(fence));
    JobFenceBatch::AddParallelJob(fence, CountCall, &counter, 4, JobGroupHandle(), nullptr);
    WaitForJobGroup(fence);
    EXPECT_EQ(counter.load(), 4);
    EXPECT_TRUE(fence.IsEmpty());

    // Begun without jobs: submitting frees the record and leaves the slot empty.
    JobFenceBatch::Begin(fence, 1);
    JobFenceBatch::Submit(fence);
    EXPECT_TRUE(fence.IsEmpty());
    // A capacity of 0 takes no record.
    JobFenceBatch::Begin(fence, 0);
    EXPECT_TRUE(fence.IsEmpty());
}

TEST(JobRanges, PackListsFillEachJobBeforeTheNext)
{
    PackedJob jobs[8];
    JobItemRange ranges[16];
    int lists[16];
    JobPackingState state{10, jobs, 8, 16};

    PackedJob first = PackListIntoJobs(state, 7, ranges, lists);   // job 0: 7
    PackedJob second = PackListIntoJobs(state, 25, ranges, lists); // job 0: +3, job 1: 10, job 2: 10, job 3: 2
    PackedJob empty = PackListIntoJobs(state, 0, ranges, lists);
    PackedJob third = PackListIntoJobs(state, 8, ranges, lists);   // job 3: +8

    EXPECT_EQ(first.firstRange, 0);
    EXPECT_EQ(first.rangeCount, 1);
    EXPECT_EQ(second.firstRange, 1);
    EXPECT_EQ(second.rangeCount, 4);
    EXPECT_EQ(empty.rangeCount, 0);
    EXPECT_EQ(third.firstRange, 5);
    EXPECT_EQ(third.rangeCount, 1);
    EXPECT_EQ(state.listCount, 4);
    ASSERT_EQ(state.jobCount, 4);

    const JobItemRange expectedRanges[] = {{0, 7}, {0, 3}, {3, 10}, {13, 10}, {23, 2}, {0, 8}};
    const int expectedLists[] = {0, 1, 1, 1, 1, 3};
    ASSERT_EQ(state.rangeCount, 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expectedRanges[i].startIndex) << i;
        EXPECT_EQ(ranges[i].count, expectedRanges[i].count) << i;
        EXPECT_EQ(lists[i], expectedLists[i]) << i;
    }
    const PackedJob expectedJobs[] = {{0, 2}, {2, 1}, {3, 1}, {4, 2}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(jobs[i].firstRange, expectedJobs[i].firstRange) << i;
        EXPECT_EQ(jobs[i].rangeCount, expectedJobs[i].rangeCount) << i;
    }

    // Out of room: what fits is kept and the rest is reported.
    LogCapture log;
    JobPackingState tight{10, jobs, 1, 16};
    PackedJob cut = PackListIntoJobs(tight, 25, ranges, lists);
    EXPECT_EQ(cut.rangeCount, 1);
    EXPECT_EQ(log.Messages().size(), 1u);
}
