#pragma once
#include <cstdint>

#include "Runtime/Core/EngineString.h"
#include "Runtime/WebRequest/HardwareReportForm.h"

class WWW;

// Told when the platform has looked up the advertising identifier.
class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() = default;
    // errorText is empty on success.
    virtual void OnAdsIdReceived(const char* advertisingIdentifier, bool trackingEnabled, const char* errorText) = 0;
};

// The hardware and usage report's one object, which exists for the whole process: constructed
// before start-up with every field zero or empty, destroyed at process exit. Its requests are
// released at player clean-up (ReleaseRequests), while the web transport still exists.
//
// Nothing is sent unless sending is turned on (SetUsageReportSendingEnabled) and a destination is
// set (SetUsageReportDestination): the report names the device, so it goes only over HTTPS to a
// host the application chose, whose certificate the transport verifies.
class HardwareInfoReporter : public IAdsIdListener
{
public:
    // Keeps the first identifier received (and then sends a due update report) and the latest
    // tracking flag; calls with an error are ignored.
    void OnAdsIdReceived(const char* advertisingIdentifier, bool trackingEnabled, const char* errorText) override;

    // Graphics start-up: registers the reporter on its first call, then sends the hardware report
    // once per installation ("StatsDone"), unless the run is batch or automated, analytics are off
    // or sending is not possible.
    void SendHardwareReport();
    // Replaces the pending update report with a new one.
    void SendUpdateReport();
    void ReleaseRequests();

    const EngineString& GetAdvertisingIdentifier() const { return m_AdvertisingIdentifier; }
    int32_t GetAdvertisingTrackingEnabled() const { return m_AdvertisingTrackingEnabled; }

    // The reports' pending requests; null until one is sent.
    WWW* HardwareReportRequest() const { return m_HardwareReportRequest; }
    WWW* UpdateReportRequest() const { return m_UpdateReportRequest; }

private:
    WWW* m_HardwareReportRequest = nullptr;
    WWW* m_UpdateReportRequest = nullptr;
    EngineString m_AdvertisingIdentifier;
    int32_t m_AdvertisingTrackingEnabled = 0;
};

HardwareInfoReporter& GetHardwareInfoReporter();
// The reporter once graphics start-up registered it; null before and after player clean-up.
HardwareInfoReporter* GetRegisteredHardwareInfoReporter();
void UnregisterHardwareInfoReporter();

// Where the reports go: "host" or "host:port" of the statistics service, always over HTTPS, and the
// 28-character text the service shares with the engine for the report hash. Empty by default; an
// empty host turns the destination off. A host that is not a plain host name or address, or a text
// that is not 28 printable ASCII characters, is refused (logged without the values) and leaves the
// destination off.
bool SetUsageReportDestination(const char* host, const char* sharedText);
bool HasUsageReportDestination();

// The facts of this device, graphics device and application as the reports give them.
HardwareReportFacts GatherHardwareReportFacts();
