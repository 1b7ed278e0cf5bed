#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// Where m_Constraints lies in a body's stored form: the component's reference (12 bytes), three
// floats, three bytes and the alignment.
const size_t kStoredConstraintsOffset = 28;

class RigidbodyTest : public PhysicsWorld
{
protected:
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        m_Clock.emplace();
        m_Time = &m_Clock->GetTimeManager();
    }
    void TearDown() override
    {
        PhysicsWorld::TearDown();
        m_Clock.reset();
    }
    // An active root body at the height, with a unit box collider unless told otherwise.
    Rigidbody& MakeBody(const char* name, float height = 0.0f, bool box = true, uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject(name, nullptr, layer);
        TransformOf(gameObject).SetPosition(Vector3f(0.0f, height, 0.0f));
        if (box)
            Add<BoxCollider>(gameObject);
        Rigidbody& body = Add<Rigidbody>(gameObject);
        gameObject.Activate();
        return body;
    }
    std::optional<FixedStepClock> m_Clock;
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(RigidbodyTest, ActivationMakesADynamicActorInTheScene)
{
    Rigidbody& body = MakeBody("Body", 3.0f);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(body.GetActor()->getScene(), PhysicsManager::GetKitScene());
    EXPECT_EQ(body.GetActor()->userData, &body);
    EXPECT_EQ(body.GetPosition().y, 3.0f);
    // The box collider on the GameObject sits on the body's actor.
    BoxCollider* box = static_cast<BoxCollider*>(body.GetGameObject().QueryComponentExactClassID(BoxCollider::kClassID));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRigidbody(), &body);
    EXPECT_TRUE(body.GetDepthNode().IsInList());
}

TEST_F(RigidbodyTest, SettersClampRefuseAndMirrorIntoTheActor)
{
    Rigidbody& body = MakeBody("Body");
    body.SetMass(0.0f);
    EXPECT_EQ(body.GetMass(), 1e-7f);
    body.SetMass(2e9f);
    EXPECT_EQ(body.GetMass(), 1e9f);
    EXPECT_EQ(body.GetActor()->getMass(), 1e9f);

    body.SetConstraints(Rigidbody::kFreezePositionY);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 0.0f, 3.0f));

    {
        LogCapture log;
        body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.02f));
        EXPECT_EQ(CountContaining(log, "Rotation quaternions must be unit length."), 1);
        EXPECT_EQ(body.GetRotation(), Quaternionf::identity());
        body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.005f));
        EXPECT_EQ(log.Messages().size(), 1u) << log.Messages().back();
        EXPECT_NEAR(body.GetRotation().w, 1.0f, 0.006f);
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*call)(Rigidbody&, float);
        const char* message;
    };
    const Case refused[] = {
        {"velocity", [](Rigidbody& b, float v) { b.SetVelocity(Vector3f(v, 0, 0)); }, "velocity of a Rigidbody cannot"},
        {"angular velocity", [](Rigidbody& b, float v) { b.SetAngularVelocity(Vector3f(0, v, 0)); }, "angular velocity"},
        {"force", [](Rigidbody& b, float v) { b.AddForce(Vector3f(0, 0, v)); }, "force on a Rigidbody cannot"},
        {"rotation", [](Rigidbody& b, float v) { b.MoveRotation(Quaternionf(v, 0, 0, 1)); }, "Rotation quaternions"},
        {"mass", [](Rigidbody& b, float v) { b.SetMass(v); }, "mass of a Rigidbody cannot"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        const Vector3f velocity = body.GetVelocity();
        const float mass = body.GetMass();
        LogCapture log;
        c.call(body, nan);
        EXPECT_EQ(CountContaining(log, c.message), 1);
        EXPECT_EQ(body.GetVelocity(), velocity);
        EXPECT_EQ(body.GetMass(), mass);
        EXPECT_TRUE(body.GetActor()->getGlobalPose().isFinite());
    }
}

