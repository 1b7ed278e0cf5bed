#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/Tests/StreamedClipTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

namespace
{
// A clip of one position (curves 0-2), one rotation (3-6) and one float (7), as a stream.
enum
{
    kPositionCurve = 0,
    kRotationCurve = 3,
    kFloatCurve = 7,
    kClipCurves = 8,
};

struct ClipStream
{
    std::vector<AnimationCurve> curves;
    std::vector<uint32_t> words;
    StreamedClip clip;
};

void MakeClipStream(ClipStream& stream, uint32_t seed, float step)
{
    std::mt19937 rng(seed);
    for (int c = 0; c < kClipCurves; ++c)
        stream.curves.push_back(MakeRandomCurve(rng, step, 10.0f, 2.0f));
    // Rotations stay near the identity, so that a blend of two never comes close to zero length.
    AnimationCurve& w = stream.curves[kRotationCurve + 3];
    for (int i = 0; i < w.GetKeyCount(); ++i)
        w.GetKey(i).value += 6.0f;
    w.ResetEvaluationCache();
    stream.words = WriteStreamedClipData(stream.curves);
    stream.clip = MakeStreamedClip(stream.words, kClipCurves);
}

float4 CurveVector(const std::vector<AnimationCurve>& curves, int first, float t, bool four)
{
    return {curves[first].Evaluate(t), curves[first + 1].Evaluate(t), curves[first + 2].Evaluate(t),
            four ? curves[first + 3].Evaluate(t) : 0.0f};
}
} // namespace

TEST(ClipBlendEndToEnd, TwoStreamsSampledForwardAndMixed)
{
    CountingAllocator allocator;
    ClipStream first, second;
    MakeClipStream(first, 5, 0.4f);
    MakeClipStream(second, 6, 0.3f);
    ASSERT_TRUE(IsStreamedClipValid(first.clip) && IsStreamedClipValid(second.clip));

    ValueArrayConstant* constant =
        MakeValueConstant({{11, kPositionType}, {12, kQuaternionType}, {13, kFloatType}}, allocator);
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* inputs[2] = {CreateValueArray(*constant, allocator), CreateValueArray(*constant, allocator)};
    ValueArray* output = CreateValueArray(*constant, allocator);
    ValueArrayMask* inputMask = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* outputMask = CreateValueArrayMask(*constant, allocator);
    FillValueArrayMask(*inputMask, true);
    StreamedClipMemory memories[2];
    const ClipStream* streams[2] = {&first, &second};
    const float weights[2] = {0.3f, 0.7f};
    for (int s = 0; s < 2; ++s)
        InitStreamedClipMemory(streams[s]->clip, memories[s], allocator);

    for (int step = 0; step <= 600; ++step)
    {
        const float t = float(step) / 60.0f;
        SCOPED_TRACE(t);
        FillValueArrayMask(*outputMask);
        ValueArrayWeights* sums = CreateValueArrayWeights(*constant, allocator);
        for (int s = 0; s < 2; ++s)
        {
            float sampled[kClipCurves];
            StreamedClipSampleAll(streams[s]->clip, memories[s], t, sampled);
            inputs[s]->m_PositionValues[0] = {sampled[0], sampled[1], sampled[2], 0.0f};
            inputs[s]->m_QuaternionValues[0] = {sampled[3], sampled[4], sampled[5], sampled[6]};
            inputs[s]->m_FloatValues[0] = sampled[kFloatCurve];
            AccumulateWeightedValues(*output, *sums, *outputMask, *inputs[s], *inputMask, weights[s]);
        }
        CompleteWeightedValues(*output, *outputMask, *sums, defaults);
        DestroyValueArrayWeights(sums, allocator);

        const float4 positionA = CurveVector(first.curves, kPositionCurve, t, false);
        const float4 positionB = CurveVector(second.curves, kPositionCurve, t, false);
        ExpectFloat4Near(output->m_PositionValues[0], 0.3f * positionA + 0.7f * positionB, 2e-4f);
        const float4 rotationA = 0.3f * CurveVector(first.curves, kRotationCurve, t, true);
        const float4 rotationB = CurveVector(second.curves, kRotationCurve, t, true);
        const float4 sign = Dot4(rotationA, rotationB) < 0.0f ? float4{-1, -1, -1, -1} : float4{1, 1, 1, 1};
        const float4 blended = rotationA + 0.7f * float4{sign.x * rotationB.x, sign.y * rotationB.y,
                                                          sign.z * rotationB.z, sign.w * rotationB.w};
        ExpectFloat4Near(output->m_QuaternionValues[0], (1.0f / std::sqrt(Dot4(blended, blended))) * blended, 2e-4f);
        EXPECT_NEAR(output->m_FloatValues[0],
                    0.3f * first.curves[kFloatCurve].Evaluate(t) + 0.7f * second.curves[kFloatCurve].Evaluate(t),
                    2e-4f);
        if (HasFailure())
            break;
    }

    for (StreamedClipMemory& memory : memories)
        ReleaseStreamedClipMemory(memory, allocator);
    DestroyValueArrayMask(inputMask, allocator);
    DestroyValueArrayMask(outputMask, allocator);
    for (ValueArray* values : {defaults, inputs[0], inputs[1], output})
        DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
