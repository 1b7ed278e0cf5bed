#include <gtest/gtest.h>

#include <cmath>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

TEST(PhysicsKitExtensions, MassAndInertiaFromShapes)
{
    KitWorld world;
    // One box: centre at its pose, inertia m (b^2 + c^2) / 3 per axis (half extents).
    PxRigidDynamic* box = world.physics->createRigidDynamic(PxTransform());
    box->createShape(PxBoxGeometry(1, 2, 3), *world.material)->setLocalPose(PxTransform(PxVec3(0, 5, 0)));
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*box, 6));
    EXPECT_EQ(box->getMass(), 6);
    EXPECT_NEAR(box->getCMassLocalPose().p.y, 5, 1e-5f);
    PxVec3 inertia = box->getMassSpaceInertiaTensor();
    PxVec3 expected(2 * (4 + 9), 2 * (1 + 9), 2 * (1 + 4));
    // The principal axes may come in any order.
    PxReal sorted[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(sorted[0], expected.z, 1e-3f);
    EXPECT_NEAR(sorted[1], expected.y, 1e-3f);
    EXPECT_NEAR(sorted[2], expected.x, 1e-3f);

    // Two equal spheres 2 apart, a trigger ignored: centre between them, parallel axes added.
    PxRigidDynamic* pair = world.physics->createRigidDynamic(PxTransform());
    pair->createShape(PxSphereGeometry(0.5f), *world.material)->setLocalPose(PxTransform(PxVec3(-1, 0, 0)));
    pair->createShape(PxSphereGeometry(0.5f), *world.material)->setLocalPose(PxTransform(PxVec3(1, 0, 0)));
    PxMaterial* material = world.material;
    pair->createShape(PxSphereGeometry(3), &material, 1, PxShapeFlag::eTRIGGER_SHAPE)
        ->setLocalPose(PxTransform(PxVec3(0, 9, 0)));
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*pair, 2));
    EXPECT_NEAR(pair->getCMassLocalPose().p.magnitude(), 0, 1e-5f);
    inertia = pair->getMassSpaceInertiaTensor();
    const PxReal own = 0.4f * 0.25f; // each sphere: mass 1, 2/5 r^2
    PxReal moments[3] = {inertia.x, inertia.y, inertia.z};
    std::sort(moments, moments + 3);
    EXPECT_NEAR(moments[0], 2 * own, 1e-4f);
    EXPECT_NEAR(moments[1], 2 * own + 2, 1e-4f);
    EXPECT_NEAR(moments[2], 2 * own + 2, 1e-4f);

    // A given centre of mass is kept.
    const PxVec3 centre(0.5f, 0, 0);
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*pair, 2, &centre));
    EXPECT_NEAR(pair->getCMassLocalPose().p.x, 0.5f, 1e-6f);

    // A capsule along X turns more easily about X than across.
    PxRigidDynamic* capsule = world.physics->createRigidDynamic(PxTransform());
    capsule->createShape(PxCapsuleGeometry(0.5f, 1), *world.material);
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*capsule, 1));
    inertia = capsule->getMassSpaceInertiaTensor();
    const PxQuat axes = capsule->getCMassLocalPose().q;
    const PxVec3 axial = axes.rotateInv(PxVec3(1, 0, 0));
    const PxReal along = std::fabs(axial.x) * inertia.x + std::fabs(axial.y) * inertia.y + std::fabs(axial.z) * inertia.z;
    EXPECT_LT(along, std::max({inertia.x, inertia.y, inertia.z}));
    EXPECT_FALSE(PxRigidBodyExt::setMassAndUpdateInertia(*capsule, -1));
}

TEST(PhysicsKitExtensions, DefaultFilterShader)
{
    PxPairFlags flags = 0;
    EXPECT_EQ(PxDefaultSimulationFilterShader(0, PxFilterData(), 0, PxFilterData(), flags, nullptr, 0),
              PxFilterFlag::eDEFAULT);
    EXPECT_EQ(flags, PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT);
    EXPECT_EQ(PxDefaultSimulationFilterShader(PxFilterObjectFlag::eTRIGGER, PxFilterData(), 0, PxFilterData(), flags,
                                              nullptr, 0),
              PxFilterFlag::eDEFAULT);
    EXPECT_EQ(flags, PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST);
}

TEST(PhysicsKitExtensions, GeometryWorldBoundsFollowThePose)
{
    struct Case
    {
        const char* name;
        const PxGeometry* geometry;
        PxTransform pose;
        PxReal inflation;
        PxVec3 half;
    };
    const PxBoxGeometry box(1, 2, 3);
    const PxCapsuleGeometry capsule(0.5f, 2);
    const PxSphereGeometry sphere(1.5f);
    // A quarter turn about Z takes X onto Y.
    const PxQuat quarterZ(1.5707964f, PxVec3(0, 0, 1));
    const Case cases[] = {
        {"box", &box, PxTransform(PxVec3(1, 1, 1)), 1.0f, PxVec3(1, 2, 3)},
        {"turned box", &box, PxTransform(PxVec3(0, 0, 0), quarterZ), 1.0f, PxVec3(2, 1, 3)},
        {"capsule along X", &capsule, PxTransform(), 1.0f, PxVec3(2.5f, 0.5f, 0.5f)},
        {"capsule turned onto Y", &capsule, PxTransform(PxVec3(), quarterZ), 1.0f, PxVec3(0.5f, 2.5f, 0.5f)},
        {"inflated sphere", &sphere, PxTransform(PxVec3(0, 5, 0)), 2.0f, PxVec3(3, 3, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(*c.geometry, c.pose, c.inflation);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.minimum[axis], c.pose.p[axis] - c.half[axis], 1e-5f);
            EXPECT_NEAR(bounds.maximum[axis], c.pose.p[axis] + c.half[axis], 1e-5f);
        }
    }
}
