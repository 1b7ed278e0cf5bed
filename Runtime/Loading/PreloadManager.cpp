#include "Runtime/Loading/PreloadManager.h"

#include <climits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
enum
{
    kLoadingThreadStackSize = 0x20000,
    kLoadingThreadTempAllocatorSize = 0x40000,
    kLoadingThreadPriority = 1,
    kDrainPriority = 4,
};

PreloadManager* gPreloadManager = nullptr;
} // namespace

PreloadManager::PreloadManager()
{
    m_Thread.SetName("TovraPreload");
    m_Thread.SetPriority(kLoadingThreadPriority);
}

PreloadManager::~PreloadManager()
{
    if (m_Thread.IsRunning() || !m_PreloadQueue.empty() || !m_IntegrationQueue.empty())
        Stop();
}

int PreloadManager::GetIntegrationBudgetMilliseconds(int priority)
{
    static const int kBudgets[] = {2, 4, 10, 4, 50};
    if (priority < 0 || priority > 4)
        return 4;
    return kBudgets[priority];
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    RecursiveMutexGuard lock(m_QueueMutex);
    operation->Retain();
    m_PreloadQueue.push_back(operation);
    m_QueueSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    RecursiveMutexGuard lock(m_QueueMutex);
    return !m_PreloadQueue.empty() || !m_IntegrationQueue.empty();
}

void PreloadManager::StartThreadIfNeeded(bool stopping)
{
    if (m_Thread.IsRunning() || stopping)
        return;
    {
        RecursiveMutexGuard lock(m_QueueMutex);
        if (m_PreloadQueue.empty())
            return;
    }
    const LoadingServices& services = GetLoadingServices();
    m_RootDomain = services.scriptingGetRootDomain ? services.scriptingGetRootDomain() : nullptr;
    m_Thread.Start(&PreloadManager::Run, this, kLoadingThreadStackSize);
}

namespace
{
// A wait of the loading thread, which the runtime's collector does not wait for.
void WaitOutsideManagedCode(Semaphore& semaphore)
{
    const LoadingServices& services = GetLoadingServices();
    if (services.scriptingRunBlocking)
        services.scriptingRunBlocking([](void* waited) { static_cast<Semaphore*>(waited)->Wait(); }, &semaphore);
    else
        semaphore.Wait();
}
} // namespace

void* PreloadManager::Run(void* userData)
{
    PreloadManager& self = *static_cast<PreloadManager*>(userData);
    AllocatorRegistry& allocators = GetAllocatorRegistry();
    allocators.SetTempAllocatorBlockSize(kLoadingThreadTempAllocatorSize);
    const LoadingServices& services = GetLoadingServices();
    if (self.m_RootDomain != nullptr && services.scriptingAttachThread)
        services.scriptingAttachThread(self.m_RootDomain);
    self.m_RootDomain = nullptr;

    for (;;)
    {
        // Attached to the runtime, the idle thread must not hold up a collection on the main thread.
        WaitOutsideManagedCode(self.m_QueueSemaphore);
        GetGlobalCallbacks().loadingThreadWake.Invoke();
        if (self.m_Thread.IsQuitSignaled())
            break;
        self.ProcessSingleOperation();
        allocators.ThreadTempFrameMaintenance();
    }

    if (services.scriptingDetachCurrentThread)
        services.scriptingDetachCurrentThread();
    return nullptr;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PopNextOperation();
    if (operation == nullptr)
        return;
    operation->Perform();
    const bool parallel = operation->AllowParallelExecution();
    operation->SetState(PreloadManagerOperation::kPerformed);
    // From here the main thread may integrate and release the operation: it is not touched again.
    if (parallel)
        return;
    // The integration may collect managed garbage (a single scene load does), which waits for every
    // attached thread, this one included.
    WaitOutsideManagedCode(m_IntegrationSemaphore);
}

PreloadManagerOperation* PreloadManager::PopNextOperation()
{
    RecursiveMutexGuard lock(m_QueueMutex);
    if (m_PreloadQueue.empty())
        return nullptr;
    size_t pick = 0;
    int pickPriority = m_PreloadQueue[0]->GetPriority();
    for (size_t i = 1; i < m_PreloadQueue.size(); ++i)
    {
        const int priority = m_PreloadQueue[i]->GetPriority();
        if (priority > pickPriority)
        {
            pick = i;
            pickPriority = priority;
        }
    }
    PreloadManagerOperation* operation = m_PreloadQueue[pick];
    m_PreloadQueue.erase(m_PreloadQueue.begin() + pick);
    m_IntegrationQueue.push_back(operation);
    return operation;
}

PreloadManagerOperation* PreloadManager::FrontOfIntegrationQueue()
{
    RecursiveMutexGuard lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue.front();
}

