// The motion of units and scenery: the base's fields and speeds, the shared step rule through the
// straight motion, the ten-point arc, the waypoint walk, and the two yaw-only rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/Qorvax/InternalCalls.h"
#include "Managed/Game/Data/DirectionUtil.h"
#include "Managed/Game/Data/UnitMotion.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Screens/WaypointMotion.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"

namespace
{
using Game::ArcMotion;
using Game::StraightMotion;
using Game::UnitMotion;
using Game::WaypointMotion;
using TovraEngine::Quaternion;
using TovraEngine::Vector3;
using game_tests::ExpectVectorNear;

constexpr float kMotionPi = 3.14159265358979f;

void ExpectMotionEqual(Vector3 actual, Vector3 expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// The rotation by `degrees` about the vertical axis, from its half-angle.
Quaternion Yaw(float degrees)
{
    const float half = degrees * kMotionPi / 360.0f;
    return {0.0f, std::sin(half), 0.0f, std::cos(half)};
}

// Two rotations agree when they turn the axes alike (q and −q are one rotation).
void ExpectSameRotation(Quaternion actual, Quaternion expected)
{
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

class UnitMotions : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    game_tests::EngineClock clock;
};

TEST_F(UnitMotions, ANewMotionStandsWithTheDefaultSpeedAndRate)
{
    auto* motion = qorvax::New<UnitMotion>();
    EXPECT_TRUE(motion->get_IsIdle());
    EXPECT_EQ(motion->get_Speed(), 1.0f);
    EXPECT_EQ(motion->get_SpeedBonus(), 0.0f);
    EXPECT_EQ(motion->get_EffectiveSpeed(), 1.0f);
    EXPECT_EQ(motion->get_Rate(), 10.0f);
    ExpectMotionEqual(motion->GetPosition(), {0, 0, 0});
    ExpectMotionEqual(motion->GetTargetPoint(), {0, 0, 0});
    ExpectMotionEqual(motion->GetFacing(), {0, 0, 0});
    motion->ClearFacing();
    ExpectMotionEqual(motion->GetFacing(), {0, -1, 0});
    // The base stores the target and its step moves nothing.
    motion->SetTarget(1, 2, 3);
    motion->Resume();
    clock.Frame(0.5);
    motion->Step();
    ExpectMotionEqual(motion->GetTargetPoint(), {1, 2, 3});
    ExpectMotionEqual(motion->GetPosition(), {0, 0, 0});
    EXPECT_FALSE(motion->get_IsIdle());
    motion->Halt();
    EXPECT_TRUE(motion->get_IsIdle());
    // Every variant starts standing too.
    for (UnitMotion* variant : std::vector<UnitMotion*>{qorvax::New<StraightMotion>(), qorvax::New<ArcMotion>(),
                                                         qorvax::New<WaypointMotion>()})
    {
        EXPECT_TRUE(variant->get_IsIdle()) << variant->GetClass()->GetName();
        EXPECT_EQ(variant->get_Rate(), 10.0f);
    }
}

TEST_F(UnitMotions, TheEffectiveSpeedIsTheSumButNeverBelowZero)
{
    struct Case
    {
        float speed, bonus, effective;
    };
    const Case cases[] = {{1.0f, -2.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 0.5f, 1.5f}, {2.0f, -0.5f, 1.5f},
                          {-1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        auto* motion = qorvax::New<UnitMotion>();
        motion->SetSpeed(c.speed);
        motion->set_SpeedBonus(c.bonus);
        EXPECT_EQ(motion->get_EffectiveSpeed(), c.effective) << c.speed << " + " << c.bonus;
    }
}

StraightMotion* StraightFrom(Vector3 start, Vector3 target, float speed, bool followY)
{
    auto* motion = qorvax::New<StraightMotion>();
    motion->followY = followY;
    motion->SetSpeed(speed);
    motion->SetPosition(start.x, start.y, start.z);
    motion->SetTarget(target.x, target.y, target.z);
    motion->Resume();
    return motion;
}

TEST_F(UnitMotions, AStraightMotionCrossesTheGroundPlaneAtItsSpeed)
{
    StraightMotion* motion = StraightFrom({0, 5, 0}, {3, 7, 4}, 2.0f, false);
    // 2 units a second along (3, 0, 4) / 5, in frames of half a second.
    for (int frame = 1; frame <= 5; ++frame)
    {
        clock.Frame(0.5);
        motion->Step();
        SCOPED_TRACE(frame);
        if (frame < 5)
        {
            ExpectVectorNear(motion->GetPosition(), {0.6f * float(frame), 0.0f, 0.8f * float(frame)});
            ExpectVectorNear(motion->GetFacing(), {0.6f, 0.0f, 0.8f});
            EXPECT_FALSE(motion->get_IsIdle());
        }
    }
    EXPECT_TRUE(motion->get_IsIdle());
    ExpectMotionEqual(motion->GetPosition(), {3, 0, 4});
    ExpectVectorNear(motion->GetFacing(), {0.6f, 0.0f, 0.8f});
    // Standing, it moves no more.
    motion->SetTarget(10, 0, 10);
    clock.Frame(0.5);
    motion->Step();
    ExpectMotionEqual(motion->GetPosition(), {3, 0, 4});
}

TEST_F(UnitMotions, AStraightMotionFollowingHeightsEndsAtTheTargetItself)
{
    StraightMotion* motion = StraightFrom({0, 5, 0}, {3, 7, 4}, 2.0f, true);
    clock.Frame(1.0);
    motion->Step();
    // (3, 2, 4) is √29 long: the first second covers 2 of it.
    const float length = std::sqrt(29.0f);
    ExpectVectorNear(motion->GetPosition(), {3 * 2 / length, 5 + 2 * 2 / length, 4 * 2 / length});
    for (int frame = 0; frame < 3 && !motion->get_IsIdle(); ++frame)
    {
        clock.Frame(1.0);
        motion->Step();
    }
    EXPECT_TRUE(motion->get_IsIdle());
    ExpectMotionEqual(motion->GetPosition(), {3, 7, 4});
}

TEST_F(UnitMotions, ABonusBelowMinusTheSpeedStopsTheMotionWithoutMakingItIdle)
{
    StraightMotion* motion = StraightFrom({1, 0, 1}, {5, 0, 1}, 2.0f, false);
    motion->set_SpeedBonus(-3.0f);
    for (int frame = 0; frame < 4; ++frame)
    {
        clock.Frame(0.5);
        motion->Step();
    }
    ExpectMotionEqual(motion->GetPosition(), {1, 0, 1});
    ExpectMotionEqual(motion->GetFacing(), {0, 0, 0});
    EXPECT_FALSE(motion->get_IsIdle());
    // With the bonus lifted it goes on.
    motion->set_SpeedBonus(0.0f);
    clock.Frame(0.5);
    motion->Step();
    ExpectVectorNear(motion->GetPosition(), {2, 0, 1});
}

// The arc's points from its formula, with the control point the test gives.
std::vector<Vector3> ArcPoints(Vector3 start, Vector3 control, Vector3 target)
{
    std::vector<Vector3> points;
    for (int i = 1; i <= 10; ++i)
    {
        const float t = float(i) / 10.0f, s = 1.0f - t;
        points.push_back({target.x * t * t + control.x * 2 * t * s + start.x * s * s,
                          target.y * t * t + control.y * 2 * t * s + start.y * s * s,
                          target.z * t * t + control.z * 2 * t * s + start.z * s * s});
    }
    return points;
}

TEST_F(UnitMotions, AnArcBulgesTwoUnitsAboveTheMiddleOfALevelFlight)
{
    struct Case
    {
        Vector3 start, target, control, middle;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, 2, 0}, {5, 1, 0}},
        {{0, 1, 0}, {0, 1, -6}, {0, 3, -3}, {0, 2, -3}},
        // Straight up: no part of the up axis is across the flight, so the arc is the line.
        {{0, 0, 0}, {0, 8, 0}, {0, 4, 0}, {0, 4, 0}},
        // A standing target: every point is the start.
        {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}, {2, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "to " << c.target.x << "," << c.target.y << "," << c.target.z);
        auto* motion = qorvax::New<ArcMotion>();
        motion->SetPosition(c.start.x, c.start.y, c.start.z);
        motion->SetTarget(c.target.x, c.target.y, c.target.z);
        ASSERT_NE(motion->get_Path(), nullptr);
        ASSERT_EQ(motion->get_Path()->Length(), 10);
        const std::vector<Vector3> expected = ArcPoints(c.start, c.control, c.target);
        for (int i = 0; i < 10; ++i)
            ExpectVectorNear((*motion->get_Path())[i], expected[size_t(i)]);
        ExpectVectorNear((*motion->get_Path())[4], c.middle);
        ExpectMotionEqual((*motion->get_Path())[9], c.target);
        ExpectMotionEqual(motion->GetTargetPoint(), (*motion->get_Path())[0]);
    }
}

TEST_F(UnitMotions, AnArcIsFlownPointByPointAndIdlesAtTheTarget)
{
    auto* motion = qorvax::New<ArcMotion>();
    motion->SetSpeed(100.0f);
    motion->SetTarget(10, 0, 0);
    motion->Resume();
    // Each frame reaches the next point (none is 10 units from the one before).
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(motion->get_IsIdle());
        clock.Frame(0.1);
        motion->Step();
        ExpectMotionEqual(motion->GetPosition(), (*motion->get_Path())[i]);
    }
    EXPECT_TRUE(motion->get_IsIdle());
    ExpectMotionEqual(motion->GetPosition(), {10, 0, 0});
}

