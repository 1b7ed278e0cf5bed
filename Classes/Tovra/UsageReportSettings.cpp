// The usage report's settings come from the application's Info.plist: "TovraUsageReportHost"
// (host or host:port of the statistics service, reached over HTTPS), "TovraUsageReportSharedText"
// (the 28 characters mixed into the report hash) and "TovraUsageReportSending" (a boolean). Without
// them nothing is sent.
#include <string>

#include "Kits/UIKit/NSBundle.h"
#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/WebRequest/HardwareInfoReporter.h"

namespace
{
std::string UsageReportInfoText(const char* key)
{
    const auto* text = uikit::As<uikit::NSString>(uikit::NSBundle::mainBundle().objectForInfoDictionaryKey(key));
    return text != nullptr ? text->UTF8String() : std::string();
}

bool UsageReportInfoFlag(const char* key)
{
    const auto* number = uikit::As<uikit::NSNumber>(uikit::NSBundle::mainBundle().objectForInfoDictionaryKey(key));
    return number != nullptr && number->boolValue();
}

void ApplyUsageReportSettings(void*)
{
    const std::string host = UsageReportInfoText("TovraUsageReportHost");
    if (host.empty()) return;
    const std::string sharedText = UsageReportInfoText("TovraUsageReportSharedText");
    if (SetUsageReportDestination(host.c_str(), sharedText.c_str()))
        SetUsageReportSendingEnabled(UsageReportInfoFlag("TovraUsageReportSending"));
}

void ClearUsageReportSettings(void*)
{
    SetUsageReportSendingEnabled(false);
    SetUsageReportDestination(nullptr, nullptr);
}

InitCleanupRegistrar gUsageReportSettingsRegistrar(&ApplyUsageReportSettings, &ClearUsageReportSettings);
} // namespace
