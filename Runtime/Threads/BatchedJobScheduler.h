#pragma once
#include "Runtime/Threads/JobTypes.h"
#include "Runtime/Threads/LockFreeQueue.h"

class WorkerJobQueue;

// Collects one-job groups and hands them to the workers in bulk, one queue operation per batch.
class BatchedJobScheduler
{
public:
    enum
    {
        kBatchSizeWorkerCount = -2, // kick every (worker count, at least 1) groups
        kBatchSizeNeverKick = -1,   // kick only when asked (or when destroyed)
    };

    BatchedJobScheduler(int flags, int batchSize);
    ~BatchedJobScheduler() { Kick(); }
    BatchedJobScheduler(const BatchedJobScheduler&) = delete;
    BatchedJobScheduler& operator=(const BatchedJobScheduler&) = delete;

    // Waits for and clears the slot's old handle and adds a one-job group after `dependency`
    // (empty: the scheduler's default). Without a job system the job runs at once.
    void Enqueue(JobGroupHandle& slot, JobFunc* function, void* userData, JobGroupHandle dependency = {});
    void Kick();

private:
    WorkerJobQueue* m_Queue;
    int m_Flags;
    int m_BatchSize;
    int m_Count = 0;
    LockFreeQueueNode* m_First = nullptr;
    LockFreeQueueNode* m_Last = nullptr;
};
