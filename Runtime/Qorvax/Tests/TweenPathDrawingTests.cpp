// Path drawing of both classes through a recorder behind the gizmo calls: polylines, curves
// sampled 20 lines a point (against the Catmull-Rom polynomial in double precision), the
// editor forms' one error per line, transforms read at the call, and the failures of bad paths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

namespace tween_tests
{
namespace
{
using te::Color;
using te::Vector3;
namespace spline = Game::Spline;

// What reached the gizmos: a colour or a line.
struct GizmoCall
{
    bool line;
    Vector3 from, to;
    Color color;
};
std::vector<GizmoCall>* s_GizmoCalls = nullptr;

// The recorder is registered under the wrappers' full signatures, which win over the engine's
// names, from the program's start; it hands every call on to the engine's own function, so other
// suites of the program still reach that.
template <class Function> Function EngineGizmoCall(const char* name)
{
    return reinterpret_cast<Function>(const_cast<void*>(qorvax::ResolveInternalCall(name)));
}

// The engine's own types, as its functions take them.
void RecordGizmoLine(Vector3f* from, Vector3f* to)
{
    if (s_GizmoCalls) s_GizmoCalls->push_back({true, {from->x, from->y, from->z}, {to->x, to->y, to->z}, {}});
    static const auto engine =
        EngineGizmoCall<void (*)(Vector3f*, Vector3f*)>("TovraEngine.Gizmos::INTERNAL_CALL_DrawLine");
    engine(from, to);
}

void RecordGizmoColor(ColorRGBAf* color)
{
    if (s_GizmoCalls) s_GizmoCalls->push_back({false, {}, {}, {color->r, color->g, color->b, color->a}});
    static const auto engine =
        EngineGizmoCall<void (*)(ColorRGBAf*)>("TovraEngine.Gizmos::INTERNAL_set_color");
    engine(color);
}

const bool s_GizmoRecorderRegistered = []
{
    qorvax::RegisterInternalCall(
        "TovraEngine.Gizmos::INTERNAL_CALL_DrawLine(TovraEngine.Vector3&,TovraEngine.Vector3&)",
        &RecordGizmoLine);
    qorvax::RegisterInternalCall("TovraEngine.Gizmos::INTERNAL_set_color(TovraEngine.Color&)",
                                 &RecordGizmoColor);
    return true;
}();

template <class Component> class TweenPathDrawing : public TweenWorld
{
protected:
    void SetUp() override
    {
        TweenWorld::SetUp();
        ASSERT_TRUE(s_GizmoRecorderRegistered);
        s_GizmoCalls = &m_Calls;
    }
    void TearDown() override
    {
        s_GizmoCalls = nullptr;
        TweenWorld::TearDown();
    }

public:
    std::vector<GizmoCall> TakeCalls()
    {
        std::vector<GizmoCall> taken;
        taken.swap(m_Calls);
        return taken;
    }
    spline::Transforms* TransformsAt(std::initializer_list<Vector3> points)
    {
        auto* transforms = qorvax::NewArray<te::Transform*>(int32_t(points.size()));
        int32_t i = 0;
        for (Vector3 point : points)
        {
            te::Transform* transform = this->NewTarget("Waypoint")->get_transform();
            transform->set_position(point);
            (*transforms)[i++] = transform;
        }
        return transforms;
    }

private:
    std::vector<GizmoCall> m_Calls;
};
TYPED_TEST_SUITE(TweenPathDrawing, BothTweenClasses);

spline::Points* PointsOf(std::initializer_list<Vector3> points)
{
    auto* array = qorvax::NewArray<Vector3>(int32_t(points.size()));
    int32_t i = 0;
    for (Vector3 point : points)
        (*array)[i++] = point;
    return array;
}

void ExpectColorCall(const GizmoCall& call, Color expected)
{
    EXPECT_FALSE(call.line);
    EXPECT_EQ(call.color.r, expected.r);
    EXPECT_EQ(call.color.g, expected.g);
    EXPECT_EQ(call.color.b, expected.b);
    EXPECT_EQ(call.color.a, expected.a);
}

void ExpectLineCall(const GizmoCall& call, Vector3 from, Vector3 to, float tolerance = 0.0f)
{
    EXPECT_TRUE(call.line);
    ExpectNear(call.from, from, tolerance);
    ExpectNear(call.to, to, tolerance);
}

// The uniform Catmull-Rom curve through the path, its ends extended along the end chords, at
// fraction u of the whole.
Vector3 CurvePoint(const std::vector<Vector3>& path, double u)
{
    std::vector<Vector3> c{{2 * path[0].x - path[1].x, 2 * path[0].y - path[1].y, 2 * path[0].z - path[1].z}};
    c.insert(c.end(), path.begin(), path.end());
    const Vector3 last = path.back(), before = path[path.size() - 2];
    c.push_back({2 * last.x - before.x, 2 * last.y - before.y, 2 * last.z - before.z});
    const double sections = double(path.size() - 1);
    const size_t i = std::min(size_t(std::floor(u * sections)), path.size() - 2);
    const double s = u * sections - double(i);
    auto axis = [s](double a, double b, double cc, double d)
    {
        return 0.5 * (2 * b + (-a + cc) * s + (2 * a - 5 * b + 4 * cc - d) * s * s +
                      (-a + 3 * b - 3 * cc + d) * s * s * s);
    };
    const Vector3 a = c[i], b = c[i + 1], cc = c[i + 2], d = c[i + 3];
    return {float(axis(a.x, b.x, cc.x, d.x)), float(axis(a.y, b.y, cc.y, d.y)),
            float(axis(a.z, b.z, cc.z, d.z))};
}

TYPED_TEST(TweenPathDrawing, APolylineSetsItsColourThenDrawsEachSegmentInTurn)
{
    using Tween = TypeParam;
    const Vector3 a{0, 0, 0}, b{1, 2, 0}, c{3, 2, -1};
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 0.5f};
    struct Form
    {
        const char* name;
        std::function<void()> draw;
        Color color;
    };
    const Form forms[] = {
        {"points",
         [&] {
             Tween::DrawPolyline(PointsOf({a, b, c}));
         },
         white},
        {"points and colour",
         [&] {
             Tween::DrawPolyline(PointsOf({a, b, c}), red);
         },
         red},
        {"transforms",
         [&] {
             Tween::DrawPolyline(this->TransformsAt({a, b, c}));
         },
         white},
        {"transforms and colour",
         [&] {
             Tween::DrawPolyline(this->TransformsAt({a, b, c}), red);
         },
         red},
        {"gizmos, points",
         [&] {
             Tween::DrawPolylineGizmos(PointsOf({a, b, c}));
         },
         white},
        {"gizmos, points and colour",
         [&] {
             Tween::DrawPolylineGizmos(PointsOf({a, b, c}), red);
         },
         red},
        {"gizmos, transforms",
         [&] {
             Tween::DrawPolylineGizmos(this->TransformsAt({a, b, c}));
         },
         white},
        {"gizmos, transforms and colour",
         [&] {
             Tween::DrawPolylineGizmos(this->TransformsAt({a, b, c}), red);
         },
         red},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        form.draw();
        const std::vector<GizmoCall> calls = this->TakeCalls();
        ASSERT_EQ(calls.size(), 3u);
        ExpectColorCall(calls[0], form.color);
        ExpectLineCall(calls[1], a, b);
        ExpectLineCall(calls[2], b, c);
    }
    // One point only sets the colour.
    Tween::DrawPolyline(PointsOf({a}));
    const std::vector<GizmoCall> calls = this->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    ExpectColorCall(calls[0], white);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenPathDrawing, ACurveDrawsTwentyLinesAPointBackwardsAlongTheSpline)
{
    using Tween = TypeParam;
    const std::vector<Vector3> path{{0, 0, 0}, {2, 1, 0}, {4, 0, 3}};
    const Color green{0, 1, 0, 1};
    const std::function<void()> forms[] = {
        [&] {
            Tween::DrawPathCurve(PointsOf({path[0], path[1], path[2]}), green);
        },
        [&] {
            Tween::DrawPathCurveGizmos(this->TransformsAt({path[0], path[1], path[2]}), green);
        },
    };
    for (const auto& draw : forms)
    {
        draw();
        const std::vector<GizmoCall> calls = this->TakeCalls();
        ASSERT_EQ(calls.size(), 61u);
        ExpectColorCall(calls[0], green);
        // Each line runs from the new point back to the one before; the first starts on the path's
        // first point and the last ends exactly on its last.
        ExpectLineCall(calls[1], CurvePoint(path, 1.0 / 60), path[0], 2e-5f);
        for (int i = 2; i <= 59; ++i)
        {
            SCOPED_TRACE(i);
            ExpectLineCall(calls[size_t(i)], CurvePoint(path, i / 60.0), CurvePoint(path, (i - 1) / 60.0),
                           2e-5f);
            EXPECT_EQ(calls[size_t(i)].to.x, calls[size_t(i) - 1].from.x);
        }
        ExpectLineCall(calls[60], path[2], CurvePoint(path, 59.0 / 60), 2e-5f);
    }
    // The colourless forms draw white.
    Tween::DrawPathCurve(PointsOf({path[0], path[1]}));
    const std::vector<GizmoCall> calls = this->TakeCalls();
    ASSERT_EQ(calls.size(), 41u);
    ExpectColorCall(calls[0], {1, 1, 1, 1});
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenPathDrawing, TheEditorFormsLogAnErrorForEachLineAndDrawNone)
{
    using Tween = TypeParam;
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 1};
    const Color blue{0, 0, 1, 1};
    struct Form
    {
        const char* name;
        std::function<void()> draw;
        size_t errors;
        Color color;
    };
    const Form forms[] = {
        {"polyline, 4 points",
         [&] {
             Tween::DrawPolylineEditor(PointsOf({a, b, c, d}));
         },
         3,
         {1, 1, 1, 1}},
        {"polyline, 4 transforms",
         [&] {
             Tween::DrawPolylineEditor(this->TransformsAt({a, b, c, d}), blue);
         },
         3, blue},
        {"curve, 2 points",
         [&] {
             Tween::DrawPathCurveEditor(PointsOf({a, b}), blue);
         },
         40, blue},
        {"curve, 2 transforms",
         [&] {
             Tween::DrawPathCurveEditor(this->TransformsAt({a, b}));
         },
         40,
         {1, 1, 1, 1}},
    };
    std::vector<std::string> messages;
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        form.draw();
        const std::vector<GizmoCall> calls = this->TakeCalls();
        ASSERT_EQ(calls.size(), 1u);
        ExpectColorCall(calls[0], form.color);
        const std::vector<std::string> log = this->TakeLog();
        ASSERT_EQ(log.size(), form.errors);
        EXPECT_EQ(log, std::vector<std::string>(form.errors, log[0]));
        EXPECT_EQ(log[0].rfind("0 Tween error: ", 0), 0u) << log[0];
        messages.push_back(log[0]);
    }
    // The polyline's message and the curve's are two.
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_EQ(messages[2], messages[3]);
    EXPECT_NE(messages[0], messages[2]);
}

