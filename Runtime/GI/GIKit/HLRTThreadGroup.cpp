#include "Runtime/GI/GIKit/HLRTThreadGroup.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"

HLRTThreadGroup* CreateHLRTThreadGroup(int threadCount)
{
    return NewObjectWithLabel<HLRTThreadGroup>(kMemGI, threadCount);
}

HLRTThreadGroup::HLRTThreadGroup(int threadCount)
    : m_ThreadCount(threadCount), m_Threads(kMemGI), m_Workers(kMemGI)
{
}

void HLRTThreadGroup::Release()
{
    DeleteObjectWithLabel(this, kMemGI);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
}

void HLRTThreadGroup::StartThreads()
{
    StopThreads();
    m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr);
    m_Workers.resize_initialized(size_t(m_ThreadCount), nullptr);
    for (EngineThread*& thread : m_Threads)
        thread = NewObjectWithLabel<EngineThread>(kMemGI);
    for (GIKitWorkerRecord*& worker : m_Workers)
        worker = NewObjectWithLabel<GIKitWorkerRecord>(kMemGI);
    ConsolePrintf("Setting up %d worker threads for GIKit.\n", m_ThreadCount);
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        GIKitWorkerRecord& worker = *m_Workers[i];
        worker.task = nullptr;
        worker.thread = m_Threads[i];
        worker.start.Reset();
        m_Threads[i]->SetName("GIKitWorker");
        m_Threads[i]->Start(&GIKitWorkerMain, &worker, 0, -1);
    }
    // Each worker reports itself once before it waits for work: the group is whole, and its start-up
    // lines are in the log, when the scene load goes on.
    for (GIKitWorkerRecord* worker : m_Workers)
        worker->done.Wait();
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr) continue;
        // The flag is up before the wake-up, so a worker that wakes sees it.
        m_Threads[i]->SignalQuit();
        m_Workers[i]->start.Signal();
        m_Threads[i]->Join(true);
    }
    for (EngineThread*& thread : m_Threads)
    {
        DeleteObjectWithLabel(thread, kMemGI);
        thread = nullptr;
    }
    for (GIKitWorkerRecord*& worker : m_Workers)
    {
        DeleteObjectWithLabel(worker, kMemGI);
        worker = nullptr;
    }
}

void HLRTThreadGroup::RunTaskOnAllThreads(gikit::TaskRecord* tasks, const char*)
{
    for (size_t i = 0; i < m_Workers.size(); ++i)
    {
        m_Workers[i]->task = &tasks[i];
        m_Workers[i]->done.Reset();
        m_Workers[i]->start.Signal();
    }
    for (GIKitWorkerRecord* worker : m_Workers)
        worker->done.Wait();
}

void* GIKitWorkerMain(void* workerRecord)
{
    GIKitWorkerRecord& worker = *static_cast<GIKitWorkerRecord*>(workerRecord);
    EngineThread& thread = *worker.thread;
    thread.SetPriority(EngineThread::kBelowNormalPriority);
    ConsolePrintf("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(CurrentThreadID()),
                  thread.GetPriority());
    worker.done.Signal();
    while (!thread.IsQuitSignaled())
    {
        worker.start.Wait();
        if (thread.IsQuitSignaled()) break;
        if (worker.task != nullptr) RunThreadTask(*worker.task);
        worker.task = nullptr;
        worker.start.Reset();
        worker.done.Signal();
    }
    return nullptr;
}

void RunThreadTask(const gikit::TaskRecord& task)
{
    bool ran;
    do
    {
        ran = gikit::RunTask(task.processor, task.threadIndex);
    } while (ran && !(task.limiter != nullptr && task.limiter->ShouldStop()));
}
