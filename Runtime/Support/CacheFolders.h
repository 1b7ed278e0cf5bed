#pragma once
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "Runtime/Core/Hash128.h"

// Folders of the download caches, all below one root: the user Library folder joined with
// "TovraCache".

// Empty when the platform gives no Library folder.
std::string GetCacheRootPath();

// The root joined with relative (the root itself for an empty relative path without create).
// With create, the folder and its missing parents are made. Empty on failure: no root, a folder
// that cannot be made, or a relative path that would leave the root (absolute, or with a ".."
// component); callers treat an empty path as failure.
std::string GetCachePath(const std::string& relative, bool create);

// Moves a cache folder; refused (false, logged) when anything exists at to or the file system
// refuses the move. The source stays where it was on failure.
bool MoveCacheFolder(const std::string& from, const std::string& to);

// Bytes of all files below path; 0 when path is not a folder.
uint64_t GetFolderSizeRecursive(const std::string& path);

// The name a downloaded file is cached under: the SHA-1 of the url's last path component (cut
// at its first '?') followed by the hash's digits when the hash is not zero, as 40 lower-case
// hexadecimal digits.
std::string GetCachedFileName(const std::string& url, const Hash128& hash);

// The pause between two passes of the preload manager's wait for its pending operations.
void PauseLoadQueueWait();

// One download cache: its folder below the cache root and the folders in it that are in use.
// The caching code owns the rest of a cache.
class Cache
{
public:
    explicit Cache(const std::string& path) : m_Path(path) {}

    const std::string& GetPath() const { return m_Path; }
    // GetCachePath of the cache's own path joined with name.
    std::string GetFolderPath(const std::string& name, bool create) const;

    // An object using a folder of this cache marks it; it unmarks it when it goes away.
    void MarkFolderInUse(const std::string& path);
    void UnmarkFolderInUse(const std::string& path);
    bool IsFolderInUse(const std::string& path) const;

private:
    std::string m_Path;
    mutable std::mutex m_Mutex;
    std::set<std::string> m_FoldersInUse;
};
