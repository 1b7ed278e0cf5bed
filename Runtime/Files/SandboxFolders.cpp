#include "Runtime/Files/SandboxFolders.h"

#include <sys/xattr.h>

#include <cstdlib>

#include "Runtime/Files/PathText.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace SandboxFolders
{
namespace
{
RecursiveMutex gLock;
std::string gHome;

std::string DefaultHome()
{
    const char* configured = getenv("TOVRA_SANDBOX_HOME");
    if (configured != nullptr && configured[0] != '\0')
        return configured;
    const char* home = getenv("HOME");
    return PathText::JoinPath(home != nullptr ? home : "/tmp", ".tovra-sandbox");
}
} // namespace

const char* const kBackupExclusionAttribute = "user.com.apple.MobileBackup";

void SetHome(const std::string& home)
{
    RecursiveMutexGuard lock(gLock);
    gHome = home;
}

std::string GetHome()
{
    RecursiveMutexGuard lock(gLock);
    if (gHome.empty())
        gHome = DefaultHome();
    return gHome;
}

std::string GetApplicationBundlePath()
{
    return PathText::JoinPath(GetHome(), "Tovra.app");
}

std::string GetLibraryFolder()
{
    return PathText::JoinPath(GetHome(), "Library");
}

std::string GetCachesDirectoryPath()
{
    return PathText::JoinPath(GetLibraryFolder(), "Caches");
}

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    if (exclude)
    {
        const char value = 1;
        return setxattr(path, kBackupExclusionAttribute, &value, 1, 0) == 0;
    }
    return removexattr(path, kBackupExclusionAttribute) == 0;
}

bool IsExcludedFromBackup(const char* path)
{
    char value = 0;
    return getxattr(path, kBackupExclusionAttribute, &value, 1) == 1 && value == 1;
}

bool SetFileFlagsIOS(const char* path, uint32_t mask, uint32_t values)
{
    const uint32_t kBackupBits = (1u << 0) | (1u << 3);
    if ((mask & kBackupBits) == 0)
        return true;
    if ((values & kBackupBits) != 0)
        return SetExcludedFromBackup(path, true);
    if ((mask & (1u << 3)) != 0)
        return SetExcludedFromBackup(path, false);
    return true;
}
} // namespace SandboxFolders
