#include "Runtime/Physics/PhysicsKitJobDispatcher.h"

#include "Runtime/Threads/JobSystem.h"

static void RunPhysicsKitTask(void* userData, uint32_t)
{
    auto* task = static_cast<physkit::PxBaseTask*>(userData);
    task->run();
    task->release();
}

void PhysicsKitJobDispatcher::submitTask(physkit::PxBaseTask& task)
{
    JobGroupHandle handle;
    EnqueueJob(handle, RunPhysicsKitTask, &task, kJobScheduleNow);
}

physkit::PxU32 PhysicsKitJobDispatcher::getWorkerCount() const
{
    return physkit::PxU32(GetWorkerThreadCount());
}

PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher()
{
    static PhysicsKitJobDispatcher dispatcher;
    return dispatcher;
}
