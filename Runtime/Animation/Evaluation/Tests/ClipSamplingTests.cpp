#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/MuscleClipTestSupport.h"

namespace
{
// Frame k's value of dense curve c: not linear in k, so a wrong frame shows.
float DenseSample(int frame, uint32_t curve)
{
    return 1.0f + 10.0f * float(frame) + float(curve + 1) * float(frame * frame);
}

void FillDense(TestMuscleClip& test, int32_t frames, uint32_t curves, float rate, float begin)
{
    test.denseFrames = frames;
    test.denseCurves = curves;
    test.denseRate = rate;
    test.denseBegin = begin;
    for (int f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < curves; ++c)
            test.denseSamples.push_back(DenseSample(f, c));
}

// The values a clip sampler must give, for every curve.
struct Sampler
{
    CountingAllocator allocator;
    ClipMemory* memory;
    ClipOutput* output;

    Sampler(const Clip& clip, uint32_t boundCurves)
        : memory(CreateClipMemory(clip, boundCurves, allocator)), output(CreateClipOutput(clip, allocator))
    {
    }
    ~Sampler()
    {
        DestroyClipMemory(memory, allocator);
        DestroyClipOutput(output, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
};
} // namespace

TEST(ClipSampling, DenseFramesMixWithTheSignedFractionAndHoldAtTheEnds)
{
    TestMuscleClip test;
    FillDense(test, 5, 3, 30.0f, 0.0f);
    test.Build();
    const float frame = 1.0f / 30.0f;
    struct Case
    {
        const char* name;
        float time;
        int a, b;
        float u;
    };
    const Case cases[] = {
        {"at the first frame", 0.0f, 0, 1, 0.0f},
        {"half a frame before the first", -0.5f * frame, 0, 1, -0.5f},
        {"one and a half frames before", -1.5f * frame, 0, 0, -0.5f},
        {"far before", -10.0f, 0, 0, 0.0f},
        {"between frames 1 and 2", 0.05f, 1, 2, 0.5f},
        {"at the last frame", 4.0f * frame, 4, 4, 0.0f},
        {"past the last frame", 1.0f, 4, 4, 0.0f},
    };
    for (const Case& c : cases)
    {
        Sampler sampler(test.clip, test.CurveCount());
        EvaluateClip(test.clip, *sampler.memory, c.time, *sampler.output);
        for (uint32_t k = 0; k < test.denseCurves; ++k)
        {
            const float a = DenseSample(c.a, k), b = DenseSample(c.b, k);
            const float expected = a + (b - a) * c.u;
            EXPECT_NEAR(sampler.output->m_Values[k], expected, 1e-4f * std::fabs(expected)) << c.name << " curve " << k;
            EXPECT_EQ(EvaluateClipCurve(test.clip, c.time, *sampler.memory, k), sampler.output->m_Values[k]) << c.name;
        }
    }
}

TEST(ClipSampling, TheIndexSpaceRunsStreamedThenDenseThenConstant)
{
    TestMuscleClip test;
    std::mt19937 rng(7);
    for (int c = 0; c < 5; ++c)
        test.streamed.push_back(MakeRandomCurve(rng, 0.25f, 2.0f));
    FillDense(test, 9, 2, 4.0f, 0.0f);
    test.constants = {7.0f, -3.0f, 0.5f};
    test.Build();
    ASSERT_EQ(FindClipDataError(test.clip), nullptr);
    EXPECT_EQ(ClipCurveCount(*test.constant), 5u + 2u + 3u);

    Sampler sampler(test.clip, test.CurveCount());
    EXPECT_EQ(sampler.memory->m_ConstantCopyCount, 3u);
    // Forward, back and forward again: the streamed cache restarts when time goes back.
    for (float t : {0.1f, 0.8f, 1.3f, 0.3f, 1.9f, 1.9f})
    {
        EvaluateClip(test.clip, *sampler.memory, t, *sampler.output);
        const float* values = sampler.output->m_Values;
        for (int c = 0; c < 5; ++c)
            EXPECT_NEAR(values[c], test.streamed[c].Evaluate(t), 1e-5f) << "streamed " << c << " at " << t;
        float whole;
        const float u = std::modf(t * 4.0f, &whole);
        const int frame = int(whole);
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float a = DenseSample(frame, c), b = DenseSample(frame + 1, c);
            EXPECT_FLOAT_EQ(values[5 + c], a + (b - a) * u) << "dense " << c << " at " << t;
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(values[7 + c], test.constants[c]);
        // One curve at a time answers what the whole clip wrote, in any order.
        for (uint32_t c : {9u, 0u, 6u, 3u, 7u, 4u})
            EXPECT_NEAR(EvaluateClipCurve(test.clip, t, *sampler.memory, c), values[c], 1e-6f) << c << " at " << t;
    }
}

TEST(ClipSampling, TheBoundCurveCountLimitsTheConstantCopy)
{
    TestMuscleClip test;
    test.streamed.push_back(MakeHermiteCurve({SlopedKey(0.0f, 1.0f, 0.0f), SlopedKey(1.0f, 1.0f, 0.0f)}));
    FillDense(test, 2, 1, 1.0f, 0.0f);
    test.constants = {4.0f, 5.0f, 6.0f};
    test.Build();
    struct Case
    {
        uint32_t bound;
        uint32_t copied;
    };
    // Bound counts below the streamed and dense curves copy nothing; above the clip, every constant.
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{5, 3}, Case{100, 3}})
    {
        Sampler sampler(test.clip, c.bound);
        ASSERT_EQ(sampler.memory->m_ConstantCopyCount, c.copied) << c.bound;
        EvaluateClip(test.clip, *sampler.memory, 0.5f, *sampler.output);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(sampler.output->m_Values[2 + k], k < c.copied ? test.constants[k] : 0.0f) << c.bound;
    }
}

