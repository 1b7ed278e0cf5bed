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

namespace
{
struct ObstacleHits : PxUserControllerHitReport
{
    void onShapeHit(const PxControllerShapeHit&) override { ++shapes; }
    void onControllerHit(const PxControllersHit&) override {}
    void onObstacleHit(const PxControllerObstacleHit& hit) override { obstacles.push_back(hit); }
    int shapes = 0;
    std::vector<PxControllerObstacleHit> obstacles;
};

// Walks +x at 2 m/s for the frames through the obstacles, falling 0.05 per frame.
PxControllerCollisionFlags WalkThrough(PxController& controller, int frames, const PxObstacleContext* obstacles)
{
    PxControllerCollisionFlags flags = 0;
    for (int i = 0; i < frames; ++i)
        flags = controller.move(PxVec3(2.0f / 60.0f, -0.05f, 0), 0.001f, 1.0f / 60.0f, PxControllerFilters(), obstacles);
    return flags;
}

// The flags a behaviour callback gives every kind of ground.
struct FixedBehavior : PxControllerBehaviorCallback
{
    explicit FixedBehavior(PxControllerBehaviorFlags flags_) : flags(flags_) {}
    PxControllerBehaviorFlags getBehaviorFlags(const PxShape&, const PxRigidActor&) override { return flags; }
    PxControllerBehaviorFlags getBehaviorFlags(const PxController&) override { return flags; }
    PxControllerBehaviorFlags getBehaviorFlags(const PxObstacle&) override { return flags; }
    PxControllerBehaviorFlags flags;
};
} // namespace

// A box or a capsule obstacle in the way stops the walk where the swept capsule meets it, and is
// reported with its user data; a move given no obstacles, or after the obstacle is removed, passes.
TEST(PhysicsKitController, ObstaclesBlockMovesAndAreReported)
{
    // Both obstacles' faces towards the controller lie at x = 2 - 0.25: the box's half width, the
    // capsule's radius (it lies along z, across the walk, at the height of the controller's cylinder).
    PxBoxObstacle box;
    box.mPos = PxExtendedVec3(2, 1, 0);
    box.mHalfExtents = PxVec3(0.25f, 1, 1);
    PxCapsuleObstacle capsule;
    capsule.mPos = PxExtendedVec3(2, 1, 0);
    capsule.mRot = PxQuat(0.5f * kPi, PxVec3(0, 1, 0));
    capsule.mRadius = 0.25f;
    capsule.mHalfHeight = 1;
    const PxObstacle* obstacles[] = {&box, &capsule};
    int tag = 0;
    for (const PxObstacle* obstacle : obstacles)
    {
        SCOPED_TRACE(obstacle->getType());
        ControllerWorld world;
        world.ground();
        ObstacleHits hits;
        PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
        desc.reportCallback = &hits;
        PxController* controller = world.manager->createController(desc);
        ASSERT_NE(nullptr, controller);
        PxObstacleContext* context = world.manager->createObstacleContext();
        ASSERT_NE(nullptr, context);
        const_cast<PxObstacle*>(obstacle)->mUserData = &tag;
        const ObstacleHandle handle = context->addObstacle(*obstacle);
        ASSERT_NE(INVALID_OBSTACLE_HANDLE, handle);
        const PxControllerCollisionFlags flags = WalkThrough(*controller, 90, context);
        EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_SIDES);
        EXPECT_NEAR(2.0 - 0.25 - kSwept, controller->getPosition().x, 2e-3);
        ASSERT_FALSE(hits.obstacles.empty());
        EXPECT_EQ(&tag, hits.obstacles.back().userData);
        EXPECT_NEAR(-1.0f, hits.obstacles.back().worldNormal.x, 1e-2f);

        // Without the context the obstacle is not there.
        WalkThrough(*controller, 60, nullptr);
        EXPECT_GT(controller->getPosition().x, 2.5);
        ASSERT_TRUE(controller->setPosition(PxExtendedVec3(0, kStandingY, 0)));
        EXPECT_TRUE(context->removeObstacle(handle));
        WalkThrough(*controller, 90, context);
        EXPECT_GT(controller->getPosition().x, 2.5);
    }
}

