// The cloth's step: position-based dynamics at the solver frequency. Each iteration moves the
// particles with the frame (by the inertia scale), integrates them (Verlet, damped, with gravity),
// then projects tethers, the fabric's phases, motion and separation constraints and collisions.
#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PxCloth.h"

namespace physkit
{
namespace
{
// Cloths sleep after this long below their sleep velocity.
const PxReal kClothSleepTime = 0.4f;
// A step of a long frame is cut into at most this many iterations.
const int kMaxIterationsPerStep = 1000;
// A motion swept for contact is tested at this many points.
const int kSweepSamples = 4;

PxVec3 Lerp(const PxVec3& a, const PxVec3& b, PxReal t)
{
    return t >= 1 ? b : a + (b - a) * t;
}

PxTransform Lerp(const PxTransform& a, const PxTransform& b, PxReal t)
{
    if (t >= 1)
        return b;
    const PxReal sign = a.q.x * b.q.x + a.q.y * b.q.y + a.q.z * b.q.z + a.q.w * b.q.w < 0 ? -1.0f : 1.0f;
    PxQuat q(a.q.x + (sign * b.q.x - a.q.x) * t, a.q.y + (sign * b.q.y - a.q.y) * t, a.q.z + (sign * b.q.z - a.q.z) * t,
             a.q.w + (sign * b.q.w - a.q.w) * t);
    const PxReal length = std::sqrt(q.magnitudeSquared());
    q = PxQuat(q.x / length, q.y / length, q.z / length, q.w / length);
    return PxTransform(Lerp(a.p, b.p, t), q);
}

// The centre and radius of the shape nearest to x: a sphere, or the tapered capsule between two.
struct Shape
{
    PxVec3 a, b;
    PxReal ra, rb;

    void nearest(const PxVec3& x, PxVec3& centre, PxReal& radius) const
    {
        const PxVec3 axis = b - a;
        const PxReal lengthSquared = axis.magnitudeSquared();
        const PxReal t = lengthSquared > 0 ? std::clamp((x - a).dot(axis) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        centre = a + axis * t;
        radius = ra + (rb - ra) * t;
    }
    // How far x lies inside, and the outward direction; false outside.
    bool penetration(const PxVec3& x, PxVec3& normal, PxReal& depth) const
    {
        PxVec3 centre;
        PxReal radius;
        nearest(x, centre, radius);
        const PxVec3 d = x - centre;
        const PxReal distance = d.magnitude();
        if (distance >= radius)
            return false;
        normal = distance > 1e-12f ? d * (1.0f / distance) : PxVec3(0, 1, 0);
        depth = radius - distance;
        return true;
    }
};

struct ShapeList
{
    detail::Vector<Shape> shapes;

    bool inside(const PxVec3& x) const
    {
        PxVec3 normal;
        PxReal depth;
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const Shape& shape) { return shape.penetration(x, normal, depth); });
    }
};
} // namespace

void PxCloth::simulate(PxReal elapsedTime, const PxVec3& gravity)
{
    if (!(elapsedTime > 0) || m_Sleeping || m_Particles.empty() || m_Locked)
        return;
    const int iterations =
        std::clamp(int(std::ceil(elapsedTime * m_SolverFrequency - 1e-3f)), 1, kMaxIterationsPerStep);
    const PxReal h = elapsedTime / PxReal(iterations);
    const PxVec3 g = (m_ActorFlags & PxActorFlag::eDISABLE_GRAVITY) ? PxVec3() : gravity;
    const PxTransform start = m_GlobalPose;
    for (int i = 1; i <= iterations; ++i)
    {
        const PxReal fraction = i == iterations ? 1.0f : PxReal(i) / PxReal(iterations);
        iterate(h, fraction, Lerp(start, m_TargetPose, PxReal(i - 1) / PxReal(iterations)),
                Lerp(start, m_TargetPose, fraction), g);
    }
    m_GlobalPose = m_TargetPose;
    m_StartMotion = m_Motion;
    updateSleep(elapsedTime, h);
}

