#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"

namespace
{
// Keys 0 … 1 with a bump: 0 at both ends, slope 4 out of the first and −4 into the last, so the
// cubic is 4u − 4u² and peaks at 1 when u = 0.5.
AnimationCurve Bump()
{
    return MakeCurve({Key(0.0f, 0.0f, 0.0f, 4.0f), Key(1.0f, 0.0f, -4.0f, 0.0f)});
}
} // namespace

TEST(MinMaxCurve, DefaultIsTheConstantOne)
{
    const MinMaxCurve curve;
    EXPECT_EQ(curve.minMaxState, CurveModeScalar);
    EXPECT_FALSE(curve.isPolynomial);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        EXPECT_EQ(curve.Evaluate(t, 0.7f), 1.0f);
        // The constructor already shapes both forms from the default curves (1 and 0).
        EXPECT_EQ(curve.maxPoly.Evaluate(t), 1.0f);
        EXPECT_EQ(curve.minPoly.Evaluate(t), 0.0f);
    }
}

TEST(MinMaxCurve, PolynomialFormFollowsTheHermiteSegments)
{
    // Two keys in mode 1 with scalar 3: one Hermite segment, times 3.
    const AnimationCurve ramp = MakeCurve({Key(0.0f, 0.0f, 0.0f, 1.5f), Key(1.0f, 2.0f, -0.5f, 0.0f)});
    const MinMaxCurve scaled = CurveWith(CurveModeCurve, 3.0f, ramp, MinMaxCurve().minCurve);
    ASSERT_TRUE(scaled.isPolynomial);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(scaled.Evaluate(t, 0.0f), 3.0 * HermiteValue(ramp, t), 1e-5) << t;

    // Three keys at 0, 0.25 and 1 split at the middle key: above it segment 1 runs from 0.25.
    const AnimationCurve three =
        MakeCurve({Key(0.0f, 1.0f, 0.0f, 2.0f), Key(0.25f, -1.0f, 3.0f, -3.0f), Key(1.0f, 0.5f, 1.0f, 0.0f)});
    const MinMaxCurve split = CurveWith(CurveModeCurve, 1.0f, three, MinMaxCurve().minCurve);
    ASSERT_TRUE(split.isPolynomial);
    EXPECT_EQ(split.maxPoly.splitTime, 0.25f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.26f, 0.6f, 1.0f})
        EXPECT_NEAR(split.Evaluate(t, 0.5f), HermiteValue(three, t), 1e-5) << t;

    // In mode 1 both forms are the one curve: the weight changes nothing.
    for (float r : {0.0f, 0.3f, 0.77f, 1.0f})
        EXPECT_EQ(split.EvaluatePolynomial(0.6f, r), split.EvaluatePolynomial(0.6f, 0.0f));
}

TEST(MinMaxCurve, CurvesThatDoNotFitTwoSegmentsUseTheKeys)
{
    const MinMaxCurve defaults;
    struct Case
    {
        const char* name;
        AnimationCurve keys;
        bool polynomial;
    };
    const Case cases[] = {
        {"no keys", AnimationCurve(), true},
        {"one key", MakeCurve({Key(0.4f, 2.0f)}), true},
        {"three keys", MakeCurve({Key(0.0f, 0.0f), Key(0.5f, 1.0f), Key(1.0f, 0.0f)}), true},
        {"ends within 0.0001", MakeCurve({Key(0.00009f, 1.0f), Key(0.99991f, 1.0f)}), true},
        {"four keys", MakeCurve({Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(0.6f, 2.0f), Key(1.0f, 0.0f)}), false},
        {"last key at 0.9", MakeCurve({Key(0.0f, 0.0f), Key(0.9f, 1.0f)}), false},
        {"first key at 0.1", MakeCurve({Key(0.1f, 0.0f), Key(1.0f, 1.0f)}), false},
    };
    for (const Case& c : cases)
    {
        const MinMaxCurve curve = CurveWith(CurveModeCurve, 2.0f, c.keys, defaults.minCurve);
        EXPECT_EQ(curve.isPolynomial, c.polynomial) << c.name;
        for (float t : {0.0f, 0.2f, 0.45f, 0.95f, 1.0f})
            EXPECT_NEAR(curve.Evaluate(t, 0.5f), 2.0f * c.keys.Evaluate(t), 1e-5) << c.name << " at " << t;
    }

    // A range whose min curve does not fit leaves the whole curve on the key path.
    const MinMaxCurve range = CurveWith(CurveModeCurveRange, 1.0f, Bump(), cases[4].keys);
    EXPECT_FALSE(range.isPolynomial);
    EXPECT_NEAR(range.Evaluate(0.3f, 0.25f), 0.75f * cases[4].keys.Evaluate(0.3f) + 0.25f * Bump().Evaluate(0.3f),
                1e-6);
}