// Obstacles with bad sizes or poses get no handle; stale handles and other types are refused; a
// context of another manager is ignored by a move, with an error.
TEST(PhysicsKitController, ObstacleContextsRefuseBadObstaclesAndStaleHandles)
{
    ControllerWorld world;
    PxObstacleContext* context = world.manager->createObstacleContext();
    ASSERT_NE(nullptr, context);
    struct Case
    {
        const char* what;
        void (*spoil)(PxBoxObstacle&);
    };
    const Case cases[] = {
        {"a position that is no number", [](PxBoxObstacle& o) { o.mPos.x = NAN; }},
        {"no size", [](PxBoxObstacle& o) { o.mHalfExtents = PxVec3(0, 0, 0); }},
        {"a negative extent", [](PxBoxObstacle& o) { o.mHalfExtents.y = -1; }},
        {"a rotation that is not a unit", [](PxBoxObstacle& o) { o.mRot = PxQuat(0, 0, 0, 2); }},
    };
    PxBoxObstacle good;
    good.mHalfExtents = PxVec3(1, 1, 1);
    for (const Case& c : cases)
    {
        PxBoxObstacle bad = good;
        c.spoil(bad);
        EXPECT_EQ(INVALID_OBSTACLE_HANDLE, context->addObstacle(bad)) << c.what;
    }
    PxCapsuleObstacle thin;
    thin.mRadius = 0;
    EXPECT_EQ(INVALID_OBSTACLE_HANDLE, context->addObstacle(thin));
    EXPECT_EQ(0u, context->getNbObstacles());

    const ObstacleHandle first = context->addObstacle(good);
    const ObstacleHandle second = context->addObstacle(good);
    EXPECT_NE(first, second);
    PxCapsuleObstacle capsule;
    capsule.mRadius = 0.5f;
    EXPECT_FALSE(context->updateObstacle(first, capsule));
    PxBoxObstacle moved = good;
    moved.mPos = PxExtendedVec3(3, 0, 0);
    EXPECT_TRUE(context->updateObstacle(first, moved));
    EXPECT_EQ(3.0, context->getObstacleByHandle(first)->mPos.x);
    EXPECT_TRUE(context->removeObstacle(first));
    EXPECT_FALSE(context->removeObstacle(first));
    EXPECT_EQ(nullptr, context->getObstacleByHandle(first));
    EXPECT_FALSE(context->updateObstacle(first, good));
    EXPECT_EQ(1u, context->getNbObstacles());

    // Another manager's obstacles do not stop this manager's controller.
    PxControllerManager* other = PxCreateControllerManager(*world.scene);
    PxObstacleContext* foreign = other->createObstacleContext();
    PxBoxObstacle wall;
    wall.mPos = PxExtendedVec3(1, 0, 0);
    wall.mHalfExtents = PxVec3(0.1f, 5, 5);
    foreign->addObstacle(wall);
    PxController* controller = world.add(PxExtendedVec3(0, 0, 0));
    ASSERT_NE(nullptr, controller);
    const int errors = world.errors.count(PxErrorCode::eINVALID_PARAMETER);
    controller->move(PxVec3(2, 0, 0), 0.001f, 0, PxControllerFilters(), foreign);
    EXPECT_EQ(errors + 1, world.errors.count(PxErrorCode::eINVALID_PARAMETER));
    EXPECT_NEAR(2.0, controller->getPosition().x, 1e-3);
    EXPECT_EQ(1u, other->getNbObstacleContexts());
    other->release();
}

