#include "Runtime/Core/ApplicationFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>
#include <sys/stat.h>

#include "Runtime/Core/Guid.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Platform/iOS/DeviceFolders.h"

namespace
{
std::string SystemApplicationContentsFolder()
{
    if (FileSystem* fileSystem = GetFileSystemIfExists())
        return fileSystem->GetLocalFileSystem()->GetApplicationFolder();
    return GetBundlePath();
}

std::string SystemDocumentsFolder()
{
    return GetDocumentsPath();
}

// Through the file system once it exists; before that (early start-up, tests without one) the
// local disk is asked directly.
bool SystemDirectoryExists(const char* path)
{
    if (GetFileSystemIfExists() != nullptr)
        return DirectoryExists(path);
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool SystemPathExists(const char* path)
{
    if (GetFileSystemIfExists() != nullptr)
    {
        FileEntry entry(PathToAbsolutePath(path).c_str());
        return Exists(entry);
    }
    struct stat info;
    return stat(path, &info) == 0;
}

bool SystemCreateDirectory(const char* path)
{
    if (GetFileSystemIfExists() != nullptr)
    {
        FileEntry entry(PathToAbsolutePath(path).c_str());
        return CreateDirectory(entry);
    }
    return mkdir(path, 0755) == 0;
}

// A random (version 4) identifier, as the platform's UUID service makes them.
void SystemCreateUUIDBytes(uint8_t bytes[16])
{
    size_t filled = 0;
    while (filled < 16)
    {
        const ssize_t got = getrandom(bytes + filled, 16 - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    if (filled < 16)
    {
        // No entropy source answered: fall back to the process's generator rather than a
        // fixed value, so temporary folders still differ.
        for (size_t i = filled; i < 16; ++i)
            bytes[i] = uint8_t(std::rand());
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
}

} // namespace

extern const ApplicationFolderServices kSystemApplicationFolders;
constinit const ApplicationFolderServices kSystemApplicationFolders = {
    SystemApplicationContentsFolder, SystemDocumentsFolder, SystemDirectoryExists,
    SystemPathExists,                SystemCreateDirectory, SystemCreateUUIDBytes,
};

std::string GetApplicationContentsPath()
{
    return GetApplicationFolderServices().GetApplicationContentsFolder();
}

std::string GetDataPath()
{
    return JoinPath(GetApplicationContentsPath(), "Data");
}

std::string GetPersistentDataPath()
{
    const std::string documents = GetApplicationFolderServices().GetDocumentsFolder();
    if (documents.empty() || GetApplicationFolderServices().DirectoryExists(documents.c_str()))
        return documents;
    return CreateDirectoryRecursive(documents) ? documents : std::string();
}

const char* GetSharedFolderName()
{
    return "Shared";
}

namespace
{
bool CreateDirectoryUnderExistingParent(const std::string& path)
{
    if (GetApplicationFolderServices().PathExists(path.c_str()))
        return false;
    return GetApplicationFolderServices().CreateDirectory(path.c_str());
}
} // namespace

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty() || GetApplicationFolderServices().DirectoryExists(path.c_str()))
        return true;
    const std::string parent = DeleteLastPathComponent(path);
    if (GetApplicationFolderServices().DirectoryExists(parent.c_str()))
        return CreateDirectoryUnderExistingParent(path);
    // A single relative component has no parent to create; it is made where it is resolved
    // rather than reported as made.
    if (parent.empty())
        return CreateDirectoryUnderExistingParent(path);
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectoryUnderExistingParent(path);
}

std::string CreateTemporaryCacheDirectory(const std::string& base, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        const std::string candidate = base + GUIDToString(CreateRandomGUID());
        if (GetApplicationFolderServices().PathExists(candidate.c_str()))
        {
            WarningString(FormatString("Temporary cache directory '%s' exists", candidate.c_str()));
            continue;
        }
        if (GetApplicationFolderServices().CreateDirectory(candidate.c_str()))
            return candidate;
        WarningString(FormatString("Failed to create temporary cache directory '%s'", candidate.c_str()));
    }
    return std::string();
}
