// Sampled curves into value arrays: bindings whose every value is bound skip the per-value tests,
// and must leave what the general walk leaves, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/ClipValueBindings.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

namespace
{
// Two positions, three rotations, a scale, two floats and an integer; the curves of each value in
// that order (an integer's curve picks one of two references).
class ClipValueBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = MakeValueConstant({{1, kPositionType},
                                      {2, kPositionType},
                                      {3, kQuaternionType},
                                      {4, kQuaternionType},
                                      {5, kQuaternionType},
                                      {6, kScaleType},
                                      {7, kFloatType},
                                      {8, kFloatType},
                                      {9, kInt32Type}},
                                     allocator);
        defaults = CreateValueArray(*constant, allocator);
        defaults->m_IntValues[0] = 5;
    }
    void TearDown() override
    {
        for (Target& target : targets)
        {
            DestroyValueArray(target.values, allocator);
            DestroyValueArrayWeights(target.sums, allocator);
            DestroyValueArrayMask(target.mask, allocator);
        }
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    struct Target
    {
        ValueArray* values;
        ValueArrayWeights* sums;
        ValueArrayMask* mask;
    };
    Target MakeTarget()
    {
        targets.push_back({CreateValueArray(*constant, allocator),
                           CreateValueArrayWeights(*constant, allocator),
                           CreateValueArrayMask(*constant, allocator)});
        return targets.back();
    }

    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    int32_t positions[2] = {0, 3};
    int32_t rotations[3] = {6, 10, 14};
    uint8_t orders[3] = {kQuaternionCurves, kQuaternionCurves, kQuaternionCurves};
    int32_t scales[1] = {18};
    int32_t floats[2] = {21, 22};
    int32_t ints[1] = {23};
    int32_t references[2] = {40, 41};
    ClipValueBindings bindings{positions, rotations, orders, scales, floats, ints, references, 2};
    std::vector<Target> targets;
};

constexpr uint32_t kCurveCount = 24;

// How the curves look and what the accumulation already holds.
enum class Curves
{
    kRandom,         // both signs, every magnitude from 1e-3 to 1e3
    kSignedZeros,    // -0 and +0 everywhere: a first rotation aligns against a dot of -0
    kAllNegative,    // every quaternion in the lower hemisphere
    kZeroQuaternion, // rotations of length zero, which normalise to the identity
};
enum class Before
{
    kNothing,     // a mixer's first input
    kAccumulated, // every value flagged with sums and values of an earlier input
    kSomeFlagged, // every other value flagged
};

struct Shape
{
    Curves curves;
    Before before;
    float weight;
    bool unboundWritten;
    bool integerBound;
};

std::vector<float> CurveValues(Curves curves, std::mt19937& random)
{
    std::uniform_real_distribution<float> magnitude(-3.0f, 3.0f);
    std::uniform_int_distribution<int> sign(0, 1);
    std::vector<float> c(kCurveCount);
    for (float& value : c)
    {
        switch (curves)
        {
        case Curves::kRandom:
            value = (sign(random) ? -1.0f : 1.0f) * std::pow(10.0f, magnitude(random));
            break;
        case Curves::kSignedZeros:
            value = sign(random) ? -0.0f : 0.0f;
            break;
        case Curves::kAllNegative:
            value = -std::pow(10.0f, magnitude(random));
            break;
        case Curves::kZeroQuaternion:
            value = 0.0f;
            break;
        }
    }
    c[23] = 1.0f; // the integer's pick: the second reference
    return c;
}

// What an earlier input left: random values and sums under the given flags.
void FillBefore(Before before, std::mt19937& random, ValueArray& values, ValueArrayWeights& sums,
                ValueArrayMask& mask)
{
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    const auto fill = [&](uint32_t count, float4* v, float* s, bool* f)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            v[i] = {any(random), any(random), any(random), any(random)};
            s[i] = any(random);
            f[i] = before == Before::kAccumulated || (before == Before::kSomeFlagged && i % 2 == 0);
        }
    };
    fill(values.m_PositionCount, values.m_PositionValues.Get(), sums.m_PositionValues.Get(),
         mask.m_PositionValues.Get());
    fill(values.m_QuaternionCount, values.m_QuaternionValues.Get(), sums.m_QuaternionValues.Get(),
         mask.m_QuaternionValues.Get());
    fill(values.m_ScaleCount, values.m_ScaleValues.Get(), sums.m_ScaleValues.Get(), mask.m_ScaleValues.Get());
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        values.m_FloatValues[i] = any(random);
        sums.m_FloatValues[i] = any(random);
        mask.m_FloatValues[i] =
            before == Before::kAccumulated || (before == Before::kSomeFlagged && i % 2 == 0);
    }
    values.m_IntValues[0] = 3;
    sums.m_IntValues[0] = 0.4f;
    mask.m_IntValues[0] = before != Before::kNothing;
}

