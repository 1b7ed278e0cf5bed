#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxExtensions.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/ColliderHandles.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->UpdateLayer();
}

void OnForceRecreateColliderMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->OnForceRecreate();
}

void OnColliderTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
}

// A trigger only reports and answers queries. Any other shape simulates too, except a mesh on a
// simulated body, which the kit cannot move.
physkit::PxShapeFlags ColliderShapeFlags(physkit::PxShapeFlags current, bool trigger, const physkit::PxRigidActor& actor,
                                         physkit::PxGeometryType::Enum geometry)
{
    using physkit::PxShapeFlag;
    const physkit::PxShapeFlags kept =
        current & ~(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    if (trigger)
        return physkit::PxShapeFlags(kept | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    const bool meshOnSimulatedBody = actor.getConcreteType() == physkit::PxConcreteType::eRIGID_DYNAMIC &&
                                     !actor.isKinematic() &&
                                     (geometry == physkit::PxGeometryType::eTRIANGLEMESH ||
                                      geometry == physkit::PxGeometryType::eHEIGHTFIELD);
    return physkit::PxShapeFlags(kept | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                 (meshOnSimulatedBody ? 0 : PxShapeFlag::eSIMULATION_SHAPE));
}

// The twelve rotation and translation elements.
bool IsFiniteRigidMatrix(const Matrix4x4f& m)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (!std::isfinite(m.Get(row, column)))
                return false;
    return true;
}

void LogNonFinitePose(Collider& collider)
{
    ErrorStringWithInstanceID(
        "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. " +
            FormatSceneHierarchyPath(&collider),
        collider.GetInstanceID());
}

void InsertSorted(dynamic_array<Collider*>& set, Collider* collider)
{
    Collider** at = std::lower_bound(set.begin(), set.end(), collider, std::less<const Collider*>());
    if (at == set.end() || *at != collider)
        set.insert(at, collider);
}

void EraseSorted(dynamic_array<Collider*>& set, Collider* collider)
{
    Collider** at = std::lower_bound(set.begin(), set.end(), collider, std::less<const Collider*>());
    if (at != set.end() && *at == collider)
        set.erase(at);
}

} // namespace

uint32_t GameObjectMessageMaskOf(const Tovra::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr
               ? component->GetGameObject().GetMessageMask()
               : 0;
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Collider, Tovra::Component, nullptr, true);
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kLayersChanged, &OnLayersChangedMessage, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateColliderMessage, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kTransformChanged, &OnColliderTransformChangedMessage, kMessageParameterInt);
}

Collider::Collider(MemoryLabel label)
    : Tovra::Component(label), m_IgnoredColliders(kMemPhysics),
      m_ContactOffset(GetPhysicsManagerPtr() != nullptr ? GetPhysicsManager().GetDefaultContactOffset() : 0.0f)
{
}

Transform& Collider::GetTransform() const
{
    return *static_cast<Transform*>(GetGameObject().QueryTransform());
}

bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && gameObject->QueryTransform() != nullptr &&
           m_Enabled;
}

void Collider::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    EnsureCreated();
    UpdateRigidbodyMass();
}

// The shape goes with the collider even when nothing deactivated it first, so that no shape or
// ignored set is left naming a collider that is gone.
void Collider::CleanupBeforeDestroy()
{
    Cleanup();
    ForgetIgnoredColliders();
    ColliderHandles::Unregister(m_Handle);
    m_Handle = 0;
    Super::CleanupBeforeDestroy();
}

void Collider::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Cleanup();
    ForgetIgnoredColliders();
}

void Collider::OnMessageMaskChanged(uint32_t mask)
{
    if ((mask & kMessageMaskTriggerStay) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->MoveColliderTriggerPairsToStayMap(*this);
    // A body keeps its own shapes' reports up to date.
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    physkit::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & kFilterLayerMask) | ContactReportBits(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    EnsureCreated();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlags(ColliderShapeFlags(m_Shape->getFlags(), trigger, *m_Shape->getActor(), m_Shape->getGeometryType()));
    UpdateRigidbodyMass();
}

Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor()->userData) : nullptr;
}

AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
    {
        const Vector3f position = GetGameObjectPtr() != nullptr ? GetTransform().GetPosition() : Vector3f::zero;
        return AABB(position, Vector3f::zero);
    }
    const physkit::PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
    const physkit::PxBounds3 bounds = physkit::PxGeometryQuery::getWorldBounds(*m_Shape, pose, 1.0f);
    return AABB::FromMinMax(FromPx(bounds.minimum), FromPx(bounds.maximum));
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveColliderTriggerPairs(*this);
    physkit::PxRigidActor* actor = m_Shape->getActor();
    if (actor->userData != nullptr)
        actor->detachShape(*m_Shape, true);
    else
        actor->release();
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

physkit::PxShape* Collider::EnsureCreated()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
    return m_Shape;
}

void Collider::CalculateTransform(Transform& transform, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    out = Matrix4x4f::MakeTranslationRotation(position, rotation);
}

void Collider::TransformChanged(int changeBits)
{
    if ((changeBits & kParentChanged) != 0 && m_Shape != nullptr && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
    if (m_Shape == nullptr)
        return;
    if ((changeBits & kScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        SetStaticActorPose();
        return;
    }
    Matrix4x4f local;
    if (CalculateShapeLocalPose(*static_cast<Transform*>(body->GetGameObject().QueryTransform()), local))
    {
        m_Shape->setLocalPose(ToPxPose(local));
        physkit::PxRigidActor* actor = m_Shape->getActor();
        if (actor->getConcreteType() == physkit::PxConcreteType::eRIGID_DYNAMIC && actor->getScene() != nullptr &&
            !actor->isKinematic())
            static_cast<physkit::PxRigidDynamic*>(actor)->wakeUp();
    }
    if ((changeBits & (kScaleChanged | kOwnGeometryChanged)) != 0 || GetGameObjectPtr() != body->GetGameObjectPtr())
        UpdateRigidbodyMass();
}

void Collider::SetStaticActorPose()
{
    if (m_Shape == nullptr)
        return;
    Matrix4x4f world;
    CalculateTransform(GetTransform(), world);
    if (!IsFiniteRigidMatrix(world))
    {
        LogNonFinitePose(*this);
        return;
    }
    m_Shape->getActor()->setGlobalPose(ToPxPose(world), true);
}

void Collider::CreateIfActive(Rigidbody* ignore)
{
    if (IsActiveAndEnabled())
        Create(ignore);
}

void Collider::UpdateLayer()
{
    if (m_Shape == nullptr)
        return;
    const physkit::PxFilterData simulation = m_Shape->getSimulationFilterData();
    const physkit::PxFilterData query = m_Shape->getQueryFilterData();
    const uint32_t word0 = (GetGameObject().GetLayer() & kFilterLayerMask) | (simulation.word0 & ~kFilterLayerMask);
    m_Shape->setSimulationFilterData(physkit::PxFilterData(word0, m_Handle, simulation.word2, 0));
    m_Shape->setQueryFilterData(physkit::PxFilterData(word0, m_Handle, query.word2, 0));
}

void Collider::OnForceRecreate()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringWithInstanceID(FormatString("Setting the Material property is not supported for Colliders of type %s.",
                                               Object::GetClassNameForID(GetClassID())),
                                  GetInstanceID());
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    if (physkit::PxMaterial* kitMaterial = ResolveKitMaterial())
        m_Shape->setMaterials(&kitMaterial, 1);
}

physkit::PxMaterial* Collider::ResolveKitMaterial() const
{
    if (PhysicMaterial* material = m_Material.Resolve())
        if (physkit::PxMaterial* own = material->AcquireKitMaterial())
            return own;
    return PhysicsManager::GetKitDefaultMaterial();
}

bool Collider::IgnoresCollider(const Collider& other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other),
                              std::less<const Collider*>());
}

void Collider::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (&a == &b)
        return;
    if (ignore)
    {
        InsertSorted(a.m_IgnoredColliders, &b);
        InsertSorted(b.m_IgnoredColliders, &a);
    }
    else
    {
        EraseSorted(a.m_IgnoredColliders, &b);
        EraseSorted(b.m_IgnoredColliders, &a);
    }
}

void Collider::ForgetIgnoredColliders()
{
    for (Collider* other : m_IgnoredColliders)
        EraseSorted(other->m_IgnoredColliders, this);
    m_IgnoredColliders.clear();
}