// Ground that asks to be ridden carries the controller by its own motion (a translated or turned
// kinematic platform, another controller, an obstacle); ground the host rides itself, or that asks
// nothing, does not; without the deletion listener nothing is ridden.
TEST(PhysicsKitController, RidableGroundCarriesTheController)
{
    using F = PxControllerBehaviorFlag;
    struct Case
    {
        const char* what;
        PxControllerBehaviorFlags flags;
        bool listener;
        bool carried;
    };
    const Case cases[] = {
        {"rides", F::eCCT_CAN_RIDE_ON_OBJECT, true, true},
        {"asks nothing", 0, true, false},
        {"the host rides it", F::eCCT_CAN_RIDE_ON_OBJECT | F::eCCT_USER_DEFINED_RIDE, true, false},
        {"no deletion listener", F::eCCT_CAN_RIDE_ON_OBJECT, false, false},
    };
    // A platform 4 wide whose top is y = 0; the controller stands at x = 1 on it.
    const PxVec3 platformCentre(0, -0.5f, 0);
    const PxReal fall = -0.01f;
    for (const Case& c : cases)
    {
        for (int motion = 0; motion < 2; ++motion)
        {
            SCOPED_TRACE(std::string(c.what) + (motion == 0 ? ", moved 0.5 along x" : ", turned 90 degrees about y"));
            ControllerWorld world;
            PxRigidDynamic* platform = world.physics->createRigidDynamic(PxTransform(platformCentre));
            platform->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
            platform->createShape(PxBoxGeometry(PxVec3(2, 0.5f, 2)), *world.material);
            world.scene->addActor(*platform);
            FixedBehavior behavior(c.flags);
            PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(1, kStandingY, 0));
            desc.behaviorCallback = &behavior;
            desc.registerDeletionListener = c.listener;
            PxController* controller = world.manager->createController(desc);
            ASSERT_NE(nullptr, controller);
            ASSERT_NE(0, controller->move(PxVec3(0, fall, 0), 0.001f, 0, PxControllerFilters()) &
                             PxControllerCollisionFlag::eCOLLISION_DOWN);
            const PxExtendedVec3 before = controller->getPosition();
            // The platform's motion, and where it takes the point (1, y, 0) of the controller.
            const PxTransform moved = motion == 0 ? PxTransform(platformCentre + PxVec3(0.5f, 0, 0))
                                                  : PxTransform(platformCentre, PxQuat(0.5f * kPi, PxVec3(0, 1, 0)));
            const PxVec3 carriedTo = motion == 0 ? PxVec3(1.5f, 0, 0) : PxVec3(0, 0, -1);
            platform->setGlobalPose(moved);
            controller->move(PxVec3(0, fall, 0), 0.001f, 0, PxControllerFilters());
            const PxExtendedVec3 after = controller->getPosition();
            if (c.carried)
            {
                EXPECT_NEAR(carriedTo.x, after.x, 2e-3);
                EXPECT_NEAR(carriedTo.z, after.z, 2e-3);
            }
            else
            {
                EXPECT_NEAR(before.x, after.x, 1e-4);
                EXPECT_NEAR(before.z, after.z, 1e-4);
            }
            // Released while ridden: the controller forgets it (a dangling ground would be read).
            platform->release();
            controller->move(PxVec3(0, fall, 0), 0.001f, 0, PxControllerFilters());
            EXPECT_NEAR(after.x, controller->getPosition().x, 1e-4);
        }
    }
}

TEST(PhysicsKitController, RidesAnotherControllerAndAnObstacle)
{
    FixedBehavior behavior(PxControllerBehaviorFlag::eCCT_CAN_RIDE_ON_OBJECT);
    {
        // One controller on another's head: the lower one's walk carries the upper one.
        ControllerWorld world;
        world.ground();
        PxController* lower = world.add(PxExtendedVec3(0, kStandingY, 0));
        PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY + 2.3, 0));
        desc.behaviorCallback = &behavior;
        PxController* upper = world.manager->createController(desc);
        ASSERT_NE(nullptr, lower);
        ASSERT_NE(nullptr, upper);
        for (int i = 0; i < 30; ++i)
            upper->move(PxVec3(0, -0.05f, 0), 0.001f, 0, PxControllerFilters());
        ASSERT_NE(0, upper->move(PxVec3(0, -0.05f, 0), 0.001f, 0, PxControllerFilters()) &
                         PxControllerCollisionFlag::eCOLLISION_DOWN);
        lower->move(PxVec3(0.3f, -0.05f, 0), 0.001f, 0, PxControllerFilters());
        const double lowerX = lower->getPosition().x;
        upper->move(PxVec3(0, -0.05f, 0), 0.001f, 0, PxControllerFilters());
        EXPECT_NEAR(0.3, lowerX, 1e-3);
        EXPECT_NEAR(lowerX, upper->getPosition().x, 2e-3);
    }
    {
        // A box obstacle as a platform, moved with updateObstacle.
        ControllerWorld world;
        PxObstacleContext* context = world.manager->createObstacleContext();
        PxBoxObstacle platform;
        platform.mPos = PxExtendedVec3(0, -0.5, 0);
        platform.mHalfExtents = PxVec3(2, 0.5f, 2);
        const ObstacleHandle handle = context->addObstacle(platform);
        PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
        desc.behaviorCallback = &behavior;
        PxController* controller = world.manager->createController(desc);
        ASSERT_NE(nullptr, controller);
        ASSERT_NE(0, controller->move(PxVec3(0, -0.01f, 0), 0.001f, 0, PxControllerFilters(), context) &
                         PxControllerCollisionFlag::eCOLLISION_DOWN);
        platform.mPos.x = 0.4;
        ASSERT_TRUE(context->updateObstacle(handle, platform));
        controller->move(PxVec3(0, -0.01f, 0), 0.001f, 0, PxControllerFilters(), context);
        EXPECT_NEAR(0.4, controller->getPosition().x, 2e-3);
        // A removed obstacle carries nothing more.
        ASSERT_TRUE(context->removeObstacle(handle));
        controller->move(PxVec3(0, -0.01f, 0), 0.001f, 0, PxControllerFilters(), context);
        EXPECT_NEAR(0.4, controller->getPosition().x, 2e-3);
    }
}