void CopyTarget(const ValueArray& values, const ValueArrayWeights& sums, const ValueArrayMask& mask,
                ValueArray& valuesCopy, ValueArrayWeights& sumsCopy, ValueArrayMask& maskCopy)
{
    CopyValueArray(values, valuesCopy);
    CopyValueArrayMask(maskCopy, mask);
    const auto copySums = [](uint32_t count, const float* from, float* to)
    { std::memcpy(to, from, count * 4); };
    copySums(sums.m_PositionCount, sums.m_PositionValues.Get(), sumsCopy.m_PositionValues.Get());
    copySums(sums.m_QuaternionCount, sums.m_QuaternionValues.Get(), sumsCopy.m_QuaternionValues.Get());
    copySums(sums.m_ScaleCount, sums.m_ScaleValues.Get(), sumsCopy.m_ScaleValues.Get());
    copySums(sums.m_FloatCount, sums.m_FloatValues.Get(), sumsCopy.m_FloatValues.Get());
    copySums(sums.m_IntCount, sums.m_IntValues.Get(), sumsCopy.m_IntValues.Get());
}
} // namespace

TEST_F(ClipValueBindingsTest, EveryValueBoundGivesTheGeneralWalksBitsForEveryClipShape)
{
    const std::vector<Shape> shapes = {
        {Curves::kRandom, Before::kNothing, 0.5f, true, true},
        {Curves::kRandom, Before::kAccumulated, 0.5f, true, true},
        {Curves::kRandom, Before::kSomeFlagged, 0.3f, false, true},
        {Curves::kRandom, Before::kAccumulated, -0.25f, true, false},
        {Curves::kRandom, Before::kNothing, 1.0f, false, false},
        {Curves::kSignedZeros, Before::kNothing, 0.5f, true, true},
        {Curves::kSignedZeros, Before::kAccumulated, 0.7f, true, true},
        {Curves::kAllNegative, Before::kNothing, 0.5f, true, true},
        {Curves::kAllNegative, Before::kAccumulated, 0.5f, false, true},
        {Curves::kZeroQuaternion, Before::kSomeFlagged, 0.5f, true, false},
    };
    std::mt19937 random(7);
    for (size_t s = 0; s < shapes.size(); ++s)
    {
        SCOPED_TRACE(s);
        const Shape& shape = shapes[s];
        ints[0] = shape.integerBound ? 23 : -1;
        const std::vector<float> c = CurveValues(shape.curves, random);
        const Target start = MakeTarget();
        FillBefore(shape.before, random, *start.values, *start.sums, *start.mask);

        Target result[2];
        for (int everyValueBound = 0; everyValueBound < 2; ++everyValueBound)
        {
            bindings.m_EveryValueBound = everyValueBound == 1;
            Target& target = result[everyValueBound] = MakeTarget();
            CopyTarget(*start.values, *start.sums, *start.mask, *target.values, *target.sums, *target.mask);
            AccumulateValuesFromClip(*defaults, c.data(), bindings, shape.unboundWritten, shape.weight,
                                     *target.values, *target.sums, *target.mask);
        }
        ExpectSameBits(*result[0].values, *result[1].values);
        ExpectSameBits(*result[0].sums, *result[1].sums);
        ExpectSameBits(*result[0].mask, *result[1].mask);

        Target written[2];
        for (int everyValueBound = 0; everyValueBound < 2; ++everyValueBound)
        {
            bindings.m_EveryValueBound = everyValueBound == 1;
            Target& target = written[everyValueBound] = MakeTarget();
            WriteValuesFromClip(*defaults, c.data(), bindings, *target.values, *target.mask,
                                shape.unboundWritten);
        }
        ExpectSameBits(*written[0].values, *written[1].values);
        ExpectSameBits(*written[0].mask, *written[1].mask);
        EXPECT_EQ(written[1].values->m_IntValues[0], shape.integerBound ? 41 : 5);
        // The sampled values themselves, not only agreement: the second rotation's curves as given.
        EXPECT_EQ(std::memcmp(&written[1].values->m_QuaternionValues[1], &c[10], 16), 0);
    }
}

