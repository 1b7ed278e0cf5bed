#include "Runtime/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DConversions.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
Physics2DManager* g_Physics2DManager = nullptr;

void Physics2DModuleStage() {}

struct Physics2DModuleRegistration
{
    Physics2DModuleRegistration()
    {
        GetEngineModuleCallbacks().preparation.Register(&RegisterPhysics2DModuleCallbacks);
    }
} s_Physics2DModuleRegistration;

// Reaction forces and torques at steps this short are taken as none.
const float kMinBreakTimeStep = 1e-4f;
// Below this angular speed an extrapolated body keeps its rotation.
const float kMinExtrapolatedTurn = 0.00001f;

Transform* TransformOfBody(const Rigidbody2DBase& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

bool IsFinitePose(const b2Body& body)
{
    const b2Vec2& p = body.GetPosition();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(body.GetAngle());
}

// Writes the pose with the body's own transform handler told to look away, and keeps it as the
// pose last written.
void WritePose(Rigidbody2DBase& body, Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    body.writingTransform = true;
    transform.SetPositionAndRotation(position, rotation);
    body.writingTransform = false;
    body.currentPosition = position;
    body.currentRotation = rotation;
}

void HandPendingMotion(Rigidbody2DBase& component, b2Body& body)
{
    Rigidbody2DBase::PendingMotion& pending = component.pending;
    if (pending.velocitySet)
        body.SetLinearVelocity(b2Vec2(pending.velocity.x, pending.velocity.y));
    if (pending.linearDampingSet)
        body.SetLinearDamping(pending.linearDamping);
    if (pending.angularVelocitySet && !body.IsFixedRotation())
        body.SetAngularVelocity(pending.angularVelocity);
    if (pending.angularDampingSet)
        body.SetAngularDamping(pending.angularDamping);
    pending = Rigidbody2DBase::PendingMotion();
}
} // namespace

uint64_t Physics2DManager::IgnoredPairKey(const Collider2D& a, const Collider2D& b)
{
    const uint32_t first = uint32_t(a.GetInstanceID()), second = uint32_t(b.GetInstanceID());
    const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
    return (uint64_t(aFirst ? first : second) << 32) | (aFirst ? second : first);
}

void Physics2DManager::AddIgnoredPair(const Collider2D& a, const Collider2D& b)
{
    if (&a != &b)
        m_IgnoredPairs.insert(IgnoredPairKey(a, b));
}

bool Physics2DManager::IsIgnoredPair(const Collider2D& a, const Collider2D& b) const
{
    return !m_IgnoredPairs.empty() && m_IgnoredPairs.count(IgnoredPairKey(a, b)) != 0;
}

void Physics2DManager::RemoveIgnoredPairsOf(const Collider2D& collider)
{
    const uint32_t id = uint32_t(collider.GetInstanceID());
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = (uint32_t(*it >> 32) == id || uint32_t(*it) == id) ? m_IgnoredPairs.erase(it) : std::next(it);
}

Physics2DManager::Physics2DManager() : m_ColliderClassIDs(kMemPhysics2D)
{
    Object::CollectDerivedClassIDs(Collider2D::kClassID, m_ColliderClassIDs, 1);
}

void Physics2DManager::SetColliderTransformMessages(bool on)
{
    m_ColliderTransformMessages = on;
    if (!HasMessageHandlerRegistry())
        return;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (int classID : m_ColliderClassIDs)
        registry.SetMessageHandled(classID, kTransformChanged.messageID, on);
}

void Physics2DManager::AddBody(Rigidbody2DBase& body, int depth)
{
    m_Bodies[std::clamp(depth, 0, int(kDepthListCount) - 1)].push_back(body.depthNode);
}

void Physics2DManager::FixedUpdate()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    b2World* world = holder != nullptr ? holder->GetWorld() : nullptr;
    TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    const float dt = time->GetFixedDeltaTime();

    m_InterpolatedBodies.ForEach([](Rigidbody2DBase& body) {
        if (body.GetBody() == nullptr || !body.GetBody()->IsEnabled())
            return;
        body.hasValidStart = body.GetInterpolation() != Rigidbody2DBase::kNoInterpolation;
        if (body.hasValidStart)
        {
            body.startPosition = body.currentPosition;
            body.startRotation = body.currentRotation;
        }
    });

    const Physics2DWorld::SolverSettings& solver = holder->GetSolverSettings();
    world->Step(dt, solver.velocityIterations, solver.positionIterations);

    SetColliderTransformMessages(false);
    const bool firstStep = m_FirstStep;
    if (firstStep)
        m_InterpolatedBodies.clear();
    WriteBodyPoses(firstStep);
    m_FirstStep = false;
    SetColliderTransformMessages(true);

    m_StepComponents.ForEach([dt](Physics2DStepComponent& component) {
        if (component.IsStepEnabled())
            component.StepUpdate(dt);
    });
    CheckJointBreaks(dt);

    const bool disallowed = GetDisallowDestroyImmediate();
    SetDisallowDestroyImmediate(true);
    holder->GetListener().ReportCollisions();
    SetDisallowDestroyImmediate(disallowed);
}

