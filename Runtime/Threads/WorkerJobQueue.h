#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/JobTypes.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"

struct JobNode : LockFreeNode
{
    JobFunc* function;
    void* userData;
    uint32_t index; // bit 31 marks a node of a parallel group
    JobGroup* group;
};

// The holder is the queue node by which a group travels through the queues and the free pool;
// payload word 0 is the group.
typedef LockFreeQueueNode JobGroupHolder;

struct JobGroup
{
    // (job list, tag). Tag t + 0 with a list: waiting to start; t + 1: running, the list collects
    // the jobs of groups that wait for this one; t + 2: complete. Handles carry t + 2.
    AtomicTaggedWord state;
    // Low 31 bits: jobs not finished; bit 31: the holder sits in a queue (or was just taken).
    std::atomic<uint32_t> remaining{0};
    JobNode* lastJob = nullptr;
    JobCompletionFunc* completion = nullptr;
    void* completionData = nullptr;
    JobGroupHolder* holder = nullptr;
    JobGroup* dependency = nullptr;
    uint64_t dependencyVersion = 0;
    std::atomic<int> kind{0}; // read by waiters that may race with the record's reuse
};

enum : uint32_t
{
    kJobGroupQueuedFlag = 0x80000000u,
    kJobGroupCountMask = 0x7FFFFFFFu,
    kParallelJobIndexFlag = 0x80000000u,
};

// Workers sleep here only when there is nothing to do. The count is the number of wake-ups
// banked for workers (capped at the worker count), negative while workers sleep.
class WorkerSemaphore
{
public:
    explicit WorkerSemaphore(int limit) : m_Limit(limit) {}
    void Signal();
    void Wait();
    void Signal(int count);

private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_Limit;
    Semaphore m_Semaphore;
};

// A pool of worker threads that runs groups of jobs; waiting threads run jobs too. Lock-free:
// groups, jobs and queues are linked through tagged words.
class WorkerJobQueue
{
public:
    WorkerJobQueue(const char* name, const char* threadName, int workerCount);
    ~WorkerJobQueue();

    // Only the first call acts: stops and joins the workers, runs what is left for the main
    // thread and frees the queues.
    void Shutdown(int mode = 1);

    // A group of `count` jobs waiting to be scheduled, its nodes linked from the state word.
    // `dependency` empty means the root group unless kJobScheduleNoRootDependency is set.
    JobGroup* CreateGroup(int count, JobGroupHandle dependency, int flags);
    static JobNode* FirstJob(JobGroup* group) { return static_cast<JobNode*>(group->state.LoadPointer()); }
    // Schedules by kind (the flags without kJobScheduleNoRootDependency); answers the handle.
    JobGroupHandle ScheduleGroup(JobGroup* group, int kind);
    // One group of the listed jobs, or of `count` calls of `function` with indices 0 to count - 1
    // followed by `completion` once. A count of 0 schedules nothing and answers an empty handle;
    // when no group record can be had, the jobs run at once on the calling thread.
    JobGroupHandle EnqueueList(const JobListEntry* jobs, int count, JobGroupHandle dependency, int flags);
    JobGroupHandle EnqueueParallel(JobFunc* function, void* userData, int count, JobCompletionFunc* completion,
                                   JobGroupHandle dependency, int flags);
    // Groups already marked queued and linked holder to holder, handed to the workers at once.
    void EnqueuePendingList(JobGroupHolder* first, JobGroupHolder* last, int jobCount);

    bool IsGroupDone(JobGroup* group, uint64_t version) const;
    void WaitForGroup(JobGroup* group, uint64_t version, bool helpMainThread);

    bool ExecuteOneReadyJob();
    bool ProcessPendingGroup();
    // Runs the first job of one main-thread group; only on the main thread.
    bool RunOneMainThreadGroup();

    // Work for `count` jobs was queued: one sleeping worker is woken, and every worker that takes
    // work while more is queued wakes the next (WorkerLoop, TakeQueuedGroup). A wake-up is a system
    // call, and a producer that woke one worker per job would pay them all on its own thread.
    void WakeWorkers(int count)
    {
        if (count > 0 && m_WorkerCount > 0) m_WorkerSemaphore.Signal();
    }
    int GetWorkerCount() const { return m_WorkerCount; }
    void SetWorkerPriority(int priority);
    const char* GetName() const { return m_Name; }

private:
    static void* WorkerLoop(void* queue);
    bool HasRealDependency(const JobGroup* group) const
    {
        return group->dependency != nullptr && group->dependency != m_RootGroup;
    }
    int KickGroup(JobGroup* group, JobNode* list, uint64_t tag);
    int RunStartedGroup(JobGroup* group, JobNode* list);
    // `takingCount`, when given, is decremented once the group is taken, before any job runs.
    bool TakeQueuedGroup(LockFreeQueue* queue, bool runAll, std::atomic<int>* takingCount = nullptr);
    void ChainBehindDependency(JobNode* first, JobNode* last, JobGroup* dependency, uint64_t version);
    // first..last, or up to the end of the chain when `last` is null.
    void PushReadyList(JobNode* first, JobNode* last);
    void ExecuteJob(JobNode* node);
    void HelpUntilDone(JobGroup* group, uint64_t version);
    void ReturnGroupToPool(JobGroup* group);

    // The words every thread writes each sit on a cache line of their own.
    alignas(64) LockFreeStack m_ReadyJobs;
    alignas(64) LockFreeQueue* m_PendingGroups;
    LockFreeQueue* m_MainThreadGroups;
    JobGroup* m_RootGroup;
    uint64_t m_RootVersion;
    int m_WorkerCount;
    EngineThread* m_Workers;
    alignas(64) WorkerSemaphore m_WorkerSemaphore;
    alignas(64) std::atomic<int> m_ThreadsTakingPending{0};
    // Idle workers watching the queues before they sleep: at most one.
    alignas(64) std::atomic<int> m_WatchingWorkers{0};
    alignas(64) std::atomic<int> m_QuitMode{0};
    const char* m_Name;
    const char* m_ThreadName;
};
