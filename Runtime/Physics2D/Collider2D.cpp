#include "Runtime/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Physics2D/Physics2DConversions.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const float kMaxDensity = 1000000.0f;
const float kFallbackFriction = 0.4f;
const float kFallbackBounciness = 0.0f;

void OnCollider2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data.GetInt());
}

void OnCollider2DLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

// The GameObject's rigidbody, when it is not the excluded one, is active and has its body.
Rigidbody2DBase* UsableRigidbody(GameObject& gameObject, const Rigidbody2DBase* excluded)
{
    auto* body = dynamic_cast<Rigidbody2DBase*>(gameObject.QueryComponentExactClassID(Rigidbody2DBase::kRigidbody2DClassID));
    if (body == nullptr || body == excluded || body->GetBody() == nullptr || body->GetGameObjectPtr() == nullptr ||
        !body->GetGameObject().IsActiveInHierarchy())
        return nullptr;
    return body;
}

Rigidbody2DBase* RigidbodyOfBody(b2Body* body)
{
    return body != nullptr ? reinterpret_cast<Rigidbody2DBase*>(body->GetUserData().pointer) : nullptr;
}

void WakeBody(b2Body* body)
{
    if (body != nullptr)
        body->SetAwake(true);
}

bool WithinPlacementTolerance(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) <= Collider2D::kPlacementTolerance))
            return false;
    return true;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

void Collider2D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Collider2D, Behaviour, nullptr, true);
}

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnCollider2DTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kLayersChanged, &OnCollider2DLayersChanged, kMessageParameterNone);
}

Collider2D::Collider2D(MemoryLabel label)
    : Behaviour(label), m_Density(1.0f), m_IsTrigger(false), m_UsedByEffector(false), m_Fixtures(kMemDynamicArray),
      m_BodyScale(Vector3f::one)
{
}

Transform& Collider2D::GetTransform() const
{
    return *static_cast<Transform*>(GetGameObject().QueryTransform());
}

bool Collider2D::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && gameObject->QueryTransform() != nullptr;
}

void Collider2D::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (!IsGameObjectActive())
        return;
    if (mode == 0 || (mode & (0x04 | 0x10)) != 0)
    {
        ReCreate(1, nullptr);
        if (!m_Fixtures.empty())
        {
            b2Body* body = m_Fixtures[0]->GetBody();
            if (body->GetType() != b2_staticBody && RigidbodyOfBody(body) != nullptr)
                WakeBody(body);
        }
    }
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Density = m_Density >= 0.0f ? std::min(m_Density, kMaxDensity) : 0.0f;
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

// The fixtures go with the collider even when nothing deactivated it first: their user data
// names it.
void Collider2D::CleanupBeforeDestroy()
{
    Cleanup(false);
    Super::CleanupBeforeDestroy();
}

void Collider2D::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Cleanup(false);
    if (Physics2DWorld* holder = GetPhysics2DWorld())
        holder->GetListener().RemoveColliderContacts(*this);
    if (Physics2DManager* manager = GetPhysics2DManagerImpl())
        manager->RemoveIgnoredPairsOf(*this);
}

void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

void Collider2D::Cleanup(bool keepContacts)
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    if (!m_Fixtures.empty() && holder != nullptr)
        holder->GetListener().SetColliderContactsState(*this, keepContacts ? ContactRecord2D::kChanged
                                                                           : ContactRecord2D::kNone);
    for (b2Fixture* fixture : m_Fixtures)
        fixture->GetBody()->DestroyFixture(fixture);
    m_Fixtures.clear_dealloc();
    m_ColliderToBody.SetIdentity();
}

void Collider2D::ReCreate(int mode, Rigidbody2DBase* excluded)
{
    const Physics2DWorld* holder = GetPhysics2DWorld();
    if (!m_Fixtures.empty())
        for (b2ContactEdge* edge = m_Fixtures[0]->GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
        {
            if (holder != nullptr && holder->GetListener().IsEngineDisabled(*edge->contact))
                continue;
            WakeBody(edge->contact->GetFixtureA()->GetBody());
            WakeBody(edge->contact->GetFixtureB()->GetBody());
        }
    if (!IsGameObjectActive())
    {
        Cleanup(false);
        return;
    }
    Cleanup(GetEnabled() && (mode & 1) != 0);
    if (GetEnabled())
        Create(excluded);
}

Rigidbody2DBase* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Fixtures.empty())
        return RigidbodyOfBody(m_Fixtures[0]->GetBody());
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    auto find = [](GameObject& gameObject) {
        return dynamic_cast<Rigidbody2DBase*>(gameObject.QueryComponentExactClassID(Rigidbody2DBase::kRigidbody2DClassID));
    };
    if (Rigidbody2DBase* body = find(GetGameObject()))
        return body;
    if (GetGameObject().QueryTransform() == nullptr)
        return nullptr;
    for (Transform* parent = GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent())
        if (parent->GetGameObjectPtr() != nullptr)
            if (Rigidbody2DBase* body = find(parent->GetGameObject()))
                return body;
    return nullptr;
}

