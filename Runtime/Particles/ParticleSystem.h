#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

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
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// One particle effect on a game object: its settings (the main settings and seventeen modules),
// its run-time state and its particles. A ParticleSystemRenderer on the same game object draws it.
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

    // Waits, on the main thread, for whatever still reads the particles of the systems before
    // they change: the geometry jobs of the renderers behind their fence.
    static void SyncJobs();
    static void SetRenderFence(uint32_t fence);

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
    // Moves the last counted particle over index; the caller resizes once its loop ends.
    void KillParticle(size_t index, size_t& count);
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
    // The load hooks of the modules that draw from their own generators.
    void ReseedModules();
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
