#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

TEST(PhysicsKitFoundation, CreationChecksVersionAndUniqueness)
{
    CountingAllocator allocator;
    RecordingErrors errors;
    EXPECT_EQ(PxCreateFoundation(0x03020000, allocator, errors), nullptr);
    ASSERT_EQ(errors.count(PxErrorCode::eINVALID_PARAMETER), 1);

    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(PxGetFoundation(), foundation);
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors), nullptr);
    EXPECT_EQ(errors.count(PxErrorCode::eINVALID_OPERATION), 1);

    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale()), nullptr);
    EXPECT_TRUE(PxInitExtensions(*physics));
    // The foundation stays while the physics object uses it.
    foundation->release();
    EXPECT_EQ(PxGetFoundation(), foundation);
    EXPECT_EQ(errors.count(PxErrorCode::eINVALID_OPERATION), 3);
    PxCloseExtensions();
    physics->release();
    foundation->release();
    EXPECT_EQ(PxGetFoundation(), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

TEST(PhysicsKitFoundation, ErrorMaskSelectsCodes)
{
    KitWorld world;
    world.foundation->setErrorLevel(PxErrorCode::Enum(PxErrorCode::eMASK_ALL & ~PxErrorCode::eINVALID_PARAMETER));
    world.scene->setGravity(PxVec3(NAN, 0, 0));
    EXPECT_TRUE(world.errors.entries.empty());
    world.foundation->setErrorLevel(PxErrorCode::eMASK_ALL);
    world.scene->setGravity(PxVec3(NAN, 0, 0));
    ASSERT_EQ(world.errors.entries.size(), 1u);
    EXPECT_EQ(world.errors.entries[0].code, PxErrorCode::eINVALID_PARAMETER);
    EXPECT_EQ(world.scene->getGravity(), PxVec3(0, -9.81f, 0));
}

// Every block of the kit and of the simulation library under it comes from the foundation's
// allocator and goes back when the objects are released.
TEST(PhysicsKitFoundation, EveryBlockComesFromTheAllocatorAndReturns)
{
    int blocksWithScene = 0;
    {
        KitWorld world;
        world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        for (int i = 0; i < 5; ++i)
            world.addDynamic(PxTransform(PxVec3(0, 1.0f + 1.1f * PxReal(i), 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f),
                             kReportFoundLostPoints);
        world.step(120);
        blocksWithScene = world.allocator.live;
        world.scene->release();
        EXPECT_LT(world.allocator.live, blocksWithScene);
        world.physics->release();
        world.physics = PxCreatePhysics(PX_PHYSICS_VERSION, *world.foundation, PxTolerancesScale());
        EXPECT_EQ(world.allocator.live, 2); // the foundation and the new physics object
        EXPECT_TRUE(world.errors.entries.empty());
    }
    EXPECT_GT(blocksWithScene, 40);
}

// Calls given a non-finite pose, velocity, force or extent report an invalid parameter and
// change nothing.
TEST(PhysicsKitFoundation, NonFiniteArgumentsAreRefused)
{
    KitWorld world;
    PxRigidDynamic* body = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* kinematic = world.addDynamic(PxTransform(PxVec3(3, 1, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    kinematic->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    PxShape* shape = KitWorld::firstShape(*body);
    const PxReal nan = std::numeric_limits<PxReal>::quiet_NaN();
    const PxReal inf = std::numeric_limits<PxReal>::infinity();
    const PxTransform badPose(PxVec3(nan, 0, 0));
    const std::function<void()> calls[] = {
        [&] { body->setGlobalPose(badPose); },
        [&] { body->setGlobalPose(PxTransform(PxVec3(), PxQuat(0, 0, 0, inf))); },
        [&] { body->setLinearVelocity(PxVec3(0, inf, 0)); },
        [&] { body->setAngularVelocity(PxVec3(nan, 0, 0)); },
        [&] { body->addForce(PxVec3(0, 0, inf)); },
        [&] { body->setCMassLocalPose(badPose); },
        [&] { body->setMass(nan); },
        [&] { body->setMassSpaceInertiaTensor(PxVec3(1, inf, 1)); },
        [&] { kinematic->setKinematicTarget(badPose); },
        [&] { shape->setLocalPose(badPose); },
        [&] { shape->setGeometry(PxBoxGeometry(0.5f, nan, 0.5f)); },
        [&] { EXPECT_EQ(body->createShape(PxBoxGeometry(inf, 1, 1), *world.material), nullptr); },
        [&] { EXPECT_EQ(body->createShape(PxSphereGeometry(nan), *world.material), nullptr); },
        [&] { EXPECT_EQ(world.physics->createRigidDynamic(badPose), nullptr); },
        [&] { world.scene->setGravity(PxVec3(inf, 0, 0)); },
    };
    int expected = 0;
    for (const auto& call : calls)
    {
        call();
        EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), ++expected) << "call " << expected;
    }
    EXPECT_EQ(body->getGlobalPose().p, PxVec3(0, 1, 0));
    EXPECT_EQ(body->getLinearVelocity(), PxVec3());
    EXPECT_EQ(body->getMass(), 1.0f);
    EXPECT_EQ(body->getNbShapes(), 1u);
    PxBoxGeometry box;
    ASSERT_TRUE(shape->getBoxGeometry(box));
    EXPECT_EQ(box.halfExtents, PxVec3(0.5f));
    EXPECT_EQ(shape->getLocalPose().p, PxVec3());
    world.step(5);
    EXPECT_EQ(kinematic->getGlobalPose().p, PxVec3(3, 1, 0));
    EXPECT_TRUE(body->getGlobalPose().isFinite());
}

TEST(PhysicsKitFoundation, ShapeRulesAndGeometryInPlace)
{
    KitWorld world;
    PxRigidDynamic* body = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxCapsuleGeometry(0.25f, 0.5f));
    PxShape* shape = KitWorld::firstShape(*body);
    shape->setFlags(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 1);
    shape->setGeometry(PxSphereGeometry(1));
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 2);
    shape->setGeometry(PxCapsuleGeometry(0.5f, 1.0f));
    PxCapsuleGeometry capsule;
    ASSERT_TRUE(shape->getCapsuleGeometry(capsule));
    EXPECT_EQ(capsule.radius, 0.5f);
    EXPECT_EQ(capsule.halfHeight, 1.0f);
    PxBoxGeometry box;
    EXPECT_FALSE(shape->getBoxGeometry(box));
    shape->setRestOffset(0.05f);
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 3);
    shape->setContactOffset(0.1f);
    shape->setRestOffset(0.05f);
    EXPECT_EQ(shape->getRestOffset(), 0.05f);
    // The capsule lies along X: on the ground it rests at its radius.
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
    world.step(120);
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.02f);
}

