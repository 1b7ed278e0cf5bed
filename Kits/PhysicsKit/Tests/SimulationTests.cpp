#include <gtest/gtest.h>

#include <cmath>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

namespace
{
constexpr PxReal kOffset = 0.01f;

void SetContactOffsets(PxRigidActor& actor)
{
    KitWorld::firstShape(actor)->setContactOffset(kOffset);
}
} // namespace

// A unit box falls onto a static box: free fall follows v += g dt, y += v dt until the first
// touch; then it rests on the top face, sleeps, and its reports follow the pair's flags.
TEST(PhysicsKitSimulation, BoxFallsRestsSleepsAndReports)
{
    KitWorld world;
    PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
    PxRigidDynamic* box =
        world.addDynamic(PxTransform(PxVec3(0, 2, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f), kReportFoundLostPoints);
    SetContactOffsets(*ground);
    SetContactOffsets(*box);
    box->setSleepThreshold(0.005f);

    PxReal y = 2, v = 0;
    int step = 0;
    for (; step < 120 && world.events.contacts.empty(); ++step)
    {
        world.step();
        if (!world.events.contacts.empty())
            break;
        v += -9.81f * KitWorld::kStep;
        y += v * KitWorld::kStep;
        EXPECT_NEAR(box->getGlobalPose().p.y, y, 1e-4f) << "step " << step;
        EXPECT_NEAR(box->getLinearVelocity().y, v, 1e-4f) << "step " << step;
    }
    ASSERT_EQ(world.events.contacts.size(), 1u);
    const ContactRecord& found = world.events.contacts[0];
    EXPECT_EQ(found.events, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_FALSE(found.points.empty());
    for (const PxContactPairPoint& point : found.points)
    {
        // The normal points from the second shape towards the first.
        const bool boxFirst = found.actors[0] == box;
        EXPECT_NEAR(point.normal.y, boxFirst ? 1.0f : -1.0f, 1e-3f);
        EXPECT_NEAR(point.position.y, 0.0f, 0.05f);
    }

    for (int i = 0; i < 600 && !box->isSleeping(); ++i)
        world.step();
    EXPECT_TRUE(box->isSleeping());
    EXPECT_NEAR(box->getGlobalPose().p.y - 0.5f, 0.0f, kOffset);
    EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
    EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 0);
    EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_LOST), 0);

    // Asked for, persisting touches are reported while the box is awake.
    KitWorld::firstShape(*box)->setSimulationFilterData(PxFilterData(kReportFoundPersistsLostPoints, 0, 2, 0));
    world.events.clear();
    box->wakeUp();
    world.step(3);
    EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 3);
    EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 0);

    world.events.clear();
    box->setGlobalPose(PxTransform(PxVec3(20, 5, 0)));
    world.step();
    ASSERT_EQ(world.events.contacts.size(), 1u);
    EXPECT_EQ(world.events.contacts[0].events, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_TRUE(world.events.contacts[0].points.empty());
}

TEST(PhysicsKitSimulation, SleepThresholdZeroKeepsBodyAwake)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
    PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    box->setSleepThreshold(0);
    world.step(240);
    EXPECT_FALSE(box->isSleeping());
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
}

