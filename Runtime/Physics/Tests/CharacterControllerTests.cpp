#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Managed/TovraEngine/Physics.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/ControllerCallbacks.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// Defaults: radius 0.3, height 2, skin 0.08; standing on y = 0 the centre is at 1.08.
const float kStandingY = 1.08f;
const float kSweptRadius = 0.38f;

// What the recorder heard of each hit, and what it does on hearing one.
struct HeardHit
{
    void* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};
std::vector<HeardHit> gHeard;
enum class OnHit
{
    kListen,
    kDisable,
    kDestroyImmediately,
};
OnHit gOnHit = OnHit::kListen;

Vector3f FromManaged(const TovraEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

void RecordControllerHit(Object* receiver, int, MessageData& data)
{
    auto* hit = reinterpret_cast<TovraEngine::ControllerColliderHit*>(data.managedObject);
    ASSERT_NE(hit, nullptr);
    gHeard.push_back({hit->m_Collider, FromManaged(hit->m_Point), FromManaged(hit->m_Normal),
                      FromManaged(hit->m_MoveDirection), hit->m_MoveLength});
    Tovra::GameObject& gameObject = static_cast<Tovra::Component*>(receiver)->GetGameObject();
    if (gOnHit == OnHit::kDisable)
        static_cast<CharacterController*>(gameObject.QueryComponentExactClassID(CharacterController::kClassID))->SetEnabled(false);
    if (gOnHit == OnHit::kDestroyImmediately)
        DestroyObjectWithChecks(&gameObject, true);
}

class ControllerTest : public ManagedPhysicsWorld
{
protected:
    static void SetUpTestSuite()
    {
        RegisterMessageHandler(MessageMaskComponent::kMaskClassID, kControllerColliderHit, &RecordControllerHit,
                               kMessageParameterManagedObject);
        BuildMessageHandlerTable();
    }
    void SetUp() override
    {
        ManagedPhysicsWorld::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->ResetClocks(true);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        gHeard.clear();
        gOnHit = OnHit::kListen;
    }
    void TearDown() override
    {
        ManagedPhysicsWorld::TearDown();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        Object::DeleteObjectNow(m_Time);
    }
    // An active controller at the position, listening for hits when asked.
    CharacterController& MakeController(const char* name, const Vector3f& position, bool listen = false, uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject(name, nullptr, layer);
        TransformOf(gameObject).SetPosition(position);
        CharacterController& controller = Add<CharacterController>(gameObject);
        if (listen)
            AddMessageMask(gameObject, 0);
        gameObject.Activate();
        return controller;
    }
    BoxCollider& MakeBox(const char* name, const Vector3f& position, const Vector3f& size, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name, parent);
        if (parent == nullptr)
            TransformOf(gameObject).SetPosition(position);
        else
            TransformOf(gameObject).SetLocalPosition(position);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        box.SetSize(size);
        if (parent == nullptr)
            gameObject.Activate();
        return box;
    }
    void MakeGround() { MakeBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40)); }
    static Vector3f PositionOf(const CharacterController& controller)
    {
        const physkit::PxExtendedVec3 p = controller.GetController()->getPosition();
        return Vector3f(float(p.x), float(p.y), float(p.z));
    }
    TimeManager* m_Time = nullptr;
};
} // namespace

