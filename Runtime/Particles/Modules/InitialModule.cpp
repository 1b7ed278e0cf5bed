#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ProceduralEmitBatch.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
constexpr float kMinStartLifetime = 0.05f;
constexpr float kMaxStartLifetime = 100000.0f;
// A lifetime this short (or NaN) kills its particle in the first step instead of dividing by it.
constexpr float kShortestLifetime = 0.00001f;
constexpr float kShortLifetimeInverse = 100000.0f;
constexpr float kMinGravityStepSqr = 9.999999e-9f;
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

// Set by whichever particle job first falls back to the default gravity.
std::atomic<bool> s_DefaultGravityReported{false};

// A rotation curve holding NaN (stored data may) starts its particles unrotated instead.
float RotationOrZero(float rotation)
{
    return rotation == rotation ? rotation : 0.0f;
}

float InverseLifetime(float lifetime)
{
    return lifetime > kShortestLifetime ? 1.0f / lifetime : kShortLifetimeInverse;
}

// What the first four draws of a new particle decide.
struct StartDraws
{
    ColorRGBA32 color;
    float size;
    float lifetime;
    float rotationWeight;
};

StartDraws DrawStartValues(const InitialModule& module, XorShift128& random, float tn)
{
    const uint32_t colorBits = random.NextUInt();
    const float sizeWeight = random.NextFloat();
    const float lifetimeWeight = random.NextFloat();
    StartDraws draws;
    draws.rotationWeight = random.NextFloat();
    draws.color = module.startColor.Evaluate(tn, int((colorBits >> 15) & 0xFFu));
    draws.size = module.startSize.Evaluate(tn, sizeWeight);
    draws.lifetime = module.startLifetime.Evaluate(tn, lifetimeWeight);
    return draws;
}

Vector3f EmitterDirection(const Matrix4x4f& emitterMatrix)
{
    return NormalizeSafe(emitterMatrix.MultiplyVector3(Vector3f::zAxis));
}

// Every field of a new particle but its age, lifetime and velocity.
void InitParticle(const InitialModule& module, const ParticleSystemState& st, ParticleSystemParticles& ps, size_t i,
                  const StartDraws& draws, const Vector3f& position, uint32_t seed, float tn)
{
    ps.randomSeed[i] = seed;
    ps.position[i] = position;
    ps.animatedVelocity[i] = Vector3f::zero;
    ps.size[i] = draws.size > 0.0f ? draws.size : 0.0f;

    XorShift128 signRandom(seed + kRotationDirectionRandomOffset);
    const float sign = module.randomizeRotationDirection < signRandom.NextFloat() ? 1.0f : -1.0f;
    ps.rotation[i] = RotationOrZero(sign * module.startRotation.Evaluate(tn, draws.rotationWeight));
    if (ps.uses3DRotation)
    {
        const bool on = module.rotation3D;
        ps.rotationX[i] = on ? RotationOrZero(sign * module.startRotationX.Evaluate(tn, draws.rotationWeight)) : 0.0f;
        ps.rotationY[i] = on ? RotationOrZero(sign * module.startRotationY.Evaluate(tn, draws.rotationWeight)) : 0.0f;
    }
    if (ps.usesAngularVelocity)
    {
        ps.angularVelocity[i] = 0.0f;
        if (ps.uses3DRotation)
        {
            ps.angularVelocityX[i] = 0.0f;
            ps.angularVelocityY[i] = 0.0f;
        }
    }
    if (ps.usesEmitterVelocity)
        ps.emitterVelocity[i] = st.emitterVelocity;
    ps.color[i] = draws.color;
    if (ps.usesAxisOfRotation)
        ps.axisOfRotation[i] = Vector3f::zAxis;
    for (int32_t k = 0; k < ps.emitAccumulatorCount; ++k)
        ps.emitAccumulator[k][i] = 0.0f;
}
} // namespace

void InitialModule::Start(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                          ParticleSystemParticles& ps, const Matrix4x4f& emitterMatrix, size_t from, float time)
{
    const Vector3f position = emitterMatrix.GetPosition();
    const Vector3f direction = EmitterDirection(emitterMatrix);
    const float tn = time / rs.lengthInSec;
    const size_t count = ps.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        const StartDraws draws = DrawStartValues(*this, random, tn);
        InitParticle(*this, st, ps, i, draws, position, random.NextUInt(), tn);
        ps.velocity[i] = direction;
        ps.agePercent[i] = 0.0f;
        ps.invStartLifetime[i] = InverseLifetime(draws.lifetime);
    }
}

