// The physics manager's fixed step, the pose write-back and the interpolation between steps.
#include <algorithm>

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/CompletionTask.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A component of the GameObject wants "OnDidVelocityChange".
const uint32_t kMessageMaskDidVelocityChange = 0x20;

Transform* TransformOf(const Rigidbody& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The awake actor of a body whose transform can take its pose, or null.
physkit::PxRigidDynamic* AwakeActor(const Rigidbody& body)
{
    physkit::PxRigidDynamic* actor = body.GetActor();
    return actor != nullptr && !actor->isSleeping() && TransformOf(body) != nullptr ? actor : nullptr;
}

// The write-back waits on memory: each body is a chain of scattered objects (the Rigidbody; its
// actor and the library's body; its GameObject, the component list and the Transform). The
// Rigidbody this many visits ahead is fetched from last step's trail, and bodies ahead in the
// bucket have the rest of their chains asked for a link a stage, each link read from the one
// fetched the stage before.
constexpr size_t kWriteBackTrailAhead = 20;
constexpr int kWriteBackAhead[] = {15, 10, 5};

// The lines of size bytes from start.
void PrefetchLines(const void* start, size_t size)
{
    const char* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + size - 1);
}

void PrefetchWriteBack(const Rigidbody& body, int stage)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (stage == 0)
    {
        if (const physkit::PxRigidDynamic* actor = body.GetActor())
            PrefetchLines(actor, sizeof(physkit::PxRigidDynamic));
        PrefetchLines(&gameObject->GetComponentContainer(), sizeof(GameObject::Container));
        return;
    }
    if (stage == 1)
    {
        if (const physkit::PxRigidDynamic* actor = body.GetActor())
            actor->prefetchPose();
        __builtin_prefetch(gameObject->GetComponentContainer().data());
        return;
    }
    // The Transform comes first among a GameObject's components; its write touches most of it.
    if (!gameObject->GetComponentContainer().empty())
        PrefetchLines(gameObject->GetComponentContainer()[0].component, sizeof(Transform));
}

// The rotation by |w| t about w (identity for a rotation too small to have an axis).
Quaternionf RotationBy(const Vector3f& angularVelocity, float seconds)
{
    const float speed = Magnitude(angularVelocity);
    if (speed <= Vector3f::epsilon)
        return Quaternionf::identity();
    const Quaternionf turn = AxisAngleToQuaternion(angularVelocity / speed, speed * seconds);
    const float length = Magnitude(turn);
    return length < Vector3f::epsilon ? Quaternionf::identity() : turn / length;
}
} // namespace

void PhysicsManager::FixedUpdate()
{
    LogDeferredColliderErrors();
    physkit::PxScene* scene = GetKitScene();
    TimeManager* time = GetTimeManagerPtr();
    if (scene == nullptr || time == nullptr)
        return;

    m_InterpolatedBodies.ForEach([](RigidbodyInterpolationInfo& info) {
        info.skip = false;
        if (info.rigidbody->GetInterpolation() != Rigidbody::kInterpolate || info.rigidbody->GetActor() == nullptr)
            return;
        const physkit::PxTransform pose = info.rigidbody->GetActor()->getGlobalPose();
        info.previousPosition = FromPx(pose.p);
        info.previousRotation = FromPx(pose.q);
    });

    // Worker-job queries read the scene without a lock: the step must not move it under them.
    if (PhysicsQuery::GetQueriesInFlight() != 0)
        ErrorString("A physics query is running on a worker job while the physics scene steps");
    const float dt = time->GetFixedDeltaTime();
    SimulateAndWait(*scene, GetMainSceneCompletionTask(), dt);
    m_SimulatedTime += dt;

    SetColliderTransformMessages(false);
    WritePosesBack();
    SetColliderTransformMessages(true);
    DispatchReports();
    PurgeRemovedTriggerPairs();
}

