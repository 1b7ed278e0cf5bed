#include "Runtime/Threads/BackgroundWorkerPool.h"

#include "Platform/iOS/ProcessorCount.h"
#include "Runtime/Core/DeferredGlobal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/WorkerJobQueue.h"

void BackgroundWorkerPool::Start()
{
    if (m_Queue != nullptr)
        return;
    m_Queue = NewObjectWithLabel<WorkerJobQueue>(kMemJobScheduler, "Background Workers", "BackgroundWorker",
                                                 GetProcessorCount());
    if (m_Queue != nullptr)
        m_Queue->SetWorkerPriority(EngineThread::kLowestPriority);
}

void BackgroundWorkerPool::Stop()
{
    if (m_Queue == nullptr)
        return;
    m_Queue->Shutdown(1);
    DeleteObjectWithLabel(m_Queue, kMemJobScheduler);
    m_Queue = nullptr;
}

void BackgroundWorkerPool::EnqueueJob(JobGroupHandle& slot, JobFunc* function, void* userData)
{
    WaitForJob(slot);
    if (m_Queue == nullptr)
    {
        function(userData, 0);
        return;
    }
    const JobListEntry job{function, userData};
    slot = m_Queue->EnqueueList(&job, 1, JobGroupHandle(), kJobScheduleQueued);
}

void BackgroundWorkerPool::WaitForJob(JobGroupHandle& slot)
{
    if (slot.IsEmpty())
        return;
    if (m_Queue != nullptr)
        m_Queue->WaitForGroup(slot.group, slot.version, false);
    slot = JobGroupHandle();
}

bool BackgroundWorkerPool::IsJobDone(const JobGroupHandle& slot) const
{
    return slot.IsEmpty() || m_Queue == nullptr || m_Queue->IsGroupDone(slot.group, slot.version);
}

void BackgroundWorkerPool::AddMainThreadCallback(BackgroundMainThreadCallback* function, void* userData)
{
    RecursiveMutexGuard guard(m_Mutex);
    m_Callbacks.push_back(MainThreadCallback{function, userData});
}

void BackgroundWorkerPool::RunMainThreadCallbacks()
{
    if (m_Queue == nullptr)
        return;
    dynamic_array<MainThreadCallback> callbacks(kMemDynamicArray);
    {
        RecursiveMutexGuard guard(m_Mutex);
        callbacks.swap(m_Callbacks);
    }
    // Outside the lock: a callback may add the next one.
    for (const MainThreadCallback& callback : callbacks)
        callback.function(callback.userData);
}

// Nothing creates the pool at start-up; the clean-up pass of the init/clean-up table destroys it.
static DeferredGlobal<BackgroundWorkerPool> s_BackgroundWorkerPool(kMemJobScheduler, 16, "", "",
                                                                    kDeferredGlobalCreateOnDemand, 0);

BackgroundWorkerPool& GetBackgroundWorkerPool()
{
    return *s_BackgroundWorkerPool.GetOrCreate();
}

void RunPendingMainThreadCallbacks()
{
    if (BackgroundWorkerPool* pool = s_BackgroundWorkerPool.Get())
        pool->RunMainThreadCallbacks();
}

void DestroyBackgroundWorkerPool()
{
    // What was handed to the main thread (native releases from finalisers among it) still runs.
    RunPendingMainThreadCallbacks();
    s_BackgroundWorkerPool.Destroy();
}
