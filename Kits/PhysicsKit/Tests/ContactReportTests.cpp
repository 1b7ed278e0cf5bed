#include <gtest/gtest.h>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

namespace
{
// A static trigger box around the origin and a ball falling through it from above.
struct TriggerScene
{
    TriggerScene()
    {
        PxRigidStatic* holder = world.physics->createRigidStatic(PxTransform(PxVec3(0, 0, 0)));
        trigger = holder->createShape(PxBoxGeometry(1, 1, 1), &world.material, 1,
                                      PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
        world.scene->addActor(*holder);
        ball = world.addDynamic(PxTransform(PxVec3(0, 2, 0)), PxSphereGeometry(0.25f));
    }
    KitWorld world;
    PxShape* trigger = nullptr;
    PxRigidDynamic* ball = nullptr;
};
} // namespace

TEST(PhysicsKitReports, TriggerReportsFoundAndLostAndNeverPushes)
{
    TriggerScene scene;
    PxReal v = 0;
    for (int i = 0; i < 90; ++i)
    {
        scene.world.step();
        v += -9.81f * KitWorld::kStep;
        EXPECT_NEAR(scene.ball->getLinearVelocity().y, v, 1e-4f) << "step " << i;
    }
    ASSERT_EQ(scene.world.events.triggers.size(), 2u);
    const PxTriggerPair& entered = scene.world.events.triggers[0];
    EXPECT_EQ(entered.status, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_EQ(entered.triggerShape, scene.trigger);
    EXPECT_EQ(entered.otherActor, scene.ball);
    EXPECT_EQ(entered.flags, 0);
    EXPECT_EQ(scene.world.events.triggers[1].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_TRUE(scene.world.events.contacts.empty());
}

TEST(PhysicsKitReports, SuppressedPairPassesThrough)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5), kReportFoundLostPoints);
    PxRigidDynamic* ball = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxSphereGeometry(0.25f));
    KitWorld::firstShape(*ball)->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 2 | kSuppress, 0));
    world.step(60);
    EXPECT_LT(ball->getGlobalPose().p.y, -2.0f);
    EXPECT_TRUE(world.events.contacts.empty());
}

// Shapes detached or actors removed while touching report the touch lost, flagged as removed.
TEST(PhysicsKitReports, RemovedShapesAndActorsReportLost)
{
    {
        TriggerScene scene;
        scene.ball->setGlobalPose(PxTransform(PxVec3(0, 0, 0)));
        scene.ball->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
        scene.world.step();
        ASSERT_EQ(scene.world.events.countTriggers(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
        scene.world.events.clear();
        PxShape* ballShape = KitWorld::firstShape(*scene.ball);
        scene.ball->detachShape(*ballShape);
        scene.world.step();
        ASSERT_EQ(scene.world.events.triggers.size(), 1u);
        EXPECT_EQ(scene.world.events.triggers[0].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
        EXPECT_EQ(scene.world.events.triggers[0].otherShape, ballShape);
        EXPECT_EQ(scene.world.events.triggers[0].flags, PxTriggerPairFlag::eREMOVED_SHAPE_OTHER);
    }
    {
        KitWorld world;
        PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5), kReportFoundLostPoints);
        PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
        world.step(2);
        ASSERT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
        world.events.clear();
        world.scene->removeActor(*box);
        EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_DYNAMIC), 0u);
        world.step();
        ASSERT_EQ(world.events.contacts.size(), 1u);
        const ContactRecord& lost = world.events.contacts[0];
        EXPECT_EQ(lost.events, PxPairFlag::eNOTIFY_TOUCH_LOST);
        const int boxSide = lost.actors[0] == box ? 0 : 1;
        EXPECT_EQ(lost.actors[1 - boxSide], ground);
        EXPECT_EQ(lost.headerFlags, boxSide == 0 ? PxContactPairHeaderFlag::eREMOVED_ACTOR_0
                                                 : PxContactPairHeaderFlag::eREMOVED_ACTOR_1);
        EXPECT_EQ(lost.pairFlags, boxSide == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1);
        box->release();
    }
}

