#include "Runtime/Support/HardwareInfoReporter.h"

// Static storage: constructed before start-up, destroyed by the exit handlers (which frees the
// identifier text).
static HardwareInfoReporter s_HardwareInfoReporter;

void HardwareInfoReporter::OnAdsIdReceived(const char* advertisingIdentifier, bool trackingEnabled,
                                           const char* errorText)
{
    if (errorText != nullptr && errorText[0] != '\0')
        return;
    if (m_AdvertisingIdentifier.empty() && advertisingIdentifier != nullptr)
        m_AdvertisingIdentifier = advertisingIdentifier;
    m_AdvertisingTrackingEnabled = trackingEnabled ? 1 : 0;
}

HardwareInfoReporter& GetHardwareInfoReporter()
{
    return s_HardwareInfoReporter;
}
