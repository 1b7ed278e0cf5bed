#include "Runtime/WebRequest/HardwareInfoReporter.h"

#include <string>

#include "Platform/iOS/DeviceInfo.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
// Static storage: constructed before start-up, destroyed by the exit handlers (which frees the
// identifier text).
HardwareInfoReporter s_HardwareInfoReporter;
HardwareInfoReporter* s_RegisteredReporter = nullptr;

std::string s_ReportHost;
std::string s_SharedText;

const size_t kSharedTextLength = 28;
const char* const kStatsDoneKey = "StatsDone";
const char* const kHardwareReportPath = "/HWStats.cgi";
const char* const kUpdateReportPath = "/HWStatsUpdate.cgi";

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional port: nothing that
// could carry a path, credentials or a second request into the URL.
bool IsPlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 255 || host[0] == ':' || host[0] == '.' || host[0] == '-') return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}

bool IsSharedText(const std::string& text)
{
    if (text.size() != kSharedTextLength) return false;
    for (const char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

bool CanSend()
{
    return IsUsageReportSendingEnabled() && HasUsageReportDestination();
}

bool IsSubmitAnalyticsOn()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetSubmitAnalytics();
}

WWW* PostReport(const char* path, const std::string& body)
{
    const std::string url = "https://" + s_ReportHost + path;
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    return CreateWWW(url.c_str(), reinterpret_cast<const uint8_t*>(body.data()), int(body.size()), headers);
}

void ReleaseRequest(WWW*& request)
{
    if (request == nullptr) return;
    request->Release();
    request = nullptr;
}

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void HardwareInfoReporter::OnAdsIdReceived(const char* advertisingIdentifier, bool trackingEnabled,
                                           const char* errorText)
{
    if (errorText != nullptr && errorText[0] != '\0') return;
    // The flag is stored first, so that the report the new identifier sends carries its own flag.
    m_AdvertisingTrackingEnabled = trackingEnabled ? 1 : 0;
    if (m_AdvertisingIdentifier.empty() && advertisingIdentifier != nullptr && advertisingIdentifier[0] != '\0')
    {
        m_AdvertisingIdentifier = advertisingIdentifier;
        UsageReportOnPause(false);
    }
}

void HardwareInfoReporter::SendHardwareReport()
{
    // The platform code of this player (8) never listens for the advertising identifier.
    if (s_RegisteredReporter == nullptr) s_RegisteredReporter = this;
    if (!IsInteractiveRun() || !IsSubmitAnalyticsOn() || ReadBoolPreference(kStatsDoneKey, false)) return;
    // A run that cannot send leaves the preference alone: the first run that can sends once.
    if (!CanSend()) return;

    // Set before sending: a transfer that fails is not tried again.
    WriteBoolPreference(kStatsDoneKey, true);
    const HardwareReportFacts facts = GatherHardwareReportFacts();
    const std::string body = BuildHardwareReportBody(facts, ComputeHardwareReportHash(facts, s_SharedText));
    ReleaseRequest(m_HardwareReportRequest);
    m_HardwareReportRequest = PostReport(kHardwareReportPath, body);
}

void HardwareInfoReporter::SendUpdateReport()
{
    if (!CanSend()) return;
    const std::string body =
        BuildUpdateReportBody(GatherHardwareReportFacts(), m_AdvertisingIdentifier.c_str(), m_AdvertisingTrackingEnabled != 0);
    ReleaseRequest(m_UpdateReportRequest);
    m_UpdateReportRequest = PostReport(kUpdateReportPath, body);
}

void HardwareInfoReporter::ReleaseRequests()
{
    ReleaseRequest(m_HardwareReportRequest);
    ReleaseRequest(m_UpdateReportRequest);
}

HardwareInfoReporter& GetHardwareInfoReporter()
{
    return s_HardwareInfoReporter;
}

HardwareInfoReporter* GetRegisteredHardwareInfoReporter()
{
    return s_RegisteredReporter;
}

void UnregisterHardwareInfoReporter()
{
    s_RegisteredReporter = nullptr;
}

bool SetUsageReportDestination(const char* host, const char* sharedText)
{
    s_ReportHost.clear();
    s_SharedText.clear();
    const std::string hostText = TextOrEmpty(host);
    if (hostText.empty()) return true;
    if (!IsPlainHost(hostText))
    {
        ErrorString("Usage report destination refused: the host must be a plain host name or address");
        return false;
    }
    if (!IsSharedText(TextOrEmpty(sharedText)))
    {
        ErrorString("Usage report destination refused: the shared text must be 28 printable ASCII characters");
        return false;
    }
    s_ReportHost = hostText;
    s_SharedText = sharedText;
    return true;
}

bool HasUsageReportDestination()
{
    return !s_ReportHost.empty();
}

HardwareReportFacts GatherHardwareReportFacts()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    HardwareReportFacts facts;
    facts.operatingSystem = TextOrEmpty(GetOperatingSystem());
    facts.processorType = TextOrEmpty(GetProcessorType());
    facts.rendererName = caps.rendererString;
    facts.vendorName = caps.vendorString;
    facts.graphicsVersion = caps.versionString;
    facts.graphicsDriver = caps.driverString.empty() ? "n/a" : caps.driverString;
    facts.shaderLevel = caps.shaderCapsLevel;
    facts.hasGraphicsDevice = HasGfxDevice();
    facts.rendererCode = facts.hasGraphicsDevice ? int(GetGfxDevice().GetRenderer()) : 0;
    facts.textureBits = GraphicsTextureBits(caps);
    facts.renderTargetBits = GraphicsRenderTargetBits(caps);
    facts.featureBits = GraphicsFeatureBits(caps, facts.hasGraphicsDevice && facts.rendererCode == kGfxRendererMetal);
    facts.processorCount = GetProcessorCount();
    facts.processorFrequency = GetProcessorFrequency();
    facts.memoryMB = GetPhysicalMemorySize();
    facts.graphicsMemoryMB = int(caps.videoMemoryMB);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        facts.screenWidth = unsigned(screen->GetWidth());
        facts.screenHeight = unsigned(screen->GetHeight());
        facts.dpi = int(screen->GetDPI());
    }
    facts.platform = GetRuntimePlatform();
    facts.flags = BuildFeatureBits(caps);
    if (const PlayerSettings* settings = GetPlayerSettings())
    {
        facts.bundleIdentifier = settings->bundleIdentifier;
        facts.cloudProjectId = settings->cloudProjectId;
    }
    facts.deviceUniqueIdentifier = TextOrEmpty(GetDeviceUniqueIdentifier());
    facts.deviceModel = TextOrEmpty(GetDeviceModel());
    facts.engineVersion = GetEngineVersion();
    if (const BuildSettings* build = GetBuildSettingsPtr()) facts.buildVersion = build->m_Version;
    facts.languageCode = TextOrEmpty(GetSystemLanguageCode(GetSystemLanguage()));
    return facts;
}

