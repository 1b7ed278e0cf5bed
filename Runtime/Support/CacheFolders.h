#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"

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

// One download cache: a folder below the cache root holding one folder per entry, each with its
// "__info", and the cache's own "__info" index. The cache knows every entry with its size and
// time of last use and keeps the total within its maximum size and the free disk space by
// deleting the least recently used entries that are neither in use nor locked. Opening a cache
// starts the "ReadCacheIndex" thread, which learns the entries already on disk.
//
// Every change of the counters, the entry set and the in-use marks happens under the cache's one
// recursive lock: the scan thread, the main thread and download threads share a cache.
// The folder operations are built in CacheFolders.cpp, the entry bookkeeping with the bundle
// cache in Runtime/AssetBundles/Cache.cpp.
class Cache
{
public:
    struct Entry
    {
        std::string path;
        uint32_t size;
        // Seconds since 1970; 0 when the folder had no readable information file.
        int32_t time;
    };

    enum : int32_t
    {
        kNeverExpires = 2147483647,
        kDefaultExpirationDelay = 12960000, // 150 days
    };

    Cache() = default;
    explicit Cache(const std::string& path) : m_Path(path) {}
    // Stops the scan (it ends at its next entry) and waits for it.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    const std::string& GetPath() const { return m_Path; }
    // GetCachePath of the cache's own path joined with name.
    std::string GetFolderPath(const std::string& name, bool create) const;
    // The entry folder name of a download: GetCachedFileName's digest, with the application's
    // identifier inserted before the hash digits when the cache asks for it.
    std::string FolderNameForURL(const std::string& url, const Hash128& hash) const;

    // An object using a folder of this cache marks it; it unmarks it when it goes away. A marked
    // folder is never deleted to make room.
    void MarkFolderInUse(const std::string& path);
    void UnmarkFolderInUse(const std::string& path);
    bool IsFolderInUse(const std::string& path) const;

    // Stores the path, takes the expiration time from the index file (now plus the delay when
    // there is none) and, with scan, learns the entries on the "ReadCacheIndex" thread.
    void Open(const std::string& path, bool scan);
    // The scan has finished (or there was none).
    bool IsReady() const { return m_Ready.load(); }

    // The maximum size less the bytes used, or the free disk space at the cache root when that
    // is smaller.
    uint64_t GetSpaceFree();
    // Deletes least recently used entries until GetSpaceFree reaches need; false when it cannot.
    bool FreeSpaceFor(uint32_t need);
    // The same against the maximum size alone, ignoring the disk.
    bool TrimToFit(uint32_t need);

    // Records the entry at folder with its time from its information file; an entry unused for
    // longer than the expiration delay is deleted instead, unless it is in use. Recording a folder
    // again replaces its record.
    void AddEntry(const std::string& folder, uint32_t size);
    // Moves a complete entry folder from a temporary place to its folder in the cache, marks it
    // in use and records it. An older entry at to is moved aside first and deleted only once
    // the new one is in place; when the move fails the older entry is put back.
    bool ReplaceEntry(const std::string& from, const std::string& to, uint32_t size);
    void SetEntryTime(const std::string& folder, int32_t time);
    // Writes the index file when the cache folder exists; with refresh the expiration time
    // becomes now plus the delay first.
    void WriteIndexFile(bool refresh);

    uint64_t GetBytesUsed() const;
    uint64_t GetMaximumSize() const;
    void SetMaximumSize(uint64_t size);
    int32_t GetExpirationTime() const;
    int32_t GetExpirationDelay() const;
    void SetExpirationDelay(int32_t seconds);
    bool GetUseApplicationString() const { return m_UseApplicationString; }
    void SetUseApplicationString(bool use) { m_UseApplicationString = use; }
    // The records, least recently used first.
    std::vector<Entry> GetEntries() const;

private:
    struct EntryTimeOrder
    {
        bool operator()(const Entry& a, const Entry& b) const { return a.time < b.time; }
    };
    // Ordered by time; a record whose time equals others' goes after them.
    typedef std::multiset<Entry, EntryTimeOrder> EntrySet;

    static void* ScanThreadMain(void* cache);
    void StopScan();
    // Under the lock: deletes the entry's folder when it may go. A record whose folder is gone
    // is dropped as well; either way its bytes count as freed.
    bool TryDeleteEntry(EntrySet::iterator entry);
    void RemoveRecordLocked(const std::string& folder);

    bool m_UseApplicationString = true;
    std::string m_Path;
    int32_t m_ExpirationTime = kNeverExpires;
    uint64_t m_BytesUsed = 0;
    uint64_t m_MaximumSize = 0;
    int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    EngineThread m_ScanThread;
    mutable RecursiveMutex m_Mutex;
    std::atomic<bool> m_Ready{true};
    EntrySet m_Entries;
    std::set<std::string> m_FoldersInUse;
};
