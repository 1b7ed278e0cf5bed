// Advancing a system by more than a frame at once on the main thread: the synchronous simulation,
// the prewarm of a looping system at play, and the catch-up of a system paused while culled.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// Keeps the prewarm's emission walk and the emission phase clear of a step boundary.
constexpr float kPrewarmPhaseMargin = 0.0001f;
// Sub-emitter chains deeper than this are not followed (references may form a cycle).
constexpr int kMaxSubEmitterChainDepth = 16;

float FixedTimestep()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

double CurrentTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

float MaxStartLifetime(ParticleSystem& system)
{
    return system.GetInitialModule().startLifetime.GetValueRange().second;
}

float ChainLifetime(ParticleSystem& system, float base, int depth)
{
    float result = 0.0f;
    if (depth >= kMaxSubEmitterChainDepth)
        return result;
    ParticleSystem* subEmitters[SubModule::kMaxSubEmitters];
    const int count = system.GetSubModule().GetAllSubEmitters(subEmitters);
    for (int k = 0; k < count; ++k)
    {
        if (subEmitters[k] == &system)
            continue;
        const float b = base + MaxStartLifetime(*subEmitters[k]);
        result = std::max({result, b, ChainLifetime(*subEmitters[k], b, depth + 1)});
    }
    return result;
}
} // namespace

void ParticleSystem::ConsumeStartDelay(float& delay, float& time)
{
    if (delay <= 0.0f)
        return;
    delay -= time;
    time = std::max(-delay, 0.0f);
    delay = std::max(delay, 0.0f);
}

void ParticleSystem::SimulateNow(float dt, bool fixedStep, bool procedural, int32_t raycastBudgetOfFrame)
{
    m_State->useJobs = false;
    PrepareUpdate();
    Update(dt, fixedStep, procedural, raycastBudgetOfFrame);
    FinishUpdate();
}

void ParticleSystem::StopAndClear()
{
    ParticleSystemState& st = *m_State;
    st.needRestart = true;
    st.stopEmitting = true;
    st.cullTime = 0.0;
    Clear(true, true);
}

void ParticleSystem::Simulate(float t, bool prewarmMode)
{
    ParticleSystemState& st = *m_State;
    if (prewarmMode)
    {
        ReseedModules(false);
        StopAndClear();
        Play(false);
        ConsumeStartDelay(st.delayT, t);
        float simulateTime = 0.0f;
        if (Prewarm(simulateTime, t))
        {
            SimulateNow(simulateTime, true, IsProcedural(), 0);
            st.playing = false;
            st.needRestart = false;
            RemoveFromManagerList();
        }
        else
            StopAndClear();
    }
    else
    {
        st.playing = true;
        SimulateNow(t, true, false, 0);
        st.playing = false;
        st.needRestart = false;
        RemoveFromManagerList();
    }
    if (m_CollisionModule->collisionMessages)
    {
        m_Particles->collisionEvents.Swap();
        m_Particles->collisionEvents.DispatchMessages(*this);
    }
}

void ParticleSystem::TryPrewarm()
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    if (rs.prewarm && rs.looping)
        Simulate(0.0f, true);
}

bool ParticleSystem::Prewarm(float& simulateTime, float t)
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    ParticleSystemState& st = *m_State;
    const float step = FixedTimestep();
    const float lifetime = MaxStartLifetime(*this);
    const float length = rs.lengthInSec;
    if (!rs.looping && t > length + lifetime)
        return false;
    const float chain = m_SubModule->enabled ? MaxSubEmitterChainLifetime(*this, lifetime) : 0.0f;
    const float longest = std::max(chain, lifetime);
    const float phase = std::fmod(t, step);
    float f = t - longest - phase;
    simulateTime = longest + phase;
    if (!rs.prewarm)
    {
        f = std::max(f, 0.0f);
        simulateTime = std::min(simulateTime, t);
    }
    const bool ahead = f >= 0.0f;
    const float behind = std::fabs(f);
    // Into the cycle in one go: adding cycles one by one never ends once f is too large for them.
    if (f < 0.0f)
    {
        f = std::fmod(f, length);
        if (f < 0.0f)
            f += length;
    }
    st.t = std::fmod(f, length);

    const float span = behind + f;
    if (!(span + step > span) || !(f + step > f))
    {
        WarningStringWithInstanceID("Precision issue while prewarming particle system - 'Duration' or 'Start "
                                    "Lifetime' is likely a too large value.",
                                    GetInstanceID());
        return false;
    }
    // Only the accumulator's phase is wanted: the walk emits nothing and draws from a copy.
    float fraction = 0.0f;
    if (f + kPrewarmPhaseMargin < span)
    {
        EmissionAccumulator scratch;
        XorShift128 random = m_EmissionModule.random;
        for (float g = f; g + kPrewarmPhaseMargin < span; g += step)
            EmissionModule::Emit(scratch, m_EmissionModule, random, Vector3f::zero, std::fmod(g, length),
                                 std::fmod(g + step, length), step, length);
        fraction = scratch.fraction;
    }
    st.emissionState.fraction = (ahead ? fraction : 1.0f - fraction) + kPrewarmPhaseMargin;
    return true;
}

float ParticleSystem::MaxSubEmitterChainLifetime(ParticleSystem& system, float base)
{
    return ChainLifetime(system, base, 0);
}

void ParticleSystem::Cull()
{
    if (!IsApplicationPlaying())
        return;
    // The manager's list may not change under the frame's jobs.
    SyncJobs();
    ParticleSystemState& st = *m_State;
    st.culled = true;
    st.cullTime = CurrentTime();
    RemoveFromManagerList();
}

void ParticleSystem::Uncull()
{
    ParticleSystemState& st = *m_State;
    if (!st.culled)
        return;
    st.culled = false;
    if (!st.playing || !IsApplicationPlaying())
        return;
    SyncJobs();
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    float elapsed = float(CurrentTime() - st.cullTime);
    if (rs.looping)
        elapsed = std::fmod(elapsed, rs.lengthInSec);
    else if (elapsed + st.t > rs.lengthInSec + GetInitialModule().startLifetime.scalar)
    {
        // It finished while nobody saw it.
        StopAndClear();
        return;
    }
    Simulate(elapsed, false);
    Play(true);
}

void ParticleSystem::OnRendererInvisible()
{
    const ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer == nullptr || renderer->GetSceneHandle() == -1 || m_State->culled)
        return;
    if (IsProcedural())
        Cull();
}
