#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/CompletionTask.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/PhysicsKitAllocator.h"
#include "Runtime/Physics/PhysicsKitJobDispatcher.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

using namespace physkit;

namespace
{
class WorkerJobSystem
{
public:
    explicit WorkerJobSystem(int workers) : m_Processors(workers + 1) { CreateJobSystem(); }
    ~WorkerJobSystem() { DestroyJobSystem(); }

private:
    ScopedProcessorCount m_Processors;
};

// The kit over the engine's allocator, log and job system, with one ground and one box.
struct GlueScene
{
    GlueScene()
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, GetPhysicsKitAllocator(), GetPhysicsErrorStream());
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = PxDefaultSimulationFilterShader;
        desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
        scene = physics->createScene(desc);
        PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0);
        PxRigidStatic* ground = physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->createShape(PxBoxGeometry(5, 0.5f, 5), *material);
        scene->addActor(*ground);
        box = physics->createRigidDynamic(PxTransform(PxVec3(0, 2, 0)));
        box->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *material);
        scene->addActor(*box);
    }
    ~GlueScene()
    {
        physics->release();
        foundation->release();
    }
    PxFoundation* foundation;
    PxPhysics* physics;
    PxScene* scene;
    PxRigidDynamic* box;
};
} // namespace

// The main thread's wait for a step: it runs pending jobs until the completion task, run on
// whichever thread took it, says done; then it fetches the results.
TEST(PhysicsKitGlueConcurrency, MainThreadWaitsForStepsRunOnWorkers)
{
    WorkerJobSystem jobs(3);
    GlueScene glue;
    EXPECT_EQ(GetPhysicsKitJobDispatcher().getWorkerCount(), 3u);
    CompletionTask& completion = GetMainSceneCompletionTask();
    for (int i = 0; i < 90; ++i)
    {
        completion.Prepare(*glue.scene);
        glue.scene->simulate(1.0f / 60.0f, &completion);
        completion.removeReference();
        while (!completion.IsDone())
        {
            if (!ExecuteOneJobIfAny())
                std::this_thread::yield();
        }
        ASSERT_TRUE(glue.scene->fetchResults(true));
    }
    EXPECT_NEAR(glue.box->getGlobalPose().p.y, 0.5f, 0.02f);
}

// A completion task submitted on a worker is seen done by the main thread, whether it polls
// between jobs or, with no job left, sleeps on the task until the worker that runs it wakes it (a
// wake-up lost there would hang the fixed step).
TEST(PhysicsKitGlueConcurrency, CompletionFlagSetOnWorkerIsSeen)
{
    WorkerJobSystem jobs(2);
    GlueScene glue;
    CompletionTask& completion = GetClothSceneCompletionTask();
    for (bool sleeps : {false, true})
    {
        for (int i = 0; i < 50; ++i)
        {
            completion.Prepare(*glue.scene);
            std::thread other([&completion, sleeps] {
                // Late enough that the sleeping main thread is asleep by then.
                if (sleeps)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                completion.removeReference();
            });
            while (!completion.IsDone())
            {
                if (ExecuteOneJobIfAny())
                    continue;
                if (sleeps)
                    completion.WaitUntilDone();
                else
                    std::this_thread::yield();
            }
            other.join();
            EXPECT_EQ(completion.getReference(), 0u) << (sleeps ? "sleeping" : "polling");
        }
    }
}
