#pragma once
#include "Kits/GIKit/Tasks.h"
#include "Platform/iOS/Semaphore.h"
#include "Runtime/Core/dynamic_array.h"

class EngineThread;

// One "GIKitWorker" thread's hand-over: the task record it runs next (null when idle) and the two
// semaphores of the fork and the join.
struct GIKitWorkerRecord
{
    EngineThread* thread = nullptr;
    const gikit::TaskRecord* task = nullptr;
    Semaphore start;
    Semaphore done;
};

// The engine's thread group for the GI kit: a fixed number of "GIKitWorker" threads, below normal
// priority, that run every parallel phase of a kit update. The kit's worker thread starts, uses and
// stops them and releases the group.
class HLRTThreadGroup : public gikit::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int threadCount);
    void Release() override;
    ~HLRTThreadGroup() override;

    // Joins any running threads first, then starts the same count again.
    void StartThreads() override;
    void StopThreads() override;
    int GetThreadCount() const override { return m_ThreadCount; }
    // A fork-join over the threads: returns once each has finished its record. The phase name is
    // not used.
    void RunTaskOnAllThreads(gikit::TaskRecord* tasks, const char* phaseName) override;

private:
    int m_ThreadCount;
    dynamic_array<EngineThread*> m_Threads;
    dynamic_array<GIKitWorkerRecord*> m_Workers;
};

// A new group (GI memory label); its threads start with the kit's worker.
HLRTThreadGroup* CreateHLRTThreadGroup(int threadCount);

// The entry of a "GIKitWorker" thread; returns 0.
void* GIKitWorkerMain(void* workerRecord);
// Runs tasks of the record's phase until none is left or its limiter asks to stop.
void RunThreadTask(const gikit::TaskRecord& task);