TEST(MinMaxCurve, TwoSegmentFormMatchesTheCurveOnRandomCurves)
{
    XorShift128 random(148);
    for (int n = 0; n < 1000; ++n)
    {
        const AnimationCurve keys = RandomCurve(random, int(random.NextUInt() % 4));
        const float scalar = Uniform(random, -3.0f, 3.0f);
        const MinMaxCurve curve = CurveWith(CurveModeCurve, scalar, keys, MinMaxCurve().minCurve);
        ASSERT_TRUE(curve.isPolynomial);
        // A stepped last segment holds its left value through t = 1, where the curve has reached
        // its last key.
        const int last = keys.GetKeyCount() - 1;
        const bool steppedEnd = last > 0 && std::isinf(keys.GetKey(last - 1).outSlope);
        for (int k = 0; k <= (steppedEnd ? 19 : 20); ++k)
        {
            const float t = float(k) / 20.0f;
            const float expected = scalar * keys.Evaluate(t);
            ASSERT_NEAR(curve.Evaluate(t, 0.0f), expected, 1e-5f * std::max(1.0f, std::fabs(expected)))
                << "curve " << n << " at " << t;
        }
    }
}

TEST(MinMaxCurve, RangeModesBlendByTheWeight)
{
    const AnimationCurve low = MakeCurve({Key(0.0f, 2.0f), Key(1.0f, 4.0f)});
    const AnimationCurve high = MakeCurve({Key(0.0f, 5.0f), Key(1.0f, 9.0f)});
    for (const bool polynomial : {true, false})
    {
        MinMaxCurve curves = CurveWith(CurveModeCurveRange, 2.0f, high, low);
        curves.isPolynomial = polynomial && curves.isPolynomial;
        EXPECT_NEAR(curves.Evaluate(0.5f, 0.0f), 2.0f * 3.0f, 1e-5);
        EXPECT_NEAR(curves.Evaluate(0.5f, 1.0f), 2.0f * 7.0f, 1e-5);
        EXPECT_NEAR(curves.Evaluate(0.5f, 0.25f), 2.0f * (0.75f * 3.0f + 0.25f * 7.0f), 1e-5);
    }

    // Mode 3 reads the first keys only, whatever t is; its polynomial forms hold the whole curves,
    // which is what the polynomial paths read.
    const MinMaxCurve scalars = CurveWith(CurveModeScalarRange, 2.0f, high, low);
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_NEAR(scalars.Evaluate(t, 0.5f), 2.0f * 3.5f, 1e-6);
    ASSERT_TRUE(scalars.isPolynomial);
    EXPECT_NEAR(scalars.EvaluatePolynomial(1.0f, 0.5f), 2.0f * 6.5f, 1e-5);
    // A keyless curve counts as 0 there, as its evaluation does.
    EXPECT_EQ(CurveWith(CurveModeScalarRange, 2.0f, AnimationCurve(), AnimationCurve()).Evaluate(0.5f, 0.5f), 0.0f);
}

