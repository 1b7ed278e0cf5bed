#include <algorithm>
#include <cmath>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/Modules/ColorBySpeedModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ParticleSampling.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
uint8_t Weight(const ParticleSystemParticles& ps, size_t i, uint32_t offset)
{
    XorShift128 random(ps.randomSeed[i] + offset);
    return random.NextByte();
}

// The gradients are flattened once per call; the loop is chosen by the mode, and a range draws
// each particle's weight from its seed, so the weight is the same on every frame.
template <class TimeOf>
void ApplyGradient(const MinMaxGradient& gradient, uint32_t offset, const ParticleSystemParticles& ps,
                   ColorRGBA32* colors, size_t from, size_t to, TimeOf timeOf)
{
    OptimizedGradient maxBaked, minBaked;
    gradient.Bake(maxBaked, minBaked);
    switch (gradient.minMaxState)
    {
        case GradientModeGradientRange:
            for (size_t i = from; i < to; ++i)
            {
                const float t = timeOf(i);
                const ColorRGBA32 g = Lerp8(MinMaxGradient::EvaluateBaked(minBaked, t),
                                            MinMaxGradient::EvaluateBaked(maxBaked, t), Weight(ps, i, offset));
                colors[i] = ModulateColor(colors[i], g);
            }
            return;
        case GradientModeGradient:
            for (size_t i = from; i < to; ++i)
                colors[i] = ModulateColor(colors[i], MinMaxGradient::EvaluateBaked(maxBaked, timeOf(i)));
            return;
        default:
            for (size_t i = from; i < to; ++i)
                colors[i] = ModulateColor(colors[i], gradient.Evaluate(timeOf(i), Weight(ps, i, offset)));
            return;
    }
}
} // namespace

void ColorModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t from, size_t to) const
{
    ApplyGradient(gradient, kColorModuleRandomOffset, ps, colors, from, to,
                  [&ps](size_t i) { return ps.agePercent[i] * 0.01f; });
}

void ColorBySpeedModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t from, size_t to) const
{
    const SpeedToTime timeOf(range);
    ApplyGradient(gradient, kColorBySpeedModuleRandomOffset, ps, colors, from, to,
                  [&ps, timeOf](size_t i) { return timeOf(ps, i); });
}
