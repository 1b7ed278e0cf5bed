#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/Log.h"

// A sandbox home of its own for one test, a fresh launch of the stores and the default device;
// everything is put back afterwards.
class IOSTestSandbox
{
public:
    IOSTestSandbox()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-ios-XXXXXX").string();
        m_Home = mkdtemp(pattern.data());
        m_SavedHome = uikit::NSHomeDirectory();
        m_SavedProfile = uikit::GetDeviceProfile();
        uikit::SetSandboxHome(m_Home);
        uikit::NSBundle::SetMainBundlePath("");
        uikit::NSUserDefaults::resetStandardUserDefaults();
        uikit::SetDeviceProfile(uikit::DeviceProfile());
        ResetDeviceInfo();
    }
    ~IOSTestSandbox()
    {
        uikit::SetSystemLogSink(nullptr);
        uikit::NSUserDefaults::resetStandardUserDefaults();
        uikit::SetDeviceProfile(m_SavedProfile);
        uikit::NSBundle::SetMainBundlePath("");
        uikit::SetSandboxHome(m_SavedHome);
        ResetDeviceInfo();
        std::filesystem::remove_all(m_Home);
    }
    const std::string& Home() const { return m_Home; }
    std::string Bundle() const { return m_Home + "/Tovra.app"; }

    // A new launch of the application: the user defaults are read from their file again.
    static void Relaunch() { uikit::NSUserDefaults::resetStandardUserDefaults(); }

private:
    std::string m_Home;
    std::string m_SavedHome;
    uikit::DeviceProfile m_SavedProfile;
};

// Collects what the engine writes to the console while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        s_Text = &m_Text;
        SetConsoleCallback(&Capture);
    }
    ~ConsoleCapture()
    {
        SetConsoleCallback(nullptr);
        s_Text = nullptr;
    }
    const std::string& Text() const { return m_Text; }

private:
    static int Capture(int, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof buffer, format, args);
        *s_Text += buffer;
        return 0;
    }
    static inline std::string* s_Text = nullptr;
    std::string m_Text;
};
