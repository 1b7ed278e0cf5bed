#include "Runtime/Particles/Modules/VelocityModule.h"

#include "Runtime/Particles/MinMaxCurveIntegral.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
template <class ValueOf>
void AddVelocities(ParticleSystemParticles& ps, size_t from, size_t to, const ModuleSpace& space,
                   ValueOf valueOf)
{
    for (size_t i = from; i < to; ++i)
        ps.animatedVelocity[i] += space.ToSimulation(valueOf(i, ps.agePercent[i] * 0.01f));
}
} // namespace

void VelocityModule::Update(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                            ParticleSystemParticles& ps, size_t from, size_t to) const
{
    // One path per call, chosen from all three curves: a curve whose mode differs from the others'
    // is read the way theirs are.
    ps.animatedVelocityZero = false;
    const ModuleSpace space(inWorldSpace, rs, st);
    const bool allPolynomial = x.isPolynomial && y.isPolynomial && z.isPolynomial;
    if (x.minMaxState == CurveModeScalar && y.minMaxState == CurveModeScalar &&
        z.minMaxState == CurveModeScalar)
    {
        const Vector3f v = space.ToSimulation(Vector3f(x.scalar, y.scalar, z.scalar));
        for (size_t i = from; i < to; ++i)
            ps.animatedVelocity[i] += v;
    }
    else if (allPolynomial && x.IsRangeMode() && y.IsRangeMode() && z.IsRangeMode())
        AddVelocities(ps, from, to, space,
                      [this, &ps](size_t i, float t)
                      {
                          const AxisWeights r = DrawAxisWeights(ps, i, kVelocityModuleRandomOffset);
                          return Vector3f(x.EvaluatePolynomial(t, r.x), y.EvaluatePolynomial(t, r.y),
                                          z.EvaluatePolynomial(t, r.z));
                      });
    else if (!allPolynomial)
        AddVelocities(ps, from, to, space,
                      [this, &ps](size_t i, float t)
                      {
                          const AxisWeights r = DrawAxisWeights(ps, i, kVelocityModuleRandomOffset);
                          return Vector3f(x.EvaluateCurves(t, r.x), y.EvaluateCurves(t, r.y),
                                          z.EvaluateCurves(t, r.z));
                      });
    else
        AddVelocities(
            ps, from, to, space,
            [this](size_t, float t)
            { return Vector3f(x.maxPoly.Evaluate(t), y.maxPoly.Evaluate(t), z.maxPoly.Evaluate(t)); });
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& rs, const ParticleSystemState& st,
                                      ParticleSystemParticles& ps) const
{
    ps.animatedVelocityZero = false;
    const ModuleSpace space(inWorldSpace, rs, st);
    const bool allPolynomial = x.isPolynomial && y.isPolynomial && z.isPolynomial;
    const MinMaxCurveIntegral ix(x, allPolynomial), iy(y, allPolynomial), iz(z, allPolynomial);
    const size_t count = ps.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = ps.agePercent[i] * 0.01f;
        const AxisWeights r = DrawAxisWeights(ps, i, kVelocityModuleRandomOffset);
        const float inv = ps.invStartLifetime[i];
        const Vector3f displacement(ix(t, r.x) / inv, iy(t, r.y) / inv, iz(t, r.z) / inv);
        const Vector3f velocity(x.Evaluate(t, r.x), y.Evaluate(t, r.y), z.Evaluate(t, r.z));
        ps.position[i] += space.ToSimulation(displacement);
        ps.animatedVelocity[i] += space.ToSimulation(velocity);
    }
}

void VelocityModule::CalculateBounds(MinMaxAABB& box, const Matrix4x4f& matrix, float duration) const
{
    const FloatRange rx = x.GetIntegralRange(), ry = y.GetIntegralRange(), rz = z.GetIntegralRange();
    box.m_Min = Vector3f(rx.first, ry.first, rz.first) * duration;
    box.m_Max = Vector3f(rx.second, ry.second, rz.second) * duration;
    if (inWorldSpace) box = TurnedBox(box, matrix);
}
