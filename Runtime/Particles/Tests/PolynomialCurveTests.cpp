#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/SegmentedCubicCurve.h"
#include "Runtime/Particles/SolveCubic.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/TwoSegmentCubic.h"

namespace
{
TwoSegmentCubic TwoSegments(const AnimationCurve& curve, float scale)
{
    TwoSegmentCubic form;
    EXPECT_TRUE(form.Build(curve, scale));
    return form;
}

SegmentedCubicCurve Segments(const AnimationCurve& curve, float scale)
{
    SegmentedCubicCurve form;
    EXPECT_TRUE(form.Build(curve, scale));
    return form;
}

// Nine keys spread from first to 1.
AnimationCurve NineKeys(float first)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < 9; ++i)
        keys.push_back(Key(first + (1.0f - first) * float(i) / 8.0f, float(i % 2)));
    return MakeCurve(keys);
}

// A random curve for the segmented form: its ends sometimes exactly at 0 and 1, sometimes inside.
AnimationCurve RandomSegmentedCurve(XorShift128& random)
{
    const int keys = 1 + int(random.NextUInt() % 9);
    const float first = random.NextUInt() % 2 ? 0.0f : Uniform(random, 0.05f, 0.3f);
    const float last = random.NextUInt() % 2 ? 1.0f : Uniform(random, 0.7f, 0.95f);
    AnimationCurve curve = RandomCurve(random, keys, first, last);
    if (!SegmentedCubicCurve::Fits(curve))
        curve = RandomCurve(random, 7, first, last);
    return curve;
}
} // namespace

TEST(SegmentedCubicCurve, CutsAtTheKeysWithConstantEnds)
{
    const AnimationCurve inner = MakeCurve({Key(0.2f, 3.0f, 0.0f, 1.0f), Key(0.8f, -1.0f, 2.0f, 0.0f)});
    const SegmentedCubicCurve form = Segments(inner, 2.0f);
    ASSERT_EQ(form.segmentCount, 3);
    EXPECT_EQ(form.segmentEnds[0], 0.2f);
    EXPECT_EQ(form.segmentEnds[1], 0.8f);
    EXPECT_EQ(form.segmentEnds[2], 1.01f);
    const float leading[4] = {0.0f, 0.0f, 0.0f, 6.0f}, trailing[4] = {0.0f, 0.0f, 0.0f, -2.0f};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(form.coefficients[0][k], leading[k]);
        EXPECT_EQ(form.coefficients[2][k], trailing[k]);
    }
    // The key segment is the Hermite cubic: its coefficients reproduce the curve inside.
    for (float u : {0.0f, 0.2f, 0.45f, 0.6f})
        EXPECT_NEAR(EvaluateCubic(form.coefficients[1], u), 2.0 * HermiteValue(inner, 0.2 + u), 1e-5) << u;

    const SegmentedCubicCurve whole = Segments(MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 2.0f)}), 1.0f);
    EXPECT_EQ(whole.segmentCount, 1);
    EXPECT_EQ(whole.segmentEnds[0], 1.01f);
}

TEST(SegmentedCubicCurve, EightSegmentsAtMost)
{
    EXPECT_TRUE(SegmentedCubicCurve::Fits(NineKeys(0.0f)));
    EXPECT_EQ(Segments(NineKeys(0.0f), 1.0f).segmentCount, 8);
    // The same keys from 0.1 need a leading segment: nine.
    EXPECT_FALSE(SegmentedCubicCurve::Fits(NineKeys(0.1f)));
    SegmentedCubicCurve form;
    EXPECT_FALSE(form.Build(NineKeys(0.1f), 1.0f));
    EXPECT_EQ(form.segmentCount, 1);
    form.IntegrateOnce();
    EXPECT_EQ(form.EvaluateIntegral(1.0f), 0.0f);

    EXPECT_TRUE(SegmentedCubicCurve::Fits(AnimationCurve()));
    EXPECT_EQ(Segments(AnimationCurve(), 3.0f).segmentCount, 1);
}