// The description the kit is given, for a controller under scales: the radius from the wider of X
// and Z, the cylinder from Y less both caps, each floored at 1e-5.
TEST_F(ControllerTest, TheDescriptionFollowsTheFieldsAndTheScale)
{
    struct Case
    {
        Vector3f scale;
        float radius;
        float height;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0.3f, 1.4f},
        {Vector3f(2, 1, -3), 0.9f, 0.2f},
        {Vector3f(1, 0, 1), 0.3f, 1e-5f},
        {Vector3f(0, 1, 0), 1e-5f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        GameObject& gameObject = MakeGameObject("Scaled");
        TransformOf(gameObject).SetPosition(Vector3f(1, 2, 3));
        TransformOf(gameObject).SetLocalScale(c.scale);
        CharacterController& controller = Add<CharacterController>(gameObject);
        controller.SetCenter(Vector3f(0, 1, 0));
        const physkit::PxCapsuleControllerDesc desc = controller.BuildDescription();
        EXPECT_FLOAT_EQ(desc.radius, c.radius);
        EXPECT_NEAR(desc.height, c.height, 1e-6f);
        EXPECT_DOUBLE_EQ(desc.position.y, 2.0 + c.scale.y);
        EXPECT_EQ(desc.slopeLimit, 0.70710677f);
        EXPECT_EQ(desc.contactOffset, 0.08f);
        EXPECT_EQ(desc.stepOffset, 0.3f);
        EXPECT_EQ(desc.density, 10.0f);
        EXPECT_EQ(desc.scaleCoeff, 0.8f);
        EXPECT_EQ(desc.volumeGrowth, 1.5f);
        EXPECT_EQ(desc.invisibleWallHeight, 0.0f);
        EXPECT_EQ(desc.maxJumpHeight, 0.0f);
        EXPECT_EQ(desc.climbingMode, physkit::PxCapsuleClimbingMode::eCONSTRAINED);
        EXPECT_EQ(desc.nonWalkableMode, physkit::PxControllerNonWalkableMode::ePREVENT_CLIMBING);
        EXPECT_EQ(desc.material, PhysicsManager::GetKitDefaultMaterial());
        EXPECT_EQ(desc.reportCallback, &GetControllerHitReport());
        EXPECT_EQ(desc.behaviorCallback, nullptr);
        EXPECT_TRUE(desc.registerDeletionListener);
        EXPECT_EQ(desc.userData, &controller);
    }

    // A live controller: its shape is the collider's, its bounds the scaled capsule's.
    CharacterController& live = MakeController("Live", Vector3f(0, 5, 0));
    ASSERT_NE(live.GetController(), nullptr);
    EXPECT_EQ(live.GetShape()->userData, &live);
    EXPECT_EQ(live.GetController()->getUserData(), &live);
    const AABB bounds = live.GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 5, 0));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(0.3f, 1.0f, 0.3f), 1e-6f));
}

// What ValidateParameters says of each field that makes no controller.
TEST_F(ControllerTest, ValidationNamesWhatIsWrong)
{
    struct Case
    {
        float slope, skin, step;
        const char* message;
        bool passed;
        float storedSlope;
    };
    const Case cases[] = {
        {95, 0.08f, 0.3f, "Slope Limit must be smaller than 90 degrees.", false, 95},
        {-10, 0.08f, 0.3f, "Slope Limit should be positive or zero, clamping to zero.", true, 0},
        {45, 0, 0.3f, "Skin Width must be positive.", false, 45},
        {45, 0.08f, 0, "Step Offset must be positive.", false, 45},
        {45, 0.08f, 2.7f, "Step Offset must be less or equal to 1.4 + 0.3 * 2", false, 45},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        GameObject& gameObject = MakeGameObject("Checked");
        CharacterController& controller = Add<CharacterController>(gameObject);
        controller.SetSlopeLimit(c.slope);
        controller.SetSkinWidth(c.skin);
        controller.SetStepOffset(c.step);
        LogCapture log;
        EXPECT_EQ(controller.ValidateParameters(), c.passed);
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(CountContaining(log, c.message), 1);
        EXPECT_EQ(controller.GetSlopeLimit(), c.storedSlope);
    }

    // Made for real: a step above the capsule is refused with its message; a reason no rule names
    // (a slope that is not a number) is an uncaught error. Neither leaves a controller.
    for (const bool nanSlope : {false, true})
    {
        GameObject& gameObject = MakeGameObject("Refused");
        CharacterController& controller = Add<CharacterController>(gameObject);
        if (nanSlope)
            controller.SetSlopeLimit(std::numeric_limits<float>::quiet_NaN());
        else
            controller.SetStepOffset(2.7f);
        LogCapture log;
        gameObject.Activate();
        EXPECT_EQ(controller.GetController(), nullptr);
        EXPECT_EQ(controller.GetShape(), nullptr);
        EXPECT_EQ(CountContaining(log, nanSlope ? "Uncaught error" : "Step Offset must be less or equal to"), 1);
        EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0);
    }
}

