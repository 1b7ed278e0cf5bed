#pragma once
// A reference model of particle birth for the module tests, written from the modules' draw
// orders without the modules' code: what the shape, initial and emission modules draw, in which
// order, and what they make of it.
#include <cmath>
#include <limits>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"

namespace birth_reference
{
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// a·u + b·(1 − u) for one draw u.
inline float Draw(XorShift128& random, float a, float b)
{
    const float u = random.NextFloat();
    return a * u + b * (1.0f - u);
}

inline Vector3f SafeNormalize(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

inline Vector2f Disc(XorShift128& random)
{
    const float phi = Draw(random, 0.0f, kTwoPi);
    const float rho = std::sqrt(Draw(random, 0.0f, 1.0f));
    return Vector2f(rho * std::cos(phi), rho * std::sin(phi));
}

inline Vector2f Rim(XorShift128& random)
{
    const float phi = Draw(random, 0.0f, kTwoPi);
    const float x = std::cos(phi), y = std::sin(phi);
    const float length = std::sqrt(x * x + y * y);
    return length > 1e-5f ? Vector2f(x / length, y / length) : Vector2f(0.0f, 0.0f);
}

struct ShapeSample
{
    Vector3f offset;
    Vector3f direction; // normalised, before the emitter matrix
};

// One primitive sample of the shape's type, for an identity matrix and unit shape scale.
inline ShapeSample Sample(const ShapeModule& shape, XorShift128& random)
{
    const float a = shape.angle / 360.0f * 2.0f * 3.1415927f;
    const float sinA = std::sin(a), cosA = std::cos(a);
    const float r = shape.radius;
    Vector3f p, d;
    bool unitSphere = shape.randomDirection;
    switch (shape.type)
    {
        case ShapeSphere:
        case ShapeSphereShell:
        case ShapeHemisphere:
        case ShapeHemisphereShell:
        {
            const float u1 = random.NextFloat();
            const float z = 1.0f - u1 - u1;
            const float phi = Draw(random, 0.0f, kTwoPi);
            const bool volume = shape.type == ShapeSphere || shape.type == ShapeHemisphere;
            const float k = volume ? std::pow(random.NextFloat(), 0.33333334f) : 1.0f;
            const float s = std::sqrt(1.0f - z * z);
            p = Vector3f(r * (k * s * std::cos(phi)), r * (k * s * std::sin(phi)), r * (k * z));
            if (shape.type == ShapeHemisphere || shape.type == ShapeHemisphereShell)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case ShapeCone:
        case ShapeConeShell:
        {
            const Vector2f q = shape.type == ShapeCone ? Disc(random) : Rim(random);
            const Vector2f aim = shape.randomDirection ? Disc(random) : q;
            p = Vector3f(r * q.x, r * q.y, 0.0f);
            d = Vector3f(sinA * aim.x, sinA * aim.y, cosA);
            unitSphere = false;
            break;
        }
        case ShapeBox:
        {
            const float hx = shape.boxX / 2.0f, hy = shape.boxY / 2.0f, hz = shape.boxZ / 2.0f;
            const float ux = random.NextFloat();
            p.x = hx * (1.0f - ux) - hx * ux;
            const float uy = random.NextFloat();
            p.y = hy * (1.0f - uy) - hy * uy;
            const float uz = random.NextFloat();
            p.z = hz * (1.0f - uz) - hz * uz;
            d = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        case ShapeConeVolume:
        case ShapeConeVolumeShell:
        {
            const Vector2f q = shape.type == ShapeConeVolume ? Disc(random) : Rim(random);
            d = Vector3f(sinA * q.x, sinA * q.y, cosA);
            const Vector3f e = SafeNormalize(d);
            const float l = shape.length * random.NextFloat();
            p = Vector3f(r * q.x + l * e.x, r * q.y + l * e.y, 0.0f + l * e.z);
            break;
        }
        case ShapeCircle:
        case ShapeCircleEdge:
        {
            const float b = shape.arc / 360.0f * 2.0f * 3.1415927f;
            const float theta = Draw(random, 0.0f, b);
            const float rho = shape.type == ShapeCircle ? Draw(random, 1e-5f, r) : r;
            p = Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
            d = p;
            break;
        }
        default:
            p = Vector3f(Draw(random, -r, r), 0.0f, 0.0f);
            d = Vector3f(0.0f, 1.0f, 0.0f);
            break;
    }
    if (unitSphere)
    {
        const float z = 1.0f - 2.0f * random.NextFloat();
        const float phi = Draw(random, 0.0f, kTwoPi);
        const float s = std::sqrt(1.0f - z * z);
        d = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }
    return ShapeSample{p, SafeNormalize(d)};
}

// A new particle as the initial module starts it from an identity emitter matrix.
struct StartedParticle
{
    ColorRGBA32 color;
    float size;
    float invStartLifetime;
    float rotation;
    uint32_t seed;
};

inline StartedParticle Start(const InitialModule& initial, XorShift128& random, float tn)
{
    const uint32_t u1 = random.NextUInt();
    const float r2 = random.NextFloat();
    const float r3 = random.NextFloat();
    const float r4 = random.NextFloat();
    StartedParticle particle;
    particle.color = initial.startColor.Evaluate(tn, int((u1 >> 15) & 0xFFu));
    const float size = initial.startSize.Evaluate(tn, r2);
    particle.size = size > 0.0f ? size : 0.0f;
    const float lifetime = initial.startLifetime.Evaluate(tn, r3);
    particle.invStartLifetime = lifetime <= 0.00001f || std::isnan(lifetime) ? 100000.0f : 1.0f / lifetime;
    particle.seed = random.NextUInt();
    XorShift128 signRandom(particle.seed + 0xFF2BB1A4u);
    const float sign = initial.randomizeRotationDirection < signRandom.NextFloat() ? 1.0f : -1.0f;
    particle.rotation = sign * initial.startRotation.Evaluate(tn, r4);
    return particle;
}

// The particles emitted over [t0, t1) of the cycle by time (wrapping when t1 < t0), the fraction
// carried in `fraction`.
inline int Emit(const EmissionModule& emission, XorShift128& random, float& fraction, float t0, float t1,
                float cycle)
{
    const float r = random.NextFloat();
    int total = 0;
    float amount = 0.0f;
    float end = t1;
    if (t1 < t0)
    {
        amount = t1 * std::fmax(0.0f, emission.rate.Evaluate(t1 / cycle, r));
        end = cycle;
    }
    amount += (end - t0) * std::fmax(0.0f, emission.rate.Evaluate(end / cycle, r));
    const float v = amount + fraction;
    total = int(v);
    fraction = v - float(total);
    const auto bursts = [&](float from, float to) {
        for (int i = 0; i < emission.m_BurstCount && i < 4; ++i)
            if (from <= emission.time[i] && emission.time[i] < to)
            {
                int count = emission.cnt[i];
                if (emission.cntmax[i] > emission.cnt[i])
                    count += int(random.NextUInt() % uint32_t(emission.cntmax[i] - emission.cnt[i]));
                total += count;
            }
    };
    if (t1 < t0)
    {
        bursts(0.0f, t1);
        bursts(t0, cycle + 0.0001f);
    }
    else
        bursts(t0, t1);
    return total;
}
} // namespace birth_reference
