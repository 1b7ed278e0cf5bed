#include "tools/particle_scene_check/ParticleStepper.h"

#include <algorithm>
#include <cmath>

namespace particle_check
{
namespace
{
constexpr float kMaxStep = 0.03f;
constexpr float kGravity = -9.81f;
constexpr float kParallelEpsilon = 1.1920929e-7f;
// The collision response leaves a particle this far off the surface it hit.
constexpr float kSurfaceOffset = 1e-5f;
} // namespace

void SimulatedSystem::StepFrame(float dt)
{
    const float step = dt > kMaxStep ? dt / std::ceil(dt / kMaxStep) : dt;
    m_Pending += dt;
    while (m_Pending >= step)
    {
        const float t0 = m_Time;
        m_Time += step;
        if (m_Time > particle_scene::kCycleLength) m_Time -= particle_scene::kCycleLength;
        Step(step);
        Emit(t0, m_Time, step);
        m_Pending -= step;
    }
}

std::vector<F3> SimulatedSystem::TakeDeaths()
{
    std::vector<F3> deaths;
    deaths.swap(m_Deaths);
    return deaths;
}

int SimulatedSystem::TakeCollisionEvents()
{
    const int events = m_Events;
    m_Events = 0;
    return events;
}

void SimulatedSystem::AddBurst(F3 world)
{
    const F3 place =
        m_Layout.localSimulation ? Rotate(Inverse(m_Layout.rotation), world - FromLayout(m_Layout.position)) : world;
    for (int k = 0; k < int(m_Layout.burstCount); ++k)
    {
        Particle p;
        p.color = m_Layout.startColorMin;
        p.position = place;
        p.invStartLifetime = 1.0f / m_Layout.startLifetime;
        p.size = m_Layout.startSize;
        m_Particles.push_back(p);
    }
}

F3 SimulatedSystem::ToWorld(F3 p) const
{
    if (!m_Layout.localSimulation) return p;
    return Rotate(m_Layout.rotation, p) + FromLayout(m_Layout.position);
}

void SimulatedSystem::UpdateModules(size_t from, size_t to, float dt)
{
    const F3 gravity = m_Layout.localSimulation
                           ? Rotate(Inverse(m_Layout.rotation), F3{0.0f, kGravity * m_Layout.gravityModifier, 0.0f})
                           : F3{0.0f, kGravity * m_Layout.gravityModifier, 0.0f};
    const F3 d = gravity * dt;
    const Vec3& v = m_Layout.velocityOverLifetime;
    const Vec3& f = m_Layout.force;
    const F3 wind = m_Layout.localSimulation ? Rotate(Inverse(m_Layout.rotation), m_Wind) : m_Wind;
    const bool blown = Dot(wind, wind) > 0.0f;
    const float k = 1.0f - std::pow(1.0f - m_Layout.dampen, 30.0f * dt);
    for (size_t i = from; i < to; ++i)
    {
        Particle& p = m_Particles[i];
        if (Dot(d, d) > 9.999999e-9f) p.velocity = p.velocity + d;
        p.animatedVelocity = FromLocal(F3{v.x, v.y, v.z});
        p.velocity = p.velocity + FromLocal(F3{f.x, f.y, f.z}) * dt;
        if (blown) p.velocity = p.velocity + wind * dt;
        if (m_Layout.speedLimit <= 0.0f) continue;
        const F3 total = p.velocity + p.animatedVelocity;
        float speed = std::sqrt(Dot(total, total));
        const F3 direction = speed > 0.00001f ? total * (1.0f / speed) : F3{};
        if (speed > m_Layout.speedLimit) speed = (1.0f - k) * speed + k * m_Layout.speedLimit;
        p.velocity = direction * speed - p.animatedVelocity;
    }
}

// Ages, kills (the last particle takes the place) and moves every particle, then collides.
void SimulatedSystem::Step(float dt)
{
    UpdateModules(0, m_Particles.size(), dt);
    for (size_t i = 0; i < m_Particles.size();)
    {
        Particle& p = m_Particles[i];
        p.agePercent += dt * 100.0f * p.invStartLifetime;
        if (p.agePercent > 100.0f)
        {
            Kill(i);
            continue;
        }
        ++i;
    }
    for (Particle& p : m_Particles)
        p.position = p.position + (p.velocity + p.animatedVelocity) * dt;
    Collide(dt);
}

// Each particle's movement of the step is cast against the surface; a hit moves the particle back
// onto the surface's plane and reflects what was left of the movement and the velocity, the
// velocity damped as a whole and bounced along the normal.
void SimulatedSystem::Collide(float dt)
{
    if (m_Surface == nullptr) return;
    const CollisionResponse& r = m_Response;
    const float minKillSpeedSquared = r.minKillSpeed * r.minKillSpeed;
    for (size_t i = 0; i < m_Particles.size();)
    {
        Particle& p = m_Particles[i];
        const F3 v = p.velocity + p.animatedVelocity;
        SurfaceHit hit;
        const CastResult cast = m_Surface->Cast(p.position - v * dt, p.position, p.size * 0.5f * r.radiusScale, hit);
        if (cast == CastResult::Unsure) ++m_Unsure;
        const F3 n = hit.normal;
        const F3 travel = v * dt;
        const float g = Dot(n, travel);
        if (cast != CastResult::Hit || std::fabs(g) < kParallelEpsilon)
        {
            ++i;
            continue;
        }
        const float d = -Dot(n, hit.point);
        const float s = -(d + Dot(n, p.position - travel)) / g;
        const F3 at = (p.position - travel) + travel * s + n * kSurfaceOffset;
        F3 q = p.position - at;
        q = q - n * (2.0f * Dot(q, n));
        q = q * (1.0f - r.dampen);
        q = q - n * ((1.0f - r.bounce) * Dot(n, q));
        p.position = at + q;
        const F3 reflected = v - n * (2.0f * Dot(v, n));
        const F3 damped = reflected * (1.0f - r.dampen);
        const F3 responded = damped - n * ((1.0f - r.bounce) * Dot(n, damped));
        p.velocity = responded - p.animatedVelocity;
        p.agePercent += r.lifetimeLoss * 100.0f;
        ++m_Events;
        if (p.agePercent > 100.0f || minKillSpeedSquared > Dot(responded, responded))
        {
            Kill(i);
            continue;
        }
        ++i;
    }
}

// Where it was goes to the death sub-emitter; the last particle takes the place.
void SimulatedSystem::Kill(size_t i)
{
    if (m_Layout.deathSubEmitter >= 0) m_Deaths.push_back(ToWorld(m_Particles[i].position));
    m_Particles[i] = m_Particles.back();
    m_Particles.pop_back();
}

void SimulatedSystem::Emit(float t0, float t1, float dt)
{
    m_Emission.NextFloat(); // the rate's weight: the rate is a constant
    // A span that wrapped over the cycle's end emits for both of its parts.
    const bool wrapped = t1 < t0;
    const float amount = wrapped ? t1 * m_Layout.rate + (particle_scene::kCycleLength - t0) * m_Layout.rate
                                 : (t1 - t0) * m_Layout.rate;
    m_TimePerParticle = amount < 0.0001f ? 1.0f : 1.0f / amount;
    const float pending = amount + m_Fraction;
    const int continuous = int(pending);
    m_Fraction = pending - float(continuous);
    // The burst at 0 has no random part, so it draws nothing.
    const bool burst = wrapped ? 0.0f < t1 : t0 <= 0.0f && 0.0f < t1;
    const int total = continuous + (burst ? int(m_Layout.burstCount) : 0);
    const size_t first = m_Particles.size();
    const F3 emitterPosition = m_Layout.localSimulation ? F3{} : FromLayout(m_Layout.position);
    const F3 direction = FromLocal(F3{0.0f, 0.0f, 1.0f});
    for (int k = 0; k < total; ++k)
    {
        Particle p;
        const uint32_t u1 = m_Initial.NextUInt();
        for (int draw = 0; draw < 3; ++draw)
            m_Initial.NextFloat(); // size, lifetime and rotation weights
        const uint32_t seed = m_Initial.NextUInt();
        const int w = int((u1 >> 15) & 0xFFu);
        const Rgba8& lo = m_Layout.startColorMin;
        const Rgba8& hi = m_Layout.startColorMax;
        p.color = {uint8_t(Lerp8(lo.r, hi.r, w)), uint8_t(Lerp8(lo.g, hi.g, w)), uint8_t(Lerp8(lo.b, hi.b, w)),
                   uint8_t(Lerp8(lo.a, hi.a, w))};
        p.position = emitterPosition;
        // A speed range draws its weight from the particle's seed.
        float speed = m_Layout.startSpeed;
        if (m_Layout.startSpeedMax > m_Layout.startSpeed)
            speed += (m_Layout.startSpeedMax - m_Layout.startSpeed) * XorShift(seed + 0x96AA4DE3u).NextFloat();
        p.velocity = direction * speed;
        p.invStartLifetime = 1.0f / m_Layout.startLifetime;
        p.size = m_Layout.startSize;
        m_Particles.push_back(p);
    }
    // Each stream particle is aged from its own moment within the step; the burst's are new.
    for (size_t i = first; i < m_Particles.size();)
    {
        const size_t k = i - first;
        const float l =
            int(k) < continuous ? std::clamp(m_TimePerParticle * (float(k) + m_Fraction), 0.0f, 1.0f) : 0.0f;
        const float h = l * dt;
        UpdateModules(i, i + 1, h);
        Particle& p = m_Particles[i];
        p.agePercent += h * 100.0f * p.invStartLifetime;
        if (p.agePercent > 100.0f)
        {
            Kill(i);
            continue;
        }
        p.position = p.position + (p.velocity + p.animatedVelocity) * h;
        ++i;
    }
}
} // namespace particle_check
