#include <algorithm>

#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/Modules/SizeBySpeedModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"

namespace
{
template <class TimeOf>
void ScaleSizes(const MinMaxCurve& curve, uint32_t offset, const ParticleSystemParticles& ps, float* sizes,
                size_t from, size_t to, TimeOf timeOf)
{
    for (size_t i = from; i < to; ++i)
    {
        const float factor = curve.EvaluateOverLifetime(timeOf(i), ParticleWeight(ps, i, offset));
        sizes[i] *= std::max(factor, 0.0f);
    }
}
} // namespace

void SizeModule::Apply(const ParticleSystemParticles& ps, float* sizes, size_t from, size_t to) const
{
    ScaleSizes(curve, kSizeModuleRandomOffset, ps, sizes, from, to,
               [&ps](size_t i) { return ps.agePercent[i] * 0.01f; });
}

void SizeBySpeedModule::Apply(const ParticleSystemParticles& ps, float* sizes, size_t from, size_t to) const
{
    const SpeedToTime timeOf(range);
    ScaleSizes(curve, kSizeBySpeedModuleRandomOffset, ps, sizes, from, to,
               [&ps, timeOf](size_t i) { return timeOf(ps, i); });
}
