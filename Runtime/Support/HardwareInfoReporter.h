#pragma once
#include <cstdint>

#include "Runtime/Core/EngineString.h"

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
// before start-up with every field zero or empty, destroyed at process exit. Building and sending
// the reports belongs to the networking area, which reaches the object through
// GetHardwareInfoReporter; sending is off unless a setting turns it on.
class HardwareInfoReporter : public IAdsIdListener
{
public:
    // Keeps the first identifier received and the latest tracking flag; calls with an error are
    // ignored.
    void OnAdsIdReceived(const char* advertisingIdentifier, bool trackingEnabled, const char* errorText) override;

    const EngineString& GetAdvertisingIdentifier() const { return m_AdvertisingIdentifier; }
    int32_t GetAdvertisingTrackingEnabled() const { return m_AdvertisingTrackingEnabled; }

    // The reports' pending requests; null until the networking area sends one.
    WWW*& HardwareReportRequest() { return m_HardwareReportRequest; }
    WWW*& UpdateReportRequest() { return m_UpdateReportRequest; }

private:
    WWW* m_HardwareReportRequest = nullptr;
    WWW* m_UpdateReportRequest = nullptr;
    EngineString m_AdvertisingIdentifier;
    int32_t m_AdvertisingTrackingEnabled = 0;
};

HardwareInfoReporter& GetHardwareInfoReporter();
