// Hostile stored forms of the particle system (versions 1 and 2) through the stored-object readers.
// What loads must hold main settings in range, and the container must take particles within the
// limits whatever the modules say.
#include <cstdlib>

#include "Runtime/Particles/ParticleSystem.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<ParticleSystem>(bytes, size, "ParticleSystem", 2, [](ParticleSystem& system) {
        const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
        if (!(rs.lengthInSec >= ParticleSystemReadOnlyState::kMinLengthInSec) ||
            !(rs.lengthInSec <= ParticleSystemReadOnlyState::kMaxLengthInSec) || !(rs.speed >= 0.0f) ||
            !(rs.startDelay.scalar >= 0.0f))
            std::abort();
        volatile size_t sink = system.EstimateMaxParticleCount();
        ParticleSystemParticles& particles = system.GetParticles();
        const size_t first = system.AddParticles(particles, 100);
        if (first > particles.GetParticleCount() || particles.GetParticleCount() > 100)
            std::abort();
        sink = first;
        (void)sink;
    });
}
