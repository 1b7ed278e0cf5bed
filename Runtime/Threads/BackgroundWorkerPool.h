#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Threads/JobTypes.h"
#include "Runtime/Threads/RecursiveMutex.h"

class WorkerJobQueue;

typedef void BackgroundMainThreadCallback(void* userData);

// An idle-priority "Background Workers" queue with one "BackgroundWorker" per processor, and a
// list of callbacks that background work leaves for the main thread.
class BackgroundWorkerPool
{
public:
    BackgroundWorkerPool() { Start(); }
    ~BackgroundWorkerPool() { Stop(); }

    void Start();
    void Stop();
    bool IsRunning() const { return m_Queue != nullptr; }

    // Background work: one job per call, fenced by the slot (waited for and cleared first).
    // Without a running pool the job runs at once.
    void EnqueueJob(JobGroupHandle& slot, JobFunc* function, void* userData);
    void WaitForJob(JobGroupHandle& slot);
    bool IsJobDone(const JobGroupHandle& slot) const;

    // Any thread may add; the main thread runs them in order once per frame.
    void AddMainThreadCallback(BackgroundMainThreadCallback* function, void* userData);
    void RunMainThreadCallbacks();

private:
    struct MainThreadCallback
    {
        BackgroundMainThreadCallback* function;
        void* userData;
    };

    WorkerJobQueue* m_Queue = nullptr;
    RecursiveMutex m_Mutex;
    dynamic_array<MainThreadCallback> m_Callbacks{kMemDynamicArray};
};

// Created on the first call (the player loop's first frame).
BackgroundWorkerPool& GetBackgroundWorkerPool();
// Runs the main-thread callbacks still queued, if the pool exists (shut-down paths: it is not
// created for them).
void RunPendingMainThreadCallbacks();
// Stops and destroys the pool when it exists (engine shut-down, before DestroyJobSystem); the
// clean-up pass of the init/clean-up table does the same.
void DestroyBackgroundWorkerPool();
