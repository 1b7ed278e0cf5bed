#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Growth of the particle container beyond what was reserved at play.
constexpr size_t kParticleGrowthStep = 64;
// Awake mode of a load that must not start playing.
constexpr int kAwakeWithoutPlayMode = 16;
// The smallest step between the two ends of a speed range.
constexpr float kMinSpeedRangeWidth = 0.001f;
// The time and span a death sub-emitter emits for.
constexpr float kDeathTriggerSpan = 0.0001f;

void OnParticleSystemTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystem*>(receiver)->OnTransformChanged(data.GetInt());
}

// The job of the frame keeps reading the vertex data it holds: the shape only forgets the mesh.
void OnParticleSystemMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
}

void OnParticleSystemMeshModified(Object* receiver, int, MessageData&)
{
    // The table is rebuilt in place, so no job may be reading it.
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildTriangleTable();
}

// A scene that finished loading steps its systems once at once.
void UpdateAllAfterSceneLoad()
{
    ParticleSystem::ClearCollisionCaches();
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void ClearCollisionCachesAfterSceneUnload(int)
{
    ParticleSystem::ClearCollisionCaches();
}

ParticleSystem* ParticleSystemOn(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(gameObject->QueryComponentExactClassID(ParticleSystem::kClassID));
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ParticleSystem, Tovra::Component, &ProduceHelper<ParticleSystem>, false);
}

void ParticleSystem::InitializeClass()
{
    CreateParticleSystemManager();
    RegisterMessageHandler(kClassID, kTransformChanged, &OnParticleSystemTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kDidModifyMeshDelete, &OnParticleSystemMeshDelete, Mesh::kClassID);
    RegisterMessageHandler(kClassID, kDidModifyMesh, &OnParticleSystemMeshModified, kMessageParameterNone);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.ParticleSystemUpdate = &BeginUpdateAll;
    loop.ParticleSystemEndUpdate = &EndUpdateAll;
    GetGlobalCallbacks().sceneLoadIntegrated.Register(&UpdateAllAfterSceneLoad);
    GetGlobalCallbacks().sceneUnloaded.Register(&ClearCollisionCachesAfterSceneUnload);
}

void ParticleSystem::CleanupClass()
{
    // No job may still step a system once the list is gone.
    SyncJobs();
    GetGlobalCallbacks().sceneLoadIntegrated.Unregister(&UpdateAllAfterSceneLoad);
    GetGlobalCallbacks().sceneUnloaded.Unregister(&ClearCollisionCachesAfterSceneUnload);
    DestroyParticleSystemManager();
}

ParticleSystem::ParticleSystem(MemoryLabel label)
    : Tovra::Component(label), m_Particles(new ParticleSystemParticles()),
      m_ReadOnlyState(std::make_unique<ParticleSystemReadOnlyState>()),
      m_State(std::make_unique<ParticleSystemState>()), m_RenderModules(ParticleRenderModules::CreateDefault()),
      m_VelocityModule(std::make_unique<VelocityModule>()),
      m_InheritVelocityModule(std::make_unique<InheritVelocityModule>()),
      m_ForceModule(std::make_unique<ForceModule>()),
      m_ExternalForcesModule(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocityModule(std::make_unique<ClampVelocityModule>()),
      m_CollisionModule(std::make_unique<CollisionModule>()), m_SubModule(std::make_unique<SubModule>())
{
}

ParticleSystem::~ParticleSystem()
{
    RemoveFromManagerList();
    // Records of a frame that was prepared but never finished.
    ExternalForcesModule::ReleaseWindSources(*m_State);
    CollisionModule::FreePlanes(*m_State);
    // The other modules and the states go with the members; a renderer job still holding the
    // particles keeps what it reads until it lets go.
    ReleaseParticleRenderData(m_Particles, m_RenderModules);
}

void ParticleSystem::ReseedModules(bool onLoad)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    m_RenderModules.initial->Reseed(rs);
    m_EmissionModule.Reseed(rs);
    if (onLoad)
        m_ShapeModule.AwakeFromLoad(*this, rs);
    else
        m_ShapeModule.Seed(rs);
    m_CollisionModule->Seed(rs);
}

