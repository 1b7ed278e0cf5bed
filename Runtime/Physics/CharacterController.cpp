#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxController.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/DisallowDestroyImmediateScope.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/ScriptingControllerHit.h"
#include "Runtime/Physics/StoredFormCheck.h"
#include "Runtime/Rendering/RendererBounds.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
physkit::PxControllerManager* g_ControllerManager = nullptr;

// The smallest radius and cylinder height the kit is given.
const float kMinControllerSize = 1e-5f;

void OnControllerAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.GetRecord<RootMotionData>())
        static_cast<CharacterController*>(receiver)->OnAnimatorMoveBuiltin(*motion);
}

bool IsFiniteControllerVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(CharacterController, Collider, &ProduceHelper<CharacterController>, false);
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnControllerAnimatorMoveMessage,
                           kMessageParameterRootMotion);
    CreateControllerCallbacks();
}

void CharacterController::CleanupClass()
{
    DestroyControllerCallbacks();
}

void CharacterController::CreateControllerManager()
{
    if (g_ControllerManager == nullptr)
        if (physkit::PxScene* scene = PhysicsManager::GetKitScene())
            g_ControllerManager = physkit::PxCreateControllerManager(*scene);
}

void CharacterController::ReleaseControllerManager()
{
    if (g_ControllerManager == nullptr)
        return;
    g_ControllerManager->release();
    g_ControllerManager = nullptr;
}

physkit::PxControllerManager* CharacterController::GetControllerManager()
{
    return g_ControllerManager;
}

CharacterController::CharacterController(MemoryLabel label) : Collider(label), m_ContactFilter(*this) {}

void CharacterController::ApplyStoredShape(float height, float radius, float slopeLimit, float stepOffset,
                                           float skinWidth, float minMoveDistance, const Vector3f& center)
{
    if (!std::isfinite(height) || !std::isfinite(radius) || !std::isfinite(slopeLimit) || !std::isfinite(stepOffset) ||
        !std::isfinite(skinWidth) || !std::isfinite(minMoveDistance) || !IsFiniteControllerVector(center))
    {
        LogDamagedStoredForm(*this, "one of its sizes or its centre is not a number");
        return;
    }
    m_Height = height;
    m_Radius = radius;
    m_SlopeLimit = slopeLimit;
    m_StepOffset = stepOffset;
    m_SkinWidth = skinWidth;
    m_MinMoveDistance = minMoveDistance;
    m_Center = center;
}

// A disabled controller is still made once, so that its fields are checked, and then released by
// the collider part; an enabled one is made by the collider part alone, so a refusal logs once.
void CharacterController::AwakeAfterLoad(int mode)
{
    if (!m_Enabled && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() &&
        GetGameObject().QueryTransform() != nullptr)
        Create(nullptr);
    Super::AwakeAfterLoad(mode);
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f::zero;
}

void CharacterController::FullReset()
{
    Super::FullReset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

Vector3f CharacterController::WorldCenter() const
{
    return GetGameObjectPtr() != nullptr ? GetTransform().TransformPoint(m_Center) : m_Center;
}

CharacterController::ScaledCapsule CharacterController::ComputeScaledCapsule() const
{
    const Vector3f scale = GetGameObjectPtr() != nullptr ? GetTransform().GetWorldScaleDiagonal() : Vector3f::one;
    const float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float height = std::max(std::fabs(m_Height * scale.y), kMinControllerSize) - 2.0f * radius;
    return ScaledCapsule{std::max(radius, kMinControllerSize), std::max(height, kMinControllerSize)};
}

physkit::PxCapsuleControllerDesc CharacterController::BuildDescription() const
{
    physkit::PxCapsuleControllerDesc desc;
    const Vector3f center = WorldCenter();
    desc.position = physkit::PxExtendedVec3(center.x, center.y, center.z);
    desc.upDirection = physkit::PxVec3(0, 1, 0);
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit * 3.1415927f / 180.0f), 0.0f);
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.reportCallback = &GetControllerHitReport();
    desc.behaviorCallback = nullptr;
    desc.nonWalkableMode = physkit::PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    desc.material = PhysicsManager::GetKitDefaultMaterial();
    desc.registerDeletionListener = true;
    desc.userData = const_cast<CharacterController*>(this);
    const ScaledCapsule capsule = ComputeScaledCapsule();
    desc.radius = capsule.radius;
    desc.height = capsule.height;
    desc.climbingMode = physkit::PxCapsuleClimbingMode::eCONSTRAINED;
    return desc;
}

bool CharacterController::ValidateParameters()
{
    bool passed = true;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringWithInstanceID("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        passed = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningStringWithInstanceID("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
        m_SlopeLimit = 0.0f;
    }
    if (!(m_SkinWidth > 0.0f))
    {
        ErrorStringWithInstanceID("Skin Width must be positive.", GetInstanceID());
        passed = false;
    }
    if (!(m_StepOffset > 0.0f))
    {
        ErrorStringWithInstanceID("Step Offset must be positive.", GetInstanceID());
        passed = false;
    }
    const ScaledCapsule capsule = ComputeScaledCapsule();
    if (m_StepOffset > capsule.height + 2.0f * capsule.radius)
    {
        ErrorStringWithInstanceID(
            FormatString("Step Offset must be less or equal to %g + %g * 2", capsule.height, capsule.radius),
            GetInstanceID());
        return false;
    }
    return passed;
}

