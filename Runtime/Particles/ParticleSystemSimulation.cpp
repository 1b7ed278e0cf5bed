// One system's step through a frame: sub-steps, emission, the module passes, ageing and
// integration. Runs on the system's job or on the main thread; touches only this system.
#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Below this the frame gives the emitter no velocity.
constexpr float kMinEmitterVelocityDt = 0.0001f;
// Long pending times are stepped coarsely: 1 s steps above 10 s, 0.2 s steps above 5 s.
constexpr float kLongPending = 10.0f;
constexpr float kLongPendingStep = 1.0f;
constexpr float kMediumPending = 5.0f;
constexpr float kMediumPendingStep = 0.2f;
constexpr int32_t kDistanceEmission = 1;
} // namespace

void ParticleSystem::SwitchOnParticleArrays()
{
    const InheritVelocityModule& inherit = *m_InheritVelocityModule;
    const bool emitterVelocity = inherit.enabled && inherit.m_Mode == InheritVelocityModule::kInheritAtBirth &&
                                 !inherit.InheritsConstantAtBirth();
    const RotationModule& rotation = *m_RenderModules.rotation;
    const RotationBySpeedModule& rotationBySpeed = *m_RenderModules.rotationBySpeed;
    const bool rotation3D = m_RenderModules.initial->rotation3D || (rotation.enabled && rotation.separateAxes) ||
                            (rotationBySpeed.enabled && rotationBySpeed.separateAxes);
    const bool angularVelocity = rotation.enabled || rotationBySpeed.enabled;
    const ParticleSystemRenderer* renderer = FindRenderer();
    const bool axisOfRotation = renderer != nullptr && renderer->GetRenderMode() == kParticleRenderMesh;
    for (ParticleSystemParticles* ps : {m_Particles, &m_StagingParticles})
    {
        if (emitterVelocity && !ps->usesEmitterVelocity)
            ps->SetUsesEmitterVelocity();
        if (axisOfRotation && !ps->usesAxisOfRotation)
            ps->SetUsesAxisOfRotation();
        if (rotation3D && !ps->uses3DRotation)
            ps->SetUses3DRotation();
        if (angularVelocity && !ps->usesAngularVelocity)
            ps->SetUsesAngularVelocity();
    }
}

void ParticleSystem::Update(float dt, bool fixedStep, bool procedural, int32_t raycastBudgetOfFrame)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    st.raycastBudget = raycastBudgetOfFrame;
    const Vector3f emitterPosition = st.localToWorld.GetPosition();
    if (st.needsStartDelay)
    {
        st.previousEmitterPosition = emitterPosition;
        if (st.cullTime == 0.0)
        {
            XorShift128 random(rs.randomSeed);
            st.delayT = rs.startDelay.Evaluate(0.0f, random.NextFloat());
        }
        st.needsStartDelay = false;
    }
    if (dt > kMinEmitterVelocityDt && st.playing)
        st.emitterVelocity =
            rs.moveWithTransform ? Vector3f::zero : (emitterPosition - st.previousEmitterPosition) * (1.0f / dt);
    SwitchOnParticleArrays();
    if (m_CollisionModule->enabled)
        m_CollisionModule->PlanesToLocal(rs, st);

    const float scaledDt = std::max(rs.speed, 0.0f) * dt;
    const float step = StepSize(fixedStep, scaledDt);
    // NaN in the delta or the speed fails this as well.
    if (!(step >= kMinStepSize))
        return;
    if (st.playing)
    {
        st.accumulatedDt += scaledDt;
        const EmissionModule& emission = m_EmissionModule;
        if (emission.enabled && emission.m_Type == kDistanceEmission && !st.stopEmitting)
        {
            float t1 = st.t + st.accumulatedDt;
            t1 = rs.looping ? std::fmod(t1, rs.lengthInSec) : std::min(t1, rs.lengthInSec);
            const EmissionCount count = EmissionModule::Emit(st.emissionState, emission, m_EmissionModule.random,
                                                             st.emitterVelocity, st.t, t1, scaledDt, rs.lengthInSec);
            Emit(size_t(count.total), t1, scaledDt, count.continuous, 0.0f);
        }
        SimulateSteps(step, procedural);
        if (procedural)
            UpdateProcedural();
    }
    ComputeBounds();
}

float ParticleSystem::StepSize(bool fixedStep, float scaledDt)
{
    if (fixedStep)
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : scaledDt;
    }
    if (scaledDt > kMaxStepSize)
        return scaledDt / std::ceil(scaledDt / kMaxStepSize);
    return scaledDt;
}

