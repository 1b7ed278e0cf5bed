// Catmull-Rom paths: control points, points on the curve (against the spline polynomial written
// out here in double precision), lengths, the closing test and the index errors of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Game/Tween/PathSpline.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
using TovraEngine::Vector3;
namespace spline = Game::Spline;

constexpr double kPathTolerance = 2e-5;

spline::Points* PointsOf(const std::vector<Vector3>& points)
{
    spline::Points* array = qorvax::NewArray<Vector3>(static_cast<intptr_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        (*array)[static_cast<intptr_t>(i)] = points[i];
    return array;
}

struct Point
{
    double x, y, z;
};

Point Lerp(Vector3 a, Vector3 b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The uniform Catmull-Rom polynomial of the segment from b to c at s.
Point CatmullRom(Vector3 a, Vector3 b, Vector3 c, Vector3 d, double s)
{
    auto axis = [s](double pa, double pb, double pc, double pd) {
        return 0.5 * (2 * pb + (-pa + pc) * s + (2 * pa - 5 * pb + 4 * pc - pd) * s * s +
                      (-pa + 3 * pb - 3 * pc + pd) * s * s * s);
    };
    return {axis(a.x, b.x, c.x, d.x), axis(a.y, b.y, c.y, d.y), axis(a.z, b.z, c.z, d.z)};
}

void ExpectAt(Vector3 actual, Point expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kPathTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kPathTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kPathTolerance) << what;
}

void ExpectAt(Vector3 actual, Vector3 expected, const char* what)
{
    ExpectAt(actual, Point{expected.x, expected.y, expected.z}, what);
}

std::string RaisedBy(const std::function<void()>& call)
{
    return managed_api_tests::RaisedExceptionClass(call);
}

class TweenPathSpline : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(TweenPathSpline, TwoPointsRunStraightAtConstantSpeed)
{
    const Vector3 a{1, 2, 3}, b{5, -2, 4};
    spline::Points* control = spline::BuildSplinePoints(PointsOf({a, b}));
    ASSERT_EQ(control->Length(), 4);
    ExpectAt((*control)[0], Lerp(a, b, -1), "2A - B");
    ExpectAt((*control)[1], a, "A");
    ExpectAt((*control)[2], b, "B");
    ExpectAt((*control)[3], Lerp(a, b, 2), "2B - A");
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 1.5f})
        ExpectAt(spline::PathPoint(PointsOf({a, b}), t), Lerp(a, b, t), "A + t (B - A)");
    EXPECT_EQ(spline::PathPoint(PointsOf({a, b}), 0.0f).x, a.x);
    EXPECT_EQ(spline::PathPoint(PointsOf({a, b}), -0.0f).y, a.y);
}

TEST_F(TweenPathSpline, InnerPointsAndSegmentsFollowTheSpline)
{
    const Vector3 p{0, 0, 0}, q{4, 2, 0}, r{6, -1, 3};
    EXPECT_EQ(spline::PathPoint(PointsOf({p, q, r}), 0.5f).x, q.x);
    EXPECT_EQ(spline::PathPoint(PointsOf({p, q, r}), 0.5f).y, q.y);
    spline::Points* control = spline::BuildSplinePoints(PointsOf({p, q, r}));
    const Vector3 c0 = (*control)[0], c4 = (*control)[4];
    ExpectAt(c0, Lerp(p, q, -1), "first chord continued");
    ExpectAt(c4, Lerp(q, r, 2), "last chord continued");
    // Fraction 0.3 lies in segment 0 at s = 0.6; 0.8 in segment 1 at s = 0.6.
    ExpectAt(spline::SplinePoint(control, 0.3f), CatmullRom(c0, p, q, r, 0.6), "segment 0");
    ExpectAt(spline::SplinePoint(control, 0.8f), CatmullRom(p, q, r, c4, 0.6), "segment 1");
    ExpectAt(spline::SplinePoint(control, 1.0f), r, "end");
}

TEST_F(TweenPathSpline, ClosedPathsTakeTheirEndPointsFromTheOtherEnd)
{
    const Vector3 p{0, 0, 0}, q{3, 0, 1}, r{1, 4, -2};
    spline::Points* control = spline::BuildSplinePoints(PointsOf({p, q, r, p}));
    const Vector3 expected[] = {r, p, q, r, p, q};
    ASSERT_EQ(control->Length(), 6);
    for (int i = 0; i < 6; ++i)
        ExpectAt((*control)[i], expected[i], "closed control point");
    // Equal tangents where the loop closes: the steps just after the start and just before the end
    // mirror each other.
    const Vector3 startStep = spline::SplinePoint(control, 0.001f);
    const Vector3 endStep = spline::SplinePoint(control, 0.999f);
    EXPECT_NEAR(startStep.x - p.x, p.x - endStep.x, 1e-4);
    EXPECT_NEAR(startStep.y - p.y, p.y - endStep.y, 1e-4);
    EXPECT_NEAR(startStep.z - p.z, p.z - endStep.z, 1e-4);
}

