// Hostile stored forms of the legacy particle animator through the stored-object readers. Whatever
// settings load, an update over a few particles must only remove particles, never index past the
// colour keys, and keep every survivor's energy above zero.
#include <cstdlib>

#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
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
