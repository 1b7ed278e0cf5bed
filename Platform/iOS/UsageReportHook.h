#pragma once

// Keeps the usage report in step with the player's pause state. The report itself and the player
// settings sit above the platform and reach the hook through this host, which the shell's usage
// report installs at start-up (without one the hook does nothing).
struct UsageReportHost
{
    bool (*IsSubmitAnalyticsOn)(); // the player settings' submitAnalytics
    bool (*HasReport)();
    void (*SendReport)();
    void (*ReleasePendingRequests)(); // the report's two pending web requests
};

constexpr double kUsageReportIntervalSeconds = 1800.0;

void SetUsageReportHost(const UsageReportHost* host);

// The report is only sent while this is on; it is off unless a setting turns it on, and tests
// and CI never turn it on with a real report.
void SetUsageReportSendingEnabled(bool enabled);
bool IsUsageReportSendingEnabled();

// Registered in the player's pause-callback list by the player's start-up. Only while submitAnalytics is on: on resume,
// sends the report when one exists and the due time has come; every call moves the due time to
// now + 1800 seconds.
void UsageReportOnPause(bool paused);
// Player clean-up: releases the report's pending requests and leaves the pause-callback list.
void UsageReportCleanup();