TEST_F(TweenPathSpline, EndsCloserThanTheVectorEqualityThresholdClose)
{
    const Vector3 p{0, 0, 0}, q{3, 0, 1}, r{1, 4, -2};
    const float inside = 9.9e-6f, outside = 1.0e-5f;
    ASSERT_LT(inside * inside, 9.9999994e-11f);
    ASSERT_GE(outside * outside, 9.9999994e-11f);
    spline::Points* closed = spline::BuildSplinePoints(PointsOf({p, q, r, {inside, 0, 0}}));
    ExpectAt((*closed)[0], r, "closed: from the other end");
    ExpectAt((*closed)[5], q, "closed: from the other end");
    spline::Points* open = spline::BuildSplinePoints(PointsOf({p, q, r, {outside, 0, 0}}));
    ExpectAt((*open)[0], Lerp(p, q, -1), "open: along the first chord");
    ExpectAt((*open)[5], Lerp(r, {outside, 0, 0}, 2), "open: along the last chord");
    // Two equal points close as well: every control point, and every point of the curve, is that point.
    const Vector3 only{2, -1, 7};
    spline::Points* same = spline::BuildSplinePoints(PointsOf({only, only}));
    for (int i = 0; i < 4; ++i)
        ExpectAt((*same)[i], only, "two equal points");
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectAt(spline::SplinePoint(same, t), only, "on the degenerate curve");
}

// The polyline length of `chords` chords of the open curve through `path`, from the polynomial.
double ReferenceLength(const std::vector<Vector3>& path, int chords)
{
    std::vector<Vector3> c;
    const size_t n = path.size();
    c.push_back({2 * path[0].x - path[1].x, 2 * path[0].y - path[1].y, 2 * path[0].z - path[1].z});
    c.insert(c.end(), path.begin(), path.end());
    c.push_back({2 * path[n - 1].x - path[n - 2].x, 2 * path[n - 1].y - path[n - 2].y, 2 * path[n - 1].z - path[n - 2].z});
    const int sections = static_cast<int>(n) - 1;
    auto at = [&](double t) {
        const double u = sections * t;
        const int i = std::min(static_cast<int>(std::floor(u)), sections - 1);
        return CatmullRom(c[size_t(i)], c[size_t(i) + 1], c[size_t(i) + 2], c[size_t(i) + 3], u - i);
    };
    double length = 0;
    Point previous = at(0);
    for (int k = 1; k <= chords; ++k)
    {
        const Point p = at(double(k) / chords);
        length += std::sqrt((p.x - previous.x) * (p.x - previous.x) + (p.y - previous.y) * (p.y - previous.y) +
                            (p.z - previous.z) * (p.z - previous.z));
        previous = p;
    }
    return length;
}

TEST_F(TweenPathSpline, LengthSumsTwentyChordsPerPathPoint)
{
    const Vector3 a{1, 1, 0}, b{7, 9, 0};
    EXPECT_NEAR(spline::PathLength(PointsOf({a, b})), 10.0, 1e-4);
    const std::vector<Vector3> zigzag = {{0, 0, 0}, {1, 3, 0}, {2, 0, 1}, {3, 3, 0}, {4, 0, 0}};
    const double hundred = ReferenceLength(zigzag, 100);
    // The count matters at this tolerance: the neighbouring chord counts measure differently.
    ASSERT_GT(std::fabs(ReferenceLength(zigzag, 70) - hundred), 1e-3);
    ASSERT_GT(std::fabs(ReferenceLength(zigzag, 140) - hundred), 1e-3);
    EXPECT_NEAR(spline::PathLength(PointsOf(zigzag)), hundred, 1e-4);
}

TEST_F(TweenPathSpline, TooFewPointsAndNegativeFractionsRaiseTheIndexError)
{
    const char* const kIndexError = "System.IndexOutOfRangeException";
    const Vector3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(RaisedBy([&] { spline::PathLength(PointsOf({})); }), kIndexError);
    EXPECT_EQ(RaisedBy([&] { spline::PathLength(PointsOf({a})); }), kIndexError);
    EXPECT_EQ(RaisedBy([&] { spline::PathPoint(PointsOf({a}), 0.5f); }), kIndexError);
    EXPECT_EQ(RaisedBy([&] { spline::PathPoint(PointsOf({a, b}), -0.01f); }), kIndexError);
    EXPECT_EQ(RaisedBy([&] { spline::PathPoint(static_cast<spline::Points*>(nullptr), 0.5f); }),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { spline::PathLength(static_cast<spline::Transforms*>(nullptr)); }),
              "System.NullReferenceException");
}

TEST_F(TweenPathSpline, APreparedPathKeepsItsOwnCopy)
{
    const Vector3 p{0, 0, 0}, q{4, 2, 0}, r{6, -1, 3};
    spline::Points* control = spline::BuildSplinePoints(PointsOf({p, q, r}));
    auto* path = qorvax::New<Game::TweenComponentCopy::Path>(control);
    const Vector3 before = path->PointAt(0.3f);
    for (Vector3& point : *control)
        point = {100, 100, 100};
    const Vector3 after = path->PointAt(0.3f);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(qorvax::ClassOf<Game::TweenComponentCopy::Path>()->GetName(), "TweenComponentCopy/CatmullRomPath");
    EXPECT_NE(qorvax::ClassOf<Game::TweenComponent::Path>(), qorvax::ClassOf<Game::TweenComponentCopy::Path>());
}
} // namespace
