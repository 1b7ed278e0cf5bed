#include "Runtime/Particles/Modules/EmissionModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
constexpr float kMinAmountForSpacing = 0.0001f;
// Lets a burst placed exactly at the cycle's end fire before the span wraps.
constexpr float kCycleEndMargin = 0.0001f;
// Beyond this the float amount no longer counts single particles; no container holds as many.
constexpr float kMaxContinuousCount = 16777216.0f;

// Negative results of rate curves (and NaN) emit nothing.
float RateAt(const MinMaxCurve& rate, float normalizedTime, float weight)
{
    return std::max(0.0f, rate.Evaluate(normalizedTime, weight));
}
} // namespace

EmissionCount EmissionModule::Emit(EmissionAccumulator& accumulator, const EmissionModule& settings,
                                   XorShift128& generator, const Vector3f& emitterVelocity, float t0, float t1,
                                   float dt, float cycleLength)
{
    const float weight = generator.NextFloat();
    const bool byTime = settings.m_Type == 0;
    bool wrapped = false;
    float amount;
    if (byTime)
    {
        t0 = std::max(0.0f, t0); // NaN becomes 0 as well
        t1 = std::max(0.0f, t1);
        wrapped = t1 < t0;
        float end = t1;
        amount = 0.0f;
        if (wrapped)
        {
            amount = t1 * RateAt(settings.rate, t1 / cycleLength, weight);
            end = cycleLength;
        }
        amount += (end - t0) * RateAt(settings.rate, end / cycleLength, weight);
    }
    else
        amount = RateAt(settings.rate, t1 / cycleLength, weight) * dt * Magnitude(emitterVelocity);
    // A NaN step or a negative one (dt, cycle length) from a caller emits nothing.
    if (!(amount >= 0.0f))
        amount = 0.0f;

    accumulator.timePerParticle = amount < kMinAmountForSpacing ? 1.0f : 1.0f / amount;
    const float pending = amount + accumulator.fraction;
    EmissionCount result;
    if (pending < kMaxContinuousCount)
    {
        result.continuous = int32_t(pending);
        accumulator.fraction = pending - float(result.continuous);
    }
    else
    {
        result.continuous = int32_t(kMaxContinuousCount);
        accumulator.fraction = 0.0f;
    }
    result.total = result.continuous;
    if (!byTime)
        return result;
    if (wrapped)
    {
        result.total += CountBursts(settings, generator, 0.0f, t1);
        result.total += CountBursts(settings, generator, t0, cycleLength + kCycleEndMargin);
    }
    else
        result.total += CountBursts(settings, generator, t0, t1);
    return result;
}

int32_t EmissionModule::CountBursts(const EmissionModule& settings, XorShift128& generator, float from, float to)
{
    int32_t total = 0;
    for (int i = 0; i < settings.GetBurstCount(); ++i)
    {
        if (!(from <= settings.time[i] && settings.time[i] < to))
            continue;
        total += generator.RangeInt(settings.cnt[i], settings.cntmax[i]);
    }
    return total;
}

void EmissionModule::Reseed(const ParticleSystemReadOnlyState& rs)
{
    random.Seed(ModuleRandomSeed(rs.randomSeed));
}

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(0.0f, rate.scalar);
    rate.RebuildPolynomial();
    for (int i = 0; i < GetBurstCount(); ++i)
    {
        time[i] = time[i] > 0.0f ? time[i] : 0.0f;
        cntmax[i] = std::max(cnt[i], cntmax[i]);
    }
}
