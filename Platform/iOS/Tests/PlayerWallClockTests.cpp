// The player's wall clock for scripts: the run loop's virtual time from a start instant, the
// system's on a real clock, and the start instant read from its ISO 8601 form.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "Kits/UIKit/RunLoop.h"
#include "Platform/iOS/PlayerPlatformLayer.h"

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kDaysTo1970 = 719162;

// The instant through the C library's own calendar.
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return (int64_t(timegm(&when)) + kDaysTo1970 * 86400) * kTicksPerSecond;
}

TEST(PlayerWallClock, StartInstantsInTheirTextForm)
{
    struct Case
    {
        const char* text;
        int64_t ticks;
    };
    const Case valid[] = {
        {"2026-01-01T00:00:00Z", TicksOf(2026, 1, 1, 0, 0, 0)},
        {"2030-06-15T08:30:00Z", TicksOf(2030, 6, 15, 8, 30, 0)},
        {"2024-02-29T23:59:59Z", TicksOf(2024, 2, 29, 23, 59, 59)},
        {"0001-01-01T00:00:00Z", 0},
        {"9999-12-31T23:59:59Z", TicksOf(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : valid)
    {
        SCOPED_TRACE(c.text);
        int64_t ticks = -1;
        EXPECT_TRUE(ParseWallClockStart(c.text, &ticks));
        EXPECT_EQ(ticks, c.ticks);
    }
    EXPECT_EQ(kDefaultWallClockStart, TicksOf(2026, 1, 1, 0, 0, 0));
    const char* invalid[] = {"",
                             "2026-02-29T00:00:00Z",
                             "2026-13-01T00:00:00Z",
                             "2026-1-01T00:00:00Z",
                             "2026-01-01 00:00:00",
                             "2026-01-01T24:00:00Z",
                             "2026-01-01T00:60:00Z",
                             "2026-01-01T00:00:00+01:00",
                             "2026-01-01T00:00:00",
                             "2026-01-01T00:00:00.5Z",
                             "2026-01-01T00:00:00Zjunk",
                             "0000-01-01T00:00:00Z"};
    for (const char* text : invalid)
    {
        SCOPED_TRACE(text);
        int64_t ticks = 7;
        EXPECT_FALSE(ParseWallClockStart(text, &ticks));
        EXPECT_EQ(ticks, 7);
    }
    EXPECT_FALSE(ParseWallClockStart(nullptr, nullptr));
}

TEST(PlayerWallClock, TheVirtualRunLoopsTimeFromTheStartWithoutAZone)
{
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    loop.Reset(std::make_shared<uikit::VirtualClock>());
    const PlatformLayer& layer = GetPlayerPlatformLayer();
    ASSERT_NE(layer.GetWallClock, nullptr);
    const int64_t start = TicksOf(2031, 3, 4, 5, 6, 7);
    SetPlayerWallClockStart(start);
    int64_t utc = 0, offset = -1;
    ASSERT_TRUE(layer.GetWallClock(&utc, &offset));
    EXPECT_EQ(utc, start);
    EXPECT_EQ(offset, 0);
    bool fired = false;
    uikit::PerformAfterDelay(2.5, [&] { fired = true; });
    loop.RunUntil(2.5);
    ASSERT_TRUE(fired);
    ASSERT_TRUE(layer.GetWallClock(&utc, &offset));
    EXPECT_EQ(utc, start + 5 * kTicksPerSecond / 2);

    // A real clock leaves "now" to the system.
    loop.Reset(std::make_shared<uikit::RealClock>());
    EXPECT_FALSE(layer.GetWallClock(&utc, &offset));
    loop.Reset(std::make_shared<uikit::VirtualClock>());
    SetPlayerWallClockStart(kDefaultWallClockStart);
}
} // namespace
