#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Runtime/Files/SandboxFolders.h"

std::string LocalFileSystemiPhone::GetApplicationFolder()
{
    return SandboxFolders::GetApplicationBundlePath();
}

std::string LocalFileSystemiPhone::GetCachesFolder()
{
    return SandboxFolders::GetCachesDirectoryPath();
}

bool LocalFileSystemiPhone::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    LocalFileSystemPosix::SetFileFlags(entry, mask, values);
    return SandboxFolders::SetFileFlagsIOS(entry.m_Path, mask, values);
}