// A move on the ground: flag 4, the transform where the controller went, the velocity from the
// frame's delta time, the first move's elapsed time 0 and the next one's the simulated time between.
TEST_F(ControllerTest, MovePlacesTheTransformAndKeepsTheVelocity)
{
    MakeGround();
    m_Manager->FixedUpdate();
    CharacterController& controller = MakeController("Walker", Vector3f(0, kStandingY - 1.0f, 0));
    controller.SetCenter(Vector3f(0, 1, 0));
    ASSERT_NE(controller.GetController(), nullptr);
    const float inverseDelta = m_Time->GetInvDeltaTime();

    EXPECT_EQ(controller.Move(Vector3f(0.1f, -0.01f, 0)), physkit::PxControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_EQ(controller.GetController()->getLastElapsedTime(), 0.0f);
    EXPECT_EQ(controller.GetCollisionFlags(), 4);
    const Vector3f position = PositionOf(controller);
    EXPECT_NEAR(position.x, 0.1f, 1e-5f);
    EXPECT_NEAR(position.y, kStandingY, 1e-3f);
    EXPECT_TRUE(CompareApproximately(TransformOf(controller.GetGameObject()).GetPosition(), position - Vector3f(0, 1, 0), 1e-6f));
    EXPECT_TRUE(CompareApproximately(controller.GetVelocity(), (position - Vector3f(0, kStandingY, 0)) * inverseDelta, 1e-3f));

    m_Manager->FixedUpdate();
    controller.Move(Vector3f(0.1f, 0, 0));
    EXPECT_FLOAT_EQ(controller.GetController()->getLastElapsedTime(), 0.02f);

    // A non-finite displacement moves nothing.
    LogCapture log;
    EXPECT_EQ(controller.Move(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)), 0);
    EXPECT_TRUE(CompareApproximately(PositionOf(controller), Vector3f(0.2f, position.y, 0), 1e-4f));
    EXPECT_EQ(CountContaining(log, "invalid displacement"), 1);
}

// Moving the transform puts the controller there with vertical speed 0; scaling resizes it.
TEST_F(ControllerTest, TransformChangesMoveAndResizeTheController)
{
    CharacterController& controller = MakeController("Moved", Vector3f(0, 3, 0));
    RootMotionData fall;
    controller.OnAnimatorMoveBuiltin(fall);
    EXPECT_LT(controller.GetVerticalSpeed(), 0.0f);
    Transform& transform = TransformOf(controller.GetGameObject());
    transform.SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(PositionOf(controller), Vector3f(4, 5, 6));
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    transform.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(controller.GetController()->getRadius(), 0.6f);
    EXPECT_FLOAT_EQ(controller.GetController()->getHeight(), 2.8f);
    LogCapture log;
    controller.SetIsTrigger(true);
    EXPECT_FALSE(controller.GetIsTrigger());
    EXPECT_EQ(CountContaining(log, "A Character Controller cannot be a trigger."), 1);
}