TEST_F(UnitMotions, AnArcStartedWithoutAPathRaisesTheNullReferenceError)
{
    auto* motion = qorvax::New<ArcMotion>();
    motion->Resume();
    clock.Frame(0.1);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([motion] { motion->Step(); }), "System.NullReferenceException");
}

qorvax::List<Vector3>* PointList(std::initializer_list<Vector3> points)
{
    auto* list = qorvax::New<qorvax::List<Vector3>>();
    for (Vector3 point : points)
        list->Add(point);
    return list;
}

TEST_F(UnitMotions, AWaypointWalkVisitsEveryPointInOrder)
{
    auto* motion = qorvax::New<WaypointMotion>();
    motion->waypoints = PointList({{1, 0, 0}, {1, 0, 1}, {0, 2, 1}});
    motion->SetSpeed(10.0f);
    motion->SetTarget(9, 9, 9);
    ExpectMotionEqual(motion->GetTargetPoint(), {1, 0, 0});
    motion->Resume();
    const Vector3 visits[] = {{1, 0, 0}, {1, 0, 1}, {0, 2, 1}};
    for (const Vector3& visit : visits)
    {
        EXPECT_FALSE(motion->get_IsIdle());
        clock.Frame(0.5);
        motion->Step();
        ExpectMotionEqual(motion->GetPosition(), visit);
    }
    EXPECT_TRUE(motion->get_IsIdle());
}

