#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

namespace
{
bool IsFiniteVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A point of the unit sphere, the first of the cube's points that falls inside it (the emission
// generator gives the cube's coordinates).
Vector3f RandomDirection(XorShift128& random)
{
    for (int tries = 0; tries < 64; ++tries)
    {
        const Vector3f p(random.NextFloat() * 2.0f - 1.0f, random.NextFloat() * 2.0f - 1.0f,
                         random.NextFloat() * 2.0f - 1.0f);
        const float length = Magnitude(p);
        if (length > 1e-4f && length <= 1.0f)
            return p / length;
    }
    return Vector3f(0, 0, 1);
}

float Between(XorShift128& random, float low, float high)
{
    return low + (high - low) * random.NextFloat();
}
} // namespace

void EllipsoidParticleEmitter::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(EllipsoidParticleEmitter, ParticleEmitter, &ProduceHelper<EllipsoidParticleEmitter>, false);
}

// Values that are no numbers refuse the stored form; a negative size or energy and a range outside
// 0..1 clamp with a message.
void EllipsoidParticleEmitter::ApplyStoredValues(const StoredValues& stored)
{
    if (!std::isfinite(stored.minSize) || !std::isfinite(stored.minEnergy) || !IsFiniteVector(stored.rndVelocity) ||
        !std::isfinite(stored.angularVelocity) || !std::isfinite(stored.rndAngularVelocity) ||
        !IsFiniteVector(stored.ellipsoid) || !std::isfinite(stored.minEmitterRange))
    {
        ErrorStringWithInstanceID("The stored EllipsoidParticleEmitter is damaged (a value is not a number); its "
                                  "values are kept.",
                                  GetInstanceID());
        return;
    }
    const auto clamp = [this](const char* what, float value, float low, float high) {
        const float used = std::clamp(value, low, high);
        if (used != value)
            ErrorStringWithInstanceID(FormatString("The emitter's %s %g is out of range; %g is used.", what,
                                                   double(value), double(used)),
                                      GetInstanceID());
        return used;
    };
    m_MinSize = clamp("minimum size", stored.minSize, 0.0f, INFINITY);
    m_MinEnergy = clamp("minimum energy", stored.minEnergy, 0.0f, INFINITY);
    m_RndVelocity = stored.rndVelocity;
    m_AngularVelocity = stored.angularVelocity;
    m_RndAngularVelocity = stored.rndAngularVelocity;
    m_RndRotation = stored.rndRotation;
    m_Ellipsoid = stored.ellipsoid;
    m_MinEmitterRange = clamp("minimum emitter range", stored.minEmitterRange, 0.0f, 1.0f);
}

void EllipsoidParticleEmitter::InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset,
                                                      const Matrix3x3f& rotation, int firstNew)
{
    XorShift128& random = GetLegacyEmissionRandom();
    const Vector3f halfAxes = m_Ellipsoid * 0.5f;
    for (size_t i = size_t(firstNew); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        const Vector3f local = Scale(RandomDirection(random) * Between(random, m_MinEmitterRange, 1.0f), halfAxes);
        p.position = GetCurrentPosition() + rotation.MultiplyVector3(local);
        const Vector3f spread(m_RndVelocity.x * (random.NextFloat() * 2.0f - 1.0f),
                              m_RndVelocity.y * (random.NextFloat() * 2.0f - 1.0f),
                              m_RndVelocity.z * (random.NextFloat() * 2.0f - 1.0f));
        p.velocity = velocityOffset + rotation.MultiplyVector3(spread);
        p.size = Between(random, m_MinSize, m_MaxSize);
        p.energy = p.startEnergy = Between(random, m_MinEnergy, m_MaxEnergy);
        p.rotation = m_RndRotation ? random.NextFloat() * 360.0f : 0.0f;
        p.angularVelocity = m_AngularVelocity + m_RndAngularVelocity * (random.NextFloat() * 2.0f - 1.0f);
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
}