void ParticleSystem::SimulateSteps(float frameStep, bool procedural)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    ConsumeStartDelay(st.delayT, st.accumulatedDt);
    const EmissionModule& emission = m_EmissionModule;
    float step = frameStep;
    while (st.accumulatedDt >= step)
    {
        if (st.accumulatedDt > kLongPending)
            step = step > kLongPendingStep ? step : std::min(rs.lengthInSec, kLongPendingStep);
        else if (st.accumulatedDt > kMediumPending)
            step = frameStep > kMediumPendingStep ? frameStep : std::min(rs.lengthInSec, kMediumPendingStep);
        else
            step = frameStep;

        const float t0 = st.t;
        const float offset = std::max(st.accumulatedDt / step - 1.0f, 0.0f);
        AdvanceTime(step);
        const float t1 = st.t;
        if (t1 >= rs.lengthInSec && !rs.looping)
        {
            st.needRestart = true;
            st.stopEmitting = true;
            st.cullTime = 0.0;
        }
        if (procedural)
            for (ProceduralEmitBatch& batch : st.proceduralBatches)
                batch.age += step;
        else
            UpdateParticles(*m_Particles, 0, step);
        if (emission.enabled && emission.m_Type != kDistanceEmission && !st.stopEmitting)
        {
            const EmissionCount count = EmissionModule::Emit(st.emissionState, emission, m_EmissionModule.random,
                                                             st.emitterVelocity, t0, t1, step, rs.lengthInSec);
            if (procedural)
                RecordProceduralBatch(t1, step, count.continuous, size_t(count.total));
            else
                Emit(size_t(count.total), t1, step, count.continuous, offset);
        }
        st.accumulatedDt -= step;
        MergeStagingParticles();
        // The wind zones touching the system are chosen by its bounds.
        if (!procedural && m_ExternalForcesModule->enabled && st.accumulatedDt >= step)
            ComputeBounds();
    }
}

void ParticleSystem::AdvanceTime(float step)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    st.t += step;
    for (SubEmitterEmitRequest& request : st.subEmitterRequests)
        request.age += step;
    if (!rs.looping)
        st.t = std::min(st.t, rs.lengthInSec);
    else if (st.t > rs.lengthInSec)
    {
        st.t -= rs.lengthInSec;
        ++st.numLoops;
    }
}

void ParticleSystem::UpdateParticles(ParticleSystemParticles& ps, size_t from, float step)
{
    UpdateModules(ps, from, ps.GetParticleCount(), step);
    AgeAndIntegrate(ps, from, step);
    UpdateModulesPostSimulation(ps, from, step);
}

void ParticleSystem::UpdateModules(ParticleSystemParticles& ps, size_t from, size_t to, float dt)
{
    if (from >= to)
        return;
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    const ParticleSystemState& st = *m_State;
    const ParticleRenderModules& modules = m_RenderModules;
    const bool rotates = modules.rotation->enabled || modules.rotationBySpeed->enabled;
    const float randomizeRotationDirection = modules.initial->randomizeRotationDirection;
    modules.initial->Update(rs, st, ps, from, to, dt, rotates);
    if (modules.rotation->enabled)
        modules.rotation->Update(rs, st, ps, randomizeRotationDirection, from, to);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(rs, st, ps, from, to);
    if (m_InheritVelocityModule->enabled)
        m_InheritVelocityModule->Update(rs, st, ps, from, to);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(rs, st, ps, from, to, dt);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->Update(rs, st, ps, from, to, dt);
    // After the forces, so that the limit holds for the step's whole velocity.
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(rs, st, ps, from, to, dt);
    // Last of the step's modules: it reads the speed the others left.
    if (modules.rotationBySpeed->enabled)
        modules.rotationBySpeed->Update(rs, st, ps, randomizeRotationDirection, from, to);
}