namespace
{
const UsageReportHost kUsageReportHost = {
    &IsSubmitAnalyticsOn,
    [] { return GetRegisteredHardwareInfoReporter() != nullptr; },
    [] { GetRegisteredHardwareInfoReporter()->SendUpdateReport(); },
    [] { GetHardwareInfoReporter().ReleaseRequests(); },
};

void SendRegisteredHardwareReport()
{
    GetHardwareInfoReporter().SendHardwareReport();
}

void ReleaseHardwareReport()
{
    GetHardwareInfoReporter().ReleaseRequests();
    UnregisterHardwareInfoReporter();
}

void InstallHardwareReport(void*)
{
    // A host that installed its own report first keeps it.
    PlayerShellServices& shell = GetPlayerShellServices();
    if (shell.buildHardwareReport == nullptr) shell.buildHardwareReport = &SendRegisteredHardwareReport;
    if (shell.releaseHardwareReport == nullptr) shell.releaseHardwareReport = &ReleaseHardwareReport;
    SetUsageReportHost(&kUsageReportHost);
}

void UninstallHardwareReport(void*)
{
    PlayerShellServices& shell = GetPlayerShellServices();
    if (shell.buildHardwareReport == &SendRegisteredHardwareReport) shell.buildHardwareReport = nullptr;
    if (shell.releaseHardwareReport == &ReleaseHardwareReport) shell.releaseHardwareReport = nullptr;
    SetUsageReportHost(nullptr);
}

InitCleanupRegistrar gHardwareReportRegistrar(&InstallHardwareReport, &UninstallHardwareReport);
} // namespace
