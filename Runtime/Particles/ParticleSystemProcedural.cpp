// The procedural path: systems whose particles move as closed forms of their age are not stepped
// particle by particle; their sub-steps record emission batches, from which all particles are
// rebuilt at once.
#include <algorithm>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
constexpr int32_t kDistanceEmissionType = 1;

bool AllSegmentable(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return x.IsSegmentable() && y.IsSegmentable() && z.IsSegmentable();
}
} // namespace

bool ParticleSystem::ComputeSupportsProcedural() const
{
    if (!m_ReadOnlyState->moveWithTransform || m_EmissionModule.m_Type == kDistanceEmissionType) return false;
    if (m_ExternalForcesModule->enabled || m_ClampVelocityModule->enabled ||
        m_RenderModules.rotationBySpeed->enabled || m_CollisionModule->enabled || m_SubModule->enabled)
        return false;
    const RotationModule& rotation = *m_RenderModules.rotation;
    if (rotation.enabled &&
        !(rotation.curve.IsSegmentable() &&
          (!rotation.separateAxes || (rotation.x.IsSegmentable() && rotation.y.IsSegmentable()))))
        return false;
    const VelocityModule& velocity = *m_VelocityModule;
    if (velocity.enabled && !AllSegmentable(velocity.x, velocity.y, velocity.z)) return false;
    const ForceModule& force = *m_ForceModule;
    return !force.enabled || (AllSegmentable(force.x, force.y, force.z) && !force.randomizePerFrame);
}

bool ParticleSystem::IsProcedural() const
{
    // Stretched particles need each particle's stepped velocity.
    const ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretch) return false;
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

void ParticleSystem::RecordProceduralBatch(float t, float step, int32_t continuousCount, size_t count)
{
    ParticleSystemState& st = *m_State;
    uint32_t sum = 0;
    for (const ProceduralEmitBatch& batch : st.proceduralBatches)
        sum += uint32_t(batch.count);
    const uint32_t total =
        std::min(uint32_t(m_RenderModules.initial->maxNumParticles), sum + uint32_t(count));
    if (total == sum) return;
    ProceduralEmitBatch batch;
    batch.t = t;
    batch.fractionOffset = st.emissionState.fraction;
    batch.birthSpacing = step * st.emissionState.timePerParticle;
    batch.count = int32_t(total - sum);
    batch.continuousCount = continuousCount;
    st.proceduralBatches.push_back(batch);
}

void ParticleSystem::UpdateProcedural()
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    ParticleSystemParticles& ps = *m_Particles;
    dynamic_array<ProceduralEmitBatch>& batches = st.proceduralBatches;
    ps.Resize(0);
    size_t total = 0;
    for (const ProceduralEmitBatch& batch : batches)
        total += size_t(std::max(batch.count, 0));
    ps.Reserve(total);

    InitialModule& initial = *m_RenderModules.initial;
    const Matrix4x4f emitMatrix = Matrix4x4f::MakeIdentity();
    const Vector3f g = initial.GetGravity(rs, st);
    for (size_t b = 0; b < batches.size();)
    {
        const ProceduralEmitBatch& batch = batches[b];
        const size_t first = ps.GetParticleCount();
        initial.StartBatch(rs, st, ps, emitMatrix, batch);
        const size_t count = ps.GetParticleCount();
        if (count == first)
        {
            // Every particle of the batch is dead: the last batch takes its slot.
            batches[b] = batches.back();
            batches.pop_back();
            continue;
        }
        if (m_ShapeModule.enabled) m_ShapeModule.Start(st, ps, emitMatrix, first);
        const float tn = batch.t / rs.lengthInSec;
        for (size_t j = first; j < count; ++j)
        {
            XorShift128 random(ps.randomSeed[j] + kStartSpeedRandomOffset);
            ps.velocity[j] *= initial.startSpeed.Evaluate(tn, random.NextFloat());
            // The age the batch gave this particle: a dead particle earlier in the batch does not
            // shift the ones after it.
            const float a = ps.agePercent[j] * 0.01f / ps.invStartLifetime[j];
            ps.position[j] += ps.velocity[j] * a + g * (0.5f * a * a);
            ps.velocity[j] += g * a;
        }
        ++b;
    }
    const ParticleRenderModules& modules = m_RenderModules;
    if (modules.rotation->enabled)
        modules.rotation->UpdateProcedural(st, ps, modules.initial->randomizeRotationDirection);
    if (m_VelocityModule->enabled) m_VelocityModule->UpdateProcedural(rs, st, ps);
    if (m_ForceModule->enabled) m_ForceModule->UpdateProcedural(rs, st, ps);
}
