#pragma once
#include <filesystem>
#include <string>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/Sandbox.h"

// A fresh sandbox home per test, removed afterwards.
class TemporarySandbox
{
public:
    TemporarySandbox()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "uikit-XXXXXX").string();
        m_Home = mkdtemp(pattern.data());
        uikit::SetSandboxHome(m_Home);
        uikit::NSBundle::SetMainBundlePath("");
        uikit::NSUserDefaults::resetStandardUserDefaults();
    }
    ~TemporarySandbox()
    {
        uikit::NSUserDefaults::resetStandardUserDefaults();
        std::filesystem::remove_all(m_Home);
    }
    const std::string& Home() const { return m_Home; }

private:
    std::string m_Home;
};
