#include <gtest/gtest.h>

#include <cmath>

#include "Kits/PhysicsKit/PhysicsKit.h"

using namespace physkit;

// Rays along +X from x = -5 against each primitive at the origin, turned or not; the entry point
// follows from the geometry.
TEST(PhysicsKitGeometryRaycast, EntryPointsOfThePrimitives)
{
    const PxQuat quarterAboutZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    const PxSphereGeometry sphere(1.5f);
    const PxBoxGeometry box(0.5f, 2.0f, 1.0f);
    const PxCapsuleGeometry capsule(0.5f, 1.0f);
    struct Case
    {
        const char* name;
        const PxGeometry* geometry;
        PxQuat rotation;
        float distance;
    };
    const Case cases[] = {
        {"sphere", &sphere, PxQuat(), 3.5f},
        {"box", &box, PxQuat(), 4.5f},
        {"box turned: its long side faces the ray", &box, quarterAboutZ, 3.0f},
        {"capsule along X", &capsule, PxQuat(), 3.5f},
        {"capsule turned upright", &capsule, quarterAboutZ, 4.5f},
    };
    const PxVec3 origin(-5.0f, 0.0f, 0.0f), direction(1.0f, 0.0f, 0.0f);
    const PxHitFlags flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxRaycastHit hit;
        ASSERT_EQ(PxGeometryQuery::raycast(origin, direction, *c.geometry, PxTransform(PxVec3(), c.rotation), 100.0f,
                                           flags, 1, &hit),
                  1u);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.position.x, c.distance - 5.0f, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu);
        // Too short to reach it.
        EXPECT_EQ(PxGeometryQuery::raycast(origin, direction, *c.geometry, PxTransform(PxVec3(), c.rotation),
                                           c.distance - 0.1f, flags, 1, &hit),
                  0u);
    }
    // A ray starting inside answers distance 0; a non-finite one nothing.
    PxRaycastHit hit;
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(), direction, sphere, PxTransform(), 100.0f, flags, 1, &hit), 1u);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(NAN, 0, 0), direction, sphere, PxTransform(), 100.0f, flags, 1, &hit), 0u);
}
