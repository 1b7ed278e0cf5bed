#include <gtest/gtest.h>

#include <cmath>

#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Support/DownloadTimeEstimate.h"

TEST(DownloadTimeEstimate, AverageRateOverTheWholeDownload)
{
    struct Case
    {
        int32_t received, expected;
        double start, now, seconds;
    };
    const Case cases[] = {
        {1000, 3000, 10.0, 10.05, 0.2}, // elapsed counts as 0.1 s
        {1000, 4000, 5.0, 7.0, 6.0},
        {4000, 4000, 0.0, 2.0, 0.0},
        {5000, 4000, 0.0, 2.0, 0.0},   // more than expected
        {0, 4000, 0.0, 2.0, 0.0},      // nothing yet: no rate, no division by zero
        {0, 0, 0.0, 0.0, 0.0},
        {100, 2147483647, 0.0, 1.0, (2147483647.0 - 100.0) / 100.0},
        {100, -1, 0.0, 1.0, 0.0},      // unknown length
        {100, 300, 5.0, 1.0, 0.2},     // a clock reading before the start counts as 0.1 s
    };
    for (const Case& c : cases)
    {
        const double answer = EstimateRemainingDownloadTime(c.received, c.expected, c.start, c.now);
        EXPECT_TRUE(std::isfinite(answer));
        EXPECT_NEAR(answer, c.seconds, 1e-9) << c.received << " of " << c.expected;
    }
}

TEST(DownloadTimeEstimate, ReadsTheStartupClockWhenNoTimeIsGiven)
{
    // Started two seconds ago with a quarter received: 500 bytes per second, 6 s to go.
    const double start = GetTimeSinceStartup() - 2.0;
    EXPECT_NEAR(EstimateRemainingDownloadTime(1000, 4000, start), 6.0, 0.05);
}
