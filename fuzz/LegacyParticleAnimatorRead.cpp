// Hostile stored forms of the legacy particle animator and, with the top bit of the first byte set,
// of the ellipsoid emitter kind, through the stored-object readers. Whatever settings load, an
// animator's update over a few particles must only remove particles, never index past the colour
// keys, and keep every survivor's energy above zero; an emitter's ranges must be clamped and its
// new particles set up.
#include <cstdlib>

#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size > 0 && (bytes[0] & 0x80) != 0)
        return FuzzStoredObject<EllipsoidParticleEmitter>(bytes, size, "EllipsoidParticleEmitter", 1,
                                                          [](EllipsoidParticleEmitter& emitter) {
            if (!(emitter.m_MinSize >= 0.0f) || !(emitter.m_MinEnergy >= 0.0f) ||
                !(emitter.m_MinEmitterRange >= 0.0f && emitter.m_MinEmitterRange <= 1.0f))
                std::abort();
            LegacyParticleArray particles(kMemParticles);
            particles.resize_initialized(3, Particle());
            emitter.InitializeNewParticles(particles, Vector3f::zero, Matrix3x3f(), 1);
            if (particles.size() != 3)
                std::abort();
        });
    return FuzzStoredObject<LegacyParticleAnimator>(bytes, size, "LegacyParticleAnimator", 1,
                                                    [](LegacyParticleAnimator& animator) {
        LegacyParticleArray particles(kMemParticles);
        for (int i = 0; i < 4; ++i)
        {
            Particle p;
            p.velocity = Vector3f(1.0f, static_cast<float>(i), -1.0f);
            p.size = 1.0f;
            p.energy = 0.01f + static_cast<float>(i);
            p.startEnergy = i == 3 ? -1.0f : 4.0f;
            particles.push_back(p);
        }
        LegacyParticleFrameInfo frame;
        frame.worldSpace = true;
        frame.maxSizeAtBirth = 1.0f;
        frame.maxEnergy = 4.0f;
        animator.Update(particles, frame, 0.02f);
        if (particles.size() > 4)
            std::abort();
        for (const Particle& p : particles)
            if (!(p.energy > 0.0f))
                std::abort();
    });
}
