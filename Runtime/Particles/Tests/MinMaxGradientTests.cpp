#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MinMaxGradient.h"

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

// A gradient of random keys in ascending time order: 2 … 8 colour and 2 … 8 alpha keys, or alpha
// keys at the colour keys' times.
Gradient RandomGradient(XorShift128& random, bool sharedTimes)
{
    Gradient g;
    g.m_NumColorKeys = uint8_t(2 + random.NextUInt() % 7);
    g.m_NumAlphaKeys = sharedTimes ? g.m_NumColorKeys : uint8_t(2 + random.NextUInt() % 7);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        g.m_Keys[i] = ColorRGBA32(random.NextUInt());
    const auto times = [&](uint16_t* out, int count) {
        uint32_t t = random.NextUInt() % 2 ? 0 : random.NextUInt() % 8000;
        for (int i = 0; i < count; ++i)
        {
            out[i] = uint16_t(t);
            t = std::min<uint32_t>(65535, t + random.NextUInt() % (65536 / count + 1));
        }
    };
    times(g.m_ColorTimes, g.m_NumColorKeys);
    if (sharedTimes)
        std::copy_n(g.m_ColorTimes, Gradient::kMaxKeys, g.m_AlphaTimes);
    else
        times(g.m_AlphaTimes, g.m_NumAlphaKeys);
    return g;
}

OptimizedGradient Baked(const Gradient& g)
{
    OptimizedGradient baked;
    Gradient::BuildOptimizedTable(g, baked);
    return baked;
}

// The largest difference of one channel between the direct and the baked colour over all times.
int LargestBakedDifference(const Gradient& g)
{
    const OptimizedGradient baked = Baked(g);
    int largest = 0;
    for (uint32_t time = 0; time <= 65535; time += 3)
    {
        const float t = float(time) / 65535.0f;
        const ColorRGBA32 direct = g.Evaluate(GradientTime16(t));
        const ColorRGBA32 flat = MinMaxGradient::EvaluateBaked(baked, t);
        for (int channel = 0; channel < 4; ++channel)
            largest = std::max(largest, std::abs(int((&direct.r)[channel]) - int((&flat.r)[channel])));
    }
    return largest;
}

MinMaxGradient GradientWith(int16_t mode)
{
    MinMaxGradient g;
    g.minMaxState = mode;
    g.minColor = ColorRGBA32(10, 20, 30, 40);
    g.maxColor = ColorRGBA32(210, 120, 30, 240);
    g.minGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    g.minGradient.m_Keys[1] = ColorRGBA32(100, 200, 50, 255);
    g.maxGradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    g.maxGradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 55);
    return g;
}
} // namespace