TEST_F(UnitMotions, AWalkWithoutWaypointsGoesToTheGivenPoint)
{
    for (qorvax::List<Vector3>* waypoints : {static_cast<qorvax::List<Vector3>*>(nullptr), PointList({})})
    {
        SCOPED_TRACE(waypoints == nullptr ? "no list" : "an empty list");
        auto* motion = qorvax::New<WaypointMotion>();
        motion->waypoints = waypoints;
        motion->SetSpeed(4.0f);
        motion->SetTarget(2, 0, 0);
        ExpectMotionEqual(motion->GetTargetPoint(), {2, 0, 0});
        motion->Resume();
        clock.Frame(0.25);
        motion->Step();
        ExpectVectorNear(motion->GetPosition(), {1, 0, 0});
        EXPECT_FALSE(motion->get_IsIdle());
        clock.Frame(0.25);
        motion->Step();
        ExpectMotionEqual(motion->GetPosition(), {2, 0, 0});
        EXPECT_TRUE(motion->get_IsIdle());
    }
}

// What reached the gizmos: colours and spheres, recorded under the wrappers' full signatures
// (which win over the engine's names) and handed on to the engine's functions.
std::vector<std::string>* s_SphereCalls = nullptr;

template <class Function> Function EngineCall(const char* name)
{
    return reinterpret_cast<Function>(const_cast<void*>(qorvax::ResolveInternalCall(name)));
}

