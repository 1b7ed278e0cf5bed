// Sub-emitters: the lists a parent takes of them for a frame, the events of its particles that
// make them emit, and the requests its job queues for the main thread.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
// The request queue never holds more, however many events the estimate foresees.
constexpr size_t kMaxSubEmitterRequests = 1024;
constexpr float kMinEstimateStep = 0.0001f;
constexpr size_t kEstimateMargin = 5;
constexpr float kMinRequestSpeed = 0.00001f;
// Catch-up steps shorter than this are not taken.
constexpr float kMinCatchUpStep = 0.0001f;
constexpr float kMinRequestSideLength = 0.00001f;

// The emission frame of a request: looking along the parent particle's direction, at its place.
Matrix4x4f RequestMatrix(const Vector3f& position, const Vector3f& velocity)
{
    const float speed = Magnitude(velocity);
    const Vector3f d = speed > kMinRequestSpeed ? velocity / speed : Vector3f::zero;
    const float w = std::fabs(d.z);
    const Vector3f up = Vector3f(0.0f, 1.0f, 0.0f) * w + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - w);
    const Vector3f side = Cross(up, d);
    const float sideLength = Magnitude(side);
    if (!(sideLength > kMinRequestSideLength))
        return Matrix4x4f::MakeTranslation(position);
    const Vector3f x = side / sideLength;
    return Matrix4x4f::MakeFromAxesAndPosition(position, x, Cross(d, x), d);
}
} // namespace

size_t ParticleSystem::BuildSubEmitterStates()
{
    ParticleSystemState& st = *m_State;
    size_t total = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        dynamic_array<SubEmitterEmissionState>& list = st.subEmitters[kind];
        list.clear();
        ParticleSystem* systems[SubModule::kMaxPerKind];
        const int count = m_SubModule->GetSubEmitters(kind, *this, systems);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            const ParticleSystemReadOnlyState& subRs = *sub.m_ReadOnlyState;
            SubEmitterEmissionState& entry = list.emplace_back();
            if (kind == kSubEmitterBirth)
            {
                XorShift128 random(subRs.randomSeed);
                entry.startDelay = subRs.startDelay.Evaluate(0.0f, random.NextFloat());
                entry.cycleLength = subRs.looping ? std::numeric_limits<float>::max() : subRs.lengthInSec;
                entry.startLifetime = sub.GetInitialModule().startLifetime.scalar;
            }
            entry.emission = sub.m_EmissionModule;
            entry.emission.random.Seed(sub.m_EmissionModule.random.NextUInt());
            entry.system = &sub;
            sub.PrepareAsSubEmitter();
        }
        total += size_t(count);
    }
    st.subEmitterRequests.clear();
    st.subEmitterRequestCapacity = 0;
    if (st.useJobs && total > 0)
    {
        const size_t perSubEmitter = std::min(EstimateSubEmitterEvents(deltaTime, false), kMaxSubEmitterRequests);
        st.subEmitterRequestCapacity = std::min(total * perSubEmitter, kMaxSubEmitterRequests);
        st.subEmitterRequests.reserve(st.subEmitterRequestCapacity);
    }
    return total;
}

void ParticleSystem::PrepareAsSubEmitter()
{
    SwitchOnParticleArrays();
    ParticleSystemState& st = *m_State;
    st.stopEmitting = true;
    st.invalidateProcedural = true;
    st.isSubEmitter = true;
    // A listed system has its emitter space from its own preparation; an idle one may have moved.
    if (m_ManagerIndex < 0)
        ComputeEmitterSpace();
}

size_t ParticleSystem::EstimateSubEmitterEvents(float dt, bool fixedStep) const
{
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    const ParticleSystemState& st = *m_State;
    const float s = StepSize(fixedStep, dt) * rs.speed;
    if (!(s >= kMinEstimateStep))
        return 0;
    size_t c = m_Particles->GetParticleCount();
    size_t sum = 0;
    if (s <= dt)
    {
        // A copy of the generator: estimating must not change what the system emits.
        XorShift128 generator = m_EmissionModule.random;
        EmissionAccumulator scratch;
        float remaining = dt;
        float time = st.t;
        do
        {
            remaining -= s;
            float t1 = time + s;
            float step = s;
            if (rs.looping)
                t1 = std::fmod(t1, rs.lengthInSec);
            else
            {
                t1 = std::min(t1, rs.lengthInSec);
                step = t1 - time;
            }
            if (m_EmissionModule.enabled)
                c += size_t(EmissionModule::Emit(scratch, m_EmissionModule, generator, st.emitterVelocity, time, t1,
                                                 step, rs.lengthInSec)
                                .total);
            sum += c;
            time = t1;
        } while (remaining >= s);
    }
    return c + sum + kEstimateMargin;
}

