#include "Runtime/AssetBundles/CachingTempFolder.h"

#include <random>
#include <set>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Support/CacheFolders.h"

namespace
{
const int kUniqueFolderAttempts = 100;

std::string RandomFolderName()
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string name(32, '0');
    for (char& c : name)
        c = kDigits[device() & 15];
    return name;
}
}

std::string CreateCachingTempFolder()
{
    const std::string temp = GetCachePath("Temp", true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return std::string();
    }
    for (int attempt = 0; attempt < kUniqueFolderAttempts; ++attempt)
    {
        const std::string path = temp + "/" + RandomFolderName();
        if (DirectoryExists(path.c_str()) || FileExists(path.c_str()))
            continue;
        if (CreateDirectoryAtPath(path.c_str()))
            return path;
    }
    return std::string();
}

void CleanCachingTempFolder()
{
    const std::string temp = GetCachePath("Temp", false);
    if (temp.empty() || !DirectoryExists(temp.c_str()))
        return;
    std::set<std::string> members;
    if (!GetFolderContentsAtPath(temp.c_str(), 0, members))
        return;
    for (const std::string& member : members)
    {
        // Listed as full paths or names depending on the handler; accept both.
        const std::string path = member.find('/') == std::string::npos ? temp + "/" + member : member;
        const std::string lock = path + "/__lock";
        if (!FileExists(lock.c_str()) || !IsPathLocked(path.c_str()))
            DeleteFileOrDirectory(path.c_str());
    }
}