// Root motion: the vertical speed gathers gravity, the weight mixes it with the animated rise, the
// rotation is the message's; landing zeroes a falling speed and keeps a rising one.
TEST_F(ControllerTest, RootMotionMixesGravityByItsWeight)
{
    CharacterController& controller = MakeController("Animated", Vector3f(0, 10, 0));
    const float dt = m_Time->GetDeltaTime();
    ASSERT_GT(dt, 0.0f);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, 0.2f, 0);
    motion.targetRotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    motion.gravityWeight = 0.5f;
    controller.OnAnimatorMoveBuiltin(motion);
    const float speed = dt * -9.81f;
    EXPECT_FLOAT_EQ(controller.GetVerticalSpeed(), speed);
    EXPECT_TRUE(CompareApproximately(PositionOf(controller), Vector3f(0.5f, 10 + dt * speed * 0.5f + 0.1f, 0), 1e-5f));
    EXPECT_TRUE(motion.didApply);
    const Quaternionf rotation = TransformOf(controller.GetGameObject()).GetRotation();
    EXPECT_NEAR(rotation.y, motion.targetRotation.y, 1e-5f);
    EXPECT_NEAR(rotation.w, motion.targetRotation.w, 1e-5f);

    MakeGround();
    TransformOf(controller.GetGameObject()).SetPosition(Vector3f(0, kStandingY, 0));
    RootMotionData land;
    land.deltaPosition = Vector3f(0, -0.1f, 0);
    controller.OnAnimatorMoveBuiltin(land);
    EXPECT_EQ(controller.GetCollisionFlags(), 4);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);

    // Under a gravity that points up (read from a stored form with its sign turned), the speed
    // gathered rises; landing keeps it.
    std::vector<UInt8> settings = WriteStoredForm(*m_Manager);
    const float down = -9.81f, up = 9.81f;
    bool turned = false;
    for (size_t i = 0; i + 4 <= settings.size() && !turned; ++i)
        if (std::memcmp(settings.data() + i, &down, 4) == 0)
        {
            std::memcpy(settings.data() + i, &up, 4);
            turned = true;
        }
    ASSERT_TRUE(turned);
    ReadStoredForm(*m_Manager, settings);
    ASSERT_EQ(m_Manager->GetGravity().y, up);
    controller.OnAnimatorMoveBuiltin(land);
    EXPECT_EQ(controller.GetCollisionFlags(), 4);
    EXPECT_FLOAT_EQ(controller.GetVerticalSpeed(), dt * up);
}

// What blocks a move: not the colliders of its own hierarchy; another controller only when the
// layer matrix lets their layers meet.
TEST_F(ControllerTest, OwnCollidersAndSeparatedLayersDoNotBlock)
{
    CharacterController& controller = MakeController("Mover", Vector3f(0, 0, 0), false, 8);
    Transform& own = TransformOf(controller.GetGameObject());
    GameObject& child = MakeGameObject("Shield", &own);
    BoxCollider& shield = Add<BoxCollider>(child);
    TransformOf(child).SetLocalPosition(Vector3f(1, 0, 0));
    shield.SetSize(Vector3f(0.2f, 3, 3));
    ASSERT_NE(shield.GetShape(), nullptr);
    BoxCollider& around = Add<BoxCollider>(controller.GetGameObject());
    around.SetSize(Vector3f(3, 3, 3));
    around.AwakeAfterLoad(0);
    ASSERT_NE(around.GetShape(), nullptr);
    controller.Move(Vector3f(2, 0, 0));
    EXPECT_NEAR(PositionOf(controller).x, 2.0f, 1e-5f);

    CharacterController& other = MakeController("Other", Vector3f(4, 0, 0), false, 9);
    ASSERT_NE(other.GetController(), nullptr);
    for (const bool apart : {true, false})
    {
        SCOPED_TRACE(apart);
        m_Manager->SetLayerCollisionMask(8, apart ? ~(1u << 9) : ~0u);
        m_Manager->SetLayerCollisionMask(9, apart ? ~(1u << 8) : ~0u);
        TransformOf(controller.GetGameObject()).SetPosition(Vector3f(2, 0, 0));
        controller.Move(Vector3f(4, 0, 0));
        // Blocked by the other's kinematic capsule, which is its own scaled by 0.8.
        EXPECT_NEAR(PositionOf(controller).x, apart ? 6.0f : 4.0f - 0.24f - kSweptRadius, 1e-3f);
    }
    m_Manager->SetLayerCollisionMask(8, ~0u);
    m_Manager->SetLayerCollisionMask(9, ~0u);
}

