#include "Runtime/Physics/CompletionTask.h"

#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Threads/JobSystem.h"

void CompletionTask::Prepare(physkit::PxScene& scene)
{
    m_Scene = &scene;
    m_Done.store(false, std::memory_order_relaxed);
    setContinuation(*scene.getTaskManager(), nullptr);
}

void CompletionTask::run()
{
    m_Done.store(true, std::memory_order_release);
    m_Done.notify_all();
}

void SimulateAndWait(physkit::PxScene& scene, CompletionTask& completion, float dt)
{
    completion.Prepare(scene);
    scene.simulate(dt, &completion, nullptr, 0, true);
    completion.removeReference();
    while (!completion.IsDone())
    {
        if (!ExecuteOneJobIfAny())
            completion.WaitUntilDone();
    }
    scene.fetchResults(true);
}

CompletionTask& GetMainSceneCompletionTask()
{
    static CompletionTask task;
    return task;
}

CompletionTask& GetClothSceneCompletionTask()
{
    static CompletionTask task;
    return task;
}
