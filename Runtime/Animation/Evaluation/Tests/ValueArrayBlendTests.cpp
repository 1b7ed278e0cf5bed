#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

namespace
{
// One value of every blended kind plus a bool, and the arrays a mixer or layer mixer works with.
class ValueArrayBlendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = MakeValueConstant(
            {{1, kPositionType}, {2, kQuaternionType}, {3, kScaleType}, {4, kFloatType}, {5, kInt32Type}, {6, kBoolType}},
            allocator);
    }
    void TearDown() override
    {
        for (ValueArray* values : arrays)
            DestroyValueArray(values, allocator);
        for (ValueArrayMask* mask : masks)
            DestroyValueArrayMask(mask, allocator);
        DestroyValueArrayWeights(weights, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    ValueArray* Values()
    {
        arrays.push_back(CreateValueArray(*constant, allocator));
        return arrays.back();
    }
    ValueArray* Values(float4 position, float4 rotation, float value, int32_t integer)
    {
        ValueArray* values = Values();
        values->m_PositionValues[0] = position;
        values->m_QuaternionValues[0] = rotation;
        values->m_ScaleValues[0] = position;
        values->m_FloatValues[0] = value;
        values->m_IntValues[0] = integer;
        return values;
    }
    ValueArrayMask* Mask(bool flag)
    {
        masks.push_back(CreateValueArrayMask(*constant, allocator));
        FillValueArrayMask(*masks.back(), flag);
        return masks.back();
    }
    ValueArrayWeights* Weights()
    {
        weights = CreateValueArrayWeights(*constant, allocator);
        return weights;
    }

    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
    ValueArrayWeights* weights = nullptr;
};

const float4 kZero = {0.0f, 0.0f, 0.0f, 0.0f};
const float4 kIdentity = {0.0f, 0.0f, 0.0f, 1.0f};

float4 Rotation(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}
} // namespace