// Hits reach a receiver as managed ControllerColliderHits, in order; without a receiver none is
// recorded. A receiver disabling the component ends the dispatch; immediate destruction is refused.
TEST_F(ControllerTest, HitsReachTheScriptsOfItsGameObject)
{
    // A wall facing -x at x = 1 and, past it along +z, one facing -z at z = 2.
    BoxCollider& east = MakeBox("East", Vector3f(1.5f, 0, 0), Vector3f(1, 4, 8));
    BoxCollider& north = MakeBox("North", Vector3f(0, 0, 2.5f), Vector3f(1.6f, 4, 1));
    const Vector3f motion(1, 0, 2);
    CharacterController& deaf = MakeController("Deaf", Vector3f(0, 0, 0));
    EXPECT_EQ(deaf.Move(motion), 1);
    EXPECT_TRUE(gHeard.empty());
    // The kit reports the hits; the shared report keeps none of them.
    TransformOf(deaf.GetGameObject()).SetPosition(Vector3f(0, 0, 0));
    deaf.GetController()->move(ToPx(motion), 0.001f, 0, physkit::PxControllerFilters());
    dynamic_array<ControllerHitRecord> kept(kMemTempAlloc);
    GetControllerHitReport().TakeHits(kept);
    EXPECT_TRUE(kept.empty());
    DestroyObjectWithChecks(&deaf.GetGameObject(), true);

    CharacterController& controller = MakeController("Listener", Vector3f(0, 0, 0), true);
    EXPECT_EQ(controller.Move(motion), 1);
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].collider, GetOrCreateScriptingWrapper(&east));
    EXPECT_TRUE(CompareApproximately(gHeard[0].moveDirection, Normalize(motion), 1e-5f));
    EXPECT_NEAR(gHeard[0].moveLength, Magnitude(motion), 1e-5f);
    EXPECT_TRUE(CompareApproximately(gHeard[0].normal, Vector3f(-1, 0, 0), 1e-3f));
    EXPECT_NEAR(gHeard[0].point.x, 1.0f, 1e-3f);
    EXPECT_EQ(gHeard[1].collider, GetOrCreateScriptingWrapper(&north));
    EXPECT_TRUE(CompareApproximately(gHeard[1].moveDirection, Vector3f(0, 0, 1), 1e-5f));
    EXPECT_TRUE(CompareApproximately(gHeard[1].normal, Vector3f(0, 0, -1), 1e-3f));
    EXPECT_NEAR(gHeard[1].point.z, 2.0f, 1e-3f);
    EXPECT_TRUE(CompareApproximately(PositionOf(controller), Vector3f(1 - kSweptRadius, 0, 2 - kSweptRadius), 1e-3f));

    // Disabled by its first receiver: the second hit is dropped and the flags are not kept.
    EXPECT_EQ(controller.Move(Vector3f(0, 0, -1)), 0);
    gHeard.clear();
    gOnHit = OnHit::kDisable;
    TransformOf(controller.GetGameObject()).SetPosition(Vector3f(0, 0, 0));
    EXPECT_EQ(controller.Move(motion), 1);
    EXPECT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(controller.GetController(), nullptr);
    EXPECT_EQ(controller.GetCollisionFlags(), 0);

    controller.SetEnabled(true);
    ASSERT_NE(controller.GetController(), nullptr);
    gHeard.clear();
    gOnHit = OnHit::kDestroyImmediately;
    const int instanceID = controller.GetGameObject().GetInstanceID();
    TransformOf(controller.GetGameObject()).SetPosition(Vector3f(0, 0, 0));
    LogCapture log;
    controller.Move(motion);
    EXPECT_EQ(gHeard.size(), 2u);
    EXPECT_NE(FindInstanceIDInMap(instanceID), nullptr);
    EXPECT_EQ(CountContaining(log, "Destroying GameObjects immediately is not permitted"), 2);
    EXPECT_FALSE(GetDisallowDestroyImmediate());
}