Collider2D::Attachment Collider2D::FindAttachedBody(Rigidbody2DBase* excluded) const
{
    Attachment attachment;
    Physics2DWorld* holder = GetPhysics2DWorld();
    if (holder == nullptr || holder->GetWorld() == nullptr)
        return attachment;
    Transform& transform = GetTransform();
    Matrix4x4f localToWorld;
    transform.GetLocalToWorldMatrix(localToWorld);

    if (Rigidbody2DBase* body = UsableRigidbody(GetGameObject(), excluded))
    {
        Matrix4x4f rotationOnly = localToWorld;
        rotationOnly.Get(0, 3) = rotationOnly.Get(1, 3) = rotationOnly.Get(2, 3) = 0.0f;
        const Quaternionf unturn = RotationAboutZ(-AngleAboutZ(transform.GetRotation()));
        attachment.colliderToBody = RotationMatrixFromQuaternion(unturn) * rotationOnly;
        attachment.body = body->GetBody();
        attachment.rigidbody = body;
        return attachment;
    }
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        if (parent->GetGameObjectPtr() == nullptr)
            continue;
        if (Rigidbody2DBase* body = UsableRigidbody(parent->GetGameObject(), excluded))
        {
            Vector3f position;
            Quaternionf rotation;
            parent->GetPositionAndRotation(position, rotation);
            attachment.colliderToBody =
                Matrix4x4f::MakeInverseTranslationRotation(position, RotationAboutZ(AngleAboutZ(rotation))) * localToWorld;
            attachment.body = body->GetBody();
            attachment.rigidbody = body;
            return attachment;
        }
    }
    attachment.colliderToBody = localToWorld;
    attachment.body = holder->GetGroundBody();
    return attachment;
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = m_Material.Resolve();
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial().Resolve();
    friction = material != nullptr ? material->friction : kFallbackFriction;
    bounciness = material != nullptr ? material->bounciness : kFallbackBounciness;
}

void Collider2D::CreateFixtures(const Attachment& attachment, b2FixtureDef& definition, const b2Shape* const* shapes,
                                int shapeCount)
{
    if (!IsGameObjectActive() || !GetEnabled() || attachment.body == nullptr)
        return;
    GetFrictionAndBounciness(definition.friction, definition.restitution);
    const float density =
        attachment.rigidbody != nullptr && attachment.rigidbody->GetUseColliderDensities() ? m_Density : 1.0f;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    definition.restitutionThreshold = GetPhysics2DWorld()->GetSolverSettings().velocityThreshold;
    // Made without mass, so the body's mass is reset once for all of them.
    definition.density = 0.0f;
    m_Fixtures.reserve(size_t(shapeCount));
    for (int i = 0; i < shapeCount; ++i)
    {
        definition.shape = shapes[i];
        if (b2Fixture* fixture = attachment.body->CreateFixture(&definition))
        {
            fixture->SetDensity(density);
            m_Fixtures.push_back(fixture);
        }
    }
    attachment.body->ResetMassData();
    m_ColliderToBody = attachment.colliderToBody;
    m_BodyScale = attachment.rigidbody != nullptr
                      ? static_cast<Transform*>(attachment.rigidbody->GetGameObject().QueryTransform())->GetLocalScale()
                      : Vector3f::one;
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsGameObjectActive())
        return false;
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::TransformChanged(int changeBits)
{
    const Physics2DManager* manager = GetPhysics2DManagerImpl();
    if (!GetEnabled() || (manager != nullptr && !manager->GetColliderTransformMessages()) || !IsGameObjectActive())
        return;
    const Attachment attachment = FindAttachedBody(nullptr);
    if ((changeBits & kParentChanged) != 0 && GetAttachedRigidbody(false) != attachment.rigidbody)
    {
        ReCreate(1, nullptr);
        return;
    }
    if (attachment.body == nullptr)
        return;
    const Vector3f bodyScale =
        attachment.rigidbody != nullptr
            ? static_cast<Transform*>(attachment.rigidbody->GetGameObject().QueryTransform())->GetLocalScale()
            : Vector3f::one;
    if (WithinPlacementTolerance(attachment.colliderToBody, m_ColliderToBody) &&
        Magnitude(bodyScale - m_BodyScale) <= kPlacementTolerance)
        return;
    if ((changeBits & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
        ReCreate(1, nullptr);
}

void Collider2D::LayersChanged()
{
    if (m_Fixtures.empty())
        return;
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    WakeBody(m_Fixtures[0]->GetBody());
}