// Two shapes of one body: each pair with the ground is filtered and reported on its own.
TEST(PhysicsKitReports, CompoundShapesFilterAndReportPerPair)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
    PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(0, 1, 0)));
    PxShape* left = body->createShape(PxSphereGeometry(0.25f), *world.material);
    PxShape* right = body->createShape(PxSphereGeometry(0.25f), *world.material);
    left->setLocalPose(PxTransform(PxVec3(-1, 0, 0)));
    right->setLocalPose(PxTransform(PxVec3(1, 0, 0)));
    left->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 2, 0));
    right->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 2, 0));
    PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
    world.scene->addActor(*body);
    world.step(60);
    ASSERT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 2);
    for (const ContactRecord& record : world.events.contacts)
    {
        const PxShape* mine = record.actors[0] == body ? record.shapes[0] : record.shapes[1];
        EXPECT_TRUE(mine == left || mine == right);
        ASSERT_FALSE(record.points.empty());
        EXPECT_LE(record.points.size(), 16u);
        EXPECT_NEAR(record.points[0].position.x, mine == left ? -1.0f : 1.0f, 0.05f);
    }
    // Resting: the impulses carry the body's weight between them.
    world.events.clear();
    left->setSimulationFilterData(PxFilterData(kReportFoundPersistsLostPoints, 0, 2, 0));
    right->setSimulationFilterData(PxFilterData(kReportFoundPersistsLostPoints, 0, 2, 0));
    world.step();
    PxReal impulse = 0;
    for (const ContactRecord& record : world.events.contacts)
    {
        for (const PxContactPairPoint& point : record.points)
            impulse += std::fabs(point.impulse.y);
    }
    EXPECT_NEAR(impulse, 9.81f * KitWorld::kStep, 0.2f * 9.81f * KitWorld::kStep);

    // Suppressing the left shape's pairs drops that side through the ground: the body tips left.
    world.events.clear();
    left->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 2 | kSuppress, 0));
    world.step(60);
    EXPECT_GT(body->getGlobalPose().q.rotate(PxVec3(1, 0, 0)).y, 0.3f);
}

TEST(PhysicsKitReports, ActorsListedByType)
{
    KitWorld world;
    PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
    PxRigidDynamic* a = world.addDynamic(PxTransform(PxVec3(0, 1, 0)), PxSphereGeometry(0.25f));
    PxRigidDynamic* b = world.addDynamic(PxTransform(PxVec3(0, 3, 0)), PxSphereGeometry(0.25f));
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_STATIC), 1u);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_DYNAMIC), 2u);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eCLOTH), 0u);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_STATIC | PxActorTypeFlag::eRIGID_DYNAMIC), 3u);
    PxRigidActor* listed[2] = {};
    EXPECT_EQ(world.scene->getActors(PxActorTypeFlag::eRIGID_DYNAMIC, listed, 2), 2u);
    EXPECT_EQ(listed[0], a);
    EXPECT_EQ(listed[1], b);
    EXPECT_EQ(world.scene->getActors(PxActorTypeFlag::eRIGID_STATIC | PxActorTypeFlag::eRIGID_DYNAMIC, listed, 2, 2), 1u);
    EXPECT_EQ(listed[0], b);
    EXPECT_EQ(ground->getConcreteType(), PxConcreteType::eRIGID_STATIC);
    EXPECT_EQ(a->getConcreteType(), PxConcreteType::eRIGID_DYNAMIC);
    world.scene->removeActor(*a);
    EXPECT_EQ(a->getScene(), nullptr);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_DYNAMIC), 1u);
}

