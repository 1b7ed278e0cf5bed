// The frame update of all listed systems on the main thread: preparation, one simulation job per
// system, the wait for them, and the work after them.
#include <algorithm>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Particles/ParticleJobOrder.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Job arrays this small stay on the stack.
constexpr size_t kStackJobBytes = 2000;
constexpr size_t kJobArrayAlignment = 16;
constexpr int32_t kWorldCollision = 1;
// Quality 2 runs world collision every fifth frame.
constexpr int32_t kSparseCollisionQuality = 2;
constexpr int32_t kSparseCollisionInterval = 4;
// The change bit of the transform message a load that changed the scaling mode owes.
constexpr int kScalingChangedMask = 8;

float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

int32_t FrameRaycastBudget()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : QualitySetting().particleRaycastBudget;
}

void UpdateSystemJob(void* userData, uint32_t)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    // The frame's jobs always step: the procedural path is for fast-forwards.
    system.Update(system.deltaTime, false, false, system.raycastBudget);
}

// The frame's job entries: on the stack for a few systems, else in the job temporary allocator,
// which outlives any frame boundary.
class JobArray
{
public:
    explicit JobArray(size_t count)
    {
        const size_t bytes = sizeof(JobListEntry) * count;
        m_Heap = bytes + kJobArrayAlignment - 1 >= kStackJobBytes;
        m_Jobs = m_Heap ? static_cast<JobListEntry*>(MallocWithLabel(bytes, kJobArrayAlignment, kMemTempJobAlloc))
                        : reinterpret_cast<JobListEntry*>(m_Stack);
    }
    ~JobArray()
    {
        if (m_Heap)
            FreeWithLabel(m_Jobs, kMemTempJobAlloc);
    }
    JobArray(const JobArray&) = delete;
    JobArray& operator=(const JobArray&) = delete;

    JobListEntry* Get() { return m_Jobs; }

private:
    alignas(kJobArrayAlignment) unsigned char m_Stack[kStackJobBytes];
    JobListEntry* m_Jobs;
    bool m_Heap;
};
} // namespace

void ParticleSystem::BeginUpdateAll()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    const float dt = FrameDeltaTime();
    if (manager == nullptr || dt == 0.0f)
        return;
    // A begin that no end followed still has jobs on these systems.
    if (manager->jobsInFlight)
        WaitForJobGroup(manager->mainJobs);
    WaitForRenderFence();
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        GameObject* gameObject = system.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        {
            // The former last system now sits at i.
            system.RemoveFromManagerList();
            continue;
        }
        system.m_State->useJobs = true;
        // The preparation sizes the sub-emitter queue for the frame.
        system.deltaTime = dt;
        system.PrepareUpdate();
        ++i;
    }
    manager->jobsInFlight = true;
    DistributeRaycastBudget();

    const size_t count = systems.size();
    JobArray jobs(count);
    size_t collisionCount = 0;
    for (ParticleSystem* system : systems)
        if (system->m_CollisionModule->enabled)
            jobs.Get()[collisionCount++] = JobListEntry{&UpdateSystemJob, system};
    size_t mainCount = collisionCount;
    for (ParticleSystem* system : systems)
        if (!system->m_CollisionModule->enabled)
            jobs.Get()[mainCount++] = JobListEntry{&UpdateSystemJob, system};
    JobListEntry* collisionJobs = jobs.Get();
    JobListEntry* mainJobs = jobs.Get() + collisionCount;
    SortParticleJobsLargestFirst(collisionJobs, int(collisionCount));
    SortParticleJobsLargestFirst(mainJobs, int(count - collisionCount));
    // The job system copies the entries, so the array may go when this returns.
    EnqueueJobList(manager->collisionJobs, collisionJobs, int(collisionCount), kJobScheduleNow);
    EnqueueJobList(manager->mainJobs, mainJobs, int(count - collisionCount), kJobScheduleQueued);
    if (!manager->collisionJobs.IsEmpty())
        WaitForJobGroup(manager->collisionJobs);
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    DispatchCollisionMessages();
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        ParticleSystemState& st = *system.m_State;
        if (system.m_Particles->GetParticleCount() == 0 && st.playing && st.stopEmitting)
        {
            st.playing = false;
            system.RemoveFromManagerList();
            continue;
        }
        ++i;
    }
}

void ParticleSystem::DispatchCollisionMessages()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    // Handlers are scripts: they may destroy systems and so change the list, which is therefore
    // walked by identifier.
    dynamic_array<int> senders(kMemTempAlloc);
    for (ParticleSystem* system : manager->systems)
        if (system->m_CollisionModule->collisionMessages)
            senders.push_back(system->GetInstanceID());
    for (int id : senders)
    {
        auto* system = dynamic_cast<ParticleSystem*>(FindInstanceIDInMap(id));
        if (system == nullptr || system->GetGameObjectPtr() == nullptr ||
            !system->GetGameObject().IsActiveInHierarchy() || !system->m_CollisionModule->collisionMessages)
            continue;
        ParticleCollisionEventBuffer& events = system->m_Particles->collisionEvents;
        events.Swap();
        events.DispatchMessages(*system);
    }
}

void ParticleSystem::SyncJobs()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    if (manager->jobsInFlight)
    {
        WaitForJobGroup(manager->mainJobs);
        // A frame without time finishes nothing: its systems are finished by a later frame.
        if (FrameDeltaTime() == 0.0f)
            return;
        for (size_t i = 0; i < manager->systems.size(); ++i)
            manager->systems[i]->FinishUpdate();
        manager->jobsInFlight = false;
    }
    WaitForRenderFence();
}