void CharacterController::Create(Rigidbody*)
{
    const physkit::PxCapsuleControllerDesc desc = BuildDescription();
    Cleanup();
    if (g_ControllerManager == nullptr)
        return;
    if (!desc.isValid())
    {
        if (ValidateParameters())
            ErrorStringWithInstanceID("Uncaught error", GetInstanceID());
        return;
    }
    m_Controller = g_ControllerManager->createController(desc);
    if (m_Controller == nullptr)
        return;
    physkit::PxShape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1);
    m_Shape = shape;
    m_Shape->userData = this;
    RegisterHandle();
    m_Shape->setSimulationFilterData(physkit::PxFilterData(0, 0, kFilterDynamicActor, 0));
    UpdateLayer();
    SetCollisionsDisabled(!m_DetectCollisions);
    m_ContactFilter.SetOwnShape(m_Shape);
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveColliderTriggerPairs(*this);
    m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
    m_ContactFilter.SetOwnShape(nullptr);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringWithInstanceID("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const ScaledCapsule capsule = ComputeScaledCapsule();
    return AABB(WorldCenter(), Vector3f(capsule.radius, capsule.radius + 0.5f * capsule.height, capsule.radius));
}

void CharacterController::ResizeController()
{
    if (m_Controller == nullptr)
        return;
    const ScaledCapsule capsule = ComputeScaledCapsule();
    m_Controller->setRadius(capsule.radius);
    m_Controller->setHeight(capsule.height);
}

void CharacterController::ReCreateController()
{
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::ScaleChanged()
{
    ResizeController();
}

void CharacterController::TransformChanged(int changeBits)
{
    if (m_Controller == nullptr)
        return;
    if ((changeBits & kScaleChanged) != 0)
        ResizeController();
    if ((changeBits & kPositionChanged) != 0)
    {
        const Vector3f center = WorldCenter();
        m_Controller->setPosition(physkit::PxExtendedVec3(center.x, center.y, center.z));
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ResizeController();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ResizeController();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    ReCreateController();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    ReCreateController();
}

void CharacterController::SetSkinWidth(float width)
{
    m_SkinWidth = width;
    ReCreateController();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    ReCreateController();
}

int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    const physkit::PxExtendedVec3 from = m_Controller->getPosition();
    m_Controller->invalidateCache();

    const physkit::PxFilterData queryData = m_Shape->getQueryFilterData();
    physkit::PxControllerFilters filters(&queryData, &m_ContactFilter, &GetControllerFilterCallback());
    filters.mFilterFlags = physkit::PxQueryFlag::eSTATIC | physkit::PxQueryFlag::eDYNAMIC | physkit::PxQueryFlag::ePREFILTER;

    PhysicsManager* manager = GetPhysicsManagerPtr();
    const double now = manager != nullptr ? manager->GetSimulatedTime() : 0.0;
    const float elapsed = m_LastMoveTime > 0.0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;

    const int flags = m_Controller->move(ToPx(motion), m_MinMoveDistance, elapsed, filters);

    {
        DisallowDestroyImmediateScope refuseDestroy;
        dynamic_array<ControllerHitRecord> hits(kMemTempAlloc);
        GetControllerHitReport().TakeHits(hits);
        for (const ControllerHitRecord& hit : hits)
        {
            MessageData data;
            data.type = kMessageParameterManagedObject;
            data.managedObject = CreateScriptingControllerColliderHit(*this, hit);
            SendMessageToGameObject(kControllerColliderHit, data);
            // A receiver that disabled the component took the controller: the rest is dropped.
            if (m_Controller == nullptr)
                return flags;
        }
    }

    m_CollisionFlags = uint8_t(flags);
    if ((flags & physkit::PxControllerCollisionFlag::eCOLLISION_DOWN) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;

    const physkit::PxExtendedVec3 to = m_Controller->getPosition();
    const Vector3f moved(float(to.x) - float(from.x), float(to.y) - float(from.y), float(to.z) - float(from.z));
    const TimeManager* time = GetTimeManagerPtr();
    m_Velocity = moved * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);

    // The controller is where it should be: its own move must not set it back.
    Transform& transform = GetTransform();
    const Vector3f target(float(to.x), float(to.y), float(to.z));
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.SetMessageHandled(kClassID, kTransformChanged.messageID, false);
    transform.SetPosition(transform.GetPosition() + (target - transform.TransformPoint(m_Center)));
    registry.SetMessageHandled(kClassID, kTransformChanged.messageID, true);
    return flags;
}

void CharacterController::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!m_Enabled)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : 0.0f);
    const float weight = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f step = motion.deltaPosition;
    step.y = dt * m_VerticalSpeed * weight + motion.deltaPosition.y * (1.0f - weight);
    Move(step);
    if (GetGameObjectPtr() != nullptr)
        GetTransform().SetRotation(motion.targetRotation);
    motion.didApply = true;
}
