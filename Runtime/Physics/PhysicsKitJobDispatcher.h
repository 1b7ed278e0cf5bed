#pragma once
#include "Kits/PhysicsKit/PxTask.h"

// Runs the physics kit's tasks as jobs of the job system: each task is one job that runs it and
// then releases it. Nobody waits on the job; the kit's completion task says when work is done.
class PhysicsKitJobDispatcher : public physkit::PxCpuDispatcher
{
public:
    void submitTask(physkit::PxBaseTask& task) override;
    physkit::PxU32 getWorkerCount() const override;
};

PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher();
