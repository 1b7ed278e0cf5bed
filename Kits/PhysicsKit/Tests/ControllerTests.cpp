#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit;
using physkit_test::KitWorld;

namespace
{
// The capsule of every scenario: radius 0.3, cylinder 1.4 (height 2 with the caps), skin 0.08,
// step 0.3, slopes up to 45 degrees, constrained climbing.
const PxReal kRadius = 0.3f;
const PxReal kCylinder = 1.4f;
const PxReal kSkin = 0.08f;
const PxReal kStepOffset = 0.3f;
// The swept capsule's radius and the height of its centre standing on a surface at y = 0.
const PxReal kSwept = kRadius + kSkin;
const PxReal kStandingY = kSwept + 0.5f * kCylinder;
const PxReal kPi = 3.14159265f;

class ControllerWorld : public KitWorld
{
public:
    ControllerWorld() : KitWorld(PxVec3(0, 0, 0)) { manager = PxCreateControllerManager(*scene); }
    ~ControllerWorld() { manager->release(); }
    ControllerWorld(const ControllerWorld&) = delete;
    ControllerWorld& operator=(const ControllerWorld&) = delete;

    PxCapsuleControllerDesc describe(const PxExtendedVec3& position) const
    {
        PxCapsuleControllerDesc desc;
        desc.position = position;
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.contactOffset = kSkin;
        desc.stepOffset = kStepOffset;
        desc.slopeLimit = std::cos(45.0f * kPi / 180.0f);
        desc.climbingMode = PxCapsuleClimbingMode::eCONSTRAINED;
        desc.material = material;
        return desc;
    }
    PxController* add(const PxExtendedVec3& position) { return manager->createController(describe(position)); }
    // A box turned by the angle (radians) about the axis.
    PxRigidStatic* box(const PxVec3& centre, const PxVec3& halfExtents, PxReal angle = 0, PxVec3 axis = PxVec3(0, 0, 1))
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform(centre, PxQuat(angle, axis)));
        actor->createShape(PxBoxGeometry(halfExtents), *material);
        scene->addActor(*actor);
        return actor;
    }
    // A ground whose top is y = 0 under x in [-5, 15].
    void ground() { box(PxVec3(5, -0.5f, 0), PxVec3(10, 0.5f, 5)); }
    // Walks +x at 2 m/s for the frames, falling 0.05 per frame; answers the last flags.
    static PxControllerCollisionFlags walk(PxController& controller, int frames, const PxControllerFilters& filters = PxControllerFilters())
    {
        PxControllerCollisionFlags flags = 0;
        for (int i = 0; i < frames; ++i)
            flags = controller.move(PxVec3(2.0f / 60.0f, -0.05f, 0), 0.001f, 1.0f / 60.0f, filters);
        return flags;
    }

    PxControllerManager* manager = nullptr;
};

struct RecordedHits : PxUserControllerHitReport
{
    void onShapeHit(const PxControllerShapeHit& hit) override { shapes.push_back(hit); }
    void onControllerHit(const PxControllersHit& hit) override { controllers.push_back(hit); }
    void onObstacleHit(const PxControllerObstacleHit&) override {}
    std::vector<PxControllerShapeHit> shapes;
    std::vector<PxControllersHit> controllers;
};
} // namespace

// A step no higher than the step offset is climbed: the centre rises by its height. A higher one
// stops the capsule against its face.
TEST(PhysicsKitController, ClimbsStepsUpToTheStepOffset)
{
    struct Case
    {
        PxReal height;
        bool climbed;
    };
    for (const Case& c : {Case{0.25f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(c.height);
        ControllerWorld world;
        world.ground();
        world.box(PxVec3(5, 0.5f * c.height, 0), PxVec3(3, 0.5f * c.height, 5));
        PxController* controller = world.add(PxExtendedVec3(0, kStandingY, 0));
        ASSERT_NE(nullptr, controller);
        const PxControllerCollisionFlags flags = ControllerWorld::walk(*controller, 120);
        const PxExtendedVec3 p = controller->getPosition();
        EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_DOWN);
        if (c.climbed)
        {
            EXPECT_GT(p.x, 3.0);
            EXPECT_NEAR(kStandingY + c.height, p.y, 1e-3);
            EXPECT_EQ(0, flags & PxControllerCollisionFlag::eCOLLISION_SIDES);
        }
        else
        {
            EXPECT_NEAR(2.0 - kSwept, p.x, 1e-3);
            EXPECT_NEAR(kStandingY, p.y, 1e-3);
            EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_SIDES);
        }
    }
}