TEST(MinMaxCurve, ConstantModeBehindACurve)
{
    // Mode 0 with a maxCurve that is not flat: the mode's own value is the scalar, but the general
    // path (and so the modules' loops) reads scalar × maxCurve(t), and the value range the curve's.
    const MinMaxCurve curve = CurveWith(CurveModeScalar, 3.0f, Bump(), MinMaxCurve().minCurve);
    EXPECT_EQ(curve.Evaluate(0.5f, 0.5f), 3.0f);
    EXPECT_NEAR(curve.EvaluateCurves(0.5f, 0.5f), 3.0f * 1.0f, 1e-6);
    EXPECT_NEAR(curve.EvaluateCurves(0.25f, 0.9f), 3.0f * 0.75f, 1e-6);
    const FloatRange range = curve.GetValueRange();
    EXPECT_NEAR(range.first, 0.0f, 1e-6);
    EXPECT_NEAR(range.second, 3.0f, 1e-6);

    // Mode 3 on the general path reads maxCurve too; only mode 2 blends there.
    const AnimationCurve low = MakeCurve({Key(0.0f, -1.0f), Key(1.0f, -1.0f)});
    const MinMaxCurve scalars = CurveWith(CurveModeScalarRange, 2.0f, Bump(), low);
    EXPECT_NEAR(scalars.EvaluateCurves(0.5f, 0.0f), 2.0f, 1e-6);
    const MinMaxCurve curves = CurveWith(CurveModeCurveRange, 2.0f, Bump(), low);
    EXPECT_NEAR(curves.EvaluateCurves(0.5f, 0.0f), -2.0f, 1e-6);
    EXPECT_NEAR(curves.EvaluateCurves(0.5f, 0.5f), 0.0f, 1e-6);
}

TEST(MinMaxCurve, ValueRanges)
{
    // Mode 3 with flat curves at 2 (min) and 5 (max).
    const AnimationCurve two = MakeCurve({Key(0.0f, 2.0f), Key(1.0f, 2.0f)});
    const AnimationCurve five = MakeCurve({Key(0.0f, 5.0f), Key(1.0f, 5.0f)});
    EXPECT_EQ(CurveWith(CurveModeScalarRange, 2.0f, five, two).GetValueRange(), FloatRange(4.0f, 10.0f));
    // A negative scalar is not reordered.
    EXPECT_EQ(CurveWith(CurveModeScalarRange, -1.0f, five, two).GetValueRange(), FloatRange(-2.0f, -5.0f));
    // Modes 0 and 1 leave minCurve out.
    EXPECT_EQ(CurveWith(CurveModeCurve, 1.0f, five, two).GetValueRange(), FloatRange(5.0f, 5.0f));

    // A stepped segment holds 1 up to the last key, whose 5 the curve then keeps.
    const AnimationCurve stepped =
        MakeCurve({Key(0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()), Key(0.6f, 5.0f)});
    EXPECT_EQ(CurveWith(CurveModeCurve, 1.0f, stepped, two).GetValueRange(), FloatRange(1.0f, 5.0f));

    // Every value the curve takes lies in its range, and the range is reached: compared with a dense
    // scan of the Hermite values over random curves of up to six keys.
    XorShift128 random(7);
    for (int n = 0; n < 300; ++n)
    {
        const AnimationCurve keys = RandomCurve(random, 1 + int(random.NextUInt() % 6), Uniform(random, 0.0f, 0.3f),
                                                Uniform(random, 0.7f, 1.0f));
        const FloatRange range = CurveWith(CurveModeCurve, 1.0f, keys, two).GetValueRange();
        double lo = HermiteValue(keys, 0.0), hi = lo;
        for (int k = 0; k <= 4000; ++k)
        {
            const double v = HermiteValue(keys, k / 4000.0);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        ASSERT_NEAR(range.first, lo, 1e-3 * std::max(1.0, std::fabs(lo))) << n;
        ASSERT_NEAR(range.second, hi, 1e-3 * std::max(1.0, std::fabs(hi))) << n;
    }
}

TEST(MinMaxCurve, SegmentableTestsTheCurvesInUse)
{
    std::vector<Keyframe> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(Key(float(i) / 11.0f, float(i % 3)));
    const AnimationCurve tooLong = MakeCurve(many);
    const AnimationCurve flat = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 1.0f)});

    EXPECT_TRUE(CurveWith(CurveModeCurve, 1.0f, flat, tooLong).IsSegmentable());
    EXPECT_TRUE(CurveWith(CurveModeScalar, 1.0f, flat, tooLong).IsSegmentable());
    EXPECT_FALSE(CurveWith(CurveModeCurveRange, 1.0f, flat, tooLong).IsSegmentable());
    EXPECT_FALSE(CurveWith(CurveModeScalarRange, 1.0f, flat, tooLong).IsSegmentable());
    EXPECT_FALSE(CurveWith(CurveModeCurve, 1.0f, tooLong, flat).IsSegmentable());
}
