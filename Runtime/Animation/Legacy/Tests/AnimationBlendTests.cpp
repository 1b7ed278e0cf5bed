#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Legacy/AnimationBlend.h"

namespace legacy_blend_tests
{
struct WeightCase
{
    const char* name;
    std::vector<int> layers;
    std::vector<float> raw;
    std::vector<float> expected;
};

TEST(AnimationBlend, WeightsFollowLayersAndNormalise)
{
    const WeightCase cases[] = {
        {"one state alone gets its full value", {0}, {0.3f}, {1.0f}},
        {"a full higher layer leaves nothing below", {1, 0}, {1.0f, 1.0f}, {1.0f, 0.0f}},
        {"a lower layer takes what is left", {1, 0}, {0.25f, 1.0f}, {0.25f, 0.75f}},
        {"one layer over 1 is normalised", {0, 0}, {0.8f, 0.8f}, {0.5f, 0.5f}},
        {"a state without the curve takes no share", {2, 1, 0}, {0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.5f}},
        // (0.2 of layer 1, then 0.8 x 0.3 below) normalised by 0.44.
        {"small weights are normalised", {1, 0}, {0.2f, 0.3f}, {0.2f / 0.44f, 0.24f / 0.44f}},
        {"a total at most 0.0001 gives nothing", {0, 0}, {0.00004f, 0.00004f}, {0.0f, 0.0f}},
    };
    for (const WeightCase& c : cases)
    {
        std::vector<float> weights(c.raw.size(), -1.0f);
        CalculateBlendWeights(c.layers.data(), c.raw.data(), static_cast<int>(c.raw.size()), weights.data());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-6f) << c.name << ", state " << i;
    }
}

TEST(AnimationBlend, OppositeQuaternionsBlendToTheSameRotation)
{
    const float s = std::sqrt(0.5f);
    const Quaternionf q(0.0f, 0.0f, s, s);
    Quaternionf accumulator(0.0f, 0.0f, 0.0f, 0.0f);
    AccumulateRotation(accumulator, q, 0.5f);
    AccumulateRotation(accumulator, -q, 0.5f);
    const Quaternionf r = FinishRotation(accumulator);
    EXPECT_NEAR(r.z, s, 1e-6f);
    EXPECT_NEAR(r.w, s, 1e-6f);

    // Nothing accumulated is the identity, not a division by zero.
    EXPECT_EQ(FinishRotation(Quaternionf(0.0f, 0.0f, 0.000001f, 0.0f)), Quaternionf());
}

TEST(AnimationBlend, AdditiveRotationAppliesThePartOfTheDeltaFromTheFirstKey)
{
    // First key a quarter turn about z, sample a half turn: the delta is a quarter turn.
    const float s = std::sqrt(0.5f);
    const Quaternionf firstKey(0.0f, 0.0f, s, s);
    const Quaternionf sample(0.0f, 0.0f, 1.0f, 0.0f);
    const Quaternionf value(s, 0.0f, 0.0f, s); // a quarter turn about x

    Quaternionf full = ApplyAdditiveRotation(value, firstKey, sample, AdditiveWeight(2.0f));
    Quaternionf expected = value * Quaternionf(0.0f, 0.0f, s, s);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(full[i], expected[i], 1e-6f) << i;

    // Half the weight: normalise(0, 0, 0.5 s, 1 + 0.5 (s - 1)).
    const Quaternionf half = ApplyAdditiveRotation(value, firstKey, sample, 0.5f);
    expected = value * Normalize(Quaternionf(0.0f, 0.0f, 0.5f * s, 1.0f + 0.5f * (s - 1.0f)));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(half[i], expected[i], 1e-6f) << i;

    // The delta is taken on the positive hemisphere: a sample of -sample changes nothing.
    const Quaternionf flipped = ApplyAdditiveRotation(value, firstKey, -sample, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(flipped[i], full[i], 1e-6f) << i;

    EXPECT_EQ(AdditiveWeight(-1.0f), 0.0f);
    EXPECT_EQ(AdditiveWeight(0.4f), 0.4f);
}
} // namespace legacy_blend_tests
