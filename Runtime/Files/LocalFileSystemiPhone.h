#pragma once
#include "Runtime/Files/LocalFileSystemPosix.h"

// The device flavour: the application and caches folders come from the system (the sandbox
// here), and file flags mark files as excluded from device backups.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    std::string GetApplicationFolder() override;
    std::string GetApplicationContentsFolder() override { return GetApplicationFolder(); }
    std::string GetCachesFolder() override;
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values) override;
};
