#include "Kits/UIKit/Sandbox.h"

#include <cstdlib>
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
    switch (directory)
    {
    case NSLibraryDirectory: return {home + "/Library"};
    case NSDocumentDirectory: return {home + "/Documents"};
    case NSCachesDirectory: return {home + "/Library/Caches"};
    }
    return {};
}
} // namespace uikit
