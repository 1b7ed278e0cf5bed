#include "Runtime/Particles/MinMaxCurveIntegral.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/Modules/RotationBySpeedModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"

namespace
{
// One weight and one sign per particle serve all its axes; without separate axes every axis
// follows the Z curve.
template <class TimeOf>
void AddAngularVelocity(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separateAxes,
                        uint32_t offset, ParticleSystemParticles& ps, float randomizeRotationDirection,
                        size_t from, size_t to, TimeOf timeOf)
{
    if (!ps.usesAngularVelocity) return;
    const MinMaxCurve& curveX = separateAxes ? x : z;
    const MinMaxCurve& curveY = separateAxes ? y : z;
    for (size_t i = from; i < to; ++i)
    {
        const float t = timeOf(i);
        const float r = ParticleWeight(ps, i, offset);
        const float sign = RotationSign(ps, i, randomizeRotationDirection);
        ps.angularVelocity[i] += sign * z.EvaluateOverLifetime(t, r);
        if (ps.uses3DRotation)
        {
            ps.angularVelocityX[i] += sign * curveX.EvaluateOverLifetime(t, r);
            ps.angularVelocityY[i] += sign * curveY.EvaluateOverLifetime(t, r);
        }
    }
}
} // namespace

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                            ParticleSystemParticles& ps, float randomizeRotationDirection, size_t from,
                            size_t to) const
{
    AddAngularVelocity(x, y, curve, separateAxes, kRotationModuleRandomOffset, ps, randomizeRotationDirection,
                       from, to, [&ps](size_t i) { return ps.agePercent[i] * 0.01f; });
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                   ParticleSystemParticles& ps, float randomizeRotationDirection, size_t from,
                                   size_t to) const
{
    const SpeedToTime timeOf(range);
    AddAngularVelocity(x, y, curve, separateAxes, kRotationBySpeedModuleRandomOffset, ps,
                       randomizeRotationDirection, from, to,
                       [&ps, timeOf](size_t i) { return timeOf(ps, i); });
}

void RotationModule::UpdateProcedural(const ParticleSystemState&, ParticleSystemParticles& ps,
                                      float randomizeRotationDirection) const
{
    const size_t count = ps.GetParticleCount();
    const auto addIntegral =
        [&ps, count, randomizeRotationDirection](const MinMaxCurve& source, float* rotation)
    {
        const MinMaxCurveIntegral integral(source, source.isPolynomial);
        for (size_t i = 0; i < count; ++i)
        {
            const float t = ps.agePercent[i] * 0.01f;
            const float r = ParticleWeight(ps, i, kRotationModuleRandomOffset);
            rotation[i] +=
                RotationSign(ps, i, randomizeRotationDirection) * integral(t, r) / ps.invStartLifetime[i];
        }
    };
    addIntegral(curve, ps.rotation.data());
    // The targets follow separateAxes; rotationX and rotationY exist only with 3D rotation.
    if (separateAxes && ps.uses3DRotation)
    {
        addIntegral(x, ps.rotationX.data());
        addIntegral(y, ps.rotationY.data());
    }
}
