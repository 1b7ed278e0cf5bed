#include "Runtime/Threads/BatchedJobScheduler.h"

#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/WorkerJobQueue.h"

BatchedJobScheduler::BatchedJobScheduler(int flags, int batchSize)
    : m_Queue(GetWorkerJobQueue()), m_Flags(flags & kJobScheduleNoRootDependency), m_BatchSize(batchSize)
{
    if (m_BatchSize == kBatchSizeWorkerCount)
    {
        m_BatchSize = m_Queue ? m_Queue->GetWorkerCount() : 1;
        if (m_BatchSize < 1)
            m_BatchSize = 1;
    }
}

void BatchedJobScheduler::Enqueue(JobGroupHandle& slot, JobFunc* function, void* userData, JobGroupHandle dependency)
{
    WaitForJobGroup(slot);
    JobGroup* group = m_Queue ? m_Queue->CreateGroup(1, dependency, m_Flags) : nullptr;
    if (group == nullptr)
    {
        WaitForJobGroup(dependency);
        function(userData, 0);
        return;
    }
    JobNode* job = WorkerJobQueue::FirstJob(group);
    job->function = function;
    job->userData = userData;

    slot = JobGroupHandle{group, group->state.LoadTag() + 2};
    group->remaining.fetch_or(kJobGroupQueuedFlag);
    LockFreeQueueNode* holder = group->holder;
    holder->next.store(nullptr, std::memory_order_relaxed);
    if (m_Last != nullptr)
        m_Last->next.store(holder, std::memory_order_relaxed);
    else
        m_First = holder;
    m_Last = holder;
    if (++m_Count == m_BatchSize)
        Kick();
}

void BatchedJobScheduler::Kick()
{
    if (m_Count == 0)
        return;
    m_Queue->EnqueuePendingList(m_First, m_Last, m_Count);
    m_First = m_Last = nullptr;
    m_Count = 0;
}