// An offset, a second shape (its geometry replaced) and a detach change how the body holds its
// shapes (one centred shape alone, or a compound): a resting body stays at rest, its touch
// unbroken, and contacts keep naming the right shape.
TEST(PhysicsKitReports, BodyShapeSwitchesKeepTheTouch)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5), kReportFoundPersistsLostPoints);
    PxRigidDynamic* body = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    body->setSleepThreshold(0);
    PxShape* box = KitWorld::firstShape(*body);
    world.step(10);
    ASSERT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);

    const struct
    {
        const char* what;
        PxVec3 boxOffset;
        bool secondShape;
        PxReal lowestPointX, highestPointX;
    } cases[] = {
        {"offset box", PxVec3(0.25f, 0, 0), false, -0.25f, 0.75f},
        {"centred again", PxVec3(0, 0, 0), false, -0.5f, 0.5f},
        {"a second shape above", PxVec3(0, 0, 0), true, -0.5f, 0.5f},
        {"the second detached", PxVec3(0, 0, 0), false, -0.5f, 0.5f},
    };
    PxShape* second = nullptr;
    for (const auto& c : cases)
    {
        world.events.clear();
        box->setLocalPose(PxTransform(c.boxOffset));
        if (c.secondShape && second == nullptr)
        {
            second = body->createShape(PxSphereGeometry(0.2f), *world.material);
            // Replaced in place: the compound must not keep the old collision shape.
            second->setGeometry(PxSphereGeometry(0.25f));
        }
        if (!c.secondShape && second != nullptr)
        {
            body->detachShape(*second);
            second = nullptr;
        }
        if (second != nullptr)
            second->setLocalPose(PxTransform(PxVec3(0, 1, 0)));
        world.step(10);
        EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.05f) << c.what;
        EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_LOST), 0) << c.what;
        EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 0) << c.what;
        ASSERT_GT(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 0) << c.what;
        for (const ContactRecord& record : world.events.contacts)
        {
            EXPECT_TRUE(record.shapes[0] == box || record.shapes[1] == box) << c.what;
            for (const PxContactPairPoint& point : record.points)
            {
                EXPECT_GE(point.position.x, c.lowestPointX - 0.05f) << c.what;
                EXPECT_LE(point.position.x, c.highestPointX + 0.05f) << c.what;
            }
        }
    }
}

// A box dropped onto the ground is reported with the speed it hit at, though the solver has
// stopped it by the end of the step; the static side reports no velocity.
TEST(PhysicsKitReports, ContactsCarryTheVelocitiesTheActorsMetWith)
{
    KitWorld world;
    world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5), kReportFoundLostPoints);
    PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 2.0f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
    PxReal v = 0;
    for (int i = 0; i < 120 && world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND) == 0; ++i)
    {
        v += -9.81f * KitWorld::kStep;
        world.step();
    }
    ASSERT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
    const ContactRecord& found = world.events.contacts[0];
    const int boxSide = found.actors[0] == box ? 0 : 1;
    // The step that found the touch began one gravity step slower than it ended free.
    EXPECT_NEAR(found.preSolverVelocities[boxSide].y, v - -9.81f * KitWorld::kStep, 1e-3f);
    EXPECT_EQ(found.preSolverVelocities[1 - boxSide].magnitude(), 0.0f);
    EXPECT_GT(box->getLinearVelocity().y, 0.5f * found.preSolverVelocities[boxSide].y);
}