// Ground the controller slides on is no ground to step from: a step it would climb stops it below
// the step's edge.
TEST(PhysicsKitController, SlipperyGroundGivesNoStep)
{
    for (const PxControllerBehaviorFlags flags : {PxControllerBehaviorFlags(0), PxControllerBehaviorFlags(PxControllerBehaviorFlag::eCCT_SLIDE)})
    {
        SCOPED_TRACE(int(flags));
        ControllerWorld world;
        world.ground();
        world.box(PxVec3(5, 0.125f, 0), PxVec3(3, 0.125f, 5));
        FixedBehavior behavior(flags);
        PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
        desc.behaviorCallback = &behavior;
        PxController* controller = world.manager->createController(desc);
        ASSERT_NE(nullptr, controller);
        ControllerWorld::walk(*controller, 120);
        if (flags == 0)
        {
            EXPECT_NEAR(kStandingY + 0.25, controller->getPosition().y, 1e-3);
            EXPECT_GT(controller->getPosition().x, 3.0);
        }
        else
        {
            // Still on the ground (the sliding down pass keeps its separation, not the skin's probe).
            EXPECT_LT(controller->getPosition().y, kStandingY + 0.01);
            EXPECT_LT(controller->getPosition().x, 2.0);
        }
    }
}

// The static surroundings of a move are gathered in its volume grown by the volume growth and kept
// while the next moves stay inside it; an invalidated cache or a static actor added gathers anew.
TEST(PhysicsKitController, SurroundingsAreKeptInTheGrownVolume)
{
    // Ten moves of 1 cm along x. A move's volume: the swept capsule (0.38 across, 0.7 + 0.38 up)
    // grown by the move's reach (the 0.01 moved, the step 0.3, two skins 0.16 and the 0.05 face
    // probe: 0.52), so 0.9 across; grown 1.5 times it reaches 1.35 from its centre, beyond the
    // tenth move's 0.09 + 0.9. Without growth every move leaves the last one's volume.
    struct Case
    {
        const char* what;
        PxReal growth;
        bool invalidate;
        bool listener;
        PxU32 queries;
    };
    const Case cases[] = {
        {"growth 1.5", 1.5f, false, true, 1},
        {"growth 1", 1.0f, false, true, 10},
        {"the cache invalidated before each move", 1.5f, true, true, 10},
        {"no deletion listener", 1.5f, false, false, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControllerWorld world;
        world.ground();
        PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
        desc.volumeGrowth = c.growth;
        desc.registerDeletionListener = c.listener;
        PxController* controller = world.manager->createController(desc);
        ASSERT_NE(nullptr, controller);
        for (int i = 0; i < 10; ++i)
        {
            if (c.invalidate)
                controller->invalidateCache();
            controller->move(PxVec3(0.01f, 0, 0), 0.001f, 0, PxControllerFilters());
        }
        EXPECT_EQ(c.queries, controller->getSurroundingsQueries());
        EXPECT_EQ(10 - c.queries, controller->getCachedMoves());
    }

    // A wall added inside the kept volume is seen by the next move.
    ControllerWorld world;
    world.ground();
    PxController* controller = world.add(PxExtendedVec3(0, kStandingY, 0));
    ASSERT_NE(nullptr, controller);
    controller->move(PxVec3(0.01f, 0, 0), 0.001f, 0, PxControllerFilters());
    world.box(PxVec3(0.6f, 1, 0), PxVec3(0.05f, 1, 1));
    controller->move(PxVec3(0.5f, 0, 0), 0.001f, 0, PxControllerFilters());
    EXPECT_EQ(2u, controller->getSurroundingsQueries());
    EXPECT_NEAR(0.55 - kSwept, controller->getPosition().x, 1e-3);
}

namespace
{
// A ramp between x = 2 and 2.5 rising by `rise` from y = `bottom`, across z in [-2, 2], as a
// cooked triangle mesh of two triangles facing up.
PxRigidStatic* AddRamp(KitWorld& world, PxReal bottom, PxReal rise)
{
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *world.foundation, PxCookingParams(PxTolerancesScale()));
    const std::vector<PxVec3> points = {PxVec3(2, bottom, -2), PxVec3(2, bottom, 2), PxVec3(2.5f, bottom + rise, 2),
                                        PxVec3(2.5f, bottom + rise, -2)};
    const std::vector<PxU16> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<uint8_t> bytes = physkit_test::CookTriangles(*cooking, points, indices);
    cooking->release();
    EXPECT_FALSE(bytes.empty());
    physkit_test::ByteInput in(bytes);
    PxTriangleMesh* mesh = world.physics->createTriangleMesh(in);
    if (mesh == nullptr)
        return nullptr;
    PxRigidStatic* actor = world.physics->createRigidStatic(PxTransform(PxVec3(0, 0, 0)));
    actor->createShape(PxTriangleMeshGeometry(mesh), *world.material);
    world.scene->addActor(*actor);
    return actor;
}
} // namespace