TEST(CubicIntegrals, OfAConstant)
{
    const AnimationCurve two = MakeCurve({Key(0.3f, 2.0f)});
    TwoSegmentCubic once = TwoSegments(two, 1.0f), twice = once;
    once.IntegrateOnce();
    twice.IntegrateTwice();
    EXPECT_EQ(once.EvaluateIntegral(0.5f), 1.0f);
    EXPECT_EQ(twice.EvaluateDoubleIntegral(0.5f), 0.25f);

    SegmentedCubicCurve segmentsOnce = Segments(two, 1.0f), segmentsTwice = segmentsOnce;
    segmentsOnce.IntegrateOnce();
    segmentsTwice.IntegrateTwice();
    EXPECT_EQ(segmentsOnce.EvaluateIntegral(0.5f), 1.0f);
    EXPECT_EQ(segmentsTwice.EvaluateDoubleIntegral(0.5f), 0.25f);

    // Extremes of ∫ over [0, 1]; the segmented form runs on to its last end, 1.01.
    for (const float value : {-1.0f, 1.0f})
    {
        const AnimationCurve constant = MakeCurve({Key(0.0f, value)});
        TwoSegmentCubic poly = TwoSegments(constant, 1.0f);
        poly.IntegrateOnce();
        SegmentedCubicCurve segments = Segments(constant, 1.0f);
        segments.IntegrateOnce();
        EXPECT_EQ(poly.GetIntegralExtremes(), value < 0 ? FloatRange(-1.0f, 0.0f) : FloatRange(0.0f, 1.0f));
        EXPECT_EQ(segments.GetIntegralExtremes(), value < 0 ? FloatRange(-1.01f, 0.0f) : FloatRange(0.0f, 1.01f));
    }
}

TEST(CubicIntegrals, MatchQuadratureOnRandomCurves)
{
    XorShift128 random(0xC0FFEEu);
    for (int n = 0; n < 300; ++n)
    {
        const float scale = Uniform(random, -2.0f, 2.0f);
        const AnimationCurve twoSegmentKeys = RandomCurve(random, int(random.NextUInt() % 4));
        TwoSegmentCubic polyOnce = TwoSegments(twoSegmentKeys, scale), polyTwice = polyOnce;
        polyOnce.IntegrateOnce();
        polyTwice.IntegrateTwice();

        const AnimationCurve segmentedKeys = RandomSegmentedCurve(random);
        SegmentedCubicCurve segmentsOnce = Segments(segmentedKeys, scale), segmentsTwice = segmentsOnce;
        segmentsOnce.IntegrateOnce();
        segmentsTwice.IntegrateTwice();

        for (int k = 0; k <= 20; ++k)
        {
            const float t = float(k) / 20.0f;
            const auto near = [](double expected) { return 2e-5 * std::max(1.0, std::fabs(expected)); };
            double expected = ReferenceIntegral(twoSegmentKeys, scale, t);
            ASSERT_NEAR(polyOnce.EvaluateIntegral(t), expected, near(expected)) << n << " at " << t;
            expected = ReferenceDoubleIntegral(twoSegmentKeys, scale, t);
            ASSERT_NEAR(polyTwice.EvaluateDoubleIntegral(t), expected, near(expected)) << n << " at " << t;
            expected = ReferenceIntegral(segmentedKeys, scale, t);
            ASSERT_NEAR(segmentsOnce.EvaluateIntegral(t), expected, near(expected)) << n << " at " << t;
            expected = ReferenceDoubleIntegral(segmentedKeys, scale, t);
            ASSERT_NEAR(segmentsTwice.EvaluateDoubleIntegral(t), expected, near(expected)) << n << " at " << t;
        }
    }
}

