#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/StoredFormCheck.h"

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
const float kDefaultBounceThreshold = 2.0f;
const int kDefaultSolverIterationCount = 6;

bool IsFiniteVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(PhysicsManager, GlobalGameManager, &ProduceHelper<PhysicsManager>, false);
}

PhysicsManager::PhysicsManager(MemoryLabel label)
    : GlobalGameManager(label), m_Gravity(kDefaultGravity), m_SleepThreshold(0.005f), m_DefaultContactOffset(0.01f),
      m_BounceThreshold(kDefaultBounceThreshold), m_QueriesHitTriggers(true), m_EnableAdaptiveForce(false),
      m_ColliderTransformMessages(true), m_SolverIterationCount(kDefaultSolverIterationCount),
      m_ColliderClassIDs(kMemPhysics), m_DeferredColliderErrors(kMemPhysics), m_SimulatedTime(0.0),
      m_RigidbodyClassPresent(Object::FindClassRecord(Rigidbody::kClassID) != nullptr)
{
    std::fill(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount, 0xFFFFFFFFu);
    if (GetKitPhysics() == nullptr)
        return;
    SetupDefaultMaterial();
    if (physkit::PxScene* scene = GetKitScene())
        scene->setSimulationEventCallback(this);
    Object::CollectDerivedClassIDs(Collider::kClassID, m_ColliderClassIDs, 1);
}

void PhysicsManager::CleanupBeforeDestroy()
{
    m_InterpolatedBodies.clear();
    for (List<Rigidbody>& bucket : m_DepthBuckets)
        bucket.clear();
    m_DeferredColliderErrors.clear();
    ClearTriggerPairs();
    physkit::PxScene* scene = GetKitScene();
    if (scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    Super::CleanupBeforeDestroy();
}

void PhysicsManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    physkit::PxScene* scene = GetKitScene();
    if (scene == nullptr)
        return;
    scene->setGravity(ToPx(m_Gravity));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetGlobalManagerSlot(kPhysicsManager) == this)
        SetupDefaultMaterial();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetKitPhysics() == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = kDefaultBounceThreshold;
    std::fill(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterationCount;
    ClearTriggerPairs();
}

PhysicsManager::StoredSettings PhysicsManager::GetStoredSettings() const
{
    StoredSettings stored;
    stored.gravity = m_Gravity;
    stored.defaultMaterial = m_DefaultMaterial;
    stored.bounceThreshold = m_BounceThreshold;
    stored.sleepThreshold = m_SleepThreshold;
    stored.defaultContactOffset = m_DefaultContactOffset;
    stored.solverIterationCount = m_SolverIterationCount;
    stored.queriesHitTriggers = m_QueriesHitTriggers;
    stored.enableAdaptiveForce = m_EnableAdaptiveForce;
    return stored;
}

void PhysicsManager::ApplyStoredSettings(const StoredSettings& stored, const dynamic_array<UInt32>& matrix)
{
    const char* damage = nullptr;
    if (!IsFiniteVector(stored.gravity))
        damage = "the gravity is not a number";
    else if (!(stored.bounceThreshold >= 0.0f) || !std::isfinite(stored.bounceThreshold))
        damage = "the bounce threshold is not a speed";
    else if (!(stored.sleepThreshold >= 0.0f) || !std::isfinite(stored.sleepThreshold))
        damage = "the sleep threshold is not an energy";
    else if (std::isnan(stored.defaultContactOffset))
        damage = "the contact offset is not a number";
    else if (matrix.size() != kLayerCount)
        damage = "the layer collision matrix does not have 32 rows";
    if (damage != nullptr)
    {
        LogDamagedStoredForm(*this, damage);
        return;
    }

    m_Gravity = stored.gravity;
    m_DefaultMaterial = stored.defaultMaterial;
    m_BounceThreshold = stored.bounceThreshold;
    // The sleep threshold only reaches bodies made while the kit runs.
    if (GetKitPhysics() != nullptr)
        m_SleepThreshold = stored.sleepThreshold;
    SetDefaultContactOffset(stored.defaultContactOffset);
    m_SolverIterationCount = std::clamp(stored.solverIterationCount, int(kMinSolverIterations), int(kMaxSolverIterations));
    m_QueriesHitTriggers = stored.queriesHitTriggers;
    m_EnableAdaptiveForce = stored.enableAdaptiveForce;
    std::copy(matrix.begin(), matrix.end(), m_LayerCollisionMatrix);
}

void PhysicsManager::SetupDefaultMaterial()
{
    physkit::PxPhysics* physics = GetKitPhysics();
    physkit::PxMaterial* material = GetKitDefaultMaterial();
    if (physics == nullptr || material == nullptr)
        return;
    if (const PhysicMaterial* named = m_DefaultMaterial.Resolve())
    {
        named->ApplyToDefaultKitMaterial(*physics);
        return;
    }
    material->setDynamicFriction(0.6f);
    material->setStaticFriction(0.6f);
    material->setRestitution(0.0f);
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!(offset > 0.0f) || !std::isfinite(offset))
    {
        ErrorStringWithInstanceID("The default contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetColliderTransformMessages(bool on)
{
    m_ColliderTransformMessages = on;
    if (!HasMessageHandlerRegistry())
        return;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (int classID : m_ColliderClassIDs)
        registry.SetMessageHandled(classID, kTransformChanged.messageID, on);
}

void PhysicsManager::AddToDepthBucket(int depth, ListNode<Rigidbody>& link)
{
    if (depth >= kDepthBucketCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    m_DepthBuckets[std::max(depth, 0)].push_back(link);
}

void PhysicsManager::AddDeferredColliderError(const char* message, const Collider& collider)
{
    m_DeferredColliderErrors.push_back(DeferredColliderError{message, collider.GetInstanceID()});
}

void PhysicsManager::RemoveDeferredColliderErrors(const Collider& collider)
{
    const int id = collider.GetInstanceID();
    m_DeferredColliderErrors.erase(
        std::remove_if(m_DeferredColliderErrors.begin(), m_DeferredColliderErrors.end(),
                       [id](const DeferredColliderError& entry) { return entry.colliderInstanceID == id; }),
        m_DeferredColliderErrors.end());
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return DynamicCastExactFirst<PhysicsManager>(GetGlobalManagerSlot(kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}