// A ramp from x = 1 at the angle: a walkable one is walked with the cap resting on it; a steep one
// stops the capsule where its lower cap meets the ramp from the ground.
TEST(PhysicsKitController, WalksSlopesUpToTheLimit)
{
    for (const PxReal degrees : {30.0f, 60.0f})
    {
        SCOPED_TRACE(degrees);
        const PxReal angle = degrees * kPi / 180.0f;
        const PxVec3 along(std::cos(angle), std::sin(angle), 0);
        const PxVec3 normal(-std::sin(angle), std::cos(angle), 0);
        const PxVec3 foot(1, 0, 0);
        ControllerWorld world;
        world.ground();
        world.box(foot + along * 4.0f - normal * 0.5f, PxVec3(4, 0.5f, 5), angle);
        PxController* controller = world.add(PxExtendedVec3(0, kStandingY, 0));
        ASSERT_NE(nullptr, controller);
        const PxControllerCollisionFlags flags = ControllerWorld::walk(*controller, 60);
        const PxExtendedVec3 p = controller->getPosition();
        if (degrees < 45)
        {
            EXPECT_NEAR(2.0, p.x, 1e-3);
            // The lower cap's centre lies one swept radius above the ramp's face.
            const PxReal capY = (PxReal(p.x) - foot.x) * std::tan(angle) + kSwept / std::cos(angle);
            EXPECT_NEAR(capY + 0.5f * kCylinder, p.y, 2e-3);
            EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_DOWN);
        }
        else
        {
            EXPECT_NEAR(foot.x - kSwept * (1 - std::cos(angle)) / std::sin(angle), p.x, 2e-3);
            EXPECT_NEAR(kStandingY, p.y, 1e-3);
            EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_SIDES);
        }
    }
}

// Moving +x into a wall turned 45 degrees about Y: the part along the wall is kept, and the
// capsule ends one swept radius from the wall's face.
TEST(PhysicsKitController, SlidesAlongAWall)
{
    ControllerWorld world;
    const PxReal half = std::sqrt(0.5f);
    const PxVec3 faceNormal(-half, 0, half);
    const PxVec3 tangent(half, 0, half);
    const PxVec3 facePoint(2, 0, 0);
    world.box(facePoint - faceNormal * 0.5f, PxVec3(0.5f, 5, 5), kPi / 4, PxVec3(0, 1, 0));
    PxController* controller = world.add(PxExtendedVec3(0, 0, 0));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(PxControllerCollisionFlag::eCOLLISION_SIDES, controller->move(PxVec3(3, 0, 0), 0.001f, 0, PxControllerFilters()));
    const PxVec3 p(PxReal(controller->getPosition().x), PxReal(controller->getPosition().y), PxReal(controller->getPosition().z));
    EXPECT_NEAR(3 * half, p.dot(tangent), 1e-3);
    EXPECT_NEAR(kSwept, (p - facePoint).dot(faceNormal), 1e-3);
    EXPECT_EQ(0.0f, p.y);
}

// Up into a ceiling whose underside is y = 1.5: flag 2, the upper cap under it.
TEST(PhysicsKitController, ACeilingStopsARise)
{
    ControllerWorld world;
    world.box(PxVec3(0, 2, 0), PxVec3(3, 0.5f, 3));
    PxController* controller = world.add(PxExtendedVec3(0, 0, 0));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(PxControllerCollisionFlag::eCOLLISION_UP, controller->move(PxVec3(0, 2, 0), 0.001f, 0, PxControllerFilters()));
    EXPECT_NEAR(1.5 - kSwept - 0.5 * kCylinder, controller->getPosition().y, 1e-3);
}