void ParticleSystem::GetParticleWorldState(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                           const ParticleSystemParticles& ps, size_t index, Vector3f& position,
                                           Vector3f& velocity)
{
    position = ps.position[index];
    velocity = ps.velocity[index] + ps.animatedVelocity[index];
    if (rs.moveWithTransform)
    {
        position = st.localToWorld.MultiplyPoint3(position);
        velocity = st.localToWorld.MultiplyVector3(velocity);
    }
}

void ParticleSystem::TriggerSubEmitter(EmissionAccumulator& accumulator, SubEmitterEmissionState& subEmitter,
                                       const ParticleSystemReadOnlyState& rs, ParticleSystemState& st,
                                       const ParticleSystemParticles& ps, int32_t kind, int32_t subIndex,
                                       size_t particleIndex, float t1, float dt, float cycleLength)
{
    SubEmitterEmitRequest request;
    GetParticleWorldState(rs, st, ps, particleIndex, request.position, request.velocity);
    const EmissionCount count =
        EmissionModule::Emit(accumulator, subEmitter.emission, subEmitter.emission.random, request.velocity,
                             std::max(0.0f, t1 - dt), t1, dt, cycleLength);
    if (count.total == 0)
        return;
    request.emitState = accumulator;
    request.kind = kind;
    request.index = subIndex;
    request.count = count.total;
    request.continuousCount = count.continuous;
    request.dt = dt;
    request.t = t1;
    if (!st.useJobs)
    {
        subEmitter.system->EmitFromRequest(request, true);
        return;
    }
    // The capacity was reserved before the job: a full queue drops the request.
    if (st.subEmitterRequests.size() < st.subEmitterRequestCapacity)
        st.subEmitterRequests.push_back(request);
}

void ParticleSystem::ProcessSubEmitterRequests()
{
    dynamic_array<SubEmitterEmitRequest>& requests = m_State->subEmitterRequests;
    if (requests.empty())
        return;
    // Resolved again: a script may have destroyed a sub-emitter since the frame was prepared.
    ParticleSystem* systems[kSubEmitterKindCount][SubModule::kMaxPerKind];
    int counts[kSubEmitterKindCount];
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        counts[kind] = m_SubModule->GetSubEmitters(kind, *this, systems[kind]);
    // Requests queued while these are carried out (a cycle of sub-emitters) are dropped with them.
    const size_t queued = requests.size();
    for (size_t i = 0; i < queued; ++i)
    {
        const SubEmitterEmitRequest request = requests[i];
        if (request.kind < 0 || request.kind >= kSubEmitterKindCount || request.index < 0 ||
            request.index >= counts[request.kind])
            continue;
        systems[request.kind][request.index]->EmitFromRequest(request, false);
    }
    requests.clear();
    // A sub-emitter finished earlier in the frame handed its renderer bounds without these.
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        for (int i = 0; i < counts[kind]; ++i)
            systems[kind][i]->RefreshRendererBounds();
}

void ParticleSystem::ReleaseSubEmitterStates()
{
    ParticleSystemState& st = *m_State;
    for (dynamic_array<SubEmitterEmissionState>& list : st.subEmitters)
        list.clear_dealloc();
    st.subEmitterRequests.clear_dealloc();
    st.subEmitterRequestCapacity = 0;
}

void ParticleSystem::EmitFromRequest(const SubEmitterEmitRequest& request, bool intoStaging)
{
    ParticleSystemState& st = *m_State;
    if (request.count <= 0 || st.emittingFromRequest)
        return;
    st.emittingFromRequest = true;
    const ParticleSystemReadOnlyState& rs = *m_ReadOnlyState;
    Matrix4x4f emitMatrix = RequestMatrix(request.position, request.velocity);
    Vector3f velocity = request.velocity;
    if (rs.moveWithTransform)
    {
        emitMatrix = st.worldToLocal * emitMatrix;
        velocity = st.worldToLocal.MultiplyVector3(velocity);
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    const float t = rs.looping ? std::fmod(request.t, rs.lengthInSec) : request.t;
    ParticleSystemParticles& ps = intoStaging ? m_StagingParticles : *m_Particles;
    const size_t first = AddParticles(ps, size_t(request.count));
    StartParticles(ps, first, request.dt, t, request.continuousCount, 0.0f, request.emitState, velocity, emitMatrix);
    if (first == 0)
        StartAsSubEmitter();
    // The new particles catch up on the time simulated since the request; a rest below one step
    // is not simulated.
    if (fixedStep > kMinCatchUpStep)
        for (float age = request.age; age >= fixedStep; age -= fixedStep)
            UpdateParticles(ps, first, fixedStep);
    st.emittingFromRequest = false;
}

void ParticleSystem::StartAsSubEmitter()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    ParticleSystemState& st = *m_State;
    st.playing = true;
    st.stopEmitting = true;
    AddToManagerList();
}
