#pragma once
#include <cstddef>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// The scene's wind zones, scaled, added to particle velocities.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}

    float multiplier = 1.0f;

    // Main thread, before the step: one record per registered wind zone, in temporary memory held
    // by the state, written from the zones as they are now; the job reads only the records.
    static void PrepareWindSources(ParticleSystemState& st);
    static void FillWindSources(ParticleSystemState& st);
    // Main thread, after the step: frees the records (nothing when there are none).
    static void ReleaseWindSources(ParticleSystemState& st);

    // Adds dt × each wind record's pull to the velocity of [from, to): directional records
    // everywhere, spherical ones only when their sphere reaches the system's bounds.
    void Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st, ParticleSystemParticles& ps,
                size_t from, size_t to, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};
