// The entry bookkeeping of a download cache; the folder operations it builds on are in
// Runtime/Support/CacheFolders.cpp.
#include <ctime>

#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/AssetBundles/CachingTempFolder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Support/CacheFolders.h"

namespace
{
int32_t Now()
{
    return int32_t(::time(nullptr));
}

// Wraps as the stored 32-bit times always have.
int32_t Later(int32_t time, int32_t seconds)
{
    return int32_t(int64_t(time) + seconds);
}

uint32_t ClampToEntrySize(uint64_t size)
{
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}
} // namespace

Cache::~Cache()
{
    StopScan();
}

void Cache::StopScan()
{
    m_Ready.store(true);
    m_ScanThread.Join(true);
}

void Cache::Open(const std::string& path, bool scan)
{
    StopScan();
    m_Path = path;
    const std::string folder = GetFolderPath(std::string(), false);

    uint64_t stored = 0;
    {
        RecursiveMutexGuard lock(m_Mutex);
        m_ExpirationTime = Later(Now(), m_ExpirationDelay);
        // Stored as the unsigned form of the sign-extended time.
        if (ReadIndexFile(folder, &stored, nullptr)) m_ExpirationTime = int32_t(stored);
    }

    if (!scan) return;
    m_Ready.store(false);
    {
        RecursiveMutexGuard lock(m_Mutex);
        m_BytesUsed = 0;
        m_Entries.clear();
    }
    m_ScanThread.SetName("ReadCacheIndex");
    m_ScanThread.Start(ScanThreadMain, this);
}

void* Cache::ScanThreadMain(void* argument)
{
    Cache* cache = static_cast<Cache*>(argument);
    const std::string folder = cache->GetFolderPath(std::string(), false);
    std::set<std::string> members;
    // Without a cache root an empty path would list the current folder.
    if (!folder.empty()) GetFolderContentsAtPath(folder.c_str(), 0, members);
    for (const std::string& member : members)
    {
        if (cache->m_Ready.load() || cache->m_ScanThread.IsQuitSignaled()) break;
        if (DirectoryExists(member.c_str()))
            cache->AddEntry(member, ClampToEntrySize(GetFolderSizeRecursive(member)));
    }
    RecursiveMutexGuard lock(cache->m_Mutex);
    cache->WriteIndexFile(false);
    cache->m_Ready.store(true);
    return nullptr;
}

void Cache::AddEntry(const std::string& folder, uint32_t size)
{
    int32_t time = 0;
    if (!ReadEntryInfoFile(folder, &time, nullptr)) time = 0;

    RecursiveMutexGuard lock(m_Mutex);
    // The scan sized this folder outside the lock; trimming may have deleted it since, and a
    // record of a missing folder would hold its bytes for good.
    if (!DirectoryExists(folder.c_str())) return;
    // An entry a bundle still uses stays, however old.
    if (time > 0 && int64_t(time) < int64_t(Now()) - m_ExpirationDelay && m_FoldersInUse.count(folder) == 0)
    {
        DeleteFileOrDirectory(folder.c_str());
        RemoveRecordLocked(folder);
        return;
    }
    // The scan meets entries that a download has just recorded: one record per folder, or the
    // bytes would be counted twice and never freed.
    RemoveRecordLocked(folder);
    m_BytesUsed += size;
    m_Entries.insert(Entry{folder, size, time});
}

void Cache::RemoveRecordLocked(const std::string& folder)
{
    for (EntrySet::iterator it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->path == folder)
        {
            m_BytesUsed -= it->size;
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
}

bool Cache::ReplaceEntry(const std::string& from, const std::string& to, uint32_t size)
{
    RecursiveMutexGuard lock(m_Mutex);
    FileEntry destination(to.c_str());
    std::string aside;
    if (Exists(destination))
    {
        // The older copy waits in "Temp" (cleared at start-up) until the new one is in place.
        const std::string temp = CreateCachingTempFolder();
        if (temp.empty() || !MoveCacheFolder(to, temp + "/replaced"))
        {
            WarningString(FormatString("Couldn't remove existing cached file '%s'.", to.c_str()));
            if (!temp.empty()) DeleteFileOrDirectory(temp.c_str());
            return false;
        }
        aside = temp;
    }
    if (!MoveCacheFolder(from, to))
    {
        if (!aside.empty() && MoveCacheFolder(aside + "/replaced", to)) DeleteFileOrDirectory(aside.c_str());
        return false;
    }
    if (!aside.empty()) DeleteFileOrDirectory(aside.c_str());
    MarkFolderInUse(to);
    AddEntry(to, size);
    return true;
}

void Cache::SetEntryTime(const std::string& folder, int32_t time)
{
    RecursiveMutexGuard lock(m_Mutex);
    for (EntrySet::iterator it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path != folder) continue;
        Entry entry = *it;
        entry.time = time;
        m_Entries.erase(it);
        m_Entries.insert(entry);
        return;
    }
}

