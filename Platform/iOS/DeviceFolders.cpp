#include "Platform/iOS/DeviceFolders.h"

#include <sys/xattr.h>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/Sandbox.h"

namespace
{
// The sandbox can move (tests give each case its own), so folders are asked for every time.
std::string UserFolder(uikit::NSSearchPathDirectory directory)
{
    auto found = uikit::NSSearchPathForDirectoriesInDomains(directory, uikit::NSUserDomainMask, true);
    return found.empty() ? std::string() : found.front();
}
} // namespace

std::string GetBundlePath()
{
    return uikit::NSBundle::mainBundle().bundlePath();
}

std::string GetDocumentsPath()
{
    return UserFolder(uikit::NSDocumentDirectory);
}

std::string GetLibraryPath()
{
    return UserFolder(uikit::NSLibraryDirectory);
}

std::string GetCachesPath()
{
    return UserFolder(uikit::NSCachesDirectory);
}

const char* const kBackupExclusionAttribute = "user.com.apple.MobileBackup";

bool SetExcludedFromBackup(const char* path, bool excluded)
{
    if (excluded)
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
