#include <gtest/gtest.h>

#include <cmath>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

namespace
{
struct SlopeCase
{
    PxReal boxStatic;
    PxReal slopeStatic;
    PxCombineMode::Enum mode;
    bool holds;
};

// How far a box placed at rest on a 30 degree slope travels in one second.
PxReal SlideOnSlope(const SlopeCase& slope)
{
    KitWorld world;
    const PxQuat tilt(PxReal(M_PI / 6), PxVec3(0, 0, 1));
    PxMaterial* slopeMaterial = world.physics->createMaterial(slope.slopeStatic, 0.3f, 0);
    PxMaterial* boxMaterial = world.physics->createMaterial(slope.boxStatic, 0.3f, 0);
    boxMaterial->setFrictionCombineMode(slope.mode);

    PxRigidStatic* ground = world.physics->createRigidStatic(PxTransform(PxVec3(0, 0, 0), tilt));
    ground->createShape(PxBoxGeometry(10, 0.5f, 10), *slopeMaterial);
    world.scene->addActor(*ground);
    const PxVec3 normal = tilt.rotate(PxVec3(0, 1, 0));
    PxRigidDynamic* box = world.physics->createRigidDynamic(PxTransform(normal * 1.0f, tilt));
    box->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *boxMaterial);
    PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
    box->setSolverIterationCounts(6);
    world.scene->addActor(*box);
    const PxVec3 start = box->getGlobalPose().p;
    world.step(60);
    return (box->getGlobalPose().p - start).magnitude();
}
} // namespace

// tan 30 degrees is 0.577: a combined static friction of 0.6 holds the box, 0.5 lets it slide,
// though the dynamic friction (0.3) alone would not hold it.
TEST(PhysicsKitMaterials, StaticFrictionOnSlopePerCombineMode)
{
    const SlopeCase cases[] = {
        {0.6f, 0.6f, PxCombineMode::eAVERAGE, true},  {0.5f, 0.5f, PxCombineMode::eAVERAGE, false},
        {0.4f, 0.8f, PxCombineMode::eAVERAGE, true},  {0.6f, 1.0f, PxCombineMode::eMIN, true},
        {0.5f, 1.0f, PxCombineMode::eMIN, false},     {0.6f, 1.0f, PxCombineMode::eMULTIPLY, true},
        {0.5f, 1.0f, PxCombineMode::eMULTIPLY, false}, {0.6f, 0.1f, PxCombineMode::eMAX, true},
        {0.5f, 0.1f, PxCombineMode::eMAX, false},
    };
    for (const SlopeCase& slope : cases)
    {
        const PxReal travel = SlideOnSlope(slope);
        if (slope.holds)
            EXPECT_LT(travel, 0.01f) << slope.boxStatic << " " << slope.slopeStatic << " mode " << slope.mode;
        else
            EXPECT_GT(travel, 0.1f) << slope.boxStatic << " " << slope.slopeStatic << " mode " << slope.mode;
    }
}

// A ball meets the ground (no gravity) at a given speed: restitution 0.8 acts only from the
// bounce threshold (2 m/s) up.
TEST(PhysicsKitMaterials, BounceAboveThresholdOnly)
{
    struct BounceCase
    {
        PxReal speed;
        PxReal rebound;
    };
    for (const BounceCase& bounce : {BounceCase{1, 0}, BounceCase{5, 4}})
    {
        KitWorld world(PxVec3(0, 0, 0));
        world.scene->setBounceThresholdVelocity(2);
        world.material->setRestitution(0.8f);
        world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        PxRigidDynamic* ball = world.addDynamic(PxTransform(PxVec3(0, 0.95f, 0)), PxSphereGeometry(0.5f));
        ball->setLinearVelocity(PxVec3(0, -bounce.speed, 0));
        world.step(45);
        EXPECT_NEAR(ball->getLinearVelocity().y, bounce.rebound, 0.05f * bounce.speed) << bounce.speed;
    }
}

TEST(PhysicsKitMaterials, CombineModesAndReleaseWhileUsed)
{
    EXPECT_FLOAT_EQ(PxMaterial::combine(0.2f, 0.6f, PxCombineMode::eAVERAGE), 0.4f);
    EXPECT_FLOAT_EQ(PxMaterial::combine(0.2f, 0.6f, PxCombineMode::eMIN), 0.2f);
    EXPECT_FLOAT_EQ(PxMaterial::combine(0.2f, 0.6f, PxCombineMode::eMULTIPLY), 0.12f);
    EXPECT_FLOAT_EQ(PxMaterial::combine(0.2f, 0.6f, PxCombineMode::eMAX), 0.6f);

    KitWorld world;
    PxMaterial* extra = world.physics->createMaterial(0.1f, 0.1f, 0.5f);
    ASSERT_EQ(world.physics->getNbMaterials(), 2u);
    PxMaterial* first = nullptr;
    world.physics->getMaterials(&first, 1);
    EXPECT_EQ(first, world.material);
    PxRigidDynamic* ball = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxSphereGeometry(0.5f));
    PxShape* shape = KitWorld::firstShape(*ball);
    shape->setMaterials(&extra, 1);
    extra->release();
    EXPECT_EQ(world.physics->getNbMaterials(), 1u);
    PxMaterial* used = nullptr;
    ASSERT_EQ(shape->getMaterials(&used, 1), 1u);
    EXPECT_EQ(used->getRestitution(), 0.5f);
    EXPECT_EQ(world.physics->createMaterial(-1.0f, 0.5f, 0.0f), nullptr);
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 1);
}