TEST(CubicIntegrals, ExtremesOnRandomCurves)
{
    XorShift128 random(31);
    for (int n = 0; n < 200; ++n)
    {
        const float scale = Uniform(random, -2.0f, 2.0f);
        const AnimationCurve polyKeys = RandomCurve(random, int(random.NextUInt() % 4));
        TwoSegmentCubic poly = TwoSegments(polyKeys, scale);
        poly.IntegrateOnce();
        const AnimationCurve segmentedKeys = RandomSegmentedCurve(random);
        SegmentedCubicCurve segments = Segments(segmentedKeys, scale), segmentsTwice = segments;
        segments.IntegrateOnce();
        segmentsTwice.IntegrateTwice();

        // The exact extremes against a dense scan of each form's own integral over its span. The
        // scan also takes the key times: where a stepped key jumps, the integral's slope jumps and
        // its extreme can sit there, between two grid points (1.3e-4 off at this spacing).
        const auto scan = [](auto integral, float end, const AnimationCurve& keys) {
            FloatRange range(0.0f, 0.0f);
            for (int k = 0; k <= 20000; ++k)
                ExtendRange(range, integral(end * float(k) / 20000.0f));
            for (int k = 0; k < keys.GetKeyCount(); ++k)
                if (keys.GetKey(k).time >= 0.0f && keys.GetKey(k).time <= end)
                    ExtendRange(range, integral(keys.GetKey(k).time));
            return range;
        };
        const FloatRange polyScan = scan([&](float t) { return poly.EvaluateIntegral(t); }, 1.0f, polyKeys);
        const FloatRange polyExact = poly.GetIntegralExtremes();
        ASSERT_NEAR(polyExact.first, polyScan.first, 1e-5) << n;
        ASSERT_NEAR(polyExact.second, polyScan.second, 1e-5) << n;
        const FloatRange segmentScan =
            scan([&](float t) { return segments.EvaluateIntegral(t); }, 1.01f, segmentedKeys);
        const FloatRange segmentExact = segments.GetIntegralExtremes();
        ASSERT_NEAR(segmentExact.first, segmentScan.first, 1e-5) << n;
        ASSERT_NEAR(segmentExact.second, segmentScan.second, 1e-5) << n;

        // The double integral is sampled at 0.05, 0.10, … 1.00 (and 0 itself).
        FloatRange expected(0.0f, 0.0f);
        for (int k = 1; k <= 20; ++k)
            ExtendRange(expected, float(ReferenceDoubleIntegral(segmentedKeys, scale, k * 0.05)));
        const FloatRange sampled = segmentsTwice.GetDoubleIntegralExtremes();
        ASSERT_NEAR(sampled.first, expected.first, 1e-4) << n;
        ASSERT_NEAR(sampled.second, expected.second, 1e-4) << n;
    }
}

TEST(CubicIntegrals, RangesOfAMinMaxCurve)
{
    MinMaxCurve curve;
    curve.minMaxState = CurveModeCurveRange;
    curve.scalar = 2.0f;
    curve.maxCurve = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
    curve.minCurve = MakeCurve({Key(0.0f, -1.0f), Key(1.0f, -1.0f)});
    curve.RebuildPolynomial();
    ASSERT_TRUE(curve.isPolynomial);
    EXPECT_EQ(curve.GetIntegralRange(), FloatRange(-2.0f, 2.0f));
    FloatRange doubled = curve.GetDoubleIntegralRange();
    EXPECT_NEAR(doubled.first, -1.0f, 1e-5);
    EXPECT_NEAR(doubled.second, 1.0f, 1e-5);

    // Four keys do not fit two segments: the segmented forms answer, running on to 1.01.
    curve.maxCurve = MakeCurve({Key(0.0f, 1.0f), Key(0.3f, 1.0f), Key(0.6f, 1.0f), Key(1.0f, 1.0f)});
    curve.RebuildPolynomial();
    ASSERT_FALSE(curve.isPolynomial);
    const FloatRange range = curve.GetIntegralRange();
    EXPECT_NEAR(range.first, -2.02f, 1e-5);
    EXPECT_NEAR(range.second, 2.02f, 1e-5);
    doubled = curve.GetDoubleIntegralRange();
    EXPECT_NEAR(doubled.first, -1.0f, 1e-5);
    EXPECT_NEAR(doubled.second, 1.0f, 1e-5);
}

namespace
{
// All real roots of A·x³ + B·x² + C·x + D (A ≠ 0), found without Cardano: between the turning
// points the cubic is monotone, so each piece holds at most one sign change, found by bisection in
// long double; a turning point where the cubic vanishes is a repeated root.
std::vector<double> ReferenceRoots(float A, float B, float C, float D)
{
    const auto p = [&](long double x) { return ((A * x + B) * x + C) * x + D; };
    const long double bound = 1.0L + std::max({std::fabs(B), std::fabs(C), std::fabs(D)}) / std::fabs(A);
    std::vector<long double> ends{-bound};
    const long double disc = 4.0L * B * B - 12.0L * A * C;
    if (disc >= 0.0L)
    {
        const long double r0 = (-2.0L * B - std::sqrt(disc)) / (6.0L * A);
        const long double r1 = (-2.0L * B + std::sqrt(disc)) / (6.0L * A);
        ends.push_back(std::min(r0, r1));
        ends.push_back(std::max(r0, r1));
    }
    ends.push_back(bound);

    std::vector<double> roots;
    for (size_t i = 0; i + 1 < ends.size(); ++i)
    {
        long double lo = ends[i], hi = ends[i + 1];
        if ((p(lo) < 0) == (p(hi) < 0) || p(lo) == 0 || p(hi) == 0)
            continue;
        for (int k = 0; k < 200; ++k)
        {
            const long double mid = 0.5L * (lo + hi);
            ((p(mid) < 0) == (p(lo) < 0) ? lo : hi) = mid;
        }
        roots.push_back(double(lo));
    }
    for (size_t i = 1; i + 1 < ends.size(); ++i)
        if (std::fabs(p(ends[i])) < 1e-9L)
            roots.push_back(double(ends[i]));
    return roots;
}
} // namespace