uint64_t Cache::GetSpaceFree()
{
    uint64_t free = 0;
    {
        RecursiveMutexGuard lock(m_Mutex);
        if (m_BytesUsed < m_MaximumSize) free = m_MaximumSize - m_BytesUsed;
    }
    const std::string root = GetCachePath(std::string(), true);
    FileSystem* fileSystem = GetFileSystemIfExists();
    uint64_t disk = 0;
    if (!root.empty() && fileSystem != nullptr && fileSystem->GetLocalFileSystem() != nullptr &&
        fileSystem->GetLocalFileSystem()->GetAvailableDiskSpace(root.c_str(), &disk) && disk < free)
        free = disk;
    return free;
}

bool Cache::TryDeleteEntry(EntrySet::iterator entry)
{
    const char* path = entry->path.c_str();
    if (m_FoldersInUse.count(entry->path) != 0) return false;
    if (DirectoryExists(path) && (IsPathLocked(path) || !DeleteFileOrDirectory(path))) return false;
    m_BytesUsed -= entry->size;
    return true;
}

bool Cache::FreeSpaceFor(uint32_t need)
{
    RecursiveMutexGuard lock(m_Mutex);
    uint64_t free = GetSpaceFree();
    for (EntrySet::iterator it = m_Entries.begin(); free < need && it != m_Entries.end();)
    {
        const uint32_t size = it->size;
        if (TryDeleteEntry(it))
        {
            it = m_Entries.erase(it);
            free += size;
        }
        else
            ++it;
    }
    return free >= need;
}

bool Cache::TrimToFit(uint32_t need)
{
    RecursiveMutexGuard lock(m_Mutex);
    // Bytes used may exceed a maximum that was lowered: then nothing fits.
    auto fits = [&] { return m_BytesUsed <= m_MaximumSize && m_MaximumSize - m_BytesUsed >= need; };
    for (EntrySet::iterator it = m_Entries.begin(); !fits() && it != m_Entries.end();)
    {
        if (TryDeleteEntry(it))
            it = m_Entries.erase(it);
        else
            ++it;
    }
    return fits();
}

void Cache::WriteIndexFile(bool refresh)
{
    const std::string folder = GetFolderPath(std::string(), false);
    if (folder.empty() || !DirectoryExists(folder.c_str())) return;
    RecursiveMutexGuard lock(m_Mutex);
    if (refresh) m_ExpirationTime = Later(Now(), m_ExpirationDelay);
    const int32_t leastRecentlyUsed = m_Entries.empty() ? 0 : m_Entries.begin()->time;
    if (!::WriteIndexFile(folder, m_ExpirationTime, leastRecentlyUsed))
        WarningString(FormatString("Couldn't write the cache index in '%s'.", folder.c_str()));
}

uint64_t Cache::GetBytesUsed() const
{
    RecursiveMutexGuard lock(m_Mutex);
    return m_BytesUsed;
}

uint64_t Cache::GetMaximumSize() const
{
    RecursiveMutexGuard lock(m_Mutex);
    return m_MaximumSize;
}

void Cache::SetMaximumSize(uint64_t size)
{
    RecursiveMutexGuard lock(m_Mutex);
    m_MaximumSize = size;
}

int32_t Cache::GetExpirationTime() const
{
    RecursiveMutexGuard lock(m_Mutex);
    return m_ExpirationTime;
}

int32_t Cache::GetExpirationDelay() const
{
    RecursiveMutexGuard lock(m_Mutex);
    return m_ExpirationDelay;
}

void Cache::SetExpirationDelay(int32_t seconds)
{
    RecursiveMutexGuard lock(m_Mutex);
    m_ExpirationDelay = seconds;
}

std::vector<Cache::Entry> Cache::GetEntries() const
{
    RecursiveMutexGuard lock(m_Mutex);
    return std::vector<Entry>(m_Entries.begin(), m_Entries.end());
}