void ParticleSystem::UpdateModulesPostSimulation(ParticleSystemParticles& ps, size_t from, float dt)
{
    if (m_SubModule->enabled)
        SubModule::Update(*m_ReadOnlyState, *m_State, ps, from, ps.GetParticleCount(), dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Update(*this, *m_ReadOnlyState, *m_State, ps, from, dt);
}

namespace
{
// Rotation by the angular velocities over dt for particles [from, to).
void IntegrateRotation(ParticleSystemParticles& ps, size_t from, size_t to, float dt)
{
    if (!ps.usesAngularVelocity)
        return;
    if (ps.uses3DRotation)
        for (size_t i = from; i < to; ++i)
        {
            ps.rotationX[i] += dt * ps.angularVelocityX[i];
            ps.rotationY[i] += dt * ps.angularVelocityY[i];
        }
    for (size_t i = from; i < to; ++i)
        ps.rotation[i] += dt * ps.angularVelocity[i];
}
} // namespace

void ParticleSystem::AgeAndIntegrate(ParticleSystemParticles& ps, size_t from, float dt)
{
    size_t count = ps.GetParticleCount();
    const float ageStep = dt * 100.0f;
    // One pass: the particle moved into a dead one's place is aged and moved in its turn, as
    // every particle's motion is its own.
    float* age = ps.agePercent.data();
    const float* invLifetime = ps.invStartLifetime.data();
    Vector3f* position = ps.position.data();
    const Vector3f* velocity = ps.velocity.data();
    const Vector3f* animatedVelocity = ps.animatedVelocity.data();
    // Known zeros are added from a register: the sum keeps the sign of zero the array's would give.
    const bool animatedZero = ps.animatedVelocityZero;
    for (size_t i = from; i < count;)
    {
        age[i] += ageStep * invLifetime[i];
        if (age[i] > 100.0f)
        {
            KillParticle(ps, i, count);
            continue;
        }
        position[i] += (velocity[i] + (animatedZero ? Vector3f::zero : animatedVelocity[i])) * dt;
        ++i;
    }
    ps.Resize(count);
    IntegrateRotation(ps, from, count, dt);
}

void ParticleSystem::Emit(size_t count, float t, float dt, int32_t continuousCount, float offset)
{
    if (count == 0)
        return;
    const ParticleSystemState& st = *m_State;
    const size_t first = AddParticles(*m_Particles, count);
    const Matrix4x4f emitMatrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::MakeIdentity() : st.localToWorld;
    StartParticles(*m_Particles, first, dt, t, continuousCount, offset, st.emissionState, st.emitterVelocity,
                   emitMatrix);
}

void ParticleSystem::StartParticles(ParticleSystemParticles& ps, size_t first, float dt, float t,
                                    int32_t continuousCount, float offset, const EmissionAccumulator& accumulator,
                                    const Vector3f& emitterVelocity, const Matrix4x4f& emitMatrix)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    InitialModule& initial = *m_RenderModules.initial;
    initial.Start(rs, st, ps, emitMatrix, first, t);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Start(st, ps, emitMatrix, first);

    size_t count = ps.GetParticleCount();
    const float tn = t / rs.lengthInSec;
    for (size_t i = first; i < count; ++i)
    {
        XorShift128 random(ps.randomSeed[i] + kStartSpeedRandomOffset);
        ps.velocity[i] *= initial.startSpeed.Evaluate(tn, random.NextFloat());
    }
    const InheritVelocityModule& inherit = *m_InheritVelocityModule;
    if (!rs.moveWithTransform && inherit.enabled && inherit.InheritsConstantAtBirth())
        for (size_t i = first; i < count; ++i)
        {
            XorShift128 random(ps.randomSeed[i] + kInheritVelocityModuleRandomOffset);
            ps.velocity[i] += emitterVelocity * inherit.m_Curve.Evaluate(tn, random.NextFloat());
        }

    // Each particle of the frame is placed and aged as if born at its own moment within the step,
    // so a stream stays even however the frame was cut.
    for (size_t i = first; i < count;)
    {
        const size_t k = i - first;
        const float l =
            k < size_t(std::max(continuousCount, 0))
                ? std::clamp(accumulator.timePerParticle * (float(k) + accumulator.fraction), 0.0f, 1.0f)
                : 0.0f;
        const float h = l * dt;
        UpdateModules(ps, i, i + 1, h);
        ps.position[i] -= emitterVelocity * (dt * (offset + l));
        ps.agePercent[i] += h * 100.0f * ps.invStartLifetime[i];
        if (ps.agePercent[i] > 100.0f)
        {
            KillParticle(ps, i, count);
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * h;
        IntegrateRotation(ps, i, i + 1, h);
        if (m_SubModule->enabled)
            SubModule::Update(rs, st, ps, i, i + 1, h);
        ++i;
    }
    ps.Resize(count);
}

void ParticleSystem::EvaluateRenderModules(const ParticleRenderModules& modules,
                                           const ParticleSystemParticles& particles, const ParticleRenderOutput& out,
                                           size_t from, size_t to)
{
    // The copies are indexed from `from`; the modules index like the particle arrays.
    std::copy(particles.color.begin() + from, particles.color.begin() + to, out.color);
    ColorRGBA32* colors = out.color - from;
    if (modules.color->enabled)
        modules.color->Apply(particles, colors, from, to);
    if (modules.colorBySpeed->enabled)
        modules.colorBySpeed->Apply(particles, colors, from, to);
    std::copy(particles.size.begin() + from, particles.size.begin() + to, out.size);
    float* sizes = out.size - from;
    if (modules.size->enabled)
        modules.size->Apply(particles, sizes, from, to);
    if (modules.sizeBySpeed->enabled)
        modules.sizeBySpeed->Apply(particles, sizes, from, to);
    if (out.frame == nullptr)
        return;
    if (modules.uv->enabled)
        modules.uv->ComputeFrames(particles, out.frame - from, from, to);
    else
        std::fill(out.frame, out.frame + (to - from), 0.0f);
}
