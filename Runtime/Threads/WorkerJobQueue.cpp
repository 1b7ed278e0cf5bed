#include "Runtime/Threads/WorkerJobQueue.h"

#include <chrono>
#include <climits>
#include <new>
#include <sched.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/MainThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// Free holders (each keeping its group record) and free job nodes, shared by every queue and
// freed when the last queue goes away: a queue that shuts down while another still runs must not
// free records the other is using.
struct JobPools
{
    LockFreeStack freeHolders;
    LockFreeStack freeNodes;
};

JobPools* s_Pools = nullptr;
int s_PoolUsers = 0;

RecursiveMutex& PoolsMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}

void AcquirePools()
{
    RecursiveMutexGuard guard(PoolsMutex());
    if (s_PoolUsers++ == 0)
        s_Pools = NewObjectWithLabel<JobPools>(kMemThread);
}

JobGroup* HolderGroup(JobGroupHolder* holder)
{
    return reinterpret_cast<JobGroup*>(holder->payload[0].load(std::memory_order_relaxed));
}

void ReleasePools()
{
    RecursiveMutexGuard guard(PoolsMutex());
    if (--s_PoolUsers != 0)
        return;
    while (JobGroupHolder* holder = static_cast<JobGroupHolder*>(s_Pools->freeHolders.Pop()))
    {
        DeleteObjectWithLabel(HolderGroup(holder), kMemThread);
        DeleteObjectWithLabel(holder, kMemThread);
    }
    while (JobNode* node = static_cast<JobNode*>(s_Pools->freeNodes.Pop()))
        DeleteObjectWithLabel(node, kMemThread);
    DeleteObjectWithLabel(s_Pools, kMemThread);
    s_Pools = nullptr;
}

JobGroupHolder* TakeHolder()
{
    if (JobGroupHolder* holder = static_cast<JobGroupHolder*>(s_Pools->freeHolders.Pop()))
        return holder;
    JobGroupHolder* holder = NewObjectWithLabel<JobGroupHolder>(kMemThread);
    JobGroup* group = holder ? NewObjectWithLabel<JobGroup>(kMemThread) : nullptr;
    if (group == nullptr)
    {
        DeleteObjectWithLabel(holder, kMemThread);
        return nullptr;
    }
    holder->payload[0].store(reinterpret_cast<uintptr_t>(group), std::memory_order_relaxed);
    return holder;
}

JobNode* TakeNode()
{
    if (JobNode* node = static_cast<JobNode*>(s_Pools->freeNodes.Pop()))
        return node;
    return NewObjectWithLabel<JobNode>(kMemThread);
}

void ReturnNode(JobNode* node)
{
    s_Pools->freeNodes.Push(node);
}

uint64_t MonotonicNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// A frame's jobs end within tens of microseconds: a thread that gave its time slice away at once
// would come back only when the scheduler next picks it, which on a busy machine is milliseconds
// later. So waiters spin with the processor's hint for this long, then yield on every round, so
// that a long wait never starves the worker it waits for.
constexpr uint64_t kSpinBeforeYieldNanoseconds = 50000;
// An idle worker that watches the queues holds a processor the renderer's own threads (the
// software rasteriser's) want. Measured over cube-grid frames, 3% of the gaps between a worker
// running out of jobs and its next one are below 16 microseconds and 85% above 64: the next step's
// jobs come long after the last ones ran. So one idle worker at a time watches for 10
// microseconds (a finishing job often releases the jobs that wait for it) and every other sleeps
// at once; producers wake sleepers as they queue.
constexpr uint64_t kWorkerIdleSpinNanoseconds = 10000;
// The clock is read once every this many spins.
constexpr unsigned kSpinsPerClockRead = 32;

// Spin state of one wait; the first call starts its clock.
struct SpinWait
{
    unsigned spins = 0;
    uint64_t start = 0;
    bool yielding = false;