void PxCloth::iterate(PxReal h, PxReal fraction, const PxTransform& from, const PxTransform& to, const PxVec3& gravity)
{
    // Where a point that kept its world place lands in the new frame.
    const PxTransform frameMotion = to.getInverse() * from;
    const PxVec3 g = to.q.rotateInv(gravity) * (h * h);
    const PxReal steps = h * m_SolverFrequency;
    const PxVec3 keep(std::pow(1 - m_Damping.x, steps), std::pow(1 - m_Damping.y, steps), std::pow(1 - m_Damping.z, steps));
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        PxVec3& x = m_Particles[i].pos;
        PxVec3& previous = m_PreviousParticles[i].pos;
        if (m_Particles[i].invWeight == 0)
        {
            previous = x;
            continue;
        }
        const PxVec3 current = Lerp(x, frameMotion.transform(x), m_InertiaScale);
        const PxVec3 last = Lerp(previous, frameMotion.transform(previous), m_InertiaScale);
        const PxVec3 velocity = (current - last).multiply(keep);
        previous = current;
        x = current + velocity + g;
    }
    solveTethers();
    solveFabric();
    solveMotionConstraints(fraction);
    solveSeparationConstraints();
    solveCollisions();
}

void PxCloth::solveTethers()
{
    if (m_TetherConfig.stiffness <= 0)
        return;
    const detail::Vector<PxClothFabric::Tether>& tethers = m_Fabric->getTethers();
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        const PxClothFabric::Tether& tether = tethers[i];
        if (m_Particles[i].invWeight == 0 || tether.anchor == PxClothFabric::kNoAnchor || tether.anchor == i)
            continue;
        const PxVec3 d = m_Particles[i].pos - m_Particles[tether.anchor].pos;
        const PxReal length = d.magnitude();
        const PxReal limit = tether.length * m_TetherConfig.stretchLimit;
        if (length > limit)
            m_Particles[i].pos = m_Particles[i].pos - d * ((length - limit) / length * m_TetherConfig.stiffness);
    }
}

void PxCloth::solveFabric()
{
    for (PxU32 phase = 0; phase < m_Fabric->getNbPhases(); ++phase)
    {
        const PxClothStretchConfig& config = m_StretchConfigs[m_Fabric->getPhaseType(phase)];
        if (config.stiffness <= 0)
            continue;
        for (const PxClothFabric::Constraint& c : m_Fabric->getPhaseConstraints(phase))
        {
            const PxReal wa = m_SolverWeights[c.first], wb = m_SolverWeights[c.second];
            if (wa + wb <= 0)
                continue;
            PxVec3& a = m_Particles[c.first].pos;
            PxVec3& b = m_Particles[c.second].pos;
            const PxVec3 d = b - a;
            const PxReal length = d.magnitude();
            if (length <= 1e-12f)
                continue;
            const bool withinLimits =
                length >= c.restLength * config.compressionLimit && length <= c.restLength * config.stretchLimit;
            const PxReal k = withinLimits ? config.stiffness * config.stiffnessMultiplier : config.stiffness;
            const PxVec3 correction = d * (k * (length - c.restLength) / (length * (wa + wb)));
            a += correction * wa;
            b = b - correction * wb;
        }
    }
}

void PxCloth::solveMotionConstraints(PxReal fraction)
{
    if (m_Motion.empty())
        return;
    const bool interpolate = m_StartMotion.size() == m_Motion.size();
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        const PxClothParticleMotionConstraint& end = m_Motion[i];
        const PxVec3 centre = interpolate ? Lerp(m_StartMotion[i].pos, end.pos, fraction) : end.pos;
        const PxReal radius = std::max(
            0.0f, interpolate && fraction < 1 ? m_StartMotion[i].radius + (end.radius - m_StartMotion[i].radius) * fraction
                                              : end.radius);
        PxVec3& x = m_Particles[i].pos;
        const PxVec3 d = x - centre;
        const PxReal length = d.magnitude();
        if (length > radius)
            x = radius > 0 ? centre + d * (radius / length) : centre;
        // Fixed particles go where their constraint takes them, without gaining speed.
        if (m_Particles[i].invWeight == 0)
            m_PreviousParticles[i].pos = x;
    }
}

