#include <gtest/gtest.h>

#include "Runtime/Support/HardwareInfoReporter.h"

TEST(HardwareInfoReporter, StartsEmptyAndKeepsTheFirstIdentifier)
{
    HardwareInfoReporter& reporter = GetHardwareInfoReporter();
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
    EXPECT_EQ(reporter.HardwareReportRequest(), nullptr);
    EXPECT_EQ(reporter.UpdateReportRequest(), nullptr);

    reporter.OnAdsIdReceived("first", true, "no network");
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    reporter.OnAdsIdReceived("first", true, "");
    reporter.OnAdsIdReceived("second", false, nullptr);
    EXPECT_EQ(reporter.GetAdvertisingIdentifier(), "first");
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
}