void PreloadManager::UpdatePreloading()
{
    bool mustCompleteNow = false;
    {
        RecursiveMutexGuard lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_PreloadQueue)
            mustCompleteNow = mustCompleteNow || operation->MustCompleteNow();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustCompleteNow = mustCompleteNow || operation->MustCompleteNow();
    }
    if (mustCompleteNow)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int budget = GetIntegrationBudgetMilliseconds(m_Thread.GetPriority());
    const uint64_t start = GetLoadingTimeMilliseconds();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        const int64_t elapsed = int64_t(GetLoadingTimeMilliseconds() - start);
        remaining = int(budget - elapsed);
        if (remaining < 1)
            break;
    }
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMilliseconds)
{
    const bool stopping = (flags & kStepStopping) != 0;
    StartThreadIfNeeded(stopping);

    const LoadingServices& services = GetLoadingServices();
    if (services.applyAsyncUploadSettings)
        services.applyAsyncUploadSettings();
    if (services.procKitIsProcessing && services.procKitIsProcessing() && services.procKitUpdate)
        services.procKitUpdate(stopping);

    PreloadManagerOperation* operation = FrontOfIntegrationQueue();
    if (operation == nullptr)
        return false;
    // Noted before asking: an operation the thread finishes meanwhile integrates next time, after
    // its last objects have gone through CanIntegrateMainThread.
    const PreloadManagerOperation::State state = operation->GetState();
    if (!operation->CanIntegrateMainThread(budgetMilliseconds))
        return false;
    if (state != PreloadManagerOperation::kPerformed)
        return false;
    const bool ignoreActivation = (flags & (kStepStopping | kStepIgnoreSceneActivation)) != 0;
    if (!ignoreActivation && !operation->GetAllowSceneActivation())
        return false;
    CompleteFront(operation, true);
    return true;
}

void PreloadManager::CompleteFront(PreloadManagerOperation* operation, bool integrate)
{
    {
        RecursiveMutexGuard lock(m_QueueMutex);
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    if (integrate)
        operation->IntegrateMainThread();
    if (!operation->AllowParallelExecution())
        m_IntegrationSemaphore.Signal();
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
}

void PreloadManager::AbandonIfStuck(DrainWatch& watch)
{
    PreloadManagerOperation* front = FrontOfIntegrationQueue();
    const uint64_t now = GetLoadingTimeMilliseconds();
    // The clock starts once the head has been performed: reading may legitimately take long.
    if (front == nullptr || front->GetState() != PreloadManagerOperation::kPerformed)
    {
        watch.operation = nullptr;
        return;
    }
    if (front != watch.operation)
    {
        watch.operation = front;
        watch.readySince = now;
        return;
    }
    if (now - watch.readySince < m_DrainTimeOutMilliseconds)
        return;
    ErrorString(FormatString("Asynchronous operation did not become ready to integrate within %llu ms while waiting "
                             "for all loads to complete; it is abandoned and reported done without its results.",
                             (unsigned long long)m_DrainTimeOutMilliseconds));
    watch.operation = nullptr;
    CompleteFront(front, false);
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int previousPriority = m_Thread.GetPriority();
    m_Thread.SetPriority(kDrainPriority);
    DrainWatch watch;
    while (IsLoadingOrQueued())
    {
        if (UpdatePreloadingSingleStep(kStepIgnoreSceneActivation, INT_MAX))
        {
            watch = DrainWatch();
            continue;
        }
        AbandonIfStuck(watch);
        ThreadSleepSeconds(0.01);
        ThreadSleepSeconds(0.001);
    }
    m_Thread.SetPriority(previousPriority);
}

void PreloadManager::Stop()
{
    m_Thread.SignalQuit();
    m_QueueSemaphore.Signal();
    DrainWatch watch;
    for (;;)
    {
        const bool integrationPending = FrontOfIntegrationQueue() != nullptr;
        if (!m_Thread.IsRunning() && !integrationPending)
            break;
        if (UpdatePreloadingSingleStep(kStepStopping, INT_MAX))
        {
            watch = DrainWatch();
            continue;
        }
        AbandonIfStuck(watch);
        ThreadSleepSeconds(0.01);
    }
    m_Thread.Join(false);
    m_QueueSemaphore.Reset();

    RecursiveMutexGuard lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_PreloadQueue)
    {
        operation->CleanCoroutine();
        operation->Release();
    }
    m_PreloadQueue.clear_dealloc();
    m_RootDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = NewObjectWithLabel<PreloadManager>(kMemManager);
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

void ReleasePreloadManager()
{
    DeleteObjectWithLabel(gPreloadManager, kMemManager);
    gPreloadManager = nullptr;
}