// The engine's moves pass no obstacles; an obstacle the kit reports (a host's own context) is no
// collider, so the shared report keeps nothing of it, even for a GameObject with a receiver.
TEST_F(ControllerTest, AnObstacleHitIsNotRecorded)
{
    CharacterController& controller = MakeController("Listener", Vector3f(0, 0, 0), true);
    physkit::PxObstacleContext* context = controller.GetController()->getManager().createObstacleContext();
    ASSERT_NE(context, nullptr);
    physkit::PxBoxObstacle box;
    box.mPos = physkit::PxExtendedVec3(1.5, 0, 0);
    box.mHalfExtents = physkit::PxVec3(0.5f, 4, 4);
    ASSERT_NE(context->addObstacle(box), physkit::INVALID_OBSTACLE_HANDLE);
    EXPECT_EQ(controller.GetController()->move(physkit::PxVec3(1, 0, 0), 0.001f, 0, physkit::PxControllerFilters(), context),
              physkit::PxControllerCollisionFlag::eCOLLISION_SIDES);
    dynamic_array<ControllerHitRecord> kept(kMemTempAlloc);
    GetControllerHitReport().TakeHits(kept);
    EXPECT_TRUE(kept.empty());
    context->release();
}

// The stored form (version 2) reads back; data of version 1 has its slope limit capped at 45.
TEST_F(ControllerTest, StoredFormReadsBackAndOlderDataCapsTheSlope)
{
    CharacterController written(kMemBaseObject);
    written.Reset();
    written.SetRadius(0.4f);
    written.SetHeight(1.5f);
    written.SetSlopeLimit(60);
    written.SetStepOffset(0.2f);
    written.SetSkinWidth(0.05f);
    written.SetCenter(Vector3f(0, 0.75f, 0));
    const std::vector<UInt8> bytes = WriteStoredForm(written);
    CharacterController loaded(kMemBaseObject);
    loaded.Reset();
    EXPECT_EQ(ReadStoredForm(loaded, bytes), bytes.size());
    EXPECT_EQ(loaded.GetRadius(), 0.4f);
    EXPECT_EQ(loaded.GetHeight(), 1.5f);
    EXPECT_EQ(loaded.GetSlopeLimit(), 60.0f);
    EXPECT_EQ(loaded.GetStepOffset(), 0.2f);
    EXPECT_EQ(loaded.GetSkinWidth(), 0.05f);
    EXPECT_EQ(loaded.GetCenter(), Vector3f(0, 0.75f, 0));

    TypeTree tree;
    GenerateTypeTree(written, "CharacterController", tree, 0);
    tree.GetNode(0).m_Version = 1;
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    CharacterController older(kMemBaseObject);
    older.Reset();
    older.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), data.size());
    EXPECT_EQ(older.GetSlopeLimit(), 45.0f);
    EXPECT_EQ(older.GetRadius(), 0.4f);

    // A damaged form keeps the values it had.
    CharacterController damaged(kMemBaseObject);
    damaged.Reset();
    damaged.SetSkinWidth(std::numeric_limits<float>::quiet_NaN());
    CharacterController kept(kMemBaseObject);
    kept.Reset();
    LogCapture log;
    ReadStoredForm(kept, WriteStoredForm(damaged));
    EXPECT_EQ(CountContaining(log, "The stored CharacterController is damaged"), 1);
    EXPECT_EQ(kept.GetSkinWidth(), 0.08f);
}

// The controller manager lives on the main scene and moves to a new one when the scene is made
// again: a controller made afterwards moves in the new scene.
TEST_F(ControllerTest, TheManagerFollowsTheMainScene)
{
    ASSERT_NE(CharacterController::GetControllerManager(), nullptr);
    EXPECT_EQ(&CharacterController::GetControllerManager()->getScene(), PhysicsManager::GetKitScene());
    // A manager that listens for releases (as one does once its controllers have met other shapes)
    // unregisters through its scene when it goes: it must go before the scene does.
    CharacterController::GetControllerManager()->listenForReleases();
    PhysicsManager::RecreateSceneIfEmpty();
    ASSERT_NE(CharacterController::GetControllerManager(), nullptr);
    EXPECT_EQ(&CharacterController::GetControllerManager()->getScene(), PhysicsManager::GetKitScene());
    MakeBox("Wall", Vector3f(1.5f, 0, 0), Vector3f(1, 4, 4));
    CharacterController& controller = MakeController("After", Vector3f(0, 0, 0));
    EXPECT_EQ(controller.Move(Vector3f(2, 0, 0)), 1);
    EXPECT_NEAR(PositionOf(controller).x, 1 - kSweptRadius, 1e-3f);
}