void Physics2DManager::WriteBodyPoses(bool firstStep)
{
    for (List<Rigidbody2DBase>& list : m_Bodies)
    {
        list.ForEach([this, firstStep](Rigidbody2DBase& component) {
            b2Body* body = component.GetBody();
            Transform* transform = TransformOfBody(component);
            if (body == nullptr || !body->IsEnabled() || transform == nullptr)
                return;
            HandPendingMotion(component, *body);
            if (firstStep && component.GetInterpolation() != Rigidbody2DBase::kNoInterpolation)
                AddInterpolatedBody(component);
            if (!body->IsAwake())
                return;
            if (!IsFinitePose(*body))
            {
                body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
                body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                if (!body->IsFixedRotation())
                    body->SetAngularVelocity(0.0f);
                component.RebuildJoints();
            }
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            const b2Vec2& at = body->GetPosition();
            WritePose(component, *transform, Vector3f(at.x, at.y, position.z),
                      WithAngleAboutZ(rotation, body->GetAngle()));
        });
    }
}

void Physics2DManager::CheckJointBreaks(float deltaTime)
{
    const float inverseStep = deltaTime < kMinBreakTimeStep ? 0.0f : 1.0f / deltaTime;
    m_Joints.ForEach([inverseStep](Joint2DBase& component) {
        b2Joint* joint = component.GetJoint();
        if (joint == nullptr)
            return;
        const float breakForce = component.GetBreakForce();
        const float breakTorque = component.GetBreakTorque();
        const bool forceBreaks =
            !std::isinf(breakForce) && joint->GetReactionForce(inverseStep).Length() > breakForce;
        const bool torqueBreaks = !std::isinf(breakTorque) && joint->GetReactionTorque(inverseStep) > breakTorque;
        if (!forceBreaks && !torqueBreaks)
            return;
        const int instanceID = component.GetInstanceID();
        if (component.GetGameObjectPtr() != nullptr)
        {
            MessageData data;
            data.SetObject(&component, Joint2DBase::kJoint2DClassID);
            SetDisallowDestroyImmediate(true);
            component.SendMessageToGameObject(kJointBreak2D, data);
            SetDisallowDestroyImmediate(false);
        }
        Object* still = FindInstanceIDInMap(instanceID);
        if (still != nullptr && static_cast<Joint2DBase*>(still)->GetGameObjectPtr() != nullptr)
            DestroyObjectWithChecks(still, false);
    });
}

void Physics2DManager::Interpolate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (m_InterpolatedBodies.empty() || time == nullptr)
        return;
    SetColliderTransformMessages(false);
    const bool registry = HasMessageHandlerRegistry();
    if (registry)
        GetMessageHandlerRegistry().SetMessageHandled(Rigidbody2DBase::kRigidbody2DClassID,
                                                      kTransformChanged.messageID, false);

    const float elapsed = float(time->GetCurTime() - time->GetFixedTime());
    const float fixedDelta = time->GetFixedDeltaTime();
    const float t = fixedDelta > 0.0f ? std::clamp(elapsed / fixedDelta, 0.0f, 1.0f) : 1.0f;
    m_InterpolatedBodies.ForEach([elapsed, t](Rigidbody2DBase& component) {
        b2Body* body = component.GetBody();
        Transform* transform = TransformOfBody(component);
        const int mode = component.GetInterpolation();
        if (body == nullptr || !body->IsEnabled() || transform == nullptr || mode == Rigidbody2DBase::kNoInterpolation ||
            !component.hasValidStart || !body->IsAwake())
            return;
        const float z = transform->GetPosition().z;
        Vector3f position;
        Quaternionf rotation;
        if (mode == Rigidbody2DBase::kInterpolate)
        {
            position = Lerp(component.startPosition, component.currentPosition, t);
            Slerp(rotation, component.startRotation, component.currentRotation, t);
        }
        else
        {
            const b2Vec2& velocity = body->GetLinearVelocity();
            position = component.currentPosition + Vector3f(velocity.x, velocity.y, 0.0f) * elapsed;
            const float turn = body->GetAngularVelocity() * elapsed;
            rotation = std::fabs(body->GetAngularVelocity()) <= kMinExtrapolatedTurn
                           ? component.currentRotation
                           : RotationAboutZ(turn) * component.currentRotation;
        }
        position.z = z;
        WritePose(component, *transform, position, rotation);
    });

    if (registry)
        GetMessageHandlerRegistry().SetMessageHandled(Rigidbody2DBase::kRigidbody2DClassID,
                                                      kTransformChanged.messageID, true);
    SetColliderTransformMessages(true);
}

Physics2DManager* GetPhysics2DManagerImpl()
{
    return DynamicCastExactFirst<Physics2DManager>(GetPhysics2DManager());
}

void RegisterPhysics2DModuleCallbacks(EngineModuleCallbacks& callbacks)
{
    callbacks.initialize.Register(&CreatePhysics2DManager);
    callbacks.shutdown.Register(&DestroyPhysics2DManager);
    callbacks.stage.Register(&Physics2DModuleStage);
}

void CreatePhysics2DManager()
{
    if (g_Physics2DManager != nullptr)
        return;
    g_Physics2DManager = NewObjectWithLabel<Physics2DManager>(kMemPhysics2D);
    SetPhysics2DManager(g_Physics2DManager);
}

void DestroyPhysics2DManager()
{
    if (GetPhysics2DManager() == g_Physics2DManager)
        SetPhysics2DManager(nullptr);
    DeleteObjectWithLabel(g_Physics2DManager, kMemPhysics2D);
    g_Physics2DManager = nullptr;
}