void InitialModule::StartBatch(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                               ParticleSystemParticles& ps, const Matrix4x4f& emitterMatrix,
                               const ProceduralEmitBatch& batch)
{
    const Vector3f position = emitterMatrix.GetPosition();
    // Unlike Start, the batch keeps the matrix's scale in the direction.
    const Vector3f direction = emitterMatrix.MultiplyVector3(Vector3f::zAxis);
    const float tn = batch.t / rs.lengthInSec;
    const size_t first = ps.GetParticleCount();
    ps.Resize(first + size_t(std::max(batch.count, 0)));
    size_t next = first;
    for (int32_t k = 0; k < batch.count; ++k)
    {
        const StartDraws draws = DrawStartValues(*this, random, tn);
        float age = batch.age;
        if (k < batch.continuousCount)
            age += (float(k) + batch.fractionOffset) * batch.birthSpacing;
        const float remaining = std::max(0.0f, draws.lifetime) - age;
        if (!(remaining > 0.0f))
            continue;
        InitParticle(*this, st, ps, next, draws, position, random.NextUInt(), tn);
        ps.velocity[next] = direction;
        ps.agePercent[next] = (1.0f - remaining / draws.lifetime) * 100.0f;
        ps.invStartLifetime[next] = InverseLifetime(draws.lifetime);
        ++next;
    }
    ps.Resize(next);
}

void InitialModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                           ParticleSystemParticles& ps, size_t from, size_t to, float dt, bool rotates) const
{
    const Vector3f step = GetGravity(rs, st) * dt;
    if (SqrMagnitude(step) > kMinGravityStepSqr)
    {
        // As floats, x y z repeating, so that the additions run on vector registers.
        float* velocity = &ps.velocity[0].x;
        for (size_t k = 3 * from; k < 3 * to; k += 3)
        {
            velocity[k] += step.x;
            velocity[k + 1] += step.y;
            velocity[k + 2] += step.z;
        }
    }
    if (!ps.animatedVelocityZero)
    {
        std::fill(ps.animatedVelocity.begin() + from, ps.animatedVelocity.begin() + to, Vector3f::zero);
        ps.animatedVelocityZero = from == 0 && to == ps.GetParticleCount();
    }
    if (!ps.usesAngularVelocity || !rotates)
        return;
    for (size_t i = from; i < to; ++i)
        ps.angularVelocity[i] = 0.0f;
    if (ps.uses3DRotation)
        for (size_t i = from; i < to; ++i)
        {
            ps.angularVelocityX[i] = 0.0f;
            ps.angularVelocityY[i] = 0.0f;
        }
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st) const
{
    if (gravityModifier == 0.0f)
        return Vector3f::zero;
    Vector3f gravity = kDefaultGravity;
    if (const IPhysics* physics = GetPhysicsModule())
        gravity = physics->GetGravity();
    else if (!s_DefaultGravityReported.exchange(true, std::memory_order_relaxed))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value for gravity. Disable stripping in Player Settings to fix this.");
    gravity = gravity * gravityModifier;
    if (rs.moveWithTransform)
        gravity = st.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Reseed(const ParticleSystemReadOnlyState& rs)
{
    random.Seed(ModuleRandomSeed(rs.randomSeed));
}

void InitialModule::CheckConsistency()
{
    startLifetime.scalar = ClampOrLow(startLifetime.scalar, kMinStartLifetime, kMaxStartLifetime);
    startSize.scalar = startSize.scalar > 0.0f ? startSize.scalar : 0.0f;
    startLifetime.RebuildPolynomial();
    startSize.RebuildPolynomial();
    maxNumParticles = std::max(maxNumParticles, 0);
    randomizeRotationDirection = ClampOrLow(randomizeRotationDirection, 0.0f, 1.0f);
    // An infinite or NaN multiple would carry into every velocity.
    if (IsNotFinite(gravityModifier))
        gravityModifier = 0.0f;
}
