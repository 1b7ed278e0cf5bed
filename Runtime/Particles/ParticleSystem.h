#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleRenderModules.h"
#include "Runtime/Particles/ParticleRenderOutput.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// One particle effect on a game object: its settings (the main settings and seventeen modules),
// its run-time state and its particles. A ParticleSystemRenderer on the same game object draws it.
class ParticleSystemRenderer;

class ParticleSystem : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Tovra::Component, 198, "ParticleSystem")
    DECLARE_OBJECT_SERIALIZE()

public:
    // The most particles reserved up front when a system starts to play.
    static constexpr size_t kMaxReservedParticles = 50000;
    static constexpr int kRendererClassID = 199;

    explicit ParticleSystem(MemoryLabel label);
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();

    // Frames are cut into equal sub-steps of at most this long.
    static constexpr float kMaxStepSize = 0.03f;
    // Shorter steps (and NaN ones) skip the frame, bounds included.
    static constexpr float kMinStepSize = 0.00001f;

    // The frame update on the main thread: BeginUpdateAll prepares every listed system and
    // schedules one simulation job each (after the scripts' Update); EndUpdateAll syncs, finishes
    // and drops the systems that ended (after their LateUpdate).
    static void BeginUpdateAll();
    static void EndUpdateAll();
    // Waits for the simulation jobs and finishes their systems, then for the renderers' geometry
    // jobs behind their fence: every main-thread reader or writer of particle data calls it first.
    static void SyncJobs();
    // "OnParticleCollision" for the collisions each listed system that sends collision messages
    // recorded in the frame just finished.
    static void DispatchCollisionMessages();
    static void SetRenderFence(uint32_t fence);
    static void WaitForRenderFence();
    // The world-collision planes cached by every system go stale when scenes load or unload.
    static void ClearCollisionCaches();
    // The frame's share of world-collision rays for each listed system.
    static void DistributeRaycastBudget();

    // Main thread, around the step: emitter space and staged particles before; staged particles,
    // the renderer's bounds and the deferred transform message after.
    void PrepareUpdate();
    void FinishUpdate();
    // localToWorld, worldToLocal and the two scales from the transform and the scaling mode.
    void ComputeEmitterSpace();

    // Steps this system by one frame of dt seconds (its job, or the main thread). Procedural, the
    // sub-steps only age and record emission batches, and the particles are rebuilt from them in
    // closed form at the end.
    void Update(float dt, bool fixedStep, bool procedural, int32_t raycastBudgetOfFrame);
    static float StepSize(bool fixedStep, float scaledDt);
    void SimulateSteps(float step, bool procedural);
    void AdvanceTime(float step);
    // The passes over one of this system's containers: the live particles, or the staged ones a
    // synchronous parent emits into.
    void UpdateParticles(ParticleSystemParticles& ps, size_t from, float step);
    void UpdateModules(ParticleSystemParticles& ps, size_t from, size_t to, float dt);
    void AgeAndIntegrate(ParticleSystemParticles& ps, size_t from, float dt);
    // The passes after integration: the birth sub-emitters, then the collisions.
    void UpdateModulesPostSimulation(ParticleSystemParticles& ps, size_t from, float dt);
    // Starts count particles at cycle time t, born over the last dt; offset shifts them further
    // back along the emitter's path by that many steps.
    void Emit(size_t count, float t, float dt, int32_t continuousCount, float offset);
    // The new particles [first, end) of ps, placed by the emission matrix and spread back along
    // the emitter's velocity.
    void StartParticles(ParticleSystemParticles& ps, size_t first, float dt, float t, int32_t continuousCount,
                        float offset, const EmissionAccumulator& accumulator, const Vector3f& emitterVelocity,
                        const Matrix4x4f& emitMatrix);

    // Sub-emitters. Main thread, while preparing the frame: the three lists of this frame (every
    // listed system made ready to be driven) and the request queue sized for the job; returns the
    // number of sub-emitters.
    size_t BuildSubEmitterStates();
    // How many particle events the frame of dt may bring at most, to size the request queue.
    size_t EstimateSubEmitterEvents(float dt, bool fixedStep) const;
    // Main thread, after the jobs: the queued requests in order, then the lists and the queue go.
    void ProcessSubEmitterRequests();
    void ReleaseSubEmitterStates();
    // On the sub-emitter: the request's particles, into the staged container or the live one,
    // caught up in fixed steps over the time simulated since the request was made.
    void EmitFromRequest(const SubEmitterEmitRequest& request, bool intoStaging);
    // On a sub-emitter that receives its first particles: it plays, without emitting on its own.
    void StartAsSubEmitter();
    // A particle's position and whole velocity in world space.
    static void GetParticleWorldState(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                      const ParticleSystemParticles& ps, size_t index, Vector3f& position,
                                      Vector3f& velocity);
    // One sub-emitter's emission for one particle event: queued while the frame's jobs run,
    // carried out at once in a synchronous simulation.
    static void TriggerSubEmitter(EmissionAccumulator& accumulator, SubEmitterEmissionState& subEmitter,
                                  const ParticleSystemReadOnlyState& rs, ParticleSystemState& st,
                                  const ParticleSystemParticles& ps, int32_t kind, int32_t subIndex,
                                  size_t particleIndex, float t1, float dt, float cycleLength);
    // The render-time values of particles [from, to) for a renderer job.
    static void EvaluateRenderModules(const ParticleRenderModules& modules, const ParticleSystemParticles& particles,
                                      const ParticleRenderOutput& out, size_t from, size_t to);

    // The procedural path: whether the settings make every particle's motion a closed form of its
    // age (stored in the state at play and after a versioned load), whether this system may take
    // the path now, one emitting sub-step recorded instead of emitted (never beyond
    // maxNumParticles), and the rebuild of all particles from the batches.
    bool ComputeSupportsProcedural() const;
    // The procedural fast path's box: from the ranges of the lifetime, the speed, the shape, gravity
    // and the velocity and force modules, with no particle looked at.
    MinMaxAABB ProceduralBounds() const;
    bool IsProcedural() const;
    void RecordProceduralBatch(float t, float step, int32_t continuousCount, size_t count);
    void UpdateProcedural();

    // Main thread, more than a frame at once: the synchronous step (sub-emitters served at once),
    // the fast-forward by t that leaves the system paused there (prewarmMode: restarted and
    // prewarmed from play), the prewarm of a looping system, and what the prewarm simulates
    // (false when nothing, or when the times are too large for float steps).
    void SimulateNow(float dt, bool fixedStep, bool procedural, int32_t raycastBudgetOfFrame);
    void Simulate(float t, bool prewarmMode);
    void TryPrewarm();
    bool Prewarm(float& simulateTime, float t);
    // The longest run of start lifetimes from base through the sub-emitter references.
    static float MaxSubEmitterChainLifetime(ParticleSystem& system, float base);
    // The start delay takes the pending time first; what exceeds it is left in time.
    static void ConsumeStartDelay(float& delay, float& time);
    // Culling of procedural systems while their renderer is invisible: paused at the cull time,
    // caught up in one fast-forward when seen again.
    void Cull();
    void Uncull();
    void OnRendererInvisible();

    // The box of the particles in simulation space (minBounds, maxBounds), and in world space.
    void ComputeBounds();
    AABB GetWorldBounds() const;
    // The bounds recomputed and handed to the renderer, for particles added after the frame's step.
    void RefreshRendererBounds();
    // The game object's renderer (exact class), or null.
    ParticleSystemRenderer* FindRenderer() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int mode) override;
    void FullReset() override;
    void Deactivate(int mode) override;

    void Play(bool allowPrewarm);
    void Stop();
    void Pause();
    void Clear(bool emitFinish, bool keepPlaying);
    bool IsPlaying() const { return m_State->playing; }
    bool IsAlive() const;

    float GetEmissionRate() const { return m_EmissionModule.rate.scalar; }
    void SetEmissionRate(float value);
    float GetStartSize() const { return m_RenderModules.initial->startSize.scalar; }
    void SetStartSize(float value);
    void SetPlayOnAwakeRecursive(bool value);
    ParticleSystem* FindRootSystem();
    // The UV module's tiles when it is enabled, else (1, 1).
    void GetUVTiles(int& x, int& y) const;

    // Index of the first new particle; the container never grows beyond maxNumParticles and
    // shrinks to it when the limit was lowered.
    size_t AddParticles(ParticleSystemParticles& container, size_t count) const;
    // Fires the death sub-emitters, then moves the last counted particle over index; the caller
    // resizes once its loop ends.
    void KillParticle(ParticleSystemParticles& ps, size_t index, size_t& count);
    void MergeStagingParticles();
    // Upper estimate of the particles the settings can keep alive at once.
    size_t EstimateMaxParticleCount() const;

    void AddToManagerList();
    void RemoveFromManagerList();
    int GetManagerIndex() const { return m_ManagerIndex; }

    void OnTransformChanged(int changeMask);

    // What the frame update hands this system's job, and its share of world-collision rays.
    float deltaTime = 1.0f;
    int32_t cachedCollisionQuality = 0; // the collision quality seen last frame
    int32_t raycastInterval = 0;        // frames between world-collision updates
    int32_t raycastCountdown = 0;       // frames left until the next one
    int32_t raycastBudget = 0;          // rays granted for the current frame

    ParticleSystemParticles& GetParticles() { return *m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    const ParticleRenderModules& GetRenderModules() const { return m_RenderModules; }
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }

    InitialModule& GetInitialModule() { return *m_RenderModules.initial; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_RenderModules.size; }
    RotationModule& GetRotationModule() { return *m_RenderModules.rotation; }
    ColorModule& GetColorModule() { return *m_RenderModules.color; }
    UVModule& GetUVModule() { return *m_RenderModules.uv; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_RenderModules.sizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RenderModules.rotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_RenderModules.colorBySpeed; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

private:
    // Switches on the optional particle arrays the enabled features need, in both containers.
    void SwitchOnParticleArrays();
    // needRestart and stopEmitting set, the cull time forgotten, the particles cleared.
    void StopAndClear();
    // Made ready, on the main thread, to be driven by a parent this frame.
    void PrepareAsSubEmitter();
    // The transform the emitter space follows: the shape's mesh renderer's when it names a live one.
    Transform* EmitterTransform();

    // The load hooks of the modules that draw from their own generators (on load the shape also
    // resolves its mesh).
    void ReseedModules(bool onLoad);
    // Everything a stored form of the first version lacks or keeps elsewhere.
    template <class TransferFunction>
    void TransferFirstFormStartDelay(TransferFunction& transfer);
    void CompleteModuleRead(bool versionedRead, bool firstForm, int32_t scalingModeBefore);
    void CheckSpeedRanges();

    ParticleSystemParticles* m_Particles;
    ParticleSystemParticles m_StagingParticles;
    std::unique_ptr<ParticleSystemReadOnlyState> m_ReadOnlyState;
    std::unique_ptr<ParticleSystemState> m_State;
    ParticleRenderModules m_RenderModules; // initial, size, rotation, colour, UV and by-speed modules
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<InheritVelocityModule> m_InheritVelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ExternalForcesModule> m_ExternalForcesModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;

    int32_t m_ManagerIndex = -1;
};