TEST(SolveCubic, RootsAgainstAReferenceFinder)
{
    float roots[3];
    EXPECT_EQ(SolveCubic(0.0f, 0.0f, 0.0f, 5.0f, roots), 0);
    EXPECT_EQ(SolveCubic(0.0f, 0.0f, 0.0f, 0.0f, roots), 0);
    ASSERT_EQ(SolveCubic(0.0f, 0.0f, 2.0f, -4.0f, roots), 1);
    EXPECT_EQ(roots[0], 2.0f);
    ASSERT_EQ(SolveCubic(1.0f, 0.0f, 0.0f, -8.0f, roots), 1);
    EXPECT_EQ(roots[0], 2.0f);

    struct Case
    {
        float A, B, C, D;
        double tolerance;
    };
    std::vector<Case> cases = {
        {1.0f, -6.0f, 11.0f, -6.0f, 1e-5}, // 1, 2, 3
        {2.0f, 0.0f, -2.0f, 0.0f, 1e-5},   // −1, 0, 1
        {1.0f, 0.0f, 0.0f, 8.0f, 1e-5},    // −2, Cardano's radicand cancels to 0 on one branch
        {1.0f, -3.0f, 3.0f, -1.0f, 1e-5},  // triple root 1
        {1.0f, -4.0f, 5.0f, -2.0f, 1e-3},  // double root 1 and 2
        {1.0f, 1.0f, 1.0f, 1.0f, 1e-5},    // −1 and a complex pair
        {-0.5f, 2.0f, 0.3f, -1.0f, 1e-5},
        {0.001f, 1.0f, -3.0f, 2.0f, 1e-3}, // A small but solved as a cubic: ≈ 1, 2 and ≈ −1003
        {0.0002f, -1.0f, 0.5f, 0.02f, 1e-3},
    };
    XorShift128 random(3);
    for (int n = 0; n < 200; ++n)
    {
        // From three real roots, or one root and a complex pair.
        const double a = Uniform(random, -4.0f, 4.0f), b = Uniform(random, -4.0f, 4.0f);
        const double c = Uniform(random, -4.0f, 4.0f), A = Uniform(random, 0.5f, 3.0f) * (n % 2 ? 1 : -1);
        if (n % 3 == 0) // (x − a)(x² + b·x + b²/4 + 1 + c²)
        {
            const double q = b * b / 4 + 1 + c * c;
            cases.push_back({float(A), float(A * (b - a)), float(A * (q - a * b)), float(-A * a * q), 1e-4});
        }
        else if (std::fabs(a - b) > 0.3 && std::fabs(b - c) > 0.3 && std::fabs(a - c) > 0.3)
            cases.push_back({float(A), float(-A * (a + b + c)), float(A * (a * b + b * c + a * c)),
                             float(-A * a * b * c), 1e-4});
    }

    for (const Case& c : cases)
    {
        const int count = SolveCubic(c.A, c.B, c.C, c.D, roots);
        const std::vector<double> expected = ReferenceRoots(c.A, c.B, c.C, c.D);
        ASSERT_GE(count, 1) << c.A << " " << c.B << " " << c.C << " " << c.D;
        const auto close = [&](double x, double y) { return std::fabs(x - y) <= c.tolerance * std::max(1.0, std::fabs(y)); };
        for (double root : expected)
            EXPECT_TRUE(std::any_of(roots, roots + count, [&](float r) { return close(r, root); }))
                << "missing " << root << " of " << c.A << " " << c.B << " " << c.C << " " << c.D;
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](double root) { return close(roots[i], root); }))
                << "stray " << roots[i] << " of " << c.A << " " << c.B << " " << c.C << " " << c.D;
    }

    // Below |A| < 0.0001 the quadratic alone is solved: x² − 3x + 2 gives 1 and 2, the huge third
    // root is dropped.
    ASSERT_EQ(SolveCubic(0.00005f, 1.0f, -3.0f, 2.0f, roots), 2);
    EXPECT_NEAR(std::max(roots[0], roots[1]), 2.0f, 1e-6);
    EXPECT_NEAR(std::min(roots[0], roots[1]), 1.0f, 1e-6);
    EXPECT_EQ(SolveCubic(0.00005f, 1.0f, 0.0f, 1.0f, roots), 0);
}
