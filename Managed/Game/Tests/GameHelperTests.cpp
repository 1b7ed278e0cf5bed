// The small helpers: the split of a second count, distances, the clamped offset, the curves and
// the number texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "Managed/Game/Data/MathUtil.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/Data/TimeUtil.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/VectorExpectations.h"

namespace
{
using Game::MathUtil;
using TovraEngine::Vector3;
using game_tests::ExpectVectorNear;

Vector3 Mix(std::initializer_list<std::pair<float, Vector3>> terms)
{
    Vector3 sum{0, 0, 0};
    for (const auto& [weight, point] : terms)
        sum = {sum.x + weight * point.x, sum.y + weight * point.y, sum.z + weight * point.z};
    return sum;
}

class GameHelpers : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(GameHelpers, ASecondCountSplitsIntoDaysHoursMinutesAndSeconds)
{
    struct Case
    {
        int32_t seconds, days, hours, minutes, rest;
    };
    const Case cases[] = {
        {90061, 1, 1, 1, 1},
        {3599, 0, 0, 59, 59},
        {86399, 0, 23, 59, 59},
        {86400 * 3 + 7200 + 5, 3, 2, 0, 5},
        {0, 0, 0, 0, 0},
        // Integer division and remainder truncate toward zero.
        {-3661, 0, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Game::TimeUtil::DaysPart(c.seconds), c.days);
        EXPECT_EQ(Game::TimeUtil::HoursPart(c.seconds), c.hours);
        EXPECT_EQ(Game::TimeUtil::MinutesPart(c.seconds), c.minutes);
        EXPECT_EQ(Game::TimeUtil::SecondsPart(c.seconds), c.rest);
    }
}

TEST_F(GameHelpers, DistancesAndRangesCountTheExactRangeAsWithin)
{
    EXPECT_EQ(MathUtil::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    struct Case
    {
        Vector3 a, b;
        float range;
        bool within;
    };
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 5.0f, true},
        {{0, 0, 0}, {3, 4, 0}, 4.999f, false},
        {{2, 0, 2}, {2, 0, 2}, 0.0f, true},
        {{0, 0, 0}, {0, 0, 1}, -1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathUtil::IsWithinRange(c.a, c.b, c.range), c.within) << c.range;
}

TEST_F(GameHelpers, AnOffsetLongerThanTheMaximumIsShortenedToIt)
{
    struct Case
    {
        Vector3 target, origin;
        float maximum;
        Vector3 offset;
        bool within;
    };
    const Case cases[] = {
        {{10, 0, 0}, {0, 0, 0}, 4.0f, {4, 0, 0}, false},
        {{10, 0, 0}, {0, 0, 0}, 10.0f, {10, 0, 0}, true},
        {{7, 1, 9}, {1, 1, 1}, 5.0f, {3, 0, 4}, false},
        {{2, 3, 4}, {2, 3, 4}, 0.0f, {0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        bool within = !c.within;
        const Vector3 offset = MathUtil::ClampOffset(c.target, c.origin, c.maximum, within);
        ExpectVectorNear(offset, c.offset);
        EXPECT_EQ(within, c.within);
    }
}

TEST_F(GameHelpers, CurvesPassTheirEndsAndTheirMiddles)
{
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, -2};
    ExpectVectorNear(MathUtil::QuadraticBezier(p0, p1, p2, 0), p0);
    ExpectVectorNear(MathUtil::QuadraticBezier(p0, p1, p2, 1), p2);
    ExpectVectorNear(MathUtil::QuadraticBezier(p0, p1, p2, 0.5f), Mix({{0.25f, p0}, {0.5f, p1}, {0.25f, p2}}));
    ExpectVectorNear(MathUtil::CubicBezier(p0, p1, p2, p3, 0), p0);
    ExpectVectorNear(MathUtil::CubicBezier(p0, p1, p2, p3, 1), p3);
    ExpectVectorNear(MathUtil::CubicBezier(p0, p1, p2, p3, 0.5f),
               Mix({{0.125f, p0}, {0.375f, p1}, {0.375f, p2}, {0.125f, p3}}));
    // Catmull-Rom runs from p1 to p2; half way it is (−p0 + 9 p1 + 9 p2 − p3) / 16.
    ExpectVectorNear(MathUtil::CatmullRom(p0, p1, p2, p3, 0), p1);
    ExpectVectorNear(MathUtil::CatmullRom(p0, p1, p2, p3, 1), p2);
    ExpectVectorNear(MathUtil::CatmullRom(p0, p1, p2, p3, 0.5f),
               Mix({{-1.0f / 16, p0}, {9.0f / 16, p1}, {9.0f / 16, p2}, {-1.0f / 16, p3}}));
}

TEST_F(GameHelpers, NumbersAreWrittenWholeWithGroupSeparators)
{
    struct Case
    {
        int64_t value;
        const char* text;
    };
    const Case ints[] = {{0, "0"}, {999, "999"}, {1234567, "1,234,567"}, {-1000, "-1,000"},
                         {INT32_MIN, "-2,147,483,648"}};
    for (const Case& c : ints)
        EXPECT_EQ(qorvax::StringToUTF8(Game::NumberFormat::FormatInt(int32_t(c.value))), c.text);
    const Case longs[] = {{0, "0"}, {10000, "10,000"}, {9007199254740993, "9,007,199,254,740,993"},
                          {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : longs)
        EXPECT_EQ(qorvax::StringToUTF8(Game::NumberFormat::FormatLong(c.value)), c.text);
}
} // namespace
