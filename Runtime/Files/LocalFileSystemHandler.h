#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// The device's own files, with the application's special folders and the free disk space.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationContentsFolder() = 0;
    virtual std::string GetManagedFolder() = 0;
    virtual std::string GetDataFolder() = 0;
    virtual std::string GetCachesFolder() = 0;
    virtual std::string GetUserAppDataFolder() = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual std::string GetLastErrorText() = 0;
    virtual bool QueryReserved() = 0;
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t* available) = 0;
};