// Invisible walls stand on the edges of steep triangles: walking into a ramp steeper than the
// limit, the controller stops at the wall on its foot instead of touching the slope, and the walls
// are not reported. The search for steep triangles reaches maxJumpHeight below the controller.
TEST(PhysicsKitController, InvisibleWallsStopTheControllerAtSteepTriangles)
{
    // Stopped by the wall on the ramp's foot at x = 2: its face is half its thickness (0.02) nearer.
    const double atWall = 2.0 - 0.02 - kSwept;
    {
        // A ramp rising 1 over 0.5 (63 degrees) from the ground. Without walls the capsule's lower
        // cap (centre 0.38 up) meets the slope y = 2 (x - 2) at distance 0.38: x = (4.38 - 0.38 sqrt 5) / 2.
        const double atSlope = (4.38 - 0.38 * std::sqrt(5.0)) / 2.0;
        for (const PxReal wallHeight : {0.0f, 1.0f})
        {
            SCOPED_TRACE(wallHeight);
            ControllerWorld world;
            world.ground();
            ASSERT_NE(nullptr, AddRamp(world, 0, 1));
            RecordedHits hits;
            PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
            desc.invisibleWallHeight = wallHeight;
            desc.reportCallback = &hits;
            PxController* controller = world.manager->createController(desc);
            ASSERT_NE(nullptr, controller);
            const PxControllerCollisionFlags flags = ControllerWorld::walk(*controller, 90);
            EXPECT_NE(0, flags & PxControllerCollisionFlag::eCOLLISION_SIDES);
            if (wallHeight > 0)
            {
                EXPECT_NEAR(atWall, controller->getPosition().x, 2e-3);
                EXPECT_GT(controller->getInvisibleWallCount(), 0u);
                // Only the ground is reported: the walls stop the capsule short of the ramp.
                for (const PxControllerShapeHit& hit : hits.shapes)
                    EXPECT_NEAR(1.0f, hit.worldNormal.y, 1e-3f);
            }
            else
            {
                EXPECT_NEAR(atSlope, controller->getPosition().x, 5e-3);
                EXPECT_EQ(0u, controller->getInvisibleWallCount());
            }
        }
    }
    {
        // The same ramp 20 below a controller walking level through the air: walls 21 high reach
        // its height, but only a search reaching below its surroundings finds the ramp.
        for (const PxReal jump : {0.0f, 25.0f})
        {
            SCOPED_TRACE(jump);
            ControllerWorld world;
            ASSERT_NE(nullptr, AddRamp(world, -20, 1));
            PxCapsuleControllerDesc desc = world.describe(PxExtendedVec3(0, kStandingY, 0));
            desc.invisibleWallHeight = 21;
            desc.maxJumpHeight = jump;
            PxController* controller = world.manager->createController(desc);
            ASSERT_NE(nullptr, controller);
            for (int i = 0; i < 90; ++i)
                controller->move(PxVec3(2.0f / 60.0f, 0, 0), 0.001f, 0, PxControllerFilters());
            if (jump > 0)
                EXPECT_NEAR(atWall, controller->getPosition().x, 2e-3);
            else
                EXPECT_NEAR(3.0, controller->getPosition().x, 1e-3);
        }
    }
}
