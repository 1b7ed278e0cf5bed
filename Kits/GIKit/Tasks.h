#pragma once
#include <atomic>
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"

// How the kit's worker spreads a phase of an update over the host's threads: it fills one task
// record per thread and asks the host's thread group to run them all; each thread claims the
// phase's tasks from one atomic counter until none is left.
namespace gikit
{
// Asked between tasks whether a thread should stop taking more; the kit's worker runs what is left
// of the phase itself.
class Limiter
{
public:
    virtual ~Limiter() = default;
    virtual bool ShouldStop() = 0;
};

// The tasks of one phase: task i runs `run(context, i, threadIndex)`.
class TaskProcessor : public NonCopyable
{
public:
    typedef void (*TaskFunction)(void* context, int task, int threadIndex);
    TaskProcessor(int taskCount, TaskFunction run, void* context)
        : m_Count(taskCount), m_Run(run), m_Context(context)
    {
    }

    // Claims and runs the next task of the phase; false when none was left.
    bool RunNext(int threadIndex);

private:
    std::atomic<int> m_Next{0};
    int m_Count;
    TaskFunction m_Run;
    void* m_Context;
};

// One thread's share of a phase, as the kit hands it to the host's thread group.
struct TaskRecord
{
    TaskProcessor* processor;
    Limiter* limiter; // null: never stop early
    int32_t threadIndex;
};

// The kit's task-step function: claims and runs one task; true when it ran one.
bool RunTask(TaskProcessor* processor, int threadIndex);

// The host's threads. The kit's worker starts them as it starts, runs each phase on all of them and
// stops them as it ends; it releases the group when it is destroyed.
class IThreadGroup : public IGeoReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int GetThreadCount() const = 0;
    // `tasks` holds GetThreadCount() records; returns when every thread has finished its record.
    virtual void RunTaskOnAllThreads(TaskRecord* tasks, const char* phaseName) = 0;
};

// Run on the kit's worker thread first thing, before the thread group starts.
class ThreadCreationCommand
{
public:
    virtual ~ThreadCreationCommand() = default;
    virtual void OnWorkerThreadStarted() = 0;
};
} // namespace gikit