TEST_F(RigidbodyTest, MovesTeleportDynamicBodiesAndOnlyTargetKinematicOnes)
{
    Rigidbody& dynamic = MakeBody("Dynamic", 0.0f, false);
    dynamic.MovePosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(dynamic.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    physkit::PxTransform target;
    EXPECT_FALSE(dynamic.GetActor()->getKinematicTarget(target));

    Rigidbody& kinematic = MakeBody("Kinematic", 0.0f, false);
    kinematic.SetIsKinematic(true);
    kinematic.MovePosition(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(kinematic.GetPosition(), Vector3f::zero);
    ASSERT_TRUE(kinematic.GetActor()->getKinematicTarget(target));
    EXPECT_EQ(FromPx(target.p), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_FALSE(kinematic.IsPoseDrivenByTransform());
    // The step ends the kinematic body on its target.
    m_Manager->FixedUpdate();
    EXPECT_EQ(kinematic.GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
}

TEST_F(RigidbodyTest, ZeroOrKinematicForcesDoNothing)
{
    Rigidbody& body = MakeBody("Body", 0.0f, false);
    body.SetUseGravity(false);
    body.GetActor()->putToSleep();
    body.AddForce(Vector3f::zero);
    EXPECT_TRUE(body.GetActor()->isSleeping());
    body.SetIsKinematic(true);
    body.AddForce(Vector3f(0.0f, 100.0f, 0.0f));
    m_Manager->FixedUpdate();
    EXPECT_EQ(body.GetVelocity(), Vector3f::zero);
    body.SetIsKinematic(false);
    body.AddForce(Vector3f(0.0f, 100.0f, 0.0f));
    m_Manager->FixedUpdate();
    EXPECT_NEAR(body.GetVelocity().y, 100.0f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, RootMotionKeepsTheWeightedShareOfTheFall)
{
    Rigidbody& body = MakeBody("Body", 0.0f, false);
    body.SetVelocity(Vector3f(0.0f, -4.0f, 0.0f));
    const float inverseDelta = m_Time->GetInvDeltaTime();
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1.0f, 2.0f, 3.0f);
    motion.gravityWeight = 0.5f;
    MessageData data;
    data.SetRecord(&motion, kMessageParameterRootMotion);
    body.GetGameObject().DispatchMessage(kAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    const Vector3f velocity = body.GetVelocity();
    EXPECT_FLOAT_EQ(velocity.x, 1.0f * inverseDelta);
    EXPECT_FLOAT_EQ(velocity.y, 0.5f * -4.0f + 0.5f * 2.0f * inverseDelta);
    EXPECT_FLOAT_EQ(velocity.z, 3.0f * inverseDelta);
    // A record already applied is left alone.
    body.SetVelocity(Vector3f::zero);
    body.GetGameObject().DispatchMessage(kAnimatorMoveBuiltin, data);
    EXPECT_EQ(body.GetVelocity(), Vector3f::zero);
}

TEST_F(RigidbodyTest, StoredFormRoundTripsAndVersionOneFreezesRotation)
{
    Rigidbody& body = MakeBody("Body", 0.0f, false);
    body.SetMass(3.0f);
    body.SetConstraints(Rigidbody::kFreezePositionX);
    body.SetInterpolation(Rigidbody::kInterpolate);
    const std::vector<UInt8> bytes = WriteStoredForm(body);
    GameObject& other = MakeGameObject("Other");
    Rigidbody& copy = Add<Rigidbody>(other);
    EXPECT_EQ(ReadStoredForm(copy, bytes), bytes.size());
    EXPECT_EQ(copy.GetMass(), 3.0f);
    EXPECT_EQ(copy.GetConstraints(), int(Rigidbody::kFreezePositionX));
    EXPECT_EQ(copy.GetInterpolation(), int(Rigidbody::kInterpolate));

    for (bool freeze : {true, false})
    {
        SCOPED_TRACE(freeze);
        TypeTree tree;
        GenerateTypeTree(body, "Rigidbody", tree, 0);
        tree.GetNode(0).m_Version = 1;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            if (std::strcmp(TypeTreeIterator(&tree, i).GetName(), "m_Constraints") == 0)
            {
                tree.GetNode(i).m_NameStrOffset = tree.AddString("m_FreezeRotation");
                tree.GetNode(i).m_TypeStrOffset = tree.AddString("bool");
                tree.GetNode(i).m_ByteSize = 1;
            }
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.begin() + kStoredConstraintsOffset);
        data.push_back(freeze ? 1 : 0);
        for (size_t i = kStoredConstraintsOffset + 4; i < bytes.size(); ++i)
            data.push_back(bytes[i]);
        MemoryCacheReader reader(data);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, data.size());
        copy.TransferTypeTreeRead(transfer);
        EXPECT_EQ(transfer.EndReading(), data.size());
        EXPECT_EQ(copy.GetConstraints(), freeze ? 112 : 0);
    }

    // A mass that is not a number is refused whole.
    std::vector<UInt8> damaged = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(damaged.data() + 12, &nan, 4);
    LogCapture log;
    ReadStoredForm(copy, damaged);
    EXPECT_EQ(CountContaining(log, "The stored Rigidbody is damaged"), 1);
    EXPECT_EQ(copy.GetMass(), 3.0f);
}

TEST_F(RigidbodyTest, WriteBackGoesParentsFirstAndDepth63Last)
{
    // A chain of 64 bodies, each on the one above; deactivated, so that the bodies join their
    // buckets on activation in hierarchy order.
    GameObject& root = MakeGameObject("Root");
    Transform* parent = &TransformOf(root);
    std::vector<Rigidbody*> bodies;
    for (int depth = 1; depth <= 64; ++depth)
    {
        GameObject& link = MakeGameObject("Link", parent);
        bodies.push_back(&Add<Rigidbody>(link));
        parent = &TransformOf(link);
    }
    LogCapture log;
    root.Activate();
    // Depths 63 and 64 both log and share the last bucket.
    EXPECT_EQ(CountContaining(log, "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 2);
    for (Rigidbody* body : bodies)
        EXPECT_TRUE(body->GetDepthNode().IsInList());
    m_Manager->FixedUpdate();
    // Every body fell one step, whatever its depth: each was written back with its world pose.
    for (Rigidbody* body : bodies)
        EXPECT_NEAR(TransformOf(body->GetGameObject()).GetPosition().y, body->GetPosition().y, 1e-5f);
}

namespace
{
// A component wants "OnDidVelocityChange".
const uint32_t kWantsVelocityChange = 0x20;
// The GameObject a velocity listener destroys at once, and the velocities it heard.
GameObject* gDestroyOnVelocity = nullptr;
std::vector<Vector3f> gHeardVelocities;

void DestroyOnVelocityChange(Object*, int, MessageData& data)
{
    gHeardVelocities.push_back(*data.GetRecord<Vector3f>());
    if (GameObject* doomed = std::exchange(gDestroyOnVelocity, nullptr))
        DestroyObjectWithChecks(doomed, true);
}
} // namespace

TEST_F(RigidbodyTest, WriteBackGoesOnWhenAVelocityListenerDestroysABodyFurtherOn)
{
    RegisterMessageHandler(MessageMaskComponent::kMaskClassID, kDidVelocityChange, &DestroyOnVelocityChange,
                           kMessageParameterVector3);
    BuildMessageHandlerTable();
    // Forty falling bodies in one bucket, far enough apart not to meet; the third hears its
    // velocity and destroys the tenth and then the thirtieth, which the walk has not reached.
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 40; ++i)
    {
        bodies.push_back(&MakeBody("Body", 0.0f, false));
        TransformOf(bodies.back()->GetGameObject()).SetPosition(Vector3f(3.0f * float(i), 0.0f, 0.0f));
    }
    AddMessageMask(bodies[2]->GetGameObject(), kWantsVelocityChange);
    bodies[2]->GetGameObject().UpdateMessageMask();
    gHeardVelocities.clear();
    for (int doomed : {9, 29})
    {
        SCOPED_TRACE(doomed);
        gDestroyOnVelocity = &bodies[size_t(doomed)]->GetGameObject();
        bodies[size_t(doomed)] = nullptr;
        m_Manager->FixedUpdate();
        EXPECT_EQ(gDestroyOnVelocity, nullptr);
        // Every body left was written back with its actor's pose after the fall.
        for (Rigidbody* body : bodies)
        {
            if (body != nullptr)
            {
                EXPECT_FLOAT_EQ(TransformOf(body->GetGameObject()).GetPosition().y, body->GetPosition().y);
            }
        }
    }
    ASSERT_EQ(gHeardVelocities.size(), 2u);
    EXPECT_LT(gHeardVelocities[1].y, gHeardVelocities[0].y);
    EXPECT_LT(gHeardVelocities[0].y, 0.0f);
}

TEST_F(RigidbodyTest, InterpolationStartsAtThePreviousPoseAndExtrapolationWithoutSpinKeepsTheRotation)
{
    Rigidbody& interpolated = MakeBody("Interpolated", 10.0f, false);
    interpolated.SetInterpolation(Rigidbody::kInterpolate);
    Rigidbody& extrapolated = MakeBody("Extrapolated", 10.0f, false);
    extrapolated.SetInterpolation(Rigidbody::kExtrapolate);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    extrapolated.SetRotation(turned);
    ASSERT_NE(interpolated.GetInterpolationInfo(), nullptr);
    EXPECT_TRUE(interpolated.GetInterpolationInfo()->skip);

    m_Manager->FixedUpdate();
    m_Manager->FixedUpdate();
    EXPECT_FALSE(interpolated.GetInterpolationInfo()->skip);
    const float previous = interpolated.GetInterpolationInfo()->previousPosition.y;
    const float current = interpolated.GetPosition().y;
    ASSERT_LT(current, previous);
    // The frame's time equals the fixed time: t is 0, the pose before the last step.
    ASSERT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
    m_Manager->Interpolate();
    EXPECT_FLOAT_EQ(TransformOf(interpolated.GetGameObject()).GetPosition().y, previous);
    const Quaternionf rotation = TransformOf(extrapolated.GetGameObject()).GetRotation();
    EXPECT_NEAR(rotation.y, turned.y, 1e-5f);
    EXPECT_NEAR(rotation.w, turned.w, 1e-5f);
    // The first fixed step of the next frame puts the simulated pose back.
    m_Manager->ResetInterpolatedTransforms();
    EXPECT_FLOAT_EQ(TransformOf(interpolated.GetGameObject()).GetPosition().y, current);

    // A frame more than a fixed step past the last one: t stops at 1, the simulated pose, instead
    // of running on past it.
    m_Time->SetMaximumAllowedTimestep(0.1f);
    // (The first frames after the clocks' reset are skipped or nominal.)
    for (int frame = 0; frame < 3; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        m_Time->Update();
    }
    ASSERT_GT(m_Time->GetCurTime() - m_Time->GetFixedTime(), 1.5 * m_Time->GetFixedDeltaTime());
    m_Manager->Interpolate();
    EXPECT_FLOAT_EQ(TransformOf(interpolated.GetGameObject()).GetPosition().y, current);
}

TEST_F(RigidbodyTest, DeactivationKeepsTheVelocity)
{
    Rigidbody& body = MakeBody("Body", 0.0f, false);
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(0.0f, 0.0f, 2.0f));
    body.GetGameObject().Deactivate(0);
    EXPECT_FALSE(body.IsInScene());
    EXPECT_FALSE(body.GetDepthNode().IsInList());
    body.GetGameObject().Activate();
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(body.GetVelocity(), Vector3f(0.0f, 0.0f, 2.0f));
}

TEST_F(RigidbodyTest, MessageMaskChangesRewriteTheReportBitsOfEveryShape)
{
    Rigidbody& body = MakeBody("Body", 0.0f, true, 5);
    GameObject& child = MakeGameObject("Child", &TransformOf(body.GetGameObject()));
    BoxCollider& childBox = Add<BoxCollider>(child);
    childBox.EnsureCreated();
    const BoxCollider& ownBox =
        *static_cast<BoxCollider*>(body.GetGameObject().QueryComponentExactClassID(BoxCollider::kClassID));
    ASSERT_EQ(childBox.GetRigidbody(), &body);
    struct Case
    {
        uint32_t mask;
        uint32_t reports;
    };
    const Case cases[] = {{kMessageMaskCollisionEnterExit, kFilterReportEnterExit},
                          {kMessageMaskCollisionStay | kMessageMaskCollisionEnterExit, kFilterReportStay},
                          {0, 0}};
    MessageMaskComponent& wants = AddMessageMask(body.GetGameObject(), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        wants.mask = c.mask;
        body.GetGameObject().UpdateMessageMask();
        for (const BoxCollider* box : {&ownBox, static_cast<const BoxCollider*>(&childBox)})
        {
            // The layer stays in the low bits.
            EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, c.reports | (box == &ownBox ? 5u : 0u));
        }
    }
}

// Pushed along all three axes, a body frozen on one holds that world coordinate (written from
// its Transform after each step) and keeps no velocity on it; the other two move as a free
// body's would: one step of force F gives the velocity F dt / m, then it coasts.
TEST_F(RigidbodyTest, AFrozenPositionAxisHoldsWhileTheBodyIsPushedAlongEveryAxis)
{
    const float dt = 0.02f, mass = 2.0f;
    const int steps = 5;
    const Vector3f force(50.0f, 60.0f, 70.0f);
    // The stored form's bits: freeze position X, Y and Z.
    const int frozenBits[3] = {2, 4, 8};
    for (int axis = 0; axis < 3; ++axis)
    {
        SCOPED_TRACE(testing::Message() << "frozen axis " << axis);
        Rigidbody& body = MakeBody("Pushed", 0.0f, false);
        TransformOf(body.GetGameObject()).SetPosition(Vector3f(10.0f * float(axis), 1.0f, -2.0f));
        body.SetUseGravity(false);
        body.SetMass(mass);
        body.SetConstraints(frozenBits[axis]);
        const Vector3f start = body.GetPosition();
        body.AddForce(force);
        for (int step = 0; step < steps; ++step)
            m_Manager->FixedUpdate();
        const Vector3f end = TransformOf(body.GetGameObject()).GetPosition();
        const Vector3f velocity = body.GetVelocity();
        for (int a = 0; a < 3; ++a)
        {
            SCOPED_TRACE(testing::Message() << "axis " << a);
            if (a == axis)
            {
                EXPECT_EQ(end[a], start[a]);
                EXPECT_EQ(body.GetPosition()[a], start[a]);
                EXPECT_EQ(velocity[a], 0.0f);
            }
            else
            {
                const float speed = force[a] * dt / mass;
                EXPECT_NEAR(velocity[a], speed, 1e-4f);
                EXPECT_NEAR(end[a] - start[a], speed * dt * float(steps), 1e-4f);
            }
        }
        DestroyObjectWithChecks(&body.GetGameObject(), true);
    }
}

// A box struck off its centre spins about the axis of the blow's moment; frozen on that axis it
// stays unturned about it. The striker moves along the next axis and hits 0.6 beside the centre
// along the one after, so the moment points along the struck axis.
TEST_F(RigidbodyTest, AFrozenRotationAxisHoldsWhenAnOffCentreBlowTurnsTheBodyAboutIt)
{
    // The stored form's bits: freeze rotation X, Y and Z.
    const int frozenBits[3] = {16, 32, 64};
    for (int axis = 0; axis < 3; ++axis)
        for (bool frozen : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "axis " << axis << (frozen ? " frozen" : " free"));
            Vector3f along = Vector3f::zero, beside = Vector3f::zero;
            along[(axis + 1) % 3] = 1.0f;
            beside[(axis + 2) % 3] = 1.0f;
            const Vector3f centre(0.0f, 40.0f * float(axis) + (frozen ? 20.0f : 0.0f), 0.0f);
            Rigidbody& struck = MakeBody("Struck", 0.0f);
            TransformOf(struck.GetGameObject()).SetPosition(centre);
            Rigidbody& striker = MakeBody("Striker", 0.0f);
            TransformOf(striker.GetGameObject()).SetPosition(centre - along * 2.5f + beside * 0.6f);
            for (Rigidbody* body : {&struck, &striker})
                body->SetUseGravity(false);
            if (frozen) struck.SetConstraints(frozenBits[axis]);
            striker.SetVelocity(along * 5.0f);
            for (int step = 0; step < 40; ++step)
                m_Manager->FixedUpdate();
            // The blow landed: the struck box was pushed along.
            ASSERT_GT(Dot(struck.GetPosition() - centre, along), 0.05f);
            const Quaternionf rotation = TransformOf(struck.GetGameObject()).GetRotation();
            const float turn = (&rotation.x)[axis];
            if (frozen)
            {
                EXPECT_NEAR(turn, 0.0f, 1e-5f);
                EXPECT_NEAR(struck.GetAngularVelocity()[axis], 0.0f, 1e-4f);
                EXPECT_EQ(struck.GetActor()->getMassSpaceInertiaTensor()[axis], 0.0f);
            }
            else
            {
                EXPECT_GT(std::fabs(turn), 0.01f);
                EXPECT_GT(std::fabs(struck.GetAngularVelocity()[axis]), 0.1f);
            }
            DestroyObjectWithChecks(&struck.GetGameObject(), true);
            DestroyObjectWithChecks(&striker.GetGameObject(), true);
        }
}