void RecordSphere(Vector3f* center, float radius)
{
    if (s_SphereCalls)
        s_SphereCalls->push_back("sphere " + std::to_string(center->x) + " " + std::to_string(center->y) + " " +
                                 std::to_string(center->z) + " r" + std::to_string(radius));
    static const auto engine = EngineCall<void (*)(Vector3f*, float)>("TovraEngine.Gizmos::INTERNAL_CALL_DrawSphere");
    engine(center, radius);
}

void RecordGizmoColor(ColorRGBAf* color)
{
    if (s_SphereCalls)
        s_SphereCalls->push_back("colour " + std::to_string(color->r) + " " + std::to_string(color->g) + " " +
                                 std::to_string(color->b) + " " + std::to_string(color->a));
    static const auto engine = EngineCall<void (*)(ColorRGBAf*)>("TovraEngine.Gizmos::INTERNAL_set_color");
    engine(color);
}

const bool s_SphereRecorderRegistered = [] {
    qorvax::RegisterInternalCall("TovraEngine.Gizmos::INTERNAL_CALL_DrawSphere(TovraEngine.Vector3&,System.Single)",
                                 &RecordSphere);
    qorvax::RegisterInternalCall("TovraEngine.Gizmos::INTERNAL_set_color(TovraEngine.Color&)", &RecordGizmoColor);
    return true;
}();

TEST_F(UnitMotions, WaypointsAreDrawnAsYellowSpheres)
{
    ASSERT_TRUE(s_SphereRecorderRegistered);
    std::vector<std::string> calls;
    s_SphereCalls = &calls;
    auto* motion = qorvax::New<WaypointMotion>();
    motion->DrawWaypoints();
    EXPECT_TRUE(calls.empty());
    motion->waypoints = PointList({{1, 2, 3}, {-4, 0, 0.5f}});
    motion->DrawWaypoints();
    s_SphereCalls = nullptr;
    const std::string yellow = "colour 1.000000 0.921569 0.015686 1.000000";
    EXPECT_EQ(calls, (std::vector<std::string>{yellow, "sphere 1.000000 2.000000 3.000000 r1.000000", yellow,
                                               "sphere -4.000000 0.000000 0.500000 r1.000000"}));
}

TEST_F(UnitMotions, TurningKeepsTheYawOfTheInterpolatedRotation)
{
    struct Case
    {
        const char* what;
        Quaternion current;
        Vector3 direction;
        float rate;
        Quaternion expected;
    };
    const Case cases[] = {
        {"a rate of 1 or more reaches the direction", Yaw(0), {1, 0, 0}, 10.0f, Yaw(90)},
        {"a climbing direction keeps only its yaw", Yaw(0), {1, 1, 0}, 10.0f, Yaw(90)},
        {"half the rate turns half way", Yaw(0), {1, 0, 0}, 0.5f, Yaw(45)},
        {"a rate of 0 stays", Yaw(30), {0, 0, -1}, 0.0f, Yaw(30)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectSameRotation(UnitMotion::TurnToward(c.current, c.direction, c.rate), c.expected);
    }
    // A direction too short to have one leaves the rotation as it is, pitch included.
    const Quaternion pitched{0.2588190f, 0.0f, 0.0f, 0.9659258f};
    const Quaternion kept = UnitMotion::TurnToward(pitched, {0, 0, 1e-6f}, 10.0f);
    EXPECT_EQ(kept.x, pitched.x);
    EXPECT_EQ(kept.y, pitched.y);
    EXPECT_EQ(kept.z, pitched.z);
    EXPECT_EQ(kept.w, pitched.w);
}

TEST_F(UnitMotions, YawTowardsLooksAcrossTheGroundPlane)
{
    struct Case
    {
        Vector3 from, to;
        float yaw;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}, 0.0f},
        {{1, 0, 1}, {2, 0, 1}, 90.0f},
        {{0, 0, 0}, {-1, 0, 0}, -90.0f},
        {{0, 0, 0}, {0, 0, -1}, 180.0f},
        {{3, 0, 3}, {4, 9, 4}, 45.0f}, // steeply up: the pitch is dropped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        const Quaternion q = Game::DirectionUtil::YawTowards(c.from, c.to);
        ExpectSameRotation(q, Yaw(c.yaw));
        // Its up stays up.
        ExpectVectorNear(q * Vector3{0, 1, 0}, {0, 1, 0});
    }
}
} // namespace