void Collider::CreateWithGeometry(const physkit::PxGeometry& geometry, Rigidbody* ignore)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    physkit::PxScene* scene = PhysicsManager::GetKitScene();
    if (physics == nullptr || scene == nullptr)
        return;

    if (Rigidbody* body = FindNewAttachedRigidbody(ignore))
    {
        physkit::PxRigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringWithInstanceID(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        const int mode = body->GetCollisionDetectionMode();
        actor->setRigidBodyFlag(physkit::PxRigidBodyFlag::eENABLE_CCD, mode == 1 || mode == 2);
        CreateShapeOnActor(geometry, *actor, mode, !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f local;
        if (CalculateShapeLocalPose(*static_cast<Transform*>(body->GetGameObject().QueryTransform()), local))
            m_Shape->setLocalPose(ToPxPose(local));
        if (body->IsInertiaTensorAutomatic() && m_Shape->isSimulation() && !actor->isKinematic())
            physkit::PxRigidBodyExt::setMassAndUpdateInertia(*actor, body->GetMass(), nullptr, false);
        return;
    }

    physkit::PxRigidStatic* actor = physics->createRigidStatic(physkit::PxTransform());
    if (actor == nullptr)
    {
        ErrorStringWithInstanceID(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    actor->userData = nullptr;
    CreateShapeOnActor(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    SetStaticActorPose();
    scene->addActor(*actor);
    OnMessageMaskChanged(GetGameObject().GetMessageMask());
}

void Collider::CreateShapeOnActor(const physkit::PxGeometry& geometry, physkit::PxRigidActor& actor,
                                  int collisionDetection, bool disabled)
{
    using physkit::PxShapeFlag;
    physkit::PxMaterial* material = ResolveKitMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(
        geometry, &material, 1,
        physkit::PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION));
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    RegisterHandle();

    const physkit::PxShapeFlags flags =
        ColliderShapeFlags(m_Shape->getFlags(), m_IsTrigger, actor, m_Shape->getGeometryType());
    const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData);
    const uint32_t word0 =
        (GetGameObject().GetLayer() & kFilterLayerMask) |
        ContactReportBits(GameObjectMessageMaskOf(this) | GameObjectMessageMaskOf(body));
    const bool dynamic = actor.getConcreteType() == physkit::PxConcreteType::eRIGID_DYNAMIC;
    const uint32_t word2 = ContinuousDetectionBits(collisionDetection) |
                           (dynamic ? kFilterDynamicActor : kFilterStaticActor) |
                           (disabled ? kFilterCollisionsDisabled : 0);
    m_Shape->setSimulationFilterData(physkit::PxFilterData(word0, m_Handle, word2, 0));
    m_Shape->setQueryFilterData(physkit::PxFilterData(word0, m_Handle, 0, 0));
    m_Shape->setFlags(flags);
    m_Shape->setRestOffset(0.0f);
    // A collider made before the settings loaded has no offset of its own; the kit's stays.
    if (m_ContactOffset > 0.0f)
        m_Shape->setContactOffset(m_ContactOffset);
    SetCollisionsDisabled(disabled);
}

bool Collider::CalculateShapeLocalPose(Transform& bodyTransform, Matrix4x4f& out)
{
    Matrix4x4f worldToBody;
    bodyTransform.GetWorldToLocalMatrixNoScale(worldToBody);
    Matrix4x4f shapeToWorld;
    CalculateTransform(GetTransform(), shapeToWorld);
    out = worldToBody * shapeToWorld;
    if (IsFiniteRigidMatrix(out))
        return true;
    LogNonFinitePose(*this);
    return false;
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::RegisterHandle()
{
    if (m_Handle == 0)
        m_Handle = ColliderHandles::Register(*this);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physkit::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? (data.word2 | kFilterCollisionsDisabled) : (data.word2 & ~kFilterCollisionsDisabled);
    m_Shape->setSimulationFilterData(data);
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    auto usable = [ignore](Tovra::Component* component) -> Rigidbody* {
        Rigidbody* body = dynamic_cast<Rigidbody*>(component);
        if (body == nullptr || body == ignore || body->GetGameObjectPtr() == nullptr ||
            !body->GetGameObject().IsActiveInHierarchy())
            return nullptr;
        return body;
    };
    if (Rigidbody* body = usable(gameObject->QueryComponentExactClassID(Rigidbody::kClassID)))
        return body;
    for (Transform* parent = GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent())
        if (parent->GetGameObjectPtr() != nullptr)
            if (Rigidbody* body = usable(parent->GetGameObject().QueryComponentExactClassID(Rigidbody::kClassID)))
                return body;
    return nullptr;
}