void ParticleSystem::CheckSpeedRanges()
{
    Vector2f& sizeRange = m_RenderModules.sizeBySpeed->range;
    sizeRange.x = std::min(sizeRange.x, sizeRange.y - kMinSpeedRangeWidth);
    Vector2f& colorRange = m_RenderModules.colorBySpeed->range;
    colorRange.x = std::min(colorRange.x, colorRange.y - kMinSpeedRangeWidth);
    Vector2f& rotationRange = m_RenderModules.rotationBySpeed->range;
    rotationRange.y = std::max(rotationRange.y, rotationRange.x + kMinSpeedRangeWidth);
}

void ParticleSystem::CompleteModuleRead(bool versionedRead, bool firstForm, int32_t scalingModeBefore)
{
    m_RenderModules.initial->CheckConsistency();
    m_ShapeModule.CheckConsistency();
    m_EmissionModule.CheckConsistency();
    m_ClampVelocityModule->CheckConsistency();
    m_RenderModules.uv->CheckConsistency();
    m_CollisionModule->CheckConsistency();
    CheckSpeedRanges();
    if (!versionedRead)
        return;
    InitialModule& initial = *m_RenderModules.initial;
    if (firstForm && initial.firstFormInheritVelocity > 0.0f)
    {
        m_InheritVelocityModule->enabled = true;
        m_InheritVelocityModule->m_Curve.minMaxState = CurveModeScalar;
        m_InheritVelocityModule->m_Curve.scalar = initial.firstFormInheritVelocity;
        m_InheritVelocityModule->m_Curve.RebuildPolynomial();
    }
    initial.firstFormInheritVelocity = 0.0f;
    m_State->invalidateProcedural = true;
    m_State->supportsProcedural = ComputeSupportsProcedural();
    if (m_ReadOnlyState->scalingMode != scalingModeBefore)
        m_State->transformNeedsUpdate = true;
}

void ParticleSystem::ClearCollisionCaches()
{
    SyncJobs();
    dynamic_array<Object*> systems(kMemTempAlloc);
    Object::CollectObjectsOfClass(kClassID, systems, 0);
    for (Object* object : systems)
        static_cast<ParticleSystem*>(object)->m_CollisionModule->collisionCache.Clear();
}

void ParticleSystem::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ReseedModules(true);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && mode != kDefaultAwakeMode)
    {
        ComputeEmitterSpace();
        m_State->invalidateProcedural = false;
        if (IsApplicationPlaying() && mode != kAwakeWithoutPlayMode && m_ReadOnlyState->playOnAwake)
            Play(true);
    }
    if (m_Particles->GetParticleCount() > 0 || m_State->playing)
        AddToManagerList();
}

static_assert(ParticleSystemRenderer::kClassID == ParticleSystem::kRendererClassID, "the renderer class");

ParticleSystemRenderer* ParticleSystem::FindRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleSystemRenderer*>(gameObject->QueryComponentExactClassID(kRendererClassID))
               : nullptr;
}

void ParticleSystem::FullReset()
{
    Super::FullReset();
    if (GetGameObjectPtr() != nullptr && GetGameObject().QueryComponentExactClassID(kRendererClassID) == nullptr)
    {
        EngineString error;
        Tovra::Component* renderer = AddComponent(GetGameObject(), kRendererClassID, nullptr, &error);
        if (!error.empty())
            ErrorString(FormatString("%s", error.c_str()));
        else if (renderer != nullptr)
            static_cast<ParticleSystemRenderer*>(renderer)->SetMaterial(PPtr<Material>(), 0);
    }
    *m_ReadOnlyState = ParticleSystemReadOnlyState();
    *m_RenderModules.initial = InitialModule();
    m_ShapeModule = ShapeModule();
    m_EmissionModule = EmissionModule();
    *m_RenderModules.size = SizeModule();
    *m_RenderModules.rotation = RotationModule();
    *m_RenderModules.color = ColorModule();
    *m_RenderModules.uv = UVModule();
    *m_VelocityModule = VelocityModule();
    *m_InheritVelocityModule = InheritVelocityModule();
    *m_ForceModule = ForceModule();
    *m_ExternalForcesModule = ExternalForcesModule();
    *m_ClampVelocityModule = ClampVelocityModule();
    *m_RenderModules.sizeBySpeed = SizeBySpeedModule();
    *m_RenderModules.rotationBySpeed = RotationBySpeedModule();
    *m_RenderModules.colorBySpeed = ColorBySpeedModule();
    *m_CollisionModule = CollisionModule();
    *m_SubModule = SubModule();
}

