// The clamp-velocity and inherit-velocity passes.
#include <algorithm>
#include <cmath>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"

namespace
{
// Below this speed a particle has no direction to keep.
constexpr float kMinClampSpeed = 0.00001f;
// dampen is the share of the excess removed per step of this many per second.
constexpr float kDampenStepsPerSecond = 30.0f;

// |s| moves the share k of the way from above the limit to it, keeping the sign. A limit that is
// not a positive number (NaN from damaged data) counts as 0, so no speed turns negative.
float ClampComponent(float s, float limit, float k)
{
    limit = limit > 0.0f ? limit : 0.0f;
    const float a = std::fabs(s);
    if (!(a > limit)) return s;
    return std::copysign((1.0f - k) * a + k * limit, s);
}

template <class LimitOf>
void ClampSpeeds(ParticleSystemParticles& ps, size_t from, size_t to, float k, LimitOf limitOf)
{
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        const float s = Magnitude(v);
        const Vector3f u = s > kMinClampSpeed ? v / s : Vector3f::zero;
        const float clamped = ClampComponent(s, limitOf(i, ps.agePercent[i] * 0.01f), k);
        ps.velocity[i] = u * clamped - ps.animatedVelocity[i];
    }
}

// The curve's value for a particle by a path chosen once per call from its mode.
template <class Body>
void WithCurvePath(const MinMaxCurve& curve, const ParticleSystemParticles& ps, uint32_t offset, Body body)
{
    if (curve.minMaxState == CurveModeScalar)
        body([&curve](size_t, float) { return curve.scalar; });
    else if (!curve.isPolynomial)
        body([&curve, &ps, offset](size_t i, float t)
             { return curve.EvaluateCurves(t, ParticleWeight(ps, i, offset)); });
    else if (curve.IsRangeMode())
        body([&curve, &ps, offset](size_t i, float t)
             { return curve.EvaluatePolynomial(t, ParticleWeight(ps, i, offset)); });
    else
        body([&curve](size_t, float t) { return curve.maxPoly.Evaluate(t); });
}
} // namespace

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                 ParticleSystemParticles& ps, size_t from, size_t to, float dt) const
{
    const float k = 1.0f - std::pow(1.0f - dampen, kDampenStepsPerSecond * dt);
    if (!separateAxis)
    {
        WithCurvePath(magnitude, ps, kClampVelocityModuleRandomOffset,
                      [&ps, from, to, k](auto limitOf) { ClampSpeeds(ps, from, to, k, limitOf); });
        return;
    }
    const ModuleSpace space(inWorldSpace, rs, st);
    for (size_t i = from; i < to; ++i)
    {
        const float t = ps.agePercent[i] * 0.01f;
        const AxisWeights r = DrawAxisWeights(ps, i, kClampVelocityModuleRandomOffset);
        const Vector3f v = space.ToModule(ps.velocity[i] + ps.animatedVelocity[i]);
        const Vector3f clamped(ClampComponent(v.x, x.Evaluate(t, r.x), k),
                               ClampComponent(v.y, y.Evaluate(t, r.y), k),
                               ClampComponent(v.z, z.Evaluate(t, r.z), k));
        ps.velocity[i] = space.ToSimulation(clamped) - ps.animatedVelocity[i];
    }
}

void ClampVelocityModule::CheckConsistency()
{
    // Written so that NaN lands on 0 as well.
    dampen = dampen > 0.0f ? std::min(dampen, 1.0f) : 0.0f;
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->scalar = curve->scalar > 0.0f ? curve->scalar : 0.0f;
        curve->RebuildPolynomial();
    }
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                   ParticleSystemParticles& ps, size_t from, size_t to) const
{
    if (rs.moveWithTransform) return;
    const bool current = m_Mode == kInheritCurrent;
    if (!current && (!ps.usesEmitterVelocity || InheritsConstantAtBirth())) return;
    const Vector3f emitterVelocity = st.emitterVelocity;
    ps.animatedVelocityZero = false;
    WithCurvePath(m_Curve, ps, kInheritVelocityModuleRandomOffset,
                  [&ps, from, to, current, emitterVelocity](auto multiplierOf)
                  {
                      for (size_t i = from; i < to; ++i)
                      {
                          const Vector3f& source = current ? emitterVelocity : ps.emitterVelocity[i];
                          ps.animatedVelocity[i] += source * multiplierOf(i, ps.agePercent[i] * 0.01f);
                      }
                  });
}