TEST_F(ClipValueBindingsTest, TwoClipsBlendedInOnePassGiveTheBitsOfTheMixersPasses)
{
    // The second clip reads its values from other curves, so a swap of the two bindings shows.
    int32_t secondPositions[2] = {3, 0};
    int32_t secondRotations[3] = {14, 6, 10};
    int32_t secondFloats[2] = {22, 21};
    ClipValueBindings second{secondPositions, secondRotations, orders, scales, secondFloats, ints, references, 2};
    bindings.m_EveryValueBound = second.m_EveryValueBound = true;

    struct Pair
    {
        Curves first, second;
        float weights[2];
        bool unboundWritten[2];
        bool integerBound;
    };
    const std::vector<Pair> pairs = {
        {Curves::kRandom, Curves::kRandom, {0.5f, 0.5f}, {false, false}, true},
        {Curves::kRandom, Curves::kRandom, {0.3f, 0.4f}, {true, false}, true},   // the defaults fill
        {Curves::kRandom, Curves::kRandom, {0.7f, 0.6f}, {false, true}, false},  // overshoot
        {Curves::kRandom, Curves::kAllNegative, {1e-3f, 0.25f}, {true, true}, false},
        {Curves::kAllNegative, Curves::kAllNegative, {0.25f, 0.75f}, {false, false}, true},
        {Curves::kSignedZeros, Curves::kRandom, {0.5f, 0.5f}, {false, false}, true},
        {Curves::kSignedZeros, Curves::kSignedZeros, {0.2f, 0.3f}, {true, true}, true},
        {Curves::kZeroQuaternion, Curves::kZeroQuaternion, {0.5f, 0.5f}, {false, false}, false},
        {Curves::kZeroQuaternion, Curves::kRandom, {0.1f, 0.2f}, {true, false}, true},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    for (uint32_t i = 0; i < 2; ++i)
    {
        defaults->m_PositionValues[i] = {any(random), any(random), any(random), 0.0f};
        defaults->m_FloatValues[i] = any(random);
    }
    for (uint32_t i = 0; i < 3; ++i)
        defaults->m_QuaternionValues[i] = QuaternionNormalize({any(random), any(random), any(random), any(random)});
    defaults->m_ScaleValues[0] = {any(random), any(random), any(random), 1.0f};

    for (size_t p = 0; p < pairs.size(); ++p)
    {
        SCOPED_TRACE(p);
        const Pair& pair = pairs[p];
        ints[0] = pair.integerBound ? 23 : -1;
        const std::vector<float> c0 = CurveValues(pair.first, random);
        const std::vector<float> c1 = CurveValues(pair.second, random);
        // What earlier frames left in the arrays, under the mask the mixer clears first.
        const Target start = MakeTarget();
        FillBefore(Before::kAccumulated, random, *start.values, *start.sums, *start.mask);
        FillValueArrayMask(*start.mask, false);

        Target passes = MakeTarget();
        CopyTarget(*start.values, *start.sums, *start.mask, *passes.values, *passes.sums, *passes.mask);
        AccumulateValuesFromClip(*defaults, c0.data(), bindings, pair.unboundWritten[0], pair.weights[0],
                                 *passes.values, *passes.sums, *passes.mask);
        AccumulateValuesFromClip(*defaults, c1.data(), second, pair.unboundWritten[1], pair.weights[1],
                                 *passes.values, *passes.sums, *passes.mask);
        CompleteWeightedValues(*passes.values, *passes.mask, *passes.sums, defaults);

        Target fused = MakeTarget();
        CopyTarget(*start.values, *start.sums, *start.mask, *fused.values, *fused.sums, *fused.mask);
        BlendTwoClipSamples(*defaults, {c0.data(), &bindings, pair.weights[0], pair.unboundWritten[0]},
                            {c1.data(), &second, pair.weights[1], pair.unboundWritten[1]}, *fused.values,
                            *fused.sums, *fused.mask);

        ExpectSameBits(*passes.values, *fused.values);
        ExpectSameBits(*passes.mask, *fused.mask);
    }
}