void ParticleSystem::Deactivate(int mode)
{
    Super::Deactivate(mode);
    SyncJobs();
    ParticleSystemState& st = *m_State;
    st.needRestart = true;
    st.stopEmitting = true;
    st.cullTime = 0.0;
    Clear(false, false);
    RemoveFromManagerList();
}

void ParticleSystem::Play(bool allowPrewarm)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    ParticleSystemState& st = *m_State;
    st.supportsProcedural = ComputeSupportsProcedural();
    if (st.isSubEmitter)
    {
        // The parent drives a sub-emitter's time.
        if (!st.playing)
        {
            st.playing = true;
            st.needRestart = true;
        }
        AddToManagerList();
        return;
    }
    st.stopEmitting = false;
    st.playing = true;
    st.needsStartDelay = true;
    if (st.needRestart)
    {
        const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
        if (!rs.prewarm)
        {
            XorShift128 random(rs.randomSeed);
            st.delayT = rs.startDelay.Evaluate(0.0f, random.NextFloat());
        }
        else if (allowPrewarm)
            TryPrewarm();
        st.playing = true;
        st.t = 0.0f;
        st.numLoops = 0;
        st.invalidateProcedural = false;
        st.accumulatedDt = 0.0f;
        st.emissionState = EmissionAccumulator();
    }
    // A system paused by culling on the procedural path stays paused until it is seen again.
    if (st.culled && st.supportsProcedural)
        Cull();
    else
        AddToManagerList();
}

void ParticleSystem::Stop()
{
    ParticleSystemState& st = *m_State;
    st.needRestart = true;
    st.stopEmitting = true;
    st.cullTime = 0.0;
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    m_State->needRestart = false;
    RemoveFromManagerList();
}

