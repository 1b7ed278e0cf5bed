#pragma once
#include <cstdint>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

class PreloadManagerOperation;

// The one queue of operations that need the loading thread. The thread ("TovraPreload") performs
// queued operations by priority; the main thread integrates performed ones in the order the thread
// took them, a few milliseconds per frame, and then runs their completion callbacks.
class PreloadManager
{
public:
    enum StepFlags
    {
        // Called while stopping: never starts the thread, ignores allow-scene-activation.
        kStepStopping = 1 << 0,
        // Integrates even when scene activation is not allowed.
        kStepIgnoreSceneActivation = 1 << 1,
    };

    // A synchronous drain gives up on an operation that has been performed but has not become
    // ready to integrate for this long, so that start-up or a scene load cannot hang on it.
    static constexpr uint64_t kDefaultDrainTimeOutMilliseconds = 60000;

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference for the queue.
    void AddToQueue(PreloadManagerOperation* operation);
    // The player loop's per-frame entry (main thread).
    void UpdatePreloading();
    // Integrates at most one operation; true when it did.
    bool UpdatePreloadingSingleStep(int flags, int budgetMilliseconds);
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Stops the thread: performed operations are integrated, queued ones cancelled (their clean-up
    // runs, their callback does not).
    void Stop();

    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Main-thread integration budget per frame for a thread priority.
    static int GetIntegrationBudgetMilliseconds(int priority);
    void SetDrainTimeOutMilliseconds(uint64_t milliseconds) { m_DrainTimeOutMilliseconds = milliseconds; }

private:
    // Watches the head of the integration queue during a synchronous drain.
    struct DrainWatch
    {
        PreloadManagerOperation* operation = nullptr;
        uint64_t readySince = 0;
    };

    static void* Run(void* userData);
    void StartThreadIfNeeded(bool stopping);
    void ProcessSingleOperation();
    PreloadManagerOperation* PopNextOperation();
    PreloadManagerOperation* FrontOfIntegrationQueue();
    void CompleteFront(PreloadManagerOperation* operation, bool integrate);
    void AbandonIfStuck(DrainWatch& watch);

    EngineThread m_Thread;
    Semaphore m_QueueSemaphore;
    Semaphore m_IntegrationSemaphore;
    RecursiveMutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_PreloadQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    void* m_RootDomain = nullptr;
    uint64_t m_DrainTimeOutMilliseconds = kDefaultDrainTimeOutMilliseconds;
};

// The process-wide manager, created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
void StopPreloadManager();
void ReleasePreloadManager();
