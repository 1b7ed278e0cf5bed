#pragma once
// What the over-lifetime and by-speed module passes read of a particle besides its age.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

// The particle's fixed weight for a module: the first float drawn from its seed plus the offset.
inline float ParticleWeight(const ParticleSystemParticles& ps, size_t i, uint32_t offset)
{
    XorShift128 random(ps.randomSeed[i] + offset);
    return random.NextFloat();
}

// +1 or −1 for the whole life: −1 for about randomizeRotationDirection of the particles.
inline float RotationSign(const ParticleSystemParticles& ps, size_t i, float randomizeRotationDirection)
{
    return randomizeRotationDirection < ParticleWeight(ps, i, kRotationDirectionRandomOffset) ? 1.0f : -1.0f;
}

// A by-speed module's curve or gradient time: the particle's speed mapped from the range, in [0, 1].
struct SpeedToTime
{
    float scale = 0.0f;
    float offset = 0.0f;

    explicit SpeedToTime(const Vector2f& range) { RangeToScaleOffset(range, scale, offset); }

    float operator()(const ParticleSystemParticles& ps, size_t i) const
    {
        const float speed = Magnitude(ps.velocity[i] + ps.animatedVelocity[i]);
        return std::clamp(speed * scale + offset, 0.0f, 1.0f);
    }
};
