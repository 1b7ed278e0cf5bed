#include "Kits/UIKit/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace uikit
{
namespace
{
std::mutex gHomeLock;
std::string gHome;

std::string DefaultHome()
{
    const char* configured = getenv("TOVRA_SANDBOX_HOME");
    if (configured != nullptr && configured[0] != '\0')
        return configured;
    const char* home = getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.tovra-sandbox";
}
} // namespace

void SetSandboxHome(const std::string& home)
{
    std::lock_guard<std::mutex> lock(gHomeLock);
    gHome = home;
}

std::string NSHomeDirectory()
{
    std::lock_guard<std::mutex> lock(gHomeLock);
    if (gHome.empty())
        gHome = DefaultHome();
    return gHome;
}

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domain, bool expandTilde)
{
    if ((domain & NSUserDomainMask) == 0)
        return {};
    std::string home = expandTilde ? NSHomeDirectory() : std::string("~");
    std::string folder;
    switch (directory)
    {
    case NSLibraryDirectory: folder = home + "/Library"; break;
    case NSDocumentDirectory: folder = home + "/Documents"; break;
    case NSCachesDirectory: folder = home + "/Library/Caches"; break;
    default: return {};
    }
    // The system makes an application's folders when it installs it, so the first file written
    // into a fresh home finds its folder there.
    if (expandTilde)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return {folder};
}
} // namespace uikit