namespace
{
// A completion task that counts its runs and, given a scene, asks whether its step is over.
class RecordingTask : public PxLightCpuTask
{
public:
    void run() override
    {
        ++runs;
        if (scene != nullptr)
            stepOverWhenRun = scene->fetchResults(false);
    }
    const char* getName() const override { return "Recording"; }
    int runs = 0;
    PxScene* scene = nullptr;
    bool stepOverWhenRun = false;
};
} // namespace

// The step is one task: it runs on the dispatcher, then gives its completion task's reference
// back; the caller's, given back last, submits the completion task.
TEST(PhysicsKitFoundation, StepCompletesTheContinuation)
{
    KitWorld world;
    RecordingTask completion;
    for (PxReal dt : {KitWorld::kStep, 0.0f})
    {
        completion.setContinuation(*world.scene->getTaskManager(), nullptr);
        EXPECT_EQ(completion.getReference(), 1u);
        world.scene->simulate(dt, &completion);
        EXPECT_EQ(completion.getReference(), 1u);
        EXPECT_EQ(completion.runs, dt > 0 ? 0 : 1);
        completion.removeReference();
        EXPECT_EQ(completion.getReference(), 0u);
        EXPECT_TRUE(world.scene->fetchResults(false));
    }
    EXPECT_EQ(completion.runs, 2);
    // A step of no time is refused but still completes.
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 1);
}

// A step run later (as on a worker) that gives back the completion task's last reference runs
// the completion task itself, at once: the dispatcher is handed the step alone. The step is
// over by then, so the thread the completion task wakes fetches without waiting.
TEST(PhysicsKitFoundation, StepGivingTheLastReferenceRunsTheContinuationInPlace)
{
    class QueueingDispatcher : public PxCpuDispatcher
    {
    public:
        void submitTask(PxBaseTask& task) override { tasks.push_back(&task); }
        PxU32 getWorkerCount() const override { return 1; }
        std::vector<PxBaseTask*> tasks;
    };
    CountingAllocator allocator;
    RecordingErrors errors;
    QueueingDispatcher queue;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    PxSceneDesc desc(physics->getTolerancesScale());
    desc.filterShader = TestFilterShader;
    desc.cpuDispatcher = &queue;
    PxScene* scene = physics->createScene(desc);
    RecordingTask completion;
    completion.scene = scene;
    completion.setContinuation(*scene->getTaskManager(), nullptr);
    scene->simulate(KitWorld::kStep, &completion);
    completion.removeReference();
    ASSERT_EQ(queue.tasks.size(), 1u);
    EXPECT_EQ(completion.runs, 0);
    EXPECT_FALSE(scene->fetchResults(false));
    PxBaseTask* step = queue.tasks[0];
    queue.tasks.clear();
    step->run();
    step->release();
    EXPECT_EQ(completion.runs, 1);
    EXPECT_TRUE(completion.stepOverWhenRun);
    EXPECT_EQ(completion.getReference(), 0u);
    EXPECT_TRUE(queue.tasks.empty());
    EXPECT_TRUE(scene->fetchResults(false));
    physics->release();
    foundation->release();
}

TEST(PhysicsKitFoundation, CookingKeepsItsParameters)
{
    KitWorld world;
    PxCookingParams params(world.physics->getTolerancesScale());
    EXPECT_FLOAT_EQ(params.skinWidth, 0.025f);
    EXPECT_FLOAT_EQ(params.areaTestEpsilon, 0.06f);
    params.targetPlatform = PxPlatform::eARM;
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *world.foundation, params);
    ASSERT_NE(cooking, nullptr);
    EXPECT_EQ(cooking->getParams().targetPlatform, PxPlatform::eARM);
    PxCookingParams bad = params;
    bad.meshSizePerformanceTradeOff = 2;
    cooking->setParams(bad);
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 1);
    EXPECT_FLOAT_EQ(cooking->getParams().meshSizePerformanceTradeOff, 0.55f);
    cooking->release();
}
