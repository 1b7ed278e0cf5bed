#include "Runtime/Particles/Modules/ForceModule.h"

#include "Runtime/Particles/MinMaxCurveIntegral.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"

namespace
{
template <class ForceOf>
void AddForces(ParticleSystemParticles& ps, size_t from, size_t to, float dt, const ModuleSpace& space,
               ForceOf forceOf)
{
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f f = forceOf(i, ps.agePercent[i] * 0.01f);
        if (IsFinite(f)) ps.velocity[i] += space.ToSimulation(f) * dt;
    }
}

bool AllModes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, int mode)
{
    return x.minMaxState == mode && y.minMaxState == mode && z.minMaxState == mode;
}
} // namespace

void ForceModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                         ParticleSystemParticles& ps, size_t from, size_t to, float dt)
{
    const ModuleSpace space(inWorldSpace, rs, st);
    if (randomizePerFrame)
    {
        // The generator advances three draws per particle whatever the modes, so that a system's
        // stream does not depend on them.
        AddForces(ps, from, to, dt, space,
                  [this](size_t, float t)
                  {
                      const float rx = random.NextFloat();
                      const float ry = random.NextFloat();
                      const float rz = random.NextFloat();
                      return Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
                  });
        return;
    }
    // One path per call, chosen from all three curves: a curve whose mode differs from the others'
    // is read the way theirs are.
    const bool allPolynomial = x.isPolynomial && y.isPolynomial && z.isPolynomial;
    if (AllModes(x, y, z, CurveModeScalar))
    {
        const Vector3f f(x.scalar, y.scalar, z.scalar);
        if (!IsFinite(f)) return;
        const Vector3f step = space.ToSimulation(f) * dt;
        for (size_t i = from; i < to; ++i)
            ps.velocity[i] += step;
    }
    else if (allPolynomial && x.IsRangeMode() && y.IsRangeMode() && z.IsRangeMode())
        AddForces(ps, from, to, dt, space,
                  [this, &ps](size_t i, float t)
                  {
                      const AxisWeights r = DrawAxisWeights(ps, i, kForceModuleRandomOffset);
                      return Vector3f(x.EvaluatePolynomial(t, r.x), y.EvaluatePolynomial(t, r.y),
                                      z.EvaluatePolynomial(t, r.z));
                  });
    else if (allPolynomial)
        AddForces(ps, from, to, dt, space,
                  [this](size_t, float t)
                  { return Vector3f(x.maxPoly.Evaluate(t), y.maxPoly.Evaluate(t), z.maxPoly.Evaluate(t)); });
    else
        AddForces(ps, from, to, dt, space,
                  [this, &ps](size_t i, float t)
                  {
                      const AxisWeights r = DrawAxisWeights(ps, i, kForceModuleRandomOffset);
                      return Vector3f(x.EvaluateCurves(t, r.x), y.EvaluateCurves(t, r.y),
                                      z.EvaluateCurves(t, r.z));
                  });
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                   ParticleSystemParticles& ps) const
{
    const ModuleSpace space(inWorldSpace, rs, st);
    const bool allPolynomial = x.isPolynomial && y.isPolynomial && z.isPolynomial;
    const MinMaxCurveIntegral vx(x, allPolynomial), vy(y, allPolynomial), vz(z, allPolynomial);
    const MinMaxCurveIntegral px(x, allPolynomial, true), py(y, allPolynomial, true),
        pz(z, allPolynomial, true);
    const size_t count = ps.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float lifetime = 1.0f / ps.invStartLifetime[i];
        const float t = ps.agePercent[i] * 0.01f;
        const AxisWeights r = DrawAxisWeights(ps, i, kForceModuleRandomOffset);
        const Vector3f displacement = Vector3f(px(t, r.x), py(t, r.y), pz(t, r.z)) * (lifetime * lifetime);
        const Vector3f velocity = Vector3f(vx(t, r.x), vy(t, r.y), vz(t, r.z)) * lifetime;
        if (!IsFinite(displacement) || !IsFinite(velocity)) continue;
        ps.position[i] += space.ToSimulation(displacement);
        ps.velocity[i] += space.ToSimulation(velocity);
    }
}

namespace
{
// A range that is not finite carries nothing.
FloatRange FiniteRange(const FloatRange& range)
{
    return std::isfinite(range.first) && std::isfinite(range.second) ? range : FloatRange(0.0f, 0.0f);
}
} // namespace

void ForceModule::CalculateBounds(MinMaxAABB& box, const Matrix4x4f& matrix, float maxLifetime) const
{
    const FloatRange rx = FiniteRange(x.GetDoubleIntegralRange());
    const FloatRange ry = FiniteRange(y.GetDoubleIntegralRange());
    const FloatRange rz = FiniteRange(z.GetDoubleIntegralRange());
    const float square = maxLifetime * maxLifetime;
    box.m_Min = Vector3f(rx.first, ry.first, rz.first) * square;
    box.m_Max = Vector3f(rx.second, ry.second, rz.second) * square;
    if (inWorldSpace) box = TurnedBox(box, matrix);
}
