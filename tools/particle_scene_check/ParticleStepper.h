#pragma once
// The particle systems of the sample scenes stepped as the player steps them, in single precision:
// sub-steps of at most 0.03 s, emission with birth spreading, start values from the seeded
// xorshift128 generator, start speed, gravity, velocity over lifetime, force, wind and speed limit, death
// sub-emitter bursts, and, for a system given a surface, the world collision pass and its response.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

namespace particle_check
{
using particle_scene::Quat;
using particle_scene::Rgba8;
using particle_scene::SystemLayout;
using particle_scene::Vec3;

struct F3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
inline F3 operator+(F3 a, F3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline F3 operator-(F3 a, F3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline F3 operator*(F3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(F3 a, F3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline F3 Cross(F3 a, F3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline F3 FromLayout(const Vec3& v) { return {v.x, v.y, v.z}; }

// v turned by the unit quaternion q: v + 2w (u × v) + 2 u × (u × v).
inline F3 Rotate(const Quat& q, F3 v)
{
    const F3 u{q.x, q.y, q.z};
    const F3 uv = Cross(u, v);
    return v + uv * (2.0f * q.w) + Cross(u, uv) * 2.0f;
}
inline Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// Marsaglia's xorshift128 with the engine's seeding and float conversion.
class XorShift
{
public:
    explicit XorShift(uint32_t seed)
    {
        m_X = seed;
        m_Y = 1812433253u * m_X + 1u;
        m_Z = 1812433253u * m_Y + 1u;
        m_W = 1812433253u * m_Z + 1u;
    }
    uint32_t NextUInt()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }
    float NextFloat()
    {
        uint32_t bits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &bits, sizeof scale);
        return float(NextUInt() & 0x7FFFFFu) * scale;
    }

private:
    uint32_t m_X, m_Y, m_Z, m_W;
};

inline int Lerp8(int c0, int c1, int w) { return c0 + (((c1 - c0) * w) >> 8); }

struct Particle
{
    F3 position, velocity, animatedVelocity;
    float agePercent = 0.0f, invStartLifetime = 1.0f, size = 0.0f;
    Rgba8 color{};
};

// Where a ray of the collision pass met the world, as the physics answers it.
struct SurfaceHit
{
    F3 point, normal;
};
enum class CastResult
{
    Miss,
    Hit,
    // The ray ends or passes too close to the surface for the physics' tolerance to be sure of
    // either answer: the scene must keep its particles clear of that.
    Unsure
};
// The collider the particles fall on, as the physics casts rays against it (world space).
class Surface
{
public:
    virtual ~Surface() = default;
    virtual CastResult Cast(F3 start, F3 end, float radius, SurfaceHit& hit) const = 0;
};

// The collision module's response settings (constant curves).
struct CollisionResponse
{
    float bounce = 1.0f, dampen = 0.0f, lifetimeLoss = 0.0f, minKillSpeed = 0.0f, radiusScale = 1.0f;
};

// One system stepped as the player steps it.
class SimulatedSystem
{
public:
    explicit SimulatedSystem(const SystemLayout& layout)
        : m_Layout(layout), m_Initial(layout.randomSeed), m_Emission(layout.randomSeed)
    {
    }
    // World collisions of a world-space system against the surface, every particle cast every step.
    void SetCollision(const Surface& surface, const CollisionResponse& response)
    {
        m_Surface = &surface;
        m_Response = response;
    }

    // A directional wind's pull (world units per second squared), added after the force as the
    // external-forces module adds it.
    void SetWind(F3 worldPull) { m_Wind = worldPull; }

    void StepFrame(float dt);

    const std::vector<Particle>& Particles() const { return m_Particles; }
    // The world positions where particles died since the last call.
    std::vector<F3> TakeDeaths();
    // The collision events recorded since the last call, and the rays too close to call.
    int TakeCollisionEvents();
    int UnsureCasts() const { return m_Unsure; }

    // A burst of a death sub-emitter: its burst count of particles at rest where the parent's
    // particle died (the parent's speed gives only their orientation, which a shapeless system
    // without speed does not show).
    void AddBurst(F3 world);
    const SystemLayout& Layout() const { return m_Layout; }

    // Simulation space to world.
    F3 ToWorld(F3 p) const;

private:
    // A vector of the system's own space in simulation space.
    F3 FromLocal(F3 v) const { return m_Layout.localSimulation ? v : Rotate(m_Layout.rotation, v); }
    void UpdateModules(size_t from, size_t to, float dt);
    void Step(float dt);
    void Collide(float dt);
    void Kill(size_t i);
    void Emit(float t0, float t1, float dt);

    const SystemLayout& m_Layout;
    XorShift m_Initial, m_Emission;
    std::vector<Particle> m_Particles;
    std::vector<F3> m_Deaths;
    const Surface* m_Surface = nullptr;
    F3 m_Wind;
    CollisionResponse m_Response;
    int m_Events = 0, m_Unsure = 0;
    float m_Time = 0.0f, m_Pending = 0.0f, m_TimePerParticle = 0.0f, m_Fraction = 0.0f;
};
} // namespace particle_check