// A kinematic box ends every step on its target and pushes the box resting in its way.
TEST(PhysicsKitSimulation, KinematicBoxFollowsTargetsAndPushes)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(20, 0.5f, 20));
    PxRigidDynamic* resting = world.addDynamic(PxTransform(PxVec3(2, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* pusher = world.addDynamic(PxTransform(PxVec3(0, 0.6f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    pusher->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    world.step(30);
    const PxReal restingStart = resting->getGlobalPose().p.x;
    EXPECT_NEAR(restingStart, 2.0f, 1e-3f);

    for (int i = 1; i <= 90; ++i)
    {
        const PxTransform target(PxVec3(0.03f * PxReal(i), 0.6f, 0));
        pusher->setKinematicTarget(target);
        world.step();
        EXPECT_NEAR(pusher->getGlobalPose().p.x, target.p.x, 1e-5f);
        EXPECT_NEAR(pusher->getGlobalPose().p.y, target.p.y, 1e-5f);
    }
    // The pusher's face reached x = 3.2: the pushed box sits beyond it.
    EXPECT_GT(resting->getGlobalPose().p.x, 3.2f + 0.5f - 0.05f);
    // Without a target the kinematic body stands still.
    const PxTransform still = pusher->getGlobalPose();
    world.step(5);
    EXPECT_NEAR(pusher->getGlobalPose().p.x, still.p.x, 1e-6f);
}

// A box dropped onto its edge turns about its tilt axis, unless that inertia component is 0.
TEST(PhysicsKitSimulation, ZeroInertiaComponentNeverTurns)
{
    for (PxReal inertiaX : {0.0f, 0.2f})
    {
        KitWorld world;
        world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        const PxQuat tilt(0.4f, PxVec3(1, 0, 0));
        PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 1.2f, 0), tilt), PxBoxGeometry(0.5f, 0.5f, 0.5f));
        box->setMassSpaceInertiaTensor(PxVec3(inertiaX, 0.2f, 0.2f));
        PxReal largest = 0;
        for (int i = 0; i < 60; ++i)
        {
            world.step();
            const PxVec3 local = box->getGlobalPose().q.rotateInv(box->getAngularVelocity());
            largest = std::max(largest, std::fabs(local.x));
        }
        if (inertiaX == 0)
            EXPECT_LT(largest, 1e-4f);
        else
            EXPECT_GT(largest, 0.5f);
    }
}

TEST(PhysicsKitSimulation, ShapelessBodyFallsAndGravityFlagHoldsIt)
{
    KitWorld world;
    PxRigidDynamic* falling = world.physics->createRigidDynamic(PxTransform(PxVec3(0, 10, 0)));
    PxRigidDynamic* floating = world.physics->createRigidDynamic(PxTransform(PxVec3(5, 10, 0)));
    floating->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    world.scene->addActor(*falling);
    world.scene->addActor(*floating);
    world.step(60);
    EXPECT_NEAR(falling->getLinearVelocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floating->getGlobalPose().p.y, 10.0f);
    world.scene->setGravity(PxVec3(0, 0, 0));
    const PxReal speed = falling->getLinearVelocity().y;
    world.step(10);
    EXPECT_NEAR(falling->getLinearVelocity().y, speed, 1e-5f);
    EXPECT_TRUE(world.errors.entries.empty());
}

TEST(PhysicsKitSimulation, DampingAndForceModes)
{
    KitWorld world(PxVec3(0, 0, 0));
    PxRigidDynamic* body = world.addDynamic(PxTransform(PxVec3(0, 0, 0)), PxSphereGeometry(0.5f));
    body->setMass(2.0f);
    body->addForce(PxVec3(120, 0, 0));                                 // 120 N for one step
    body->addForce(PxVec3(0, 4, 0), PxForceMode::eIMPULSE);           // 2 m/s
    body->addForce(PxVec3(0, 0, 3), PxForceMode::eVELOCITY_CHANGE);   // 3 m/s
    world.step();
    EXPECT_NEAR(body->getLinearVelocity().x, 120.0f / 2.0f * KitWorld::kStep, 1e-4f);
    EXPECT_NEAR(body->getLinearVelocity().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body->getLinearVelocity().z, 3.0f, 1e-5f);
    body->setLinearDamping(6.0f);
    world.step();
    EXPECT_NEAR(body->getLinearVelocity().z, 3.0f / (1 + 6.0f * KitWorld::kStep), 1e-4f);
}

// A ball shot at a thin wall from beyond its reach in one step: continuous detection sweeps it
// into the wall unless the filter keeps the pair apart; without it the ball passes.
TEST(PhysicsKitSimulation, ContinuousDetectionStopsAFastBallAtAThinWallThePairFilterLetsThrough)
{
    const struct
    {
        const char* name;
        bool continuous;
        PxU32 wallFilter;
        bool stops;
    } cases[] = {
        {"continuous", true, 0, true},
        {"discrete", false, 0, false},
        {"continuous, pair suppressed", true, kSuppress, false},
    };
    for (const auto& c : cases)
    {
        KitWorld world(PxVec3(0, 0, 0));
        PxRigidStatic* wall = world.addStaticBox(PxVec3(0, 0, 0), PxVec3(0.05f, 2, 2));
        KitWorld::firstShape(*wall)->setSimulationFilterData(PxFilterData(0, 0, 1 | c.wallFilter, 0));
        PxRigidDynamic* ball = world.addDynamic(PxTransform(PxVec3(-3, 0, 0)), PxSphereGeometry(0.1f));
        ball->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, c.continuous);
        // Ten metres a step: from three metres short of the wall to seven beyond it.
        ball->setLinearVelocity(PxVec3(600, 0, 0));
        world.step();
        EXPECT_EQ(ball->getGlobalPose().p.x < 0, c.stops) << c.name << ": x " << ball->getGlobalPose().p.x;
    }
}
