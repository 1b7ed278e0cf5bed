#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/iOS/DeviceFolders.h"

std::string LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetBundlePath();
}

std::string LocalFileSystemiPhone::GetCachesFolder()
{
    return GetCachesPath();
}

bool LocalFileSystemiPhone::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    LocalFileSystemPosix::SetFileFlags(entry, mask, values);
    return SetFileFlagsIOS(entry.m_Path, mask, values);
}
