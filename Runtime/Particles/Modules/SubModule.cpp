#include "Runtime/Particles/Modules/SubModule.h"

#include <algorithm>
#include <iterator>

#include "Runtime/Particles/ParticleSystem.h"

int SubModule::GetSubEmitters(int kind, const ParticleSystem& owner, ParticleSystem* (&out)[kMaxPerKind]) const
{
    const PPtr<ParticleSystem>* pairs[kSubEmitterKindCount][kMaxPerKind] = {
        {&subEmitterBirth, &subEmitterBirth1},
        {&subEmitterCollision, &subEmitterCollision1},
        {&subEmitterDeath, &subEmitterDeath1}};
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>* reference : pairs[kind])
    {
        ParticleSystem* system = reference->Resolve();
        // A system driving itself would emit into the particles it is stepping.
        if (system == nullptr || system->GetGameObjectPtr() == nullptr ||
            system->GetGameObjectPtr() == owner.GetGameObjectPtr())
            continue;
        out[count++] = system;
    }
    return count;
}

int SubModule::GetAllSubEmitters(ParticleSystem* (&out)[kMaxSubEmitters]) const
{
    std::fill(std::begin(out), std::end(out), nullptr);
    int count = 0;
    for (const PPtr<ParticleSystem>* reference : {&subEmitterBirth, &subEmitterBirth1, &subEmitterCollision,
                                                  &subEmitterCollision1, &subEmitterDeath, &subEmitterDeath1})
        if (ParticleSystem* system = reference->Resolve())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterCount(int kind, const ParticleSystem& owner) const
{
    ParticleSystem* systems[kMaxPerKind];
    return GetSubEmitters(kind, owner, systems);
}

void SubModule::Update(const ParticleSystemReadOnlyState& rs, ParticleSystemState& st, ParticleSystemParticles& ps,
                       size_t from, size_t to, float dt)
{
    dynamic_array<SubEmitterEmissionState>& births = st.subEmitters[kSubEmitterBirth];
    const size_t entries = std::min<size_t>(births.size(), size_t(ps.emitAccumulatorCount));
    for (size_t k = 0; k < entries; ++k)
    {
        SubEmitterEmissionState& entry = births[k];
        float* fractions = ps.emitAccumulator[k].data();
        for (size_t j = from; j < to; ++j)
        {
            const float age = ps.agePercent[j] * 0.01f / ps.invStartLifetime[j];
            const float d = age - entry.startDelay;
            if (!(d >= 0.0f && d < entry.cycleLength))
                continue;
            EmissionAccumulator accumulator;
            accumulator.fraction = fractions[j];
            ParticleSystem::TriggerSubEmitter(accumulator, entry, rs, st, ps, kSubEmitterBirth, int32_t(k), j, d, dt,
                                              entry.cycleLength);
            fractions[j] = accumulator.fraction;
        }
    }
}