void ParticleSystem::Clear(bool emitFinish, bool keepPlaying)
{
    m_Particles->Resize(0);
    m_StagingParticles.Resize(0);
    m_State->proceduralBatches.clear();
    if (m_State->stopEmitting)
    {
        if (!keepPlaying)
            m_State->playing = false;
        RemoveFromManagerList();
    }
    if (emitFinish)
    {
        ComputeBounds();
        FinishUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->needRestart || m_Particles->GetParticleCount() > 0;
}

void ParticleSystem::SetEmissionRate(float value)
{
    m_EmissionModule.rate.scalar = value;
    m_EmissionModule.rate.RebuildPolynomial();
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetStartSize(float value)
{
    m_RenderModules.initial->startSize.scalar = value;
    m_RenderModules.initial->startSize.RebuildPolynomial();
}

void ParticleSystem::SetPlayOnAwakeRecursive(bool value)
{
    m_ReadOnlyState->playOnAwake = value;
    if (GetGameObjectPtr() == nullptr)
        return;
    const Transform* transform = static_cast<Transform*>(GetGameObject().QueryTransform());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = ParticleSystemOn(transform->GetChild(i).GetGameObjectPtr()))
            child->SetPlayOnAwakeRecursive(value);
}

ParticleSystem* ParticleSystem::FindRootSystem()
{
    ParticleSystem* root = this;
    while (root->GetGameObjectPtr() != nullptr)
    {
        const Transform* transform = static_cast<Transform*>(root->GetGameObject().QueryTransform());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        ParticleSystem* above = parent != nullptr ? ParticleSystemOn(parent->GetGameObjectPtr()) : nullptr;
        if (above == nullptr)
            break;
        root = above;
    }
    return root;
}

void ParticleSystem::GetUVTiles(int& x, int& y) const
{
    const UVModule& uv = *m_RenderModules.uv;
    x = uv.enabled ? uv.tilesX : 1;
    y = uv.enabled ? uv.tilesY : 1;
}

size_t ParticleSystem::AddParticles(ParticleSystemParticles& container, size_t count) const
{
    const size_t current = container.GetParticleCount();
    const size_t limit = size_t(std::max(m_RenderModules.initial->maxNumParticles, 0));
    const size_t target = std::min(limit, current + count);
    container.Reserve((target + kParticleGrowthStep - 1) / kParticleGrowthStep * kParticleGrowthStep);
    container.Resize(target);
    return std::min(target, current);
}

void ParticleSystem::KillParticle(ParticleSystemParticles& ps, size_t index, size_t& count)
{
    ParticleSystemState& st = *m_State;
    dynamic_array<SubEmitterEmissionState>& deaths = st.subEmitters[kSubEmitterDeath];
    for (size_t i = 0; i < deaths.size(); ++i)
    {
        // A fresh accumulator over a span this short: the rate gives nothing, bursts at 0 fire.
        EmissionAccumulator accumulator;
        TriggerSubEmitter(accumulator, deaths[i], *m_ReadOnlyState, st, ps, kSubEmitterDeath, int32_t(i), index,
                          kDeathTriggerSpan, kDeathTriggerSpan, 1.0f);
    }
    ps.CopyParticle(index, count - 1);
    --count;
}

void ParticleSystem::MergeStagingParticles()
{
    const size_t staged = m_StagingParticles.GetParticleCount();
    if (staged == 0)
        return;
    const size_t live = m_Particles->GetParticleCount();
    m_Particles->Resize(live + staged);
    m_Particles->AppendFrom(m_StagingParticles, live, m_Particles->usesAxisOfRotation,
                            m_Particles->emitAccumulatorCount > 0);
    m_StagingParticles.Resize(0);
}

size_t ParticleSystem::EstimateMaxParticleCount() const
{
    const FloatRange lifetimeRange = m_RenderModules.initial->startLifetime.GetValueRange();
    const FloatRange rateRange = m_EmissionModule.rate.GetValueRange();
    const float maxLifetime = std::max(lifetimeRange.first, lifetimeRange.second);
    const float maxRate = std::max(rateRange.first, rateRange.second);
    // Written so that NaN, negative and huge products all stay in range.
    const double continuousEstimate = std::ceil(double(maxRate) * double(maxLifetime));
    const size_t continuous =
        continuousEstimate > 0.0 ? size_t(std::min(continuousEstimate, double(kMaxReservedParticles) * 4.0)) : 0;
    const EmissionModule& emission = m_EmissionModule;
    size_t burst = 0;
    for (int i = 0; i < emission.GetBurstCount(); ++i)
    {
        size_t sum = emission.cntmax[i];
        for (int j = i + 1; j < emission.GetBurstCount() && emission.time[j] <= emission.time[i] + maxLifetime; ++j)
            sum += emission.cntmax[j];
        burst = std::max(burst, sum);
    }
    return continuous + burst;
}

void ParticleSystem::AddToManagerList()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr || m_ManagerIndex >= 0)
        return;
    m_ManagerIndex = int32_t(manager->systems.size());
    manager->systems.push_back(this);
    // Only an empty container is reserved for: a sub-emitter cycle can start a system from within
    // its own step, whose walk over the particles must not see them move.
    if (m_Particles->GetParticleCount() > 0)
        return;
    const size_t limit = size_t(std::max(m_RenderModules.initial->maxNumParticles, 0));
    m_Particles->Reserve(std::min({limit, EstimateMaxParticleCount(), kMaxReservedParticles}));
}

void ParticleSystem::RemoveFromManagerList()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr || m_ManagerIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    ParticleSystem* last = systems.back();
    systems[size_t(m_ManagerIndex)] = last;
    last->m_ManagerIndex = m_ManagerIndex;
    systems.pop_back();
    m_ManagerIndex = -1;
}

void ParticleSystem::OnTransformChanged(int changeMask)
{
    // Only the transform that was re-parented itself, not each of its descendants.
    if ((changeMask & kParentChanged) != 0 && (changeMask & kChangedByAncestor) == 0)
    {
        ParticleSystem* root = FindRootSystem();
        root->SetPlayOnAwakeRecursive(root->m_ReadOnlyState->playOnAwake);
    }
    // A culled system is not stepped, yet its visibility must follow the transform; the paused
    // simulation keeps its own space.
    ParticleSystemState& st = *m_State;
    if (!st.culled)
        return;
    const Matrix4x4f localToWorld = st.localToWorld;
    const Matrix4x4f worldToLocal = st.worldToLocal;
    const Vector3f shapeScale = st.shapeScale;
    const Vector3f emitterScale = st.emitterScale;
    ComputeEmitterSpace();
    ComputeBounds();
    if (ParticleSystemRenderer* renderer = FindRenderer())
        renderer->SetWorldBounds(GetWorldBounds());
    st.localToWorld = localToWorld;
    st.worldToLocal = worldToLocal;
    st.shapeScale = shapeScale;
    st.emitterScale = emitterScale;
}
