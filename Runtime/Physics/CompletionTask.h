#pragma once
#include <atomic>

#include "Kits/PhysicsKit/PxTask.h"

namespace physkit
{
class PxScene;
}

// The continuation of a simulation step: the kit runs it (on a worker, or on the main thread
// while it runs pending jobs) once the step is done, and the main thread polls its flag between
// jobs, or sleeps on it when there is no job to run.
class CompletionTask : public physkit::PxLightCpuTask
{
public:
    // Before a step of the scene: the scene's task manager, one reference, no continuation, not done.
    void Prepare(physkit::PxScene& scene);
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // Blocks until the task has run. Only while no job is left for the caller to run: the step
    // is then on another thread, which runs this task when it ends.
    void WaitUntilDone() const { m_Done.wait(false, std::memory_order_acquire); }
    physkit::PxScene* GetScene() const { return m_Scene; }

    void run() override;
    // A completion task never has a continuation to hand back. The job that ran it releases it
    // after the main thread may already have seen it done and prepared it for the next step, so
    // releasing must touch nothing the preparation writes.
    void release() override {}
    const char* getName() const override { return "Completion Task"; }

private:
    std::atomic<bool> m_Done{false};
    physkit::PxScene* m_Scene = nullptr;
};

// Simulates the scene for dt with the task as its continuation, runs pending jobs on this thread
// until the task is done, then fetches the results (the reports arrive here). With no job left the
// step is on a worker: this thread sleeps until it ends rather than yield, which on a busy machine
// hands its processor to other work for a whole time slice.
void SimulateAndWait(physkit::PxScene& scene, CompletionTask& completion, float dt);

// The main scene's and the cloth scene's.
CompletionTask& GetMainSceneCompletionTask();
CompletionTask& GetClothSceneCompletionTask();