TYPED_TEST(TweenPathDrawing, EmptyPathsSetNothingAndBadPathsFailBeforeAnything)
{
    using Tween = TypeParam;
    auto* noPoints = qorvax::NewArray<Vector3>(0);
    auto* noTransforms = qorvax::NewArray<te::Transform*>(0);
    const Color red{1, 0, 0, 1};
    const std::function<void()> empty[] = {
        [&] { Tween::DrawPolyline(noPoints); },
        [&] { Tween::DrawPolyline(noTransforms, red); },
        [&] { Tween::DrawPolylineGizmos(noPoints, red); },
        [&] { Tween::DrawPolylineEditor(noTransforms); },
        [&] { Tween::DrawPathCurve(noTransforms); },
        [&] { Tween::DrawPathCurve(noPoints, red); },
        [&] { Tween::DrawPathCurveGizmos(noPoints); },
        [&] { Tween::DrawPathCurveEditor(noPoints, red); },
    };
    for (const auto& draw : empty)
    {
        draw();
        EXPECT_TRUE(this->TakeCalls().empty());
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});

    spline::Transforms* withHole = this->TransformsAt({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    (*withHole)[1] = nullptr;
    const struct
    {
        const char* name;
        std::function<void()> draw;
        const char* raised;
    } bad[] = {
        {"null points", [] { Tween::DrawPolyline(static_cast<spline::Points*>(nullptr)); },
         "System.NullReferenceException"},
        {"null transforms",
         [] {
             Tween::DrawPathCurve(static_cast<spline::Transforms*>(nullptr), {1, 0, 0, 1});
         },
         "System.NullReferenceException"},
        {"a null transform", [&] { Tween::DrawPolylineGizmos(withHole); }, "System.NullReferenceException"},
        {"a curve through one point",
         [] {
             Tween::DrawPathCurve(PointsOf({{1, 2, 3}}));
         },
         "System.IndexOutOfRangeException"},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raised(c.draw), c.raised);
        EXPECT_TRUE(this->TakeCalls().empty());
    }
}

TYPED_TEST(TweenPathDrawing, TransformsAreReadOnceAtTheCallInWorldSpace)
{
    using Tween = TypeParam;
    spline::Transforms* path = this->TransformsAt({{0, 0, 0}, {1, 0, 0}});
    te::Transform* parent = this->NewTarget("Parent")->get_transform();
    parent->set_position({0, 5, 0});
    (*path)[1]->SetParent(parent, true);
    parent->set_position({0, 10, 0});
    Tween::DrawPolyline(path);
    (*path)[1]->set_position({7, 7, 7});
    const std::vector<GizmoCall> calls = this->TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    ExpectLineCall(calls[1], {0, 0, 0}, {1, 5, 0});
}
} // namespace
} // namespace tween_tests
