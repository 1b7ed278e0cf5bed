// DateTime's "now" read through the replaceable wall clock.
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Time.h"

#include <gtest/gtest.h>

namespace
{
using namespace qorvax;

int64_t g_FixedTicks = 0;

int64_t FixedUtc()
{
    return g_FixedTicks;
}

int64_t NoOffset(int64_t)
{
    return 0;
}

int64_t TwoHoursEast(int64_t)
{
    return 2 * 3600 * kTicksPerSecond;
}

TEST(QorvaxWallClock, NowAndUtcNowReadTheInstalledClock)
{
    // 2026-01-01 00:00:00 UTC: 739616 days after 0001-01-01.
    g_FixedTicks = 739616LL * kTicksPerDay;
    const WallClock fixed{&FixedUtc, &NoOffset};
    SetWallClock(&fixed);
    EXPECT_EQ(DateTime::get_UtcNow().get_Ticks(), g_FixedTicks);
    EXPECT_EQ(DateTime::get_UtcNow().get_Year(), 2026);
    EXPECT_EQ(DateTime::get_UtcNow().get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::get_Now().get_Ticks(), g_FixedTicks);
    EXPECT_EQ(DateTime::get_Now().ToUniversalTime().get_Ticks(), g_FixedTicks);
    g_FixedTicks += 90 * kTicksPerSecond;
    EXPECT_EQ(DateTime::get_Now().get_Minute(), 1);
    EXPECT_EQ(DateTime::get_Now().get_Second(), 30);

    const WallClock east{&FixedUtc, &TwoHoursEast};
    SetWallClock(&east);
    EXPECT_EQ(DateTime::get_Now().get_Hour(), 2);
    EXPECT_EQ(DateTime::get_Now().ToUniversalTime().get_Ticks(), g_FixedTicks);

    SetWallClock(nullptr);
    EXPECT_GT(DateTime::get_UtcNow().get_Year(), 2020);
}
} // namespace