void ParticleSystem::WaitForRenderFence()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr || manager->renderFence == 0)
        return;
    if (HasGfxDevice())
        GetGfxDevice().WaitOnCPUFence(manager->renderFence);
    manager->renderFence = 0;
}

void ParticleSystem::SetRenderFence(uint32_t fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->renderFence = fence;
}

void ParticleSystem::DistributeRaycastBudget()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    dynamic_array<ParticleSystem*> budgeted(kMemTempJobAlloc);
    for (ParticleSystem* system : manager->systems)
    {
        const CollisionModule& collision = *system->m_CollisionModule;
        const int32_t quality = collision.quality;
        if (quality != system->cachedCollisionQuality)
        {
            system->raycastInterval = quality == kSparseCollisionQuality ? kSparseCollisionInterval : 0;
            system->raycastCountdown = system->raycastInterval;
            system->cachedCollisionQuality = quality;
        }
        system->raycastBudget = 0;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (collision.enabled && collision.type == kWorldCollision && system->raycastCountdown == 0 &&
            gameObject != nullptr && gameObject->IsActiveInHierarchy())
        {
            if (quality < 1)
                system->raycastBudget = int32_t(system->m_Particles->GetParticleCount());
            else
                budgeted.push_back(system);
        }
        system->raycastCountdown =
            system->raycastCountdown > 0 ? system->raycastCountdown - 1 : system->raycastInterval;
    }
    if (budgeted.empty())
        return;
    int32_t remaining = FrameRaycastBudget();
    const int32_t share = std::max(remaining / int32_t(budgeted.size()), 0);
    for (ParticleSystem* system : budgeted)
    {
        system->raycastBudget = std::min(share, int32_t(system->m_Particles->GetParticleCount()));
        remaining = std::max(remaining - system->raycastBudget, 0);
    }
    for (ParticleSystem* system : budgeted)
    {
        const int32_t more =
            std::min(int32_t(system->m_Particles->GetParticleCount()) - system->raycastBudget, remaining);
        system->raycastBudget += more;
        remaining -= more;
    }
}

Transform* ParticleSystem::EmitterTransform()
{
    if (m_ShapeModule.enabled && m_ShapeModule.type == ShapeMeshRenderer)
        if (MeshRenderer* renderer = m_ShapeModule.m_MeshRenderer)
            if (renderer->GetGameObjectPtr() != nullptr)
                return static_cast<Transform*>(renderer->GetGameObject().QueryTransform());
    if (m_ShapeModule.enabled && m_ShapeModule.type == ShapeSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = m_ShapeModule.m_SkinnedMeshRenderer)
            if (renderer->GetGameObjectPtr() != nullptr)
                return renderer->GetActualRootBone();
    return GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObject().QueryTransform()) : nullptr;
}

void ParticleSystem::ComputeEmitterSpace()
{
    Transform* transform = EmitterTransform();
    if (transform == nullptr)
        return;
    ParticleSystemState& st = *m_State;
    Matrix4x4f& localToWorld = st.localToWorld;
    switch (m_ReadOnlyState->scalingMode)
    {
        case 0:
            transform->GetLocalToWorldMatrix(localToWorld);
            st.emitterScale = transform->GetWorldScaleDiagonal();
            st.shapeScale = Vector3f::one;
            break;
        case 1:
            localToWorld = Matrix4x4f::MakeTranslationRotation(transform->GetPosition(), transform->GetRotation());
            localToWorld.Scale(transform->GetLocalScale());
            st.emitterScale = transform->GetLocalScale();
            st.shapeScale = Vector3f::one;
            break;
        default:
            localToWorld = Matrix4x4f::MakeTranslationRotation(transform->GetPosition(), transform->GetRotation());
            st.emitterScale = Vector3f::one;
            st.shapeScale = transform->GetWorldScaleDiagonal();
            break;
    }
    InvertAffineMatrix(localToWorld, st.worldToLocal);
}

void ParticleSystem::PrepareUpdate()
{
    ParticleSystemState& st = *m_State;
    st.previousEmitterPosition = st.localToWorld.GetPosition();
    ComputeEmitterSpace();
    MergeStagingParticles();
    ReleaseSubEmitterStates();
    if (m_SubModule->enabled)
    {
        BuildSubEmitterStates();
        const int32_t births = int32_t(st.subEmitters[kSubEmitterBirth].size());
        if (births > 0)
        {
            m_Particles->SetEmitAccumulatorCount(births);
            m_StagingParticles.SetEmitAccumulatorCount(births);
        }
    }
    // Filled here rather than in the job: scripts may move or change the zones during LateUpdate,
    // while the jobs run.
    if (m_CollisionModule->enabled)
        m_CollisionModule->BuildPlanes(st);
    if (m_ExternalForcesModule->enabled)
    {
        ExternalForcesModule::PrepareWindSources(st);
        ExternalForcesModule::FillWindSources(st);
    }
    if (m_ShapeModule.enabled)
        m_ShapeModule.PrepareMeshData(st.worldToLocal);
}

void ParticleSystem::FinishUpdate()
{
    ProcessSubEmitterRequests();
    ReleaseSubEmitterStates();
    ExternalForcesModule::ReleaseWindSources(*m_State);
    CollisionModule::FreePlanes(*m_State);
    m_ShapeModule.ReleaseMeshData();
    MergeStagingParticles();
    if (ParticleSystemRenderer* renderer = FindRenderer())
        renderer->SetWorldBounds(GetWorldBounds());
    ParticleSystemState& st = *m_State;
    if (st.transformNeedsUpdate)
    {
        st.transformNeedsUpdate = false;
        if (GetGameObjectPtr() != nullptr)
            if (Transform* transform = static_cast<Transform*>(GetGameObject().QueryTransform()))
                transform->SendTransformChanged(kScalingChangedMask);
    }
}
