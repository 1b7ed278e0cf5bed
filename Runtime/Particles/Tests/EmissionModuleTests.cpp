#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/Tests/BirthReference.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"

namespace
{

EmissionModule RateModule(float rate, int32_t type = 0)
{
    EmissionModule module;
    module.m_Type = type;
    module.rate.scalar = rate;
    module.rate.RebuildPolynomial();
    return module;
}

void AddBurst(EmissionModule& module, float time, uint16_t cnt, uint16_t cntmax)
{
    const int i = module.m_BurstCount++;
    module.time[i] = time;
    module.cnt[i] = cnt;
    module.cntmax[i] = cntmax;
}

EmissionCount EmitByTime(EmissionModule& module, EmissionAccumulator& accumulator, float t0, float t1,
                         float cycle = 5.0f)
{
    return EmissionModule::Emit(accumulator, module, module.random, Vector3f::zero, t0, t1, 0.25f, cycle);
}
} // namespace

TEST(EmissionModule, RateOverTimeCarriesTheFractionBetweenCalls)
{
    struct Case
    {
        const char* name;
        float rate, t0, t1, cycle;
        int first, second;          // continuous counts of two equal calls
        float fractionAfterFirst;
    };
    const Case cases[] = {
        // 10 × 0.25 = 2.5: 2 and 0.5 kept, then 3 and nothing kept.
        {"rate 10 over [1, 1.25)", 10.0f, 1.0f, 1.25f, 5.0f, 2, 3, 0.5f},
        // A wrapped span counts both sub-spans, each sampled at its end: 0.125 × 8 + 0.125 × 8.
        {"wrapped [4.875, 0.125)", 8.0f, 4.875f, 0.125f, 5.0f, 2, 2, 0.0f},
        {"rate 0", 0.0f, 1.0f, 2.0f, 5.0f, 0, 0, 0.0f},
        {"negative rate", -4.0f, 1.0f, 2.0f, 5.0f, 0, 0, 0.0f},
        // NaN times count from 0.
        {"NaN start", 2.0f, birth_reference::kNaN, 1.0f, 5.0f, 2, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmissionModule module = RateModule(c.rate);
        EmissionAccumulator accumulator;
        const EmissionCount first = EmitByTime(module, accumulator, c.t0, c.t1, c.cycle);
        EXPECT_EQ(first.continuous, c.first);
        EXPECT_EQ(first.total, c.first);
        EXPECT_EQ(accumulator.fraction, c.fractionAfterFirst);
        EXPECT_EQ(EmitByTime(module, accumulator, c.t0, c.t1, c.cycle).continuous, c.second);
    }
}

TEST(EmissionModule, WrappedSpanOfTenthsEmitsTwoParticlesUpToFloatRounding)
{
    // 0.1 × 10 + (5 − 4.9) × 10 is 2 in exact arithmetic; in floats 5 − 4.9 is a little short of
    // 0.1, so one particle and almost all of the second are emitted now.
    EmissionModule module = RateModule(10.0f);
    EmissionAccumulator accumulator;
    const float expected = 0.1f * 10.0f + (5.0f - 4.9f) * 10.0f;
    const EmissionCount count = EmitByTime(module, accumulator, 4.9f, 0.1f);
    EXPECT_EQ(float(count.continuous) + accumulator.fraction, expected);
    EXPECT_NEAR(float(count.continuous) + accumulator.fraction, 2.0f, 1e-5f);
    EXPECT_EQ(accumulator.timePerParticle, 1.0f / expected);
}

TEST(EmissionModule, TimePerParticleFollowsTheAmount)
{
    EmissionModule module = RateModule(10.0f);
    EmissionAccumulator accumulator;
    EmitByTime(module, accumulator, 1.0f, 1.25f);
    EXPECT_EQ(accumulator.timePerParticle, 1.0f / 2.5f);
    EmitByTime(module, accumulator, 1.0f, 1.0f);
    EXPECT_EQ(accumulator.timePerParticle, 1.0f);
}

TEST(EmissionModule, BurstsFireInsideTheirSpan)
{
    struct Case
    {
        const char* name;
        float burstTime, t0, t1;
        int total;
    };
    const Case cases[] = {
        {"inside", 1.0f, 0.9f, 1.1f, 7},
        {"at the span's start", 1.0f, 1.0f, 1.1f, 7},
        {"at the span's end", 1.0f, 0.9f, 1.0f, 0},
        // Placed at the cycle's end, it fires when the span wraps thanks to the extra 0.0001 ...
        {"at the cycle's end, wrapped", 5.0f, 4.9f, 0.1f, 7},
        // ... and not before, since the span [4.9, 5) ends before it.
        {"at the cycle's end, not wrapped", 5.0f, 4.9f, 5.0f, 0},
        {"at 0, first span", 0.0f, 0.0f, 0.02f, 7},
        {"at 0, wrapped", 0.0f, 4.9f, 0.1f, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmissionModule module = RateModule(0.0f);
        AddBurst(module, c.burstTime, 7, 7);
        EmissionAccumulator accumulator;
        const EmissionCount count = EmitByTime(module, accumulator, c.t0, c.t1);
        EXPECT_EQ(count.total, c.total);
        EXPECT_EQ(count.continuous, 0);
    }
}

TEST(EmissionModule, BurstCountsDrawBelowTheirMaximum)
{
    struct Case
    {
        uint16_t cnt, cntmax;
        bool draws;
    };
    const Case cases[] = {{30, 31, true}, {30, 30, false}, {10, 20, true}, {20, 10, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cnt << " to " << c.cntmax);
        EmissionModule module = RateModule(0.0f);
        AddBurst(module, 0.5f, c.cnt, c.cntmax);
        module.random.Seed(1234);
        XorShift128 reference(1234);
        const uint32_t u = reference.NextUInt();
        int expected = c.cnt;
        if (c.cntmax > c.cnt)
            expected += int(u % uint32_t(c.cntmax - c.cnt));
        else if (c.cntmax < c.cnt)
            expected -= int(u % uint32_t(c.cnt - c.cntmax));
        EXPECT_EQ(EmissionModule::CountBursts(module, module.random, 0.0f, 1.0f), expected);
        if (!c.draws)
            reference.Seed(1234);
        EXPECT_EQ(module.random.NextUInt(), reference.NextUInt());
    }
    // cnt 30 and cntmax 31 give 30 for every draw.
    EmissionModule module = RateModule(0.0f);
    AddBurst(module, 0.5f, 30, 31);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(EmissionModule::CountBursts(module, module.random, 0.0f, 1.0f), 30);
}

TEST(EmissionModule, OnlyTheFourStoredBurstsCount)
{
    EmissionModule module = RateModule(0.0f);
    for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
        AddBurst(module, 0.1f * float(i + 1), uint16_t(i + 1), uint16_t(i + 1));
    module.m_BurstCount = 200;
    EmissionAccumulator accumulator;
    EXPECT_EQ(EmitByTime(module, accumulator, 0.0f, 1.0f).total, 1 + 2 + 3 + 4);
}

TEST(EmissionModule, DistanceRateFollowsTheEmitterAndIgnoresBursts)
{
    struct Case
    {
        const char* name;
        Vector3f velocity;
        float rate, dt;
        int count;
    };
    const Case cases[] = {
        {"at rest", Vector3f::zero, 100.0f, 0.25f, 0},
        // 2 units per step at 3 per unit.
        {"2 units per step", Vector3f(8.0f, 0.0f, 0.0f), 3.0f, 0.25f, 6},
        {"diagonal", Vector3f(0.0f, 3.0f, 4.0f), 2.0f, 0.5f, 5},
        {"NaN step", Vector3f(8.0f, 0.0f, 0.0f), 3.0f, birth_reference::kNaN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmissionModule module = RateModule(c.rate, 1);
        AddBurst(module, 0.5f, 9, 9);
        EmissionAccumulator accumulator;
        const EmissionCount count =
            EmissionModule::Emit(accumulator, module, module.random, c.velocity, 0.0f, 1.0f, c.dt, 5.0f);
        EXPECT_EQ(count.total, c.count);
        EXPECT_EQ(count.continuous, c.count);
        EXPECT_EQ(accumulator.fraction, 0.0f);
    }
}

TEST(EmissionModule, EachCallDrawsOneRateWeight)
{
    // Between 0 and 8 per second by the call's weight, the same weight at both sub-span ends.
    EmissionModule module = RateModule(8.0f);
    module.rate.minMaxState = CurveModeScalarRange;
    module.rate.minCurve = MakeCurve({Key(0.0f, 0.0f)});
    module.rate.maxCurve = MakeCurve({Key(0.0f, 1.0f)});
    module.rate.RebuildPolynomial();
    module.random.Seed(99);
    XorShift128 reference(99);
    for (int k = 0; k < 5; ++k)
    {
        EmissionAccumulator accumulator;
        const float r = reference.NextFloat();
        const float rate = 0.0f + (8.0f - 0.0f) * r;
        const float expected = 0.5f * rate + (5.0f - 4.5f) * rate;
        const EmissionCount count = EmitByTime(module, accumulator, 4.5f, 0.5f);
        EXPECT_FLOAT_EQ(float(count.continuous) + accumulator.fraction, expected) << k;
    }
    EXPECT_EQ(module.random.NextUInt(), reference.NextUInt());
}

TEST(EmissionModule, HugeRatesSaturateInsteadOfOverflowing)
{
    EmissionModule module = RateModule(std::numeric_limits<float>::infinity());
    EmissionAccumulator accumulator;
    const EmissionCount count = EmitByTime(module, accumulator, 0.0f, 1.0f);
    EXPECT_GT(count.continuous, 1000000);
    EXPECT_EQ(accumulator.fraction, 0.0f);
    EXPECT_FALSE(std::isnan(accumulator.timePerParticle));
}

TEST(EmissionModule, ConsistencyCheckBringsSettingsIntoRange)
{
    EmissionModule module = RateModule(-3.0f);
    AddBurst(module, -1.0f, 10, 5);
    AddBurst(module, birth_reference::kNaN, 4, 8);
    AddBurst(module, 2.0f, 3, 3);
    module.time[3] = -7.0f; // not in use: left as stored
    module.cntmax[3] = 1;
    module.CheckConsistency();
    EXPECT_EQ(module.rate.scalar, 0.0f);
    EXPECT_EQ(module.rate.Evaluate(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(module.time[0], 0.0f);
    EXPECT_EQ(module.cntmax[0], 10);
    EXPECT_EQ(module.time[1], 0.0f);
    EXPECT_EQ(module.cntmax[1], 8);
    EXPECT_EQ(module.time[2], 2.0f);
    EXPECT_EQ(module.time[3], -7.0f);
    EXPECT_EQ(module.cntmax[3], 1);
}