void PxCloth::solveSeparationConstraints()
{
    for (size_t i = 0; i < m_Separation.size() && i < m_Particles.size(); ++i)
    {
        if (m_Particles[i].invWeight == 0)
            continue;
        PxVec3& x = m_Particles[i].pos;
        const PxVec3 d = x - m_Separation[i].pos;
        const PxReal length = d.magnitude();
        if (length < m_Separation[i].radius && length > 1e-12f)
            x = m_Separation[i].pos + d * (m_Separation[i].radius / length);
    }
}

void PxCloth::solveCollisions()
{
    ShapeList list;
    for (const PxClothCollisionSphere& sphere : m_Spheres)
        list.shapes.push_back({sphere.pos, sphere.pos, sphere.radius, sphere.radius});
    for (const auto& [first, second] : m_Capsules)
        list.shapes.push_back({m_Spheres[first].pos, m_Spheres[second].pos, m_Spheres[first].radius, m_Spheres[second].radius});
    const bool swept = (m_ClothFlags & PxClothFlag::eSWEPT_CONTACT) != 0;
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        const PxReal invWeight = m_Particles[i].invWeight;
        m_SolverWeights[i] = invWeight;
        if (invWeight == 0 || list.shapes.empty())
            continue;
        PxVec3& x = m_Particles[i].pos;
        PxVec3& previous = m_PreviousParticles[i].pos;
        // A fast particle stops at the first point of its path that is inside, so that it is
        // pushed back out on the side it came from.
        if (swept)
        {
            for (int s = 1; s < kSweepSamples; ++s)
            {
                const PxVec3 sample = previous + (x - previous) * (PxReal(s) / kSweepSamples);
                if (list.inside(sample))
                {
                    x = sample;
                    break;
                }
            }
        }
        bool touching = false;
        for (const Shape& shape : list.shapes)
        {
            PxVec3 normal;
            PxReal depth;
            if (!shape.penetration(x, normal, depth))
                continue;
            x += normal * depth;
            const PxVec3 motion = x - previous;
            const PxVec3 tangential = motion - normal * motion.dot(normal);
            previous += tangential * m_Friction;
            touching = true;
        }
        if (touching)
            m_SolverWeights[i] = invWeight / (1 + m_CollisionMassScale);
    }
    // A virtual particle inside a shape pushes its triangle's corners out by their weights.
    for (size_t v = 0; v + 3 < m_VirtualParticles.size(); v += 4)
    {
        const PxU32 corner[3] = {m_VirtualParticles[v], m_VirtualParticles[v + 1], m_VirtualParticles[v + 2]};
        const PxVec3& w = m_VirtualWeights[m_VirtualParticles[v + 3]];
        const PxReal weights[3] = {w.x, w.y, w.z};
        for (const Shape& shape : list.shapes)
        {
            PxVec3 point;
            for (int k = 0; k < 3; ++k)
                point += m_Particles[corner[k]].pos * weights[k];
            PxVec3 normal;
            PxReal depth;
            if (!shape.penetration(point, normal, depth))
                continue;
            PxReal norm = 0;
            for (int k = 0; k < 3; ++k)
                norm += m_Particles[corner[k]].invWeight > 0 ? weights[k] * weights[k] : 0.0f;
            if (norm <= 0)
                continue;
            for (int k = 0; k < 3; ++k)
                if (m_Particles[corner[k]].invWeight > 0)
                    m_Particles[corner[k]].pos += normal * (depth * weights[k] / norm);
        }
    }
}

void PxCloth::updateSleep(PxReal elapsedTime, PxReal iterationTime)
{
    if (m_SleepVelocity <= 0)
        return;
    PxReal fastest = 0;
    for (size_t i = 0; i < m_Particles.size(); ++i)
        if (m_Particles[i].invWeight > 0)
            fastest = std::max(fastest, (m_Particles[i].pos - m_PreviousParticles[i].pos).magnitude() / iterationTime);
    if (fastest >= m_SleepVelocity)
    {
        m_StillTime = 0;
        return;
    }
    m_StillTime += elapsedTime;
    m_Sleeping = m_StillTime >= kClothSleepTime;
}
} // namespace physkit
