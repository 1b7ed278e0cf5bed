#include "Platform/iOS/UsageReportHook.h"

#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/SlotCensus.h"

namespace
{
const UsageReportHost* s_Host = nullptr;
bool s_SendingEnabled = false;
double s_NextDueTime = 0.0;
} // namespace

void SetUsageReportHost(const UsageReportHost* host)
{
    s_Host = host;
    s_NextDueTime = 0.0;
}

void SetUsageReportSendingEnabled(bool enabled)
{
    s_SendingEnabled = enabled;
}

bool IsUsageReportSendingEnabled()
{
    return s_SendingEnabled;
}

void UsageReportOnPause(bool paused)
{
    if (s_Host == nullptr || !s_Host->IsSubmitAnalyticsOn())
        return;
    const double now = GetTimeSinceStartup();
    if (!paused && now >= s_NextDueTime && s_SendingEnabled && s_Host->HasReport())
        s_Host->SendReport();
    s_NextDueTime = now + kUsageReportIntervalSeconds;
}

void UsageReportCleanup()
{
    if (s_Host != nullptr)
        s_Host->ReleasePendingRequests();
    GetGlobalCallbacks().playerPaused.Unregister(UsageReportOnPause);
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_UsageReportHostCensus("SetUsageReportHost", [] { return s_Host != nullptr; });