void PhysicsManager::WritePosesBack()
{
    size_t visited = 0;
    auto followTrail = [this, &visited](const Rigidbody& body) {
        if (visited + kWriteBackTrailAhead < m_WriteBackTrail.size())
            PrefetchLines(m_WriteBackTrail[visited + kWriteBackTrailAhead], sizeof(Rigidbody));
        if (visited < m_WriteBackTrail.size())
            m_WriteBackTrail[visited] = &body;
        else
            m_WriteBackTrail.push_back(&body);
        ++visited;
    };
    // The Transform's change handlers are the engine's components, which destroy nothing; the
    // velocity message may reach scripts, which may: the walk then looks ahead afresh.
    auto writeBack = [&followTrail](Rigidbody& body) {
        followTrail(body);
        physkit::PxRigidDynamic* actor = body.GetActor();
        if (actor == nullptr || actor->isSleeping())
            return false;
        Transform* transform = TransformOf(body);
        if (transform == nullptr)
            return false;
        if (body.GetConstraints() != 0)
            body.EnforceConstraints();
        if (body.IsPoseDrivenByTransform())
            return false;
        const physkit::PxTransform pose = actor->getGlobalPose();
        transform->SetPositionAndRotation(FromPx(pose.p), FromPx(pose.q));
        if ((body.GetGameObject().GetMessageMask() & kMessageMaskDidVelocityChange) == 0)
            return false;
        Vector3f velocity = FromPx(actor->getLinearVelocity());
        MessageData data;
        data.SetRecord(&velocity, kMessageParameterVector3);
        body.GetGameObject().DispatchMessage(kDidVelocityChange, data);
        return true;
    };
    for (List<Rigidbody>& bucket : m_DepthBuckets)
        bucket.ForEachLookingAhead<kWriteBackAhead[0], kWriteBackAhead[1], kWriteBackAhead[2]>(PrefetchWriteBack,
                                                                                                writeBack);
    m_WriteBackTrail.resize_uninitialized(visited);
}

void PhysicsManager::LogDeferredColliderErrors()
{
    for (const DeferredColliderError& entry : m_DeferredColliderErrors)
    {
        Object* collider = FindInstanceIDInMap(entry.colliderInstanceID);
        std::string context = FormatSceneHierarchyPath(collider);
        if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider))
            if (Mesh* mesh = meshCollider->GetSharedMesh().Resolve())
                context += MeshNameContext(*mesh);
        ErrorStringWithInstanceID(entry.message + " " + context, entry.colliderInstanceID);
    }
    m_DeferredColliderErrors.clear();
}

void PhysicsManager::ResetInterpolatedTransforms()
{
    m_InterpolatedBodies.ForEach([](RigidbodyInterpolationInfo& info) {
        if (physkit::PxRigidDynamic* actor = AwakeActor(*info.rigidbody))
        {
            const physkit::PxTransform pose = actor->getGlobalPose();
            TransformOf(*info.rigidbody)->SetPositionAndRotation(FromPx(pose.p), FromPx(pose.q));
        }
    });
}

void PhysicsManager::Interpolate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (!m_RigidbodyClassPresent || GetKitScene() == nullptr || time == nullptr || m_InterpolatedBodies.empty())
        return;
    SetColliderTransformMessages(false);
    const bool registry = HasMessageHandlerRegistry();
    if (registry)
        GetMessageHandlerRegistry().SetMessageHandled(Rigidbody::kClassID, kTransformChanged.messageID, false);

    const float elapsed = float(time->GetCurTime() - time->GetFixedTime());
    const float fixedDelta = time->GetFixedDeltaTime();
    const float t = fixedDelta > 0.0f ? std::clamp(elapsed / fixedDelta, 0.0f, 1.0f) : 1.0f;
    m_InterpolatedBodies.ForEach([elapsed, t](RigidbodyInterpolationInfo& info) {
        physkit::PxRigidDynamic* actor = info.skip ? nullptr : AwakeActor(*info.rigidbody);
        if (actor == nullptr)
            return;
        const physkit::PxTransform pose = actor->getGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (info.rigidbody->GetInterpolation() == Rigidbody::kExtrapolate)
        {
            position = FromPx(pose.p) + FromPx(actor->getLinearVelocity()) * elapsed;
            rotation = RotationBy(FromPx(actor->getAngularVelocity()), elapsed) * FromPx(pose.q);
        }
        else if (info.rigidbody->GetInterpolation() == Rigidbody::kInterpolate)
        {
            position = Lerp(info.previousPosition, FromPx(pose.p), t);
            Slerp(rotation, info.previousRotation, FromPx(pose.q), t);
        }
        else
        {
            return;
        }
        TransformOf(*info.rigidbody)->SetPositionAndRotation(position, rotation);
    });

    SetColliderTransformMessages(true);
    if (registry)
        GetMessageHandlerRegistry().SetMessageHandled(Rigidbody::kClassID, kTransformChanged.messageID, true);
}