TEST(MinMaxGradient, GradientTime)
{
    const struct
    {
        float t;
        uint32_t time;
    } cases[] = {{-0.2f, 0},     {std::numeric_limits<float>::quiet_NaN(), 0}, {0.0f, 0},       {1e-6f, 0},
                 {0.5f, 32768},  {0.25f, 16384},                            {1.0f, 65535},   {1.5f, 65535},
                 {std::numeric_limits<float>::infinity(), 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(GradientTime16(c.t), c.time) << c.t;
}

TEST(MinMaxGradient, ModesEvaluateTheirColours)
{
    EXPECT_EQ(GradientWith(GradientModeColor).Evaluate(0.3f, 77), ColorRGBA32(210, 120, 30, 240));
    EXPECT_EQ(GradientWith(GradientModeColorRange).Evaluate(0.3f, 128), ColorRGBA32(110, 70, 30, 140));
    // Halfway along the max gradient: weight (32768 · 65536 / 65535) >> 8 = 128.
    EXPECT_EQ(GradientWith(GradientModeGradient).Evaluate(0.5f, 0), ColorRGBA32(127, 0, 127, 155));
    // Halfway along both gradients, then a quarter of the way from min to max.
    const ColorRGBA32 min(50, 100, 25, 127), max(127, 0, 127, 155);
    EXPECT_EQ(GradientWith(GradientModeGradientRange).Evaluate(0.5f, 64), Lerp8(min, max, 64));
    EXPECT_EQ(Lerp8(min, max, 64), ColorRGBA32(69, 75, 50, 134));
}

TEST(MinMaxGradient, TooFewKeysStayWhite)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(50, 60, 70, 200);
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 1;
    MinMaxGradient holder;
    holder.minMaxState = GradientModeGradient;
    holder.maxGradient = g;
    EXPECT_EQ(holder.Evaluate(0.4f, 0), kWhite);

    // One colour key and two alpha keys: the colour stays white, the alpha follows its keys.
    holder.maxGradient.m_NumAlphaKeys = 2;
    const ColorRGBA32 c = holder.Evaluate(0.5f, 0);
    EXPECT_EQ(c, ColorRGBA32(255, 255, 255, 40 + ((160 * 128) >> 8)));
}

TEST(MinMaxGradient, BakedAgreesWithDirectEvaluation)
{
    // With alpha keys at the colour keys' times the baked segments are the key segments: only the
    // two weights' rounding differs, by at most 1. Alpha keys between colour keys add baked keys
    // whose colours are already rounded, and the interpolation between rounded colours drifts up
    // to 3 from the direct blend.
    XorShift128 random(5);
    int shared = 0, separate = 0;
    for (int n = 0; n < 200; ++n)
    {
        shared = std::max(shared, LargestBakedDifference(RandomGradient(random, true)));
        separate = std::max(separate, LargestBakedDifference(RandomGradient(random, false)));
    }
    EXPECT_EQ(shared, 1);
    EXPECT_LE(separate, 3);

    // Mode 3 bakes both gradients.
    MinMaxGradient range;
    range.minMaxState = GradientModeGradientRange;
    range.maxGradient = RandomGradient(random, true);
    range.minGradient = RandomGradient(random, true);
    OptimizedGradient bakedMax, bakedMin;
    range.Bake(bakedMax, bakedMin);
    for (float t : {0.0f, 0.2f, 0.7f, 1.0f})
    {
        EXPECT_EQ(MinMaxGradient::EvaluateBaked(bakedMax, t),
                  MinMaxGradient::EvaluateBaked(Baked(range.maxGradient), t));
        EXPECT_EQ(MinMaxGradient::EvaluateBaked(bakedMin, t),
                  MinMaxGradient::EvaluateBaked(Baked(range.minGradient), t));
    }

    // Outside mode 3 the min gradient is not baked.
    MinMaxGradient single;
    single.minMaxState = GradientModeGradient;
    OptimizedGradient first, untouched;
    untouched.timeCount = 99;
    single.Bake(first, untouched);
    EXPECT_EQ(first.timeCount, 2u);
    EXPECT_EQ(untouched.timeCount, 99u);
    OptimizedGradient empty;
    EXPECT_EQ(MinMaxGradient::EvaluateBaked(empty, 0.5f), kWhite);
}

TEST(MinMaxGradient, ByteArithmetic)
{
    // Against integer division rounded down, over every byte pair and the weights that matter.
    for (int c0 = 0; c0 < 256; ++c0)
        for (int c1 = 0; c1 < 256; ++c1)
        {
            for (int w : {0, 1, 64, 127, 128, 255, 256})
            {
                const int expected = c0 + int(std::floor((c1 - c0) * w / 256.0));
                ASSERT_EQ(Lerp8(uint8_t(c0), uint8_t(c1), w), expected) << c0 << " " << c1 << " " << w;
            }
            const int expected = c0 * (c1 + 1) / 256;
            ASSERT_EQ(ModulateColor(ColorRGBA32(uint8_t(c0), 0, 0, 0), ColorRGBA32(uint8_t(c1), 0, 0, 0)).r, expected);
        }
    // Channels are independent; 255 keeps a channel, 0 clears it.
    const ColorRGBA32 c(200, 100, 7, 255);
    EXPECT_EQ(ModulateColor(c, ColorRGBA32(255, 0, 255, 0)), ColorRGBA32(200, 0, 7, 0));
    EXPECT_EQ(Lerp8(ColorRGBA32(0, 255, 10, 200), ColorRGBA32(255, 0, 10, 100), 128), ColorRGBA32(127, 127, 10, 150));
}
