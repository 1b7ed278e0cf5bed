// Hostile stored forms of the particle system (versions 1 and 2) through the stored-object readers.
// What loads must hold main settings and the birth modules' settings in range, the container must
// take particles within the limits whatever the modules say, and particles born from what loaded
// must hold no NaN.
#include <cmath>
#include <cstdlib>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
bool ParticleSettingInRange(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

void CheckParticleBirthSettings(ParticleSystem& system)
{
    const InitialModule& initial = system.GetInitialModule();
    if (!ParticleSettingInRange(initial.startLifetime.scalar, 0.05f, 100000.0f) || !(initial.startSize.scalar >= 0.0f) ||
        initial.maxNumParticles < 0 || !ParticleSettingInRange(initial.randomizeRotationDirection, 0.0f, 1.0f) ||
        !std::isfinite(initial.gravityModifier))
        std::abort();
    const ShapeModule& shape = system.GetShapeModule();
    if (shape.type < 0 || shape.type > ShapeSkinnedMeshRenderer || !ParticleSettingInRange(shape.angle, 0.0f, 90.0f) ||
        !(shape.radius >= 0.01f) || !std::isfinite(shape.radius) || !ParticleSettingInRange(shape.arc, 0.0f, 360.0f) ||
        !(shape.length >= 0.0f) || !(shape.boxX >= 0.0f) || !(shape.boxY >= 0.0f) || !(shape.boxZ >= 0.0f))
        std::abort();
    const EmissionModule& emission = system.GetEmissionModule();
    if (!(emission.rate.scalar >= 0.0f))
        std::abort();
    for (int i = 0; i < emission.GetBurstCount(); ++i)
        if (!(emission.time[i] >= 0.0f) || emission.cntmax[i] < emission.cnt[i])
            std::abort();
}

bool ParticleVectorHasNaN(const Vector3f& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Births of one step as the system makes them, on the particles [first, count).
void CheckParticleBirth(ParticleSystem& system, size_t first)
{
    ParticleSystemState& st = system.GetState();
    EmissionAccumulator accumulator;
    EmissionModule& emission = system.GetEmissionModule();
    const EmissionCount count = EmissionModule::Emit(accumulator, emission, emission.random, Vector3f(1.0f, 2.0f, 3.0f),
                                                     0.0f, 0.03f, 0.03f, system.GetReadOnlyState().lengthInSec);
    if (count.total < count.continuous || count.continuous < 0 || !ParticleSettingInRange(accumulator.fraction, 0.0f, 1.0f) ||
        std::isnan(accumulator.timePerParticle))
        std::abort();

    ParticleSystemParticles& ps = system.GetParticles();
    const Matrix4x4f identity;
    system.GetInitialModule().Start(system.GetReadOnlyState(), st, ps, identity, first, 0.5f);
    system.GetShapeModule().Start(st, ps, identity, first);
    for (size_t i = first; i < ps.GetParticleCount(); ++i)
        if (ParticleVectorHasNaN(ps.position[i]) || ParticleVectorHasNaN(ps.velocity[i]) || std::isnan(ps.rotation[i]) ||
            std::isnan(ps.size[i]) || std::isnan(ps.invStartLifetime[i]))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<ParticleSystem>(bytes, size, "ParticleSystem", 2, [](ParticleSystem& system) {
        const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
        if (!(rs.lengthInSec >= ParticleSystemReadOnlyState::kMinLengthInSec) ||
            !(rs.lengthInSec <= ParticleSystemReadOnlyState::kMaxLengthInSec) || !(rs.speed >= 0.0f) ||
            !(rs.startDelay.scalar >= 0.0f))
            std::abort();
        CheckParticleBirthSettings(system);
        volatile size_t sink = system.EstimateMaxParticleCount();
        ParticleSystemParticles& particles = system.GetParticles();
        const size_t first = system.AddParticles(particles, 100);
        if (first > particles.GetParticleCount() || particles.GetParticleCount() > 100)
            std::abort();
        CheckParticleBirth(system, first);
        sink = first;
        (void)sink;
    });
}
