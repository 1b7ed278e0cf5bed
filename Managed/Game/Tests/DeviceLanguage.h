#pragma once
// The device's preferred language for the length of a scope, as the device profile reports it;
// the profile the scope found is put back at its end.
#include <string>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/UIDevice.h"

namespace game_tests
{
class DeviceLanguage
{
public:
    explicit DeviceLanguage(const std::string& code) : m_Saved(uikit::GetDeviceProfile())
    {
        uikit::DeviceProfile profile = m_Saved;
        profile.preferredLanguages = {code};
        uikit::SetDeviceProfile(profile);
        uikit::NSUserDefaults::resetStandardUserDefaults();
    }
    ~DeviceLanguage()
    {
        uikit::SetDeviceProfile(m_Saved);
        uikit::NSUserDefaults::resetStandardUserDefaults();
    }
    DeviceLanguage(const DeviceLanguage&) = delete;
    DeviceLanguage& operator=(const DeviceLanguage&) = delete;

private:
    uikit::DeviceProfile m_Saved;
};
} // namespace game_tests
