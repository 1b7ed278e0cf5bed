#pragma once
// What the over-lifetime and by-speed module passes read of a particle besides its age.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

// The particle's fixed weight for a module: the first float drawn from its seed plus the offset.
inline float ParticleWeight(const ParticleSystemParticles& ps, size_t i, uint32_t offset)
{
    XorShift128 random(ps.randomSeed[i] + offset);
    return random.NextFloat();
}

// Three fixed weights (x, y, z in that order) from the particle's seed plus the module's offset.
struct AxisWeights
{
    float x, y, z;
};

inline AxisWeights DrawAxisWeights(const ParticleSystemParticles& ps, size_t i, uint32_t offset)
{
    XorShift128 random(ps.randomSeed[i] + offset);
    const float x = random.NextFloat();
    const float y = random.NextFloat();
    return AxisWeights{x, y, random.NextFloat()};
}

// A module's vectors between its own space and the simulation space: unchanged when both agree,
// else through the rotation and scale of the state's matrices.
struct ModuleSpace
{
    const Matrix4x4f* toSimulation = nullptr;
    const Matrix4x4f* toModule = nullptr;

    ModuleSpace(bool inWorldSpace, const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st)
    {
        const bool simulatesInWorld = !rs.moveWithTransform;
        if (simulatesInWorld == inWorldSpace)
            return;
        toSimulation = simulatesInWorld ? &st.localToWorld : &st.worldToLocal;
        toModule = simulatesInWorld ? &st.worldToLocal : &st.localToWorld;
    }

    Vector3f ToSimulation(const Vector3f& v) const
    {
        return toSimulation != nullptr ? toSimulation->MultiplyVector3(v) : v;
    }
    Vector3f ToModule(const Vector3f& v) const { return toModule != nullptr ? toModule->MultiplyVector3(v) : v; }
};

// A module's displacement box given in world space, through the matrix's rotation and scale only.
inline MinMaxAABB TurnedBox(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    Matrix4x4f turn = matrix;
    turn.Get(0, 3) = turn.Get(1, 3) = turn.Get(2, 3) = 0.0f;
    return TransformMinMaxAABB(box, turn);
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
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