template <class TransferFunction>
void ParticleSystem::TransferFirstFormStartDelay(TransferFunction& transfer)
{
    float delay = m_ReadOnlyState->startDelay.scalar;
    transfer.Transfer(delay, "startDelay");
    m_ReadOnlyState->startDelay.minMaxState = CurveModeScalar;
    m_ReadOnlyState->startDelay.scalar = delay;
    m_ReadOnlyState->startDelay.RebuildPolynomial();
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    const bool firstForm = !transfer.IsCurrentVersion() && transfer.IsStoredVersionAtMost(1);
    const int32_t scalingModeBefore = rs.scalingMode;
    transfer.Transfer(rs.lengthInSec, "lengthInSec");
    if (firstForm)
        TransferFirstFormStartDelay(transfer);
    else
        transfer.Transfer(rs.startDelay, "startDelay");
    transfer.Transfer(rs.speed, "speed");
    transfer.Transfer(rs.randomSeed, "randomSeed");
    transfer.Transfer(rs.looping, "looping");
    transfer.Transfer(rs.prewarm, "prewarm");
    transfer.Transfer(rs.playOnAwake, "playOnAwake");
    transfer.Transfer(rs.moveWithTransform, "moveWithTransform");
    // The first form scaled particles by the shape only.
    if (firstForm)
        rs.scalingMode = 2;
    else
        transfer.Transfer(rs.scalingMode, "scalingMode");
    if constexpr (TransferFunction::IsReading())
        rs.CheckConsistency();

    transfer.Transfer(*m_RenderModules.initial, "InitialModule");
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    transfer.Transfer(*m_RenderModules.size, "SizeModule");
    transfer.Transfer(*m_RenderModules.rotation, "RotationModule");
    transfer.Transfer(*m_RenderModules.color, "ColorModule");
    transfer.Transfer(*m_RenderModules.uv, "UVModule");
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_InheritVelocityModule, "InheritVelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    transfer.Transfer(*m_RenderModules.sizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(*m_RenderModules.rotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(*m_RenderModules.colorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    transfer.Transfer(*m_SubModule, "SubModule");
    if constexpr (TransferFunction::IsReading())
        CompleteModuleRead(std::is_same_v<TransferFunction, TypeTreeReadTransfer>, firstForm, scalingModeBefore);
}
