// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// Vectors, quaternions, matrices, scalar math and random numbers as scripts see them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Math/XorShift128.h"

using namespace TovraEngine;
using managed_api_tests::ManagedApiLogRecorder;

namespace
{
struct ValueMath : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

std::string ValueMathText(qorvax::String* text)
{
    return qorvax::StringToUTF8(text);
}

void ExpectVector3Near(Vector3 expected, Vector3 actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// q and −q are the same rotation.
void ExpectSameRotation(Quaternion expected, Quaternion actual)
{
    EXPECT_NEAR(std::fabs(Quaternion::Dot(expected, actual)), 1.0f, 1e-5f)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

const float kHalfSqrt2 = std::sqrt(0.5f);
} // namespace

TEST_F(ValueMath, NormalizeDropsVectorsAtOrBelowTheThreshold)
{
    struct Case
    {
        Vector3 input, expected;
    } cases[] = {
        {{0.0f, 0.0f, 0.000001f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.00002f}, {0.0f, 0.0f, 1.0f}},
        {{3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        ExpectVector3Near(c.expected, Vector3::Normalize(c.input));
        ExpectVector3Near(c.expected, c.input.get_normalized());
        Vector3 inPlace = c.input;
        inPlace.NormalizeSelf();
        ExpectVector3Near(c.expected, inPlace);
    }
}

TEST_F(ValueMath, ApproximateOperatorsAndExactEquals)
{
    const Vector3 a{1.0f, 2.0f, 3.0f};
    const Vector3 b{1.0f, 2.0f, 3.000001f};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(qorvax::BoxValue(b)));
    EXPECT_TRUE(a.Equals(qorvax::BoxValue(a)));
    EXPECT_FALSE(a.Equals(qorvax::BoxValue(Vector4{1.0f, 2.0f, 3.0f, 0.0f})));
    EXPECT_FALSE(a.Equals(nullptr));
    // 0.00001 apart in one component: the squared distance is not below the threshold.
    EXPECT_TRUE((Vector3{0.0f, 0.0f, 0.0f} != Vector3{0.0f, 0.0f, 0.00001f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE((Vector2{nan, 1.0f}.Equals(qorvax::BoxValue(Vector2{nan, 1.0f}))));
    EXPECT_FALSE((Vector2{nan, 1.0f} == Vector2{nan, 1.0f}));
    EXPECT_TRUE((Vector2{1.0f, 1.0f} == Vector2{1.0f, 1.000001f}));
    EXPECT_TRUE((Vector4{1.0f, 1.0f, 1.0f, 1.0f} == Vector4{1.0f, 1.0f, 1.0f, 1.000001f}));
}

TEST_F(ValueMath, VectorArithmetic)
{
    const Vector3 a{1.0f, 2.0f, 3.0f};
    const Vector3 b{4.0f, 6.0f, 3.0f};
    ExpectVector3Near({0.0f, 0.0f, 1.0f}, Vector3::Cross({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    ExpectVector3Near({-3.0f, 6.0f, -3.0f}, Vector3::Cross(a, {4.0f, 5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 25.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), 5.0f);
    EXPECT_FLOAT_EQ(Vector3::Magnitude({2.0f, 3.0f, 6.0f}), 7.0f);
    EXPECT_FLOAT_EQ(a.get_sqrMagnitude(), 14.0f);
    ExpectVector3Near({4.0f, 12.0f, 9.0f}, Vector3::Scale(a, b));
    ExpectVector3Near({1.0f, 2.0f, 3.0f}, Vector3::Min(a, b));
    ExpectVector3Near({4.0f, 6.0f, 3.0f}, Vector3::Max(a, b));
    ExpectVector3Near({-1.0f, -2.0f, -3.0f}, -a);
    ExpectVector3Near({2.0f, 4.0f, 6.0f}, 2.0f * a);
    ExpectVector3Near({0.5f, 1.0f, 1.5f}, a / 2.0f);
    EXPECT_FLOAT_EQ(Vector2::Dot({1.0f, 2.0f}, {3.0f, 4.0f}), 11.0f);
    EXPECT_FLOAT_EQ(Vector4::Dot({1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}), 10.0f);
    EXPECT_FLOAT_EQ(Vector4::SqrMagnitude({1.0f, 2.0f, 2.0f, 4.0f}), 25.0f);

    struct LerpCase
    {
        float t;
        Vector3 expected;
    } lerps[] = {{1.5f, b}, {-1.0f, a}, {0.5f, {2.5f, 4.0f, 3.0f}}, {0.0f, a}};
    for (const LerpCase& c : lerps)
        ExpectVector3Near(c.expected, Vector3::Lerp(a, b, c.t));
}

TEST_F(ValueMath, IndexersAndConversions)
{
    Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(v.get_Item(2), 3.0f);
    v.set_Item(1, 9.0f);
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { v.get_Item(3); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { v.set_Item(-1, 0.0f); }), "System.IndexOutOfRangeException");
    Vector4 w{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(w.get_Item(3), 4.0f);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { w.get_Item(4); }), "System.IndexOutOfRangeException");
    Vector2 p{5.0f, 6.0f};
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { p.get_Item(2); }), "System.IndexOutOfRangeException");

    const Vector3 widened = Vector2::ToVector3({5.0f, 6.0f});
    EXPECT_EQ(widened.z, 0.0f);
    const Vector2 narrowed = Vector2::FromVector3({7.0f, 8.0f, 9.0f});
    EXPECT_EQ(narrowed.x, 7.0f);
    EXPECT_EQ(narrowed.y, 8.0f);
    const Vector4 four = Vector4::FromVector3({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(four.z, 3.0f);
    EXPECT_EQ(four.w, 0.0f);
}

TEST_F(ValueMath, HashesAndTextForms)
{
    EXPECT_EQ((Vector2{1.0f, 0.0f}.GetHashCode()), 1065353216);
    EXPECT_EQ((Vector3{1.0f, 1.0f, 1.0f}.GetHashCode()), -832569344);
    EXPECT_EQ((Vector4{1.0f, 2.0f, 3.0f, 4.0f}.GetHashCode()), 265289728);
    EXPECT_EQ((Quaternion{1.0f, 2.0f, 3.0f, 4.0f}.GetHashCode()), 265289728);

    EXPECT_EQ(ValueMathText(Vector2{1.5f, -2.0f}.ToString()), "(1.5, -2.0)");
    EXPECT_EQ(ValueMathText(Vector3{1.5f, 2.0f, 3.0f}.ToStringFormat(qorvax::StringNew("F3"))), "(1.500, 2.000, 3.000)");
    EXPECT_EQ(ValueMathText(Vector4{0.0f, 1.0f, 2.0f, 3.0f}.ToString()), "(0.0, 1.0, 2.0, 3.0)");
    EXPECT_EQ(ValueMathText(Quaternion{0.0f, 1.0f, 2.0f, 3.0f}.ToString()), "(0.0, 1.0, 2.0, 3.0)");
}

TEST_F(ValueMath, MembersAreReachableThroughTheMetadata)
{
    qorvax::Class* klass = qorvax::ClassOf<Vector3>();
    Vector3 target{1.0f, 2.0f, 3.0f};
    int32_t index = 3;
    void* args[] = {&index};
    qorvax::Exception* exception = nullptr;
    qorvax::Invoke(klass->GetMethod("get_Item", 1), &target, args, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass()->GetFullName(), "System.IndexOutOfRangeException");

    exception = nullptr;
    qorvax::Object* up = qorvax::Invoke(klass->GetMethod("get_up", 0), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(qorvax::UnboxValue<Vector3>(up).y, 1.0f);
    EXPECT_NE(qorvax::ClassOf<Mathf>()->GetMethod("SmoothDampAngle", 6), nullptr);
    EXPECT_EQ(Mathf::Epsilon, 1.17549435E-38f);
}

TEST_F(ValueMath, RoundingHalvesToEven)
{
    struct Case
    {
        float input;
        float rounded;
        int32_t integer;
    } cases[] = {
        {2.5f, 2.0f, 2},      {3.5f, 4.0f, 4},     {-2.5f, -2.0f, -2}, {-3.5f, -4.0f, -4},
        {0.49999997f, 0.0f, 0}, {1.4f, 1.0f, 1},   {-1.6f, -2.0f, -2}, {0.5f, 0.0f, 0},
        {-0.5f, 0.0f, 0},     {2.0f, 2.0f, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Round(c.input), c.rounded) << c.input;
        EXPECT_EQ(Mathf::RoundToInt(c.input), c.integer) << c.input;
    }
    EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-1.2f), -2);
    EXPECT_EQ(Mathf::CeilToInt(3e9f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(ValueMath, ScalarEdgeCases)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::MinOf(qorvax::NewArray<float>(0)), 0.0f);
    auto* values = qorvax::NewArray<float>(3);
    (*values)[0] = 4.0f;
    (*values)[1] = -2.0f;
    (*values)[2] = 7.0f;
    EXPECT_EQ(Mathf::MinOf(values), -2.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 2.5f), 0.25f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::ClampInt(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Abs(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
    EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);

    struct Angle
    {
        float current, target, delta;
    } angles[] = {{10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f}, {0.0f, 540.0f, 180.0f},
                  {-720.0f, 90.0f, 90.0f}};
    for (const Angle& a : angles)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(a.current, a.target), a.delta) << a.current << " " << a.target;

    struct RepeatCase
    {
        float t, length, expected;
    } repeats[] = {{-1.0f, 3.0f, 2.0f}, {370.0f, 360.0f, 10.0f}, {-370.0f, 360.0f, 350.0f}, {6.0f, 3.0f, 0.0f}};
    for (const RepeatCase& r : repeats)
        EXPECT_FLOAT_EQ(Mathf::Repeat(r.t, r.length), r.expected) << r.t;

    struct Approx
    {
        float a, b;
        bool equal;
    } approx[] = {{1.0f, 1.0000009f, true}, {0.0f, 1e-37f, false}, {0.0f, 9e-38f, true}, {1000.0f, 1000.002f, false},
                  {-1.0f, 1.0f, false}};
    for (const Approx& a : approx)
        EXPECT_EQ(Mathf::Approximately(a.a, a.b), a.equal) << a.a << " " << a.b;
}

TEST_F(ValueMath, SmoothDampStepsAndStopsAtTheTarget)
{
    float velocity = 0.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDampFull(0.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 0.17263412f);
    EXPECT_FLOAT_EQ(velocity, 3.2757885f);

    // A zero smoothing time acts as 0.0001.
    float zeroTime = 5.0f;
    float tiny = 5.0f;
    const float fromZero = Mathf::SmoothDampFull(0.0f, 1.0f, zeroTime, 0.0f, Mathf::Infinity, 0.02f);
    EXPECT_EQ(fromZero, Mathf::SmoothDampFull(0.0f, 1.0f, tiny, 0.0001f, Mathf::Infinity, 0.02f));
    EXPECT_EQ(zeroTime, tiny);
    EXPECT_LT(fromZero, 1.0f);

    // A step that would pass the target returns the target exactly and stops.
    float fast = 100.0f;
    EXPECT_EQ(Mathf::SmoothDampFull(0.0f, 1.0f, fast, 1.0f, Mathf::Infinity, 0.1f), 1.0f);
    EXPECT_EQ(fast, 0.0f);
    float backwards = -100.0f;
    EXPECT_EQ(Mathf::SmoothDampFull(0.0f, -1.0f, backwards, 1.0f, Mathf::Infinity, 0.1f), -1.0f);
    EXPECT_EQ(backwards, 0.0f);

    // The speed limit caps the change considered: 2 units per second over 1 second.
    float limited = 0.0f;
    const float capped = Mathf::SmoothDampFull(0.0f, 100.0f, limited, 1.0f, 2.0f, 0.1f);
    float unlimitedVelocity = 0.0f;
    EXPECT_FLOAT_EQ(capped, Mathf::SmoothDampFull(0.0f, 2.0f, unlimitedVelocity, 1.0f, Mathf::Infinity, 0.1f));

    // A paused frame (time step 0) at the target keeps a usable velocity, so the next frame is finite.
    float paused = 0.0f;
    EXPECT_EQ(Mathf::SmoothDampFull(5.0f, 5.0f, paused, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(paused, 0.0f);
    EXPECT_TRUE(std::isfinite(Mathf::SmoothDampFull(5.0f, 6.0f, paused, 0.3f, Mathf::Infinity, 0.02f)));

    // The angle form takes the short way round: from 350 towards 10 it moves up, past 360.
    float angular = 0.0f;
    const float angle = Mathf::SmoothDampAngleFull(350.0f, 10.0f, angular, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_GT(angle, 350.0f);
    EXPECT_NEAR(angle, 350.0f + 20.0f * 0.017263412f, 1e-3f);
}

TEST_F(ValueMath, QuaternionProductsAndComparison)
{
    const Quaternion quarterY{0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2};
    ExpectSameRotation({0.0f, 1.0f, 0.0f, 0.0f}, quarterY * quarterY);
    ExpectVector3Near({0.0f, 0.0f, -1.0f}, quarterY * Vector3{1.0f, 0.0f, 0.0f});
    ExpectVector3Near({1.0f, 0.0f, 0.0f}, quarterY * Vector3{0.0f, 0.0f, 1.0f});
    // Non-commuting product with hand-computed components: i·j = k, j·i = −k.
    const Quaternion i{1.0f, 0.0f, 0.0f, 0.0f};
    const Quaternion j{0.0f, 1.0f, 0.0f, 0.0f};
    const Quaternion ij = i * j;
    const Quaternion ji = j * i;
    EXPECT_EQ(ij.z, 1.0f);
    EXPECT_EQ(ji.z, -1.0f);

    EXPECT_TRUE((Quaternion{0.0f, 0.0f, 0.0f, 1.0f} != Quaternion{0.0f, 0.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(quarterY != quarterY);
    EXPECT_TRUE(quarterY != Quaternion::get_identity());
    EXPECT_TRUE(quarterY.Equals(qorvax::BoxValue(quarterY)));
    EXPECT_FALSE(quarterY.Equals(qorvax::BoxValue(Vector4{0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2})));
}

TEST_F(ValueMath, QuaternionInternalCalls)
{
    const Quaternion quarterY{0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2};
    ExpectSameRotation(quarterY, Quaternion::AngleAxis(90.0f, {0.0f, 2.0f, 0.0f}));
    const Quaternion zeroAxis = Quaternion::AngleAxis(90.0f, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(zeroAxis.w, 1.0f);

    const Quaternion eighthY = Quaternion::AngleAxis(45.0f, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(eighthY.y, std::sin(3.14159265f / 8.0f), 1e-6f);
    ExpectSameRotation(eighthY, Quaternion::Slerp(Quaternion::get_identity(), quarterY, 0.5f));
    ExpectSameRotation(quarterY, Quaternion::Slerp(Quaternion::get_identity(), quarterY, 2.0f));
    ExpectSameRotation(Quaternion::get_identity(), Quaternion::Slerp(Quaternion::get_identity(), quarterY, -1.0f));
    // Lerp takes the near side of a negated end: halfway to −quarterY is still the 45-degree turn.
    const Quaternion negated{-quarterY.x, -quarterY.y, -quarterY.z, -quarterY.w};
    ExpectSameRotation(eighthY, Quaternion::Lerp(Quaternion::get_identity(), negated, 0.5f));

    ExpectSameRotation(quarterY, Quaternion::LookRotation({1.0f, 0.0f, 0.0f}));
    ExpectSameRotation(Quaternion::AngleAxis(180.0f, {0.0f, 1.0f, 0.0f}), Quaternion::LookRotation({0.0f, 0.0f, -3.0f}));
    ExpectVector3Near({0.0f, 1.0f, 0.0f}, Quaternion::LookRotation({0.0f, 5.0f, 0.0f}) * Vector3{0.0f, 0.0f, 1.0f});
    {
        ManagedApiLogRecorder log;
        EXPECT_EQ(Quaternion::LookRotation({0.0f, 0.0f, 0.0f}).w, 1.0f);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("Look rotation viewing vector is zero"), std::string::npos);
    }

    const Quaternion from = Quaternion::FromToRotation({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    ExpectVector3Near({0.0f, 0.0f, -1.0f}, from * Vector3{1.0f, 0.0f, 0.0f});

    const Quaternion inverse = Quaternion::Inverse({1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(inverse.x, -1.0f);
    EXPECT_EQ(inverse.y, -2.0f);
    EXPECT_EQ(inverse.z, -3.0f);
    EXPECT_EQ(inverse.w, 4.0f);
}

TEST_F(ValueMath, EulerAnglesRoundTrip)
{
    ExpectSameRotation(Quaternion::AngleAxis(90.0f, {0.0f, 1.0f, 0.0f}), Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ExpectSameRotation(Quaternion::AngleAxis(30.0f, {1.0f, 0.0f, 0.0f}), Quaternion::EulerVector({30.0f, 0.0f, 0.0f}));
    // Z, then X, then Y: the product y·x·z of the three axis turns.
    const Quaternion composed = Quaternion::AngleAxis(45.0f, {0.0f, 1.0f, 0.0f}) *
                                Quaternion::AngleAxis(30.0f, {1.0f, 0.0f, 0.0f}) *
                                Quaternion::AngleAxis(60.0f, {0.0f, 0.0f, 1.0f});
    ExpectSameRotation(composed, Quaternion::Euler(30.0f, 45.0f, 60.0f));

    const Vector3 angles[] = {{30.0f, 45.0f, 60.0f}, {10.0f, 200.0f, 300.0f}, {0.0f, 0.0f, 0.0f}, {80.0f, 0.0f, 15.0f}};
    for (const Vector3& a : angles)
        ExpectVector3Near(a, Quaternion::EulerVector(a).get_eulerAngles(), 2e-3f);
    // An unnormalised quaternion reports the angles of its direction; a near-zero one those of the identity.
    ExpectVector3Near({0.0f, 90.0f, 0.0f}, Quaternion{0.0f, 3.0f, 0.0f, 3.0f}.get_eulerAngles(), 2e-3f);
    ExpectVector3Near({0.0f, 0.0f, 0.0f}, Quaternion{0.0f, 0.0f, 0.0f, 0.0f}.get_eulerAngles());
}

TEST_F(ValueMath, MatrixElementsColumnsAndPoints)
{
    Matrix4x4 m{};
    for (int32_t index = 0; index < 16; ++index)
        m.set_Item(index, static_cast<float>(index));
    EXPECT_EQ(m.get_ItemRowColumn(1, 2), 9.0f);
    EXPECT_EQ(m.m12, 9.0f);
    EXPECT_EQ(m.m30, 3.0f);
    m.set_ItemRowColumn(3, 3, 99.0f);
    EXPECT_EQ(m.m33, 99.0f);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { m.get_Item(16); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { m.get_ItemRowColumn(0, -1); }), "System.IndexOutOfRangeException");
    const Vector4 column = m.GetColumn(2);
    EXPECT_EQ(column.x, 8.0f);
    EXPECT_EQ(column.w, 11.0f);

    // Rotation of 90 degrees about y, then a translation by (10, 20, 30).
    Matrix4x4 trs{};
    trs.m01 = 0.0f;
    trs.m02 = 1.0f;
    trs.m11 = 1.0f;
    trs.m20 = -1.0f;
    trs.m03 = 10.0f;
    trs.m13 = 20.0f;
    trs.m23 = 30.0f;
    trs.m33 = 1.0f;
    ExpectVector3Near({13.0f, 22.0f, 29.0f}, trs.MultiplyPoint3x4({1.0f, 2.0f, 3.0f}));

    Matrix4x4 copy = trs;
    EXPECT_TRUE(trs.Equals(qorvax::BoxValue(copy)));
    EXPECT_EQ(trs.GetHashCode(), copy.GetHashCode());
    copy.m32 = 1e-7f;
    EXPECT_FALSE(trs.Equals(qorvax::BoxValue(copy)));
    EXPECT_FALSE(trs.Equals(qorvax::BoxValue(Vector4{})));
    const int32_t expectedHash = trs.GetColumn(0).GetHashCode() ^ (trs.GetColumn(1).GetHashCode() << 2) ^
                                 (trs.GetColumn(2).GetHashCode() >> 2) ^ (trs.GetColumn(3).GetHashCode() >> 1);
    EXPECT_EQ(trs.GetHashCode(), expectedHash);
    const std::string text = ValueMathText(trs.ToString());
    EXPECT_EQ(text.substr(0, text.find('\n')), "0.00000\t0.00000\t1.00000\t10.00000");
}

TEST_F(ValueMath, RandomGeneratorSteps)
{
    // xorshift128 from the state (1, 2, 3, 4): t = 1 ^ (1 << 11) = 2049; w = 4 ^ 0 ^ 2049 ^ 8 = 2061.
    XorShift128 known(0);
    struct State
    {
        uint32_t x, y, z, w;
    };
    static_assert(sizeof(XorShift128) == sizeof(State));
    const State start{1, 2, 3, 4};
    std::memcpy(static_cast<void*>(&known), &start, sizeof start);
    EXPECT_EQ(known.NextUInt(), 2061u);

    // Equal bounds do not draw.
    XorShift128 a(7);
    XorShift128 b(7);
    EXPECT_EQ(a.RangeInt(7, 7), 7);
    EXPECT_EQ(a.NextUInt(), b.NextUInt());

    XorShift128 r(99);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t up = r.RangeInt(5, 10);
        EXPECT_TRUE(up >= 5 && up <= 9) << up;
        sawLow |= up == 5;
        sawHigh |= up == 9;
        const int32_t down = r.RangeInt(10, 5);
        EXPECT_TRUE(down >= 6 && down <= 10) << down;
        const float f = r.Range(-1.0f, 1.0f);
        EXPECT_TRUE(f > -1.0f && f <= 1.0f) << f;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.RangeInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::min());
}

TEST_F(ValueMath, RandomThroughTheScriptApi)
{
    for (int i = 0; i < 500; ++i)
    {
        const int32_t n = Random::RangeInt(5, 10);
        EXPECT_TRUE(n >= 5 && n <= 9);
        const float f = Random::Range(2.0f, 3.0f);
        EXPECT_TRUE(f > 2.0f && f <= 3.0f);
        EXPECT_LE(Random::get_insideUnitSphere().get_magnitude(), 1.0f + 1e-6f);
    }
    EXPECT_EQ(Random::RangeInt(7, 7), 7);
}
