#include "Runtime/Support/CacheFolders.h"

#include <openssl/evp.h>

#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
// The last path component of url cut at its first '?', then extra, then the hash's digits when
// the hash is not zero: its SHA-1 as 40 lower-case hexadecimal digits.
std::string CacheNameDigest(const std::string& url, const std::string& extra, const Hash128& hash)
{
    std::string name = LastPathComponent(url);
    const size_t query = name.find('?');
    if (query != std::string::npos) name.resize(query);
    name += extra;
    if (hash.IsValid()) name += Hash128ToHexString(hash);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(name.data(), name.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1 ||
        digestLength != 20)
    {
        ErrorString("GetCachedFileName: SHA-1 digest failed");
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text(40, '0');
    for (int i = 0; i < 20; ++i)
    {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

// The text that keeps the cached downloads of two applications sharing a cache apart.
std::string GetApplicationString()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->bundleIdentifier : std::string();
}

// Serialises folder creation across threads; made on first use, destroyed at exit.
RecursiveMutex& FolderCreationMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}
} // namespace

std::string GetCacheRootPath()
{
    const std::string library = GetLibraryPath();
    if (library.empty()) return std::string();
    return JoinPath(library, "TovraCache");
}

std::string GetCachePath(const std::string& relative, bool create)
{
    const std::string root = GetCacheRootPath();
    // Without a root every path would resolve against the current folder.
    if (root.empty()) return std::string();
    if (relative.empty() && !create) return root;
    // Names of cache folders come from downloads: none may lead out of the root.
    if (!relative.empty() && !IsRelativePathInsideRoot(relative))
    {
        ErrorString(FormatString("Cache folder '%s' is outside the cache folder", relative.c_str()));
        return std::string();
    }
    const std::string path = JoinPath(root, relative);
    if (!create || DirectoryExists(path.c_str())) return path;

    RecursiveMutexGuard lock(FolderCreationMutex());
    return CreateDirectoryRecursive(path) ? path : std::string();
}

bool MoveCacheFolder(const std::string& from, const std::string& to)
{
    FileEntry destination(to.c_str());
    if (Exists(destination))
    {
        ErrorString(FormatString("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(),
                                 to.c_str()));
        return false;
    }
    FileEntry source(from.c_str());
    if (MoveFileOrDirectory(source, destination, 0))
    {
        // Clears the backup-exclusion flag the move may have carried (a no-op on the device).
        SetFileFlagsAtPath(to.c_str(), 1, 0);
        return true;
    }
    ErrorString(FormatString("Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(),
                             to.c_str(), int(source.m_Error)));
    return false;
}

uint64_t GetFolderSizeRecursive(const std::string& path)
{
    if (!DirectoryExists(path.c_str())) return 0;
    std::set<std::string> entries;
    GetFolderContentsAtPath(path.c_str(), 0, entries);
    uint64_t size = 0;
    for (const std::string& entry : entries)
        size += DirectoryExists(entry.c_str()) ? GetFolderSizeRecursive(entry)
                                               : GetFileLengthAtPath(entry.c_str());
    return size;
}

std::string GetCachedFileName(const std::string& url, const Hash128& hash)
{
    return CacheNameDigest(url, std::string(), hash);
}

void PauseLoadQueueWait()
{
    // The float 0.01 widened to double: 9,999 microseconds once truncated to whole microseconds.
    ThreadSleepSeconds(double(0.01f));
}

std::string Cache::GetFolderPath(const std::string& name, bool create) const
{
    return GetCachePath(JoinPath(m_Path, name), create);
}

std::string Cache::FolderNameForURL(const std::string& url, const Hash128& hash) const
{
    return CacheNameDigest(url, m_UseApplicationString ? GetApplicationString() : std::string(), hash);
}

void Cache::MarkFolderInUse(const std::string& path)
{
    RecursiveMutexGuard lock(m_Mutex);
    m_FoldersInUse.insert(path);
}

void Cache::UnmarkFolderInUse(const std::string& path)
{
    RecursiveMutexGuard lock(m_Mutex);
    m_FoldersInUse.erase(path);
}

bool Cache::IsFolderInUse(const std::string& path) const
{
    RecursiveMutexGuard lock(m_Mutex);
    return m_FoldersInUse.count(path) != 0;
}
