#include "Runtime/Threads/JobSystem.h"

#include "Platform/iOS/ProcessorCount.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobFenceBatch.h"
#include "Runtime/Threads/WorkerJobQueue.h"

static WorkerJobQueue* s_JobQueue = nullptr;

enum
{
    kMaxJobWorkers = 128
};

void CreateJobSystem()
{
    if (s_JobQueue != nullptr)
        return;
    int workers = GetProcessorCount() - 1;
    if (workers > kMaxJobWorkers)
        workers = kMaxJobWorkers;
    s_JobQueue = NewObjectWithLabel<WorkerJobQueue>(kMemThread, "Tovra Job System", "Worker Thread", workers);
}

void DestroyJobSystem()
{
    if (s_JobQueue == nullptr)
        return;
    s_JobQueue->Shutdown(1);
    DeleteObjectWithLabel(s_JobQueue, kMemThread);
    s_JobQueue = nullptr;
}

bool JobSystemExists()
{
    return s_JobQueue != nullptr;
}

WorkerJobQueue* GetWorkerJobQueue()
{
    return s_JobQueue;
}

int GetWorkerThreadCount()
{
    return s_JobQueue ? s_JobQueue->GetWorkerCount() : 0;
}

bool ExecuteOneJobIfAny()
{
    return s_JobQueue != nullptr && (s_JobQueue->ExecuteOneReadyJob() || s_JobQueue->ProcessPendingGroup());
}

void SyncMainThreadJobs()
{
    if (s_JobQueue != nullptr)
        s_JobQueue->RunOneMainThreadGroup();
}

void WaitForJobGroup(JobGroupHandle& handle)
{
    if (handle.IsEmpty())
        return;
    if (JobFenceBatch::IsBatchRecord(handle))
    {
        // A fence batch that was begun but never submitted: submit it so its jobs are fenced.
        JobFenceBatch::Submit(handle, kJobScheduleNow);
        if (handle.IsEmpty())
            return;
    }
    if (s_JobQueue != nullptr)
        s_JobQueue->WaitForGroup(handle.group, handle.version, false);
    handle = JobGroupHandle();
}

bool IsJobGroupDone(const JobGroupHandle& handle)
{
    if (handle.IsEmpty())
        return true;
    if (JobFenceBatch::IsBatchRecord(handle))
        return false;
    return s_JobQueue == nullptr || s_JobQueue->IsGroupDone(handle.group, handle.version);
}

void EnqueueJob(JobGroupHandle& slot, JobFunc* function, void* userData, int flags)
{
    EnqueueJobAfter(slot, function, userData, JobGroupHandle(), flags);
}

void EnqueueJobAfter(JobGroupHandle& slot, JobFunc* function, void* userData, JobGroupHandle dependency, int flags)
{
    const JobListEntry job{function, userData};
    EnqueueJobListAfter(slot, &job, 1, dependency, flags);
}

void EnqueueJobList(JobGroupHandle& slot, const JobListEntry* jobs, int count, int flags)
{
    EnqueueJobListAfter(slot, jobs, count, JobGroupHandle(), flags);
}

void EnqueueJobListAfter(JobGroupHandle& slot, const JobListEntry* jobs, int count, JobGroupHandle dependency,
                         int flags)
{
    if (count <= 0)
        return;
    WaitForJobGroup(slot);
    if (s_JobQueue == nullptr)
    {
        WaitForJobGroup(dependency);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData, 0);
        return;
    }
    slot = s_JobQueue->EnqueueList(jobs, count, dependency, flags);
}

void EnqueueParallelJob(JobGroupHandle& slot, JobFunc* function, void* userData, int count,
                        JobCompletionFunc* completion, int flags)
{
    EnqueueParallelJobAfter(slot, function, userData, count, completion, JobGroupHandle(), flags);
}

void EnqueueParallelJobAfter(JobGroupHandle& slot, JobFunc* function, void* userData, int count,
                             JobCompletionFunc* completion, JobGroupHandle dependency, int flags)
{
    WaitForJobGroup(slot);
    if (count <= 0)
        return;
    if (s_JobQueue == nullptr)
    {
        WaitForJobGroup(dependency);
        for (int i = 0; i < count; ++i)
            function(userData, uint32_t(i));
        if (completion != nullptr)
            completion(userData);
        return;
    }
    slot = s_JobQueue->EnqueueParallel(function, userData, count, completion, dependency, flags);
}