    // True while the wait is still in its spinning phase (the caller then spins once more).
    bool StillSpinning(uint64_t limit)
    {
        if (yielding)
            return false;
        if (spins++ % kSpinsPerClockRead == 0)
        {
            const uint64_t now = MonotonicNanoseconds();
            if (start == 0)
                start = now;
            else if (now - start >= limit)
                yielding = true;
        }
        return !yielding;
    }
};

void Backoff(SpinWait& wait)
{
    if (wait.StillSpinning(kSpinBeforeYieldNanoseconds))
        SpinYield();
    else
        sched_yield();
}

void RunJobsInline(const JobListEntry* jobs, int count)
{
    for (int i = 0; i < count; ++i)
        jobs[i].function(jobs[i].userData, 0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Worker semaphore

void WorkerSemaphore::Signal()
{
    int32_t count = m_Count.load();
    while (count < m_Limit)
    {
        if (m_Count.compare_exchange_weak(count, count + 1))
        {
            if (count < 0)
                m_Semaphore.Signal();
            return;
        }
    }
}

void WorkerSemaphore::Signal(int count)
{
    for (int i = 0; i < count; ++i)
        Signal();
}

void WorkerSemaphore::Wait()
{
    const int32_t floor = INT32_MIN + 1;
    int32_t count = m_Count.load();
    for (;;)
    {
        if (count == floor)
        {
            m_Semaphore.Wait();
            return;
        }
        if (m_Count.compare_exchange_weak(count, count - 1))
        {
            if (count <= 0)
                m_Semaphore.Wait();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queue lifetime

WorkerJobQueue::WorkerJobQueue(const char* name, const char* threadName, int workerCount)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount), m_Workers(nullptr), m_WorkerSemaphore(m_WorkerCount),
      m_Name(name), m_ThreadName(threadName)
{
    AcquirePools();
    m_PendingGroups = CreateLockFreeQueue();
    m_MainThreadGroups = CreateLockFreeQueue();

    // The permanent group that stands for "no dependency".
    JobGroupHolder* rootHolder = TakeHolder();
    m_RootGroup = HolderGroup(rootHolder);
    m_RootGroup->holder = rootHolder;
    m_RootVersion = m_RootGroup->state.LoadTag() + 2;

    if (m_WorkerCount > 0)
    {
        m_Workers = static_cast<EngineThread*>(
            MallocWithLabel(sizeof(EngineThread) * m_WorkerCount, 16, kMemThread, 0, __FILE__, __LINE__));
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            new (&m_Workers[i]) EngineThread();
            m_Workers[i].SetName(m_ThreadName);
            m_Workers[i].Start(WorkerLoop, this);
        }
    }
}

WorkerJobQueue::~WorkerJobQueue()
{
    Shutdown(1);
}

void WorkerJobQueue::Shutdown(int mode)
{
    int running = 0;
    if (!m_QuitMode.compare_exchange_strong(running, mode == 0 ? 1 : mode))
        return;

    m_WorkerSemaphore.Signal(m_WorkerCount);
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].Join(true);
        m_Workers[i].~EngineThread();
    }
    FreeWithLabel(m_Workers, kMemThread);
    m_Workers = nullptr;

    // What is still queued runs here, so that no handle stays incomplete and no record is lost:
    // the main-thread groups first, then anything the workers did not reach.
    while (TakeQueuedGroup(m_MainThreadGroups, false))
    {
    }
    while (ExecuteOneReadyJob() || ProcessPendingGroup())
    {
    }

    ReturnGroupToPool(m_RootGroup);
    m_RootGroup = nullptr;
    DestroyLockFreeQueue(m_PendingGroups);
    DestroyLockFreeQueue(m_MainThreadGroups);
    m_PendingGroups = m_MainThreadGroups = nullptr;
    ReleasePools();
}

void WorkerJobQueue::SetWorkerPriority(int priority)
{
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

void* WorkerJobQueue::WorkerLoop(void* argument)
{
    WorkerJobQueue* queue = static_cast<WorkerJobQueue*>(argument);
    SpinWait idle;
    bool watching = false;
    auto stopWatching = [&] {
        if (watching) queue->m_WatchingWorkers.fetch_sub(1);
        watching = false;
    };
    while (queue->m_QuitMode.load() != 1)
    {
        // The next worker is woken before this one takes its job: a woken thread often lands on
        // its waker's processor and takes it over, and a waker preempted there should hold no job
        // that the others would wait for.
        if (queue->m_ReadyJobs.HoldsMoreThanOne()) queue->WakeWorkers(1);
        if (JobNode* node = static_cast<JobNode*>(queue->m_ReadyJobs.Pop()))
        {
            stopWatching();
            queue->ExecuteJob(node);
            idle = SpinWait();
            continue;
        }
        if (queue->ProcessPendingGroup())
        {
            stopWatching();
            idle = SpinWait();
            continue;
        }
        // A thread in the middle of taking a pending group may be about to push jobs: waiting
        // for them awake saves their wake-up, but only for the watch's time. A taker preempted by
        // the rasteriser's threads used to keep every idle worker spinning on those processors
        // for the rest of its time slice; its pushes wake sleepers anyway.
        if (queue->m_ThreadsTakingPending.load() != 0 && idle.StillSpinning(kWorkerIdleSpinNanoseconds))
        {
            SpinYield();
            continue;
        }
        if (!watching && idle.spins == 0)
        {
            int none = 0;
            watching = queue->m_WatchingWorkers.compare_exchange_strong(none, 1);
        }
        if (watching && idle.StillSpinning(kWorkerIdleSpinNanoseconds))
        {
            SpinYield();
            continue;
        }
        stopWatching();
        idle = SpinWait();
        queue->m_WorkerSemaphore.Wait();
    }
    stopWatching();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Groups

JobGroup* WorkerJobQueue::CreateGroup(int count, JobGroupHandle dependency, int flags)
{
    if (count <= 0)
        return nullptr;
    JobGroupHolder* holder = TakeHolder();
    if (holder == nullptr)
        return nullptr;
    JobGroup* group = HolderGroup(holder);
    group->holder = holder;
    holder->payload[1].store(0, std::memory_order_relaxed);
    holder->payload[2].store(0, std::memory_order_relaxed);

    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        JobNode* node = TakeNode();
        if (node == nullptr)
        {
            // Out of memory half way: give everything back and let the caller run inline.
            while (first != nullptr)
            {
                JobNode* next = static_cast<JobNode*>(first->next.load(std::memory_order_relaxed));
                ReturnNode(first);
                first = next;
            }
            ReturnGroupToPool(group);
            return nullptr;
        }
        node->group = group;
        node->index = 0;
        node->next.store(nullptr, std::memory_order_relaxed);
        if (last != nullptr)
            last->next.store(node, std::memory_order_relaxed);
        else
            first = node;
        last = node;
    }

    group->lastJob = last;
    group->remaining.store(uint32_t(count));
    group->completion = nullptr;
    group->completionData = nullptr;
    if (!dependency.IsEmpty())
    {
        group->dependency = dependency.group;
        group->dependencyVersion = dependency.version;
    }
    else if (flags & kJobScheduleNoRootDependency)
    {
        group->dependency = nullptr;
        group->dependencyVersion = 0;
    }
    else
    {
        group->dependency = m_RootGroup;
        group->dependencyVersion = m_RootVersion;
    }
    group->kind.store(flags & ~kJobScheduleNoRootDependency, std::memory_order_relaxed);
    group->state.Store(first, group->state.LoadTag());
    return group;
}

void WorkerJobQueue::ReturnGroupToPool(JobGroup* group)
{
    JobGroupHolder* holder = group->holder;
    holder->payload[0].store(reinterpret_cast<uintptr_t>(group), std::memory_order_relaxed);
    holder->payload[1].store(0, std::memory_order_relaxed);
    holder->payload[2].store(0, std::memory_order_relaxed);
    s_Pools->freeHolders.Push(holder);
}

JobGroupHandle WorkerJobQueue::ScheduleGroup(JobGroup* group, int kind)
{
    // Everything about the group is read before it is published: from then on it may complete
    // and be reused at any moment.
    const uint64_t tag = group->state.LoadTag();
    const JobGroupHandle handle{group, tag + 2};
    const int count = int(group->remaining.load() & kJobGroupCountMask);

    if (kind == kJobScheduleNow)
    {
        JobNode* first = static_cast<JobNode*>(group->state.Exchange(tag + 1).pointer);
        if (HasRealDependency(group))
            ChainBehindDependency(first, group->lastJob, group->dependency, group->dependencyVersion);
        else
        {
            m_ReadyJobs.PushList(first, group->lastJob);
            WakeWorkers(count);
        }
    }
    else if (kind == kJobScheduleMainThread)
    {
        group->remaining.fetch_or(kJobGroupQueuedFlag);
        m_MainThreadGroups->Enqueue(group->holder);
    }
    else
    {
        group->remaining.fetch_or(kJobGroupQueuedFlag);
        m_PendingGroups->Enqueue(group->holder);
        WakeWorkers(count);
    }
    return handle;
}

void WorkerJobQueue::EnqueuePendingList(JobGroupHolder* first, JobGroupHolder* last, int jobCount)
{
    m_PendingGroups->EnqueueList(first, last);
    WakeWorkers(jobCount);
}

JobGroupHandle WorkerJobQueue::EnqueueList(const JobListEntry* jobs, int count, JobGroupHandle dependency, int flags)
{
    JobGroup* group = CreateGroup(count, dependency, flags);
    if (group == nullptr)
    {
        RunJobsInline(jobs, count);
        return JobGroupHandle();
    }
    int i = 0;
    for (JobNode* node = FirstJob(group); node != nullptr;
         node = static_cast<JobNode*>(node->next.load(std::memory_order_relaxed)), ++i)
    {
        node->function = jobs[i].function;
        node->userData = jobs[i].userData;
    }
    return ScheduleGroup(group, flags & ~kJobScheduleNoRootDependency);
}

JobGroupHandle WorkerJobQueue::EnqueueParallel(JobFunc* function, void* userData, int count,
                                               JobCompletionFunc* completion, JobGroupHandle dependency, int flags)
{
    if (count <= 0)
        return JobGroupHandle();
    JobGroup* group = CreateGroup(count, dependency, flags);
    if (group == nullptr)
    {
        for (int i = 0; i < count; ++i)
            function(userData, uint32_t(i));
        if (completion != nullptr)
            completion(userData);
        return JobGroupHandle();
    }
    uint32_t i = 0;
    for (JobNode* node = FirstJob(group); node != nullptr;
         node = static_cast<JobNode*>(node->next.load(std::memory_order_relaxed)), ++i)
    {
        node->function = function;
        node->userData = userData;
        node->index = i | kParallelJobIndexFlag;
    }
    group->completion = completion;
    group->completionData = userData;
    return ScheduleGroup(group, flags & ~kJobScheduleNoRootDependency);
}

bool WorkerJobQueue::IsGroupDone(JobGroup* group, uint64_t version) const
{
    const uint64_t tag = group->state.LoadTag();
    return tag != version - 2 && tag != version - 1;
}

// ---------------------------------------------------------------------------------------------
// Starting and running

int WorkerJobQueue::KickGroup(JobGroup* group, JobNode* list, uint64_t tag)
{
    TaggedPointer expected{list, tag};
    while (!group->state.CompareExchange(expected, TaggedPointer{nullptr, tag + 1}))
    {
        // Only a started group leaves this tag; a differing pointer came from a torn read.
        if (expected.tag != tag || expected.pointer == nullptr)
            return 0;
    }
    return RunStartedGroup(group, static_cast<JobNode*>(expected.pointer));
}

int WorkerJobQueue::RunStartedGroup(JobGroup* group, JobNode* list)
{
    // The group is ours until its jobs run: its fields are stable here.
    if (HasRealDependency(group))
    {
        ChainBehindDependency(list, group->lastJob, group->dependency, group->dependencyVersion);
        return 0;
    }
    if (list->next.load(std::memory_order_relaxed) == nullptr)
    {
        ExecuteJob(list);
        return 1;
    }
    // Every job is pushed before the wake-up and this thread takes its own back after it: a
    // worker woken onto this thread's processor may run in its place, and must then find the
    // first job rather than wait for it.
    const int others = int(group->remaining.load() & kJobGroupCountMask) - 1;
    m_ReadyJobs.PushList(list, group->lastJob);
    WakeWorkers(others);
    ExecuteOneReadyJob();
    return -1;
}

void WorkerJobQueue::ChainBehindDependency(JobNode* first, JobNode* last, JobGroup* dependency, uint64_t version)
{
    while (dependency != nullptr && dependency != m_RootGroup)
    {
        TaggedPointer state = dependency->state.Load();
        if (state.tag == version - 1)
        {
            // Running: park the list on it; its last job releases it.
            if (dependency->state.AttachList(first, last, state.tag))
                return;
            continue;
        }
        if (state.tag == version - 2 && state.pointer != nullptr &&
            dependency->kind.load(std::memory_order_relaxed) != kJobScheduleMainThread)
        {
            // Not started: start it by taking its jobs and parking ours in their place, then
            // place its jobs behind its own dependency.
            last->next.store(nullptr, std::memory_order_relaxed);
            if (!dependency->state.CompareExchange(state, TaggedPointer{first, state.tag + 1}))
                continue;
            first = static_cast<JobNode*>(state.pointer);
            last = dependency->lastJob;
            version = dependency->dependencyVersion;
            dependency = dependency->dependency;
            continue;
        }
        if (state.tag == version - 2)
        {
            // A main-thread group that has not run yet: only the main thread may start it, so
            // the jobs go to the ready stack and wait for it there (ExecuteJob helps).
            break;
        }
        break; // complete
    }
    // A failed attach may have linked `last` to the dependency's parked jobs, which its completion
    // releases itself: only first..last are ours to push.
    PushReadyList(first, last);
}

void WorkerJobQueue::PushReadyList(JobNode* first, JobNode* last)
{
    int count = 1;
    if (last == nullptr)
    {
        last = first;
        while (JobNode* next = static_cast<JobNode*>(last->next.load(std::memory_order_relaxed)))
        {
            last = next;
            ++count;
        }
    }
    else
    {
        for (JobNode* node = first; node != last; node = static_cast<JobNode*>(node->next.load(std::memory_order_relaxed)))
            ++count;
    }
    m_ReadyJobs.PushList(first, last);
    WakeWorkers(count);
}

void WorkerJobQueue::HelpUntilDone(JobGroup* group, uint64_t version)
{
    SpinWait wait;
    while (!IsGroupDone(group, version))
    {
        TaggedPointer state = group->state.Load();
        if (state.tag == version - 2 && state.pointer != nullptr &&
            group->kind.load(std::memory_order_relaxed) != kJobScheduleMainThread)
        {
            KickGroup(group, static_cast<JobNode*>(state.pointer), state.tag);
            continue;
        }
        if (ExecuteOneReadyJob() || ProcessPendingGroup())
            continue;
        if (CurrentThreadIsMainThread() && TakeQueuedGroup(m_MainThreadGroups, false))
            continue;
        Backoff(wait);
    }
}

void WorkerJobQueue::ExecuteJob(JobNode* node)
{
    JobGroup* group = node->group;
    if (HasRealDependency(group))
        HelpUntilDone(group->dependency, group->dependencyVersion);

    JobFunc* function = node->function;
    void* userData = node->userData;
    const uint32_t index = node->index & ~kParallelJobIndexFlag;
    ReturnNode(node);
    function(userData, index);

    const uint32_t before = group->remaining.fetch_sub(1);
    if ((before & kJobGroupCountMask) != 1)
        return;
    if (group->completion != nullptr)
        group->completion(group->completionData);
    // Complete: the tag steps from running to done and the jobs parked on the group are released.
    const uint64_t tag = group->state.LoadTag();
    JobNode* waiting = static_cast<JobNode*>(group->state.Exchange(tag + 1).pointer);
    // Still flagged as queued: whoever takes it from its queue returns it to the pool.
    if (((before - 1) & kJobGroupQueuedFlag) == 0)
        ReturnGroupToPool(group);
    if (waiting != nullptr)
        PushReadyList(waiting, nullptr);
}

bool WorkerJobQueue::ExecuteOneReadyJob()
{
    JobNode* node = static_cast<JobNode*>(m_ReadyJobs.Pop());
    if (node == nullptr)
        return false;
    ExecuteJob(node);
    return true;
}

bool WorkerJobQueue::TakeQueuedGroup(LockFreeQueue* queue, bool runAll, std::atomic<int>* takingCount)
{
    JobGroupHolder* holder = queue->Dequeue();
    if (holder == nullptr)
    {
        if (takingCount)
            takingCount->fetch_sub(1);
        return false;
    }
    // More queued groups: another worker comes to take them.
    if (runAll && !queue->IsEmpty()) WakeWorkers(1);
    JobGroup* group = HolderGroup(holder);
    // The node handed back by the queue is not the one enqueued: it becomes the group's holder.
    group->holder = holder;

    TaggedPointer state = group->state.Load();
    JobNode* list = nullptr;
    while (state.pointer != nullptr && (state.tag & 1) == 0)
    {
        const uint64_t tag = state.tag;
        if (group->state.CompareExchange(state, TaggedPointer{nullptr, tag + 1}))
        {
            list = static_cast<JobNode*>(state.pointer);
            break;
        }
    }
    const uint32_t after = group->remaining.fetch_sub(kJobGroupQueuedFlag) - kJobGroupQueuedFlag;
    // Taken: idle workers may sleep again; the jobs below wake them as they are pushed.
    if (takingCount)
        takingCount->fetch_sub(1);
    if (list == nullptr)
    {
        // Someone else started it. When it has also finished, the pool return falls to us once
        // its last job has published completion.
        if (after == 0)
        {
            SpinWait wait;
            while (group->state.LoadTag() & 1)
                Backoff(wait);
            ReturnGroupToPool(group);
        }
        return true;
    }
    if (runAll)
        RunStartedGroup(group, list);
    else
        ExecuteJob(list); // main-thread groups: only the first job ever runs
    return true;
}

bool WorkerJobQueue::ProcessPendingGroup()
{
    // Looking is free; counting ourselves in is a write every idle worker would contend on.
    if (m_PendingGroups->IsEmpty())
        return false;
    m_ThreadsTakingPending.fetch_add(1);
    return TakeQueuedGroup(m_PendingGroups, true, &m_ThreadsTakingPending);
}

bool WorkerJobQueue::RunOneMainThreadGroup()
{
    if (!CurrentThreadIsMainThread())
        return false;
    return TakeQueuedGroup(m_MainThreadGroups, false);
}

// ---------------------------------------------------------------------------------------------
// Waiting

void WorkerJobQueue::WaitForGroup(JobGroup* group, uint64_t version, bool helpMainThread)
{
    if (IsGroupDone(group, version))
        return;
    const bool onMainThread = CurrentThreadIsMainThread();
    SpinWait wait;

    if (group->kind.load(std::memory_order_relaxed) == kJobScheduleMainThread)
    {
        while (!IsGroupDone(group, version))
        {
            if (onMainThread ? TakeQueuedGroup(m_MainThreadGroups, false) : ExecuteOneReadyJob())
                continue;
            Backoff(wait);
        }
        return;
    }

    TaggedPointer state = group->state.Load();
    if (state.tag == version - 2 && state.pointer != nullptr)
    {
        if (KickGroup(group, static_cast<JobNode*>(state.pointer), state.tag) == 1)
            return;
    }
    while (!IsGroupDone(group, version))
    {
        if (ExecuteOneReadyJob())
            continue;
        if (helpMainThread && onMainThread && TakeQueuedGroup(m_MainThreadGroups, false))
            continue;
        // Queued groups no worker has taken yet (the workers may be asleep, or busy with the very
        // jobs this wait is behind) run here rather than the waiter spinning beside them.
        if (ProcessPendingGroup())
            continue;
        Backoff(wait);
    }
}