TEST_F(ValueArrayBlendTest, MixerAccumulatesByWeight)
{
    const float4 q = Rotation(0.0f, 1.0f, 0.0f, 0.8f);
    ValueArray* output = Values();
    ValueArrayMask* outputMask = Mask(false);
    ValueArrayWeights* sums = Weights();
    ValueArrayMask* all = Mask(true);
    AccumulateWeightedValues(*output, *sums, *outputMask, *Values(kZero, q, 0.0f, 4), *all, 0.5f);
    AccumulateWeightedValues(*output, *sums, *outputMask, *Values({2.0f, 0.0f, 0.0f, 0.0f}, -1.0f * q, 2.0f, 9), *all,
                             0.5f);
    ExpectFloat4Near(output->m_PositionValues[0], {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(sums->m_PositionValues[0], 1.0f);
    // -q is the same rotation: it is flipped onto q's side rather than cancelling it.
    ExpectFloat4Near(output->m_QuaternionValues[0], q);
    // Of two equal weights the first input's integer stays.
    EXPECT_EQ(output->m_IntValues[0], 4);

    CompleteWeightedValues(*output, *outputMask, *sums, Values({5.0f, 5.0f, 5.0f, 5.0f}, kIdentity, 5.0f, 1));
    ExpectFloat4Near(output->m_PositionValues[0], {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 1.0f);
    ExpectFloat4Near(output->m_QuaternionValues[0], q);
    EXPECT_FALSE(output->m_BoolValues[0]);
}

TEST_F(ValueArrayBlendTest, MissingWeightComesFromTheDefaults)
{
    const float4 input = {4.0f, 8.0f, -4.0f, 0.0f};
    const float4 p = {1.0f, 2.0f, 3.0f, 0.0f};
    const float4 q = Rotation(1.0f, 0.0f, 0.0f, 1.2f);
    ValueArray* output = Values();
    ValueArrayMask* outputMask = Mask(false);
    ValueArrayWeights* sums = Weights();
    AccumulateWeightedValues(*output, *sums, *outputMask, *Values(input, q, 8.0f, 3), *Mask(true), 0.25f);
    CompleteWeightedValues(*output, *outputMask, *sums, Values(p, kIdentity, 2.0f, 7));
    ExpectFloat4Near(output->m_PositionValues[0], 0.25f * input + 0.75f * p);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 0.25f * 8.0f + 0.75f * 2.0f);
    EXPECT_EQ(output->m_IntValues[0], 3);
    ExpectFloat4Near(output->m_QuaternionValues[0], QuaternionNormalize(0.25f * q + 0.75f * kIdentity));
}

TEST_F(ValueArrayBlendTest, IntegersTakeTheStrongestInput)
{
    struct Case
    {
        float first, second;
        int32_t expected;
    };
    const Case cases[] = {{0.3f, 0.3f, 1}, {0.3f, 0.4f, 2}, {0.4f, 0.3f, 1}};
    for (const Case& c : cases)
    {
        ValueArray* output = Values();
        ValueArrayMask* outputMask = Mask(false);
        ValueArrayWeights* sums = Weights();
        AccumulateWeightedValues(*output, *sums, *outputMask, *Values(kZero, kIdentity, 0.0f, 1), *Mask(true), c.first);
        AccumulateWeightedValues(*output, *sums, *outputMask, *Values(kZero, kIdentity, 0.0f, 2), *Mask(true), c.second);
        EXPECT_EQ(output->m_IntValues[0], c.expected) << c.first << " then " << c.second;
        DestroyValueArrayWeights(weights, allocator);
        weights = nullptr;
    }
}

TEST_F(ValueArrayBlendTest, UnflaggedInputsLeaveTheAccumulation)
{
    ValueArray* output = Values();
    ValueArrayMask* outputMask = Mask(false);
    ValueArrayWeights* sums = Weights();
    AccumulateWeightedValues(*output, *sums, *outputMask, *Values({3.0f, 0.0f, 0.0f, 0.0f}, kIdentity, 1.0f, 1),
                             *Mask(false), 1.0f);
    EXPECT_FALSE(outputMask->m_PositionValues[0]);
    // Without defaults completion only normalises the flagged rotations.
    outputMask->m_QuaternionValues[0] = true;
    output->m_QuaternionValues[0] = {0.0f, 0.0f, 0.0f, 2.0f};
    CompleteWeightedValues(*output, *outputMask, *sums, nullptr);
    ExpectFloat4Near(output->m_QuaternionValues[0], kIdentity);
    EXPECT_EQ(output->m_PositionValues[0].x, 0.0f);
}

TEST_F(ValueArrayBlendTest, LayersOverrideAndAdd)
{
    const float4 defaultPosition = {1.0f, 1.0f, 1.0f, 0.0f};
    const float4 layerPosition = {3.0f, 5.0f, 7.0f, 0.0f};
    // Not of unit length: a full override copies it as it is.
    const float4 layerRotation = {0.0f, 0.0f, 2.0f, 0.0f};
    const float4 turn = Rotation(0.0f, 0.0f, 1.0f, 1.0f);
    ValueArray* defaults = Values(defaultPosition, kIdentity, 10.0f, 7);
    ValueArray* layer = Values(layerPosition, layerRotation, 4.0f, 9);

    struct Case
    {
        const char* name;
        float weight;
        bool additive;
        float4 position;
        float value;
        int32_t integer;
    };
    const Case cases[] = {
        {"override 1", 1.0f, false, layerPosition, 4.0f, 9},
        {"override 0.5", 0.5f, false, defaultPosition + 0.5f * (layerPosition - defaultPosition),
         0.5f * 4.0f + 0.5f * 10.0f, 7},
        {"override 0.75", 0.75f, false, defaultPosition + 0.75f * (layerPosition - defaultPosition),
         0.75f * 4.0f + 0.25f * 10.0f, 9},
        {"additive 0.5", 0.5f, true, defaultPosition + 0.5f * layerPosition, 10.0f + 0.5f * 4.0f, 7},
    };
    for (const Case& c : cases)
    {
        ValueArray* output = Values({9.0f, 9.0f, 9.0f, 9.0f}, turn, -1.0f, -1);
        ValueArrayMask* pending = Mask(true);
        BlendValueArrayLayer(*defaults, *layer, *Mask(true), c.weight, c.additive, *output, *pending);
        ExpectFloat4Near(output->m_PositionValues[0], c.position);
        EXPECT_FLOAT_EQ(output->m_FloatValues[0], c.value) << c.name;
        EXPECT_EQ(output->m_IntValues[0], c.integer) << c.name;
        EXPECT_FALSE(pending->m_PositionValues[0] || pending->m_IntValues[0] || pending->m_QuaternionValues[0]);
        if (c.weight == 1.0f)
        {
            EXPECT_EQ(output->m_QuaternionValues[0].z, 2.0f);
            EXPECT_EQ(output->m_ScaleValues[0].z, 7.0f);
        }
    }

    // A second layer over values the first wrote starts from them, not from the defaults; an
    // integer at exactly 0.5 keeps the written one.
    ValueArray* output = Values();
    ValueArrayMask* pending = Mask(true);
    BlendValueArrayLayer(*defaults, *Values(layerPosition, turn, 4.0f, 9), *Mask(true), 1.0f, false, *output, *pending);
    BlendValueArrayLayer(*defaults, *Values(kZero, turn, 2.0f, 3), *Mask(true), 0.5f, true, *output, *pending);
    ExpectFloat4Near(output->m_PositionValues[0], layerPosition);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 5.0f);
    EXPECT_EQ(output->m_IntValues[0], 9);
    ExpectFloat4Near(output->m_QuaternionValues[0], QuaternionMultiply(turn, QuaternionWeight(turn, 0.5f)));
}

TEST_F(ValueArrayBlendTest, ValuesNoLayerWritesStayPendingAndLeaveTheOutputMask)
{
    ValueArray* output = Values();
    ValueArrayMask* pending = Mask(true);
    ValueArrayMask* layerMask = Mask(false);
    layerMask->m_FloatValues[0] = true;
    BlendValueArrayLayer(*Values(kZero, kIdentity, 3.0f, 0), *Values(kZero, kIdentity, 1.0f, 0), *layerMask, 1.0f, true,
                         *output, *pending);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 4.0f);
    EXPECT_TRUE(pending->m_PositionValues[0]);
    InvertValueArrayMask(*pending);
    EXPECT_TRUE(pending->m_FloatValues[0]);
    EXPECT_FALSE(pending->m_PositionValues[0]);
    EXPECT_FALSE(pending->m_IntValues[0]);
}