// Off the end of a platform at x = 1 the capsule falls: no ground below, and it sinks.
TEST(PhysicsKitController, WalkingOffALedgeFalls)
{
    ControllerWorld world;
    world.box(PxVec3(-2, -0.5f, 0), PxVec3(3, 0.5f, 3));
    PxController* controller = world.add(PxExtendedVec3(0, kStandingY, 0));
    ASSERT_NE(nullptr, controller);
    EXPECT_NE(0, ControllerWorld::walk(*controller, 10) & PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(kStandingY, controller->getPosition().y, 1e-3);
    const PxControllerCollisionFlags flags = ControllerWorld::walk(*controller, 50);
    EXPECT_EQ(0, flags);
    EXPECT_LT(controller->getPosition().y, kStandingY - 1.0);
}

// Hits go to the report with the shape, its actor, the pass's direction and length; a pre-filter
// answering none lets the capsule through; two controllers meet unless their filter says no.
TEST(PhysicsKitController, ReportsHitsAndHonoursTheFilters)
{
    struct PassAll : PxQueryFilterCallback
    {
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxHitFlags&) override
        {
            ++calls;
            return PxQueryHitType::eNONE;
        }
        PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }
        int calls = 0;
    };
    struct Apart : PxControllerFilterCallback
    {
        bool filter(const PxController&, const PxController&) override { return false; }
    };

    ControllerWorld world;
    PxRigidStatic* wall = world.box(PxVec3(1.5f, 0, 0), PxVec3(0.5f, 5, 5));
    RecordedHits hits;
    PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, 0, 0));
    desc.reportCallback = &hits;
    PxController* controller = world.manager->createController(desc);
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(PxControllerCollisionFlag::eCOLLISION_SIDES, controller->move(PxVec3(1, 0, 0), 0.001f, 0, PxControllerFilters()));
    ASSERT_EQ(1u, hits.shapes.size());
    EXPECT_EQ(wall, hits.shapes[0].actor);
    EXPECT_EQ(PxVec3(1, 0, 0), hits.shapes[0].dir);
    EXPECT_FLOAT_EQ(1.0f, hits.shapes[0].length);
    EXPECT_NEAR(-1.0f, hits.shapes[0].worldNormal.x, 1e-3f);
    EXPECT_NEAR(1.0, hits.shapes[0].worldPos.x, 1e-3);
    EXPECT_NEAR(1.0 - kSwept, controller->getPosition().x, 1e-3);

    PassAll passAll;
    const PxFilterData data;
    controller->move(PxVec3(2, 0, 0), 0.001f, 0, PxControllerFilters(&data, &passAll));
    EXPECT_GT(passAll.calls, 0);
    EXPECT_NEAR(3.0 - kSwept, controller->getPosition().x, 1e-3);

    PxController* other = world.add(PxExtendedVec3(6, 0, 0));
    ASSERT_NE(nullptr, other);
    Apart apart;
    controller->move(PxVec3(4, 0, 0), 0.001f, 0, PxControllerFilters(&data, &passAll, &apart));
    EXPECT_NEAR(7.0 - kSwept, controller->getPosition().x, 1e-3);
    EXPECT_TRUE(hits.controllers.empty());
    ASSERT_TRUE(controller->setPosition(PxExtendedVec3(4, 0, 0)));
    controller->move(PxVec3(2, 0, 0), 0.001f, 0, PxControllerFilters(&data, &passAll));
    ASSERT_EQ(1u, hits.controllers.size());
    EXPECT_EQ(other, hits.controllers[0].other);
    // The other's kinematic actor is its capsule scaled by 0.8.
    EXPECT_NEAR(6.0 - 0.8 * kRadius - kSwept, controller->getPosition().x, 1e-3);
}

// Refused descriptions make no controller; a non-finite displacement moves nothing.
TEST(PhysicsKitController, RefusesBadInput)
{
    ControllerWorld world;
    const PxCapsuleControllerDesc good = world.describe(PxExtendedVec3(0, 0, 0));
    EXPECT_TRUE(good.isValid());
    struct Case
    {
        const char* name;
        void (*spoil)(PxCapsuleControllerDesc&);
    };
    const Case cases[] = {
        {"scale coefficient below 0", [](PxCapsuleControllerDesc& d) { d.scaleCoeff = -0.1f; }},
        {"volume growth below 1", [](PxCapsuleControllerDesc& d) { d.volumeGrowth = 0.9f; }},
        {"density below 0", [](PxCapsuleControllerDesc& d) { d.density = -1; }},
        {"slope limit below 0", [](PxCapsuleControllerDesc& d) { d.slopeLimit = -0.1f; }},
        {"step offset below 0", [](PxCapsuleControllerDesc& d) { d.stepOffset = -0.1f; }},
        {"contact offset 0", [](PxCapsuleControllerDesc& d) { d.contactOffset = 0; }},
        {"no material", [](PxCapsuleControllerDesc& d) { d.material = nullptr; }},
        {"radius 0", [](PxCapsuleControllerDesc& d) { d.radius = 0; }},
        {"height 0", [](PxCapsuleControllerDesc& d) { d.height = 0; }},
        {"step above the capsule", [](PxCapsuleControllerDesc& d) { d.stepOffset = kCylinder + 2 * kRadius + 0.01f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxCapsuleControllerDesc desc = good;
        c.spoil(desc);
        EXPECT_FALSE(desc.isValid());
        EXPECT_EQ(nullptr, world.manager->createController(desc));
    }
    EXPECT_EQ(0u, world.manager->getNbControllers());

    PxController* controller = world.manager->createController(good);
    ASSERT_NE(nullptr, controller);
    const int errors = world.errors.count(PxErrorCode::eINVALID_PARAMETER);
    EXPECT_EQ(0, controller->move(PxVec3(NAN, 0, 0), 0.001f, 0, PxControllerFilters()));
    EXPECT_EQ(errors + 1, world.errors.count(PxErrorCode::eINVALID_PARAMETER));
    EXPECT_EQ(0.0, controller->getPosition().x);
    EXPECT_EQ(0.0, controller->getPosition().y);
}