// Boxes come and go beside one that rests throughout: the library moves manifolds between
// indices and uses their memory again, and each report still names its own pair.
TEST(PhysicsKitReports, PairsComingAndGoingReportTheirOwnShapes)
{
    KitWorld world;
    PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(10, 0.5f, 10), kReportFoundLostPoints);
    PxShape* groundShape = KitWorld::firstShape(*ground);
    const PxBoxGeometry cube(0.5f, 0.5f, 0.5f);
    PxRigidDynamic* resident = world.addDynamic(PxTransform(PxVec3(4, 0.5f, 0)), cube);
    resident->setSleepThreshold(0);
    world.step(2);
    ASSERT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);

    // Each report in order: the box and its shape (both compared as addresses only: a removed box
    // is released), what happened, and whether it was removed.
    struct Expected
    {
        PxRigidActor* box;
        PxShape* shape;
        PxPairFlag::Enum event;
        bool removed;
    };
    auto expectReports = [&](std::initializer_list<Expected> expected, const char* when, int round) {
        ASSERT_EQ(world.events.contacts.size(), expected.size()) << when << ", round " << round;
        size_t i = 0;
        for (const Expected& e : expected)
        {
            const ContactRecord& record = world.events.contacts[i++];
            const int boxSide = record.actors[0] == e.box ? 0 : 1;
            EXPECT_EQ(record.actors[boxSide], e.box) << when << ", round " << round;
            EXPECT_EQ(record.shapes[boxSide], e.shape) << when << ", round " << round;
            EXPECT_EQ(record.shapes[1 - boxSide], groundShape) << when << ", round " << round;
            EXPECT_EQ(record.events, e.event) << when << ", round " << round;
            EXPECT_EQ(record.points.empty(), e.event != PxPairFlag::eNOTIFY_TOUCH_FOUND) << when << ", round " << round;
            EXPECT_EQ(record.headerFlags != 0, e.removed) << when << ", round " << round;
        }
        world.events.clear();
    };

    world.events.clear();
    PxRigidDynamic* last = nullptr;
    PxShape* lastShape = nullptr;
    for (int round = 0; round < 6; ++round)
    {
        PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(PxReal(round % 3) - 2, 0.5f, 0)), cube);
        box->setSleepThreshold(0);
        PxShape* shape = KitWorld::firstShape(*box);
        if (last != nullptr)
        {
            // The last box leaves in the same step the new one lands.
            world.scene->removeActor(*last);
            last->release();
            world.step();
            expectReports({{last, lastShape, PxPairFlag::eNOTIFY_TOUCH_LOST, true},
                           {box, shape, PxPairFlag::eNOTIFY_TOUCH_FOUND, false}},
                          "replaced", round);
        }
        else
        {
            world.step();
            expectReports({{box, shape, PxPairFlag::eNOTIFY_TOUCH_FOUND, false}}, "landed", round);
        }
        // Lifted clear of the ground (the library drops the pair) and set down again.
        box->setGlobalPose(PxTransform(PxVec3(0, 50, 0)));
        world.step();
        expectReports({{box, shape, PxPairFlag::eNOTIFY_TOUCH_LOST, false}}, "lifted", round);
        box->setGlobalPose(PxTransform(PxVec3(PxReal(round % 3) - 2, 0.5f, 0)));
        world.step();
        expectReports({{box, shape, PxPairFlag::eNOTIFY_TOUCH_FOUND, false}}, "set down", round);
        last = box;
        lastShape = shape;
    }
    EXPECT_NEAR(resident->getGlobalPose().p.y, 0.5f, 0.05f);
}

// Pairs that ask for no reports still keep their touches from step to step: a report asked for
// later does not find an old touch again, a touch whose objects parted is found anew, and
// removing a body wakes the sleeping one it touched.
TEST(PhysicsKitReports, SilentPairsKeepTheirTouches)
{
    {
        KitWorld world;
        PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
        box->setSleepThreshold(0);
        world.step(10);
        KitWorld::firstShape(*ground)->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 1, 0));
        world.step(10);
        EXPECT_TRUE(world.events.contacts.empty());
        box->setGlobalPose(PxTransform(PxVec3(0, 3, 0)));
        world.step();
        EXPECT_EQ(world.events.contacts.size(), 1u);
        EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_LOST), 1);
    }
    {
        KitWorld world;
        PxRigidStatic* ground = world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        PxRigidDynamic* box = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), PxBoxGeometry(0.5f, 0.5f, 0.5f));
        box->setSleepThreshold(0);
        world.step(10);
        box->setGlobalPose(PxTransform(PxVec3(0, 3, 0)));
        world.step();
        KitWorld::firstShape(*ground)->setSimulationFilterData(PxFilterData(kReportFoundLostPoints, 0, 1, 0));
        box->setGlobalPose(PxTransform(PxVec3(0, 0.5f, 0)));
        box->setLinearVelocity(PxVec3(0, 0, 0));
        world.step(2);
        EXPECT_EQ(world.events.countContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
    }
    {
        KitWorld world;
        world.addStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5, 0.5f, 5));
        const PxBoxGeometry cube(0.5f, 0.5f, 0.5f);
        PxRigidDynamic* lower = world.addDynamic(PxTransform(PxVec3(0, 0.5f, 0)), cube);
        PxRigidDynamic* upper = world.addDynamic(PxTransform(PxVec3(0, 1.5f, 0)), cube);
        for (int i = 0; i < 600 && !(lower->isSleeping() && upper->isSleeping()); ++i)
            world.step();
        ASSERT_TRUE(lower->isSleeping() && upper->isSleeping());
        world.scene->removeActor(*lower);
        EXPECT_FALSE(upper->isSleeping());
        lower->release();
    }
}