TEST_F(ValueArrayBlendTest, ReferenceSubtractionAndLoopBlend)
{
    const float4 p = {1.0f, -2.0f, 3.0f, 0.0f};
    const float4 q = Rotation(0.6f, 0.8f, 0.0f, 0.7f);
    ValueArray* values = Values(p, q, 5.0f, 6);
    SubtractReferenceValues(*Values(p, q, 5.0f, 1), *values, *Mask(true));
    ExpectFloat4Near(values->m_PositionValues[0], kZero);
    ExpectFloat4Near(values->m_ScaleValues[0], kZero);
    ExpectFloat4Near(values->m_QuaternionValues[0], kIdentity);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(values->m_IntValues[0], 6);

    const float4 unnormalised = {0.0f, 3.0f, 0.0f, 4.0f};
    ValueArray* start = Values(kZero, Rotation(1.0f, 0.0f, 0.0f, 0.5f), 0.0f, 0);
    ValueArray* stop = Values({2.0f, 2.0f, 2.0f, 0.0f}, kIdentity, 1.0f, 0);
    ValueArray* looped = Values(p, unnormalised, 5.0f, 6);
    ApplyLoopBlendValues(*start, *stop, *looped, 0.0f, *Mask(true));
    ExpectFloat4Near(looped->m_PositionValues[0], p);
    EXPECT_EQ(looped->m_FloatValues[0], 5.0f);
    ExpectFloat4Near(looped->m_QuaternionValues[0], {0.0f, 0.6f, 0.0f, 0.8f});

    ApplyLoopBlendValues(*start, *stop, *looped, 0.5f, *Mask(true));
    ExpectFloat4Near(looped->m_PositionValues[0], p + 0.5f * (kZero - float4{2.0f, 2.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(looped->m_FloatValues[0], 4.5f);
    const float4 difference = Rotation(1.0f, 0.0f, 0.0f, 0.5f);
    ExpectFloat4Near(looped->m_QuaternionValues[0],
               QuaternionNormalize(QuaternionMultiply({0.0f, 0.6f, 0.0f, 0.8f}, QuaternionWeight(difference, 0.5f))));
}

TEST(QuaternionMath, ZeroNormalisesToTheIdentity)
{
    const float4 q = QuaternionNormalize({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    // Hamilton product, vector part first: i * j = k.
    const float4 k = QuaternionMultiply({1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ(k.w, 0.0f);
}

// The accumulation kernels work a lane per component, and the rotation's hemisphere flip rides on
// the weight's sign: the bits must be those of the scalar sums of the (aligned) input, for dots of
// exactly +0 and -0, signed zeros, negative weights and a value not yet started.
TEST(ValueArrayBlend, AccumulationGivesTheBitsOfTheScalarSums)
{
    struct Case
    {
        float4 value;
        float4 input;
        float weight;
    };
    std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, {-0.1f, -0.2f, -0.3f, -0.9f}, 0.5f}, // a dot of -0 flips the first input
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.1f, -0.2f, -0.3f, -0.9f}, 0.5f},  // +0 keeps it
        {{-0.0f, 0.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, 0.0f, -0.0f}, 0.3f},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, -0.5f}, -0.25f},
        {{1e-30f, 0.0f, 0.0f, 0.0f}, {-1e-20f, 0.0f, 0.0f, 1.0f}, 0.7f}, // a subnormal dot
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
        cases.push_back({{any(random), any(random), any(random), any(random)},
                         {any(random), any(random), any(random), any(random)},
                         any(random)});
    for (size_t i = 0; i < cases.size(); ++i)
        for (bool started : {false, true})
        {
            const Case& c = cases[i];
            float4 expected = c.value, actual = c.value;
            float expectedSum = 0.25f, actualSum = 0.25f;
            bool expectedFlag = started, actualFlag = started;
            StartWeightedValue(expected, expectedSum, expectedFlag, 0.0f);
            expectedSum += c.weight;
            expected = expected + c.weight * AlignQuaternion(c.input, expected);
            AccumulateRotationValue(actual, actualSum, actualFlag, c.input, c.weight);
            EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(float4)), 0) << i << (started ? " started" : "");
            EXPECT_EQ(std::bit_cast<uint32_t>(expectedSum), std::bit_cast<uint32_t>(actualSum));
            EXPECT_TRUE(actualFlag);

            // Positions and scales: the lanes of the vector form against the scalar sum.
            float4 linear = c.value;
            float linearSum = 0.25f;
            bool linearFlag = started;
            AccumulateLinearValue(linear, linearSum, linearFlag, c.input, c.weight);
            const float4 start = started ? c.value : float4{};
            const float4 expectedLinear = start + c.weight * c.input;
            EXPECT_EQ(std::memcmp(&expectedLinear, &linear, sizeof(float4)), 0) << i << (started ? " started" : "");
        }
}