TEST(ClipSampling, ConstantOnlyAndEmptyClips)
{
    TestMuscleClip constants;
    constants.constants = {1.5f, -2.5f};
    constants.Build();
    {
        Sampler sampler(constants.clip, constants.CurveCount());
        EvaluateClip(constants.clip, *sampler.memory, 3.0f, *sampler.output);
        EXPECT_EQ(sampler.output->m_Values[0], 1.5f);
        EXPECT_EQ(sampler.output->m_Values[1], -2.5f);
        EXPECT_EQ(EvaluateClipCurve(constants.clip, 3.0f, *sampler.memory, 1), -2.5f);
    }

    TestMuscleClip empty;
    empty.Build();
    EXPECT_EQ(ClipCurveCount(*empty.constant), 0u);
    {
        Sampler sampler(empty.clip, 0);
        EXPECT_EQ(sampler.output->m_Values, nullptr);
        EvaluateClip(empty.clip, *sampler.memory, 0.5f, *sampler.output); // writes nothing
        EXPECT_EQ(sampler.allocator.Allocations(), 2u);                   // the two records only
    }

    // Dense curves without frames hold no value: no sample backs their count, so a loaded clip
    // never has them (the sampler's output is sized by the count); sampled all the same, they read 0.
    TestMuscleClip frameless;
    frameless.denseCurves = 2;
    frameless.Build();
    EXPECT_STREQ(FindClipDataError(frameless.clip), "its dense curves have no frame of samples");
    Sampler sampler(frameless.clip, 2);
    sampler.output->m_Values[0] = sampler.output->m_Values[1] = 9.0f;
    EvaluateClip(frameless.clip, *sampler.memory, 0.5f, *sampler.output);
    EXPECT_EQ(sampler.output->m_Values[0], 0.0f);
    EXPECT_EQ(sampler.output->m_Values[1], 0.0f);
    EXPECT_EQ(EvaluateClipCurve(frameless.clip, 0.5f, *sampler.memory, 1), 0.0f);

    ClipMuscleConstant noCurves;
    ClipMuscleConstantInit(noCurves);
    EXPECT_EQ(ClipCurveCount(noCurves), 0u);
    CountingAllocator allocator;
    DestroyClipMemory(nullptr, allocator);
    DestroyClipOutput(nullptr, allocator);
}
