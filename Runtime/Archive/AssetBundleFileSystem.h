#pragma once
#include <string>
#include <unordered_map>

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/RecursiveMutex.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

// The handler of "archive:/" paths while asset bundles are mounted. It opens nothing itself: it
// binds every entry it claims to the bundles' archive file system (or to the default handler when
// there is none), after an optional redirect of the relative path.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;

    bool MountArchive(ArchiveStorageReader* reader);
    void UnmountArchive(ArchiveStorageReader* reader);
    // Serves a relative path from another path. A target inside "archive:/" goes straight to the
    // bundles' archive file system, so a redirect can never lead back here.
    void AddRedirect(const std::string& relativePath, const std::string& target);
    ArchiveFileSystem* GetArchiveFileSystem() { return m_ArchiveFileSystem; }
    bool IsRegistered() const { return m_Registered; }

    bool Open(FileEntry&, FileMode, uint32_t) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t GetPosition(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileEntry&) override { return 0; }

    bool ContainsPrefix(const char* path) override { return HasPrefix(path); }
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    const char* GetName() override { return "ArchiveRedirect"; }
    bool GetParentPath(const char*, std::string&) override { return false; }
    const char* GetFileName(const char*) override { return nullptr; }
    bool IsSpecial(FileEntry& entry) override { return NotSupported(entry); }
    bool IsSymLink(FileEntry& entry) override { return NotSupported(entry); }
    FileTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override { return NotSupported(entry); }
    bool ReadLink(FileEntry& entry, FileEntry&) override { return NotSupported(entry); }
    bool Lock(FileEntry& entry, FileLockOperation) override { return NotSupported(entry); }
    bool Copy(FileEntry& source, FileEntry&) override { return NotSupported(source); }
    bool Move(FileEntry& source, FileEntry&) override { return NotSupported(source); }
    bool ProbeEntry(FileEntry& entry, int) override { return NotSupported(entry); }
    bool ReservedOperation(FileEntry& entry) override { return NotSupported(entry); }

private:
    static bool NotSupported(FileEntry& entry)
    {
        entry.m_Error = kFileErrorNotSupported;
        return false;
    }
    void BindToArchives(FileEntry& entry);

    // Bundles are mounted and unmounted from loading threads as well as the main thread.
    RecursiveMutex m_Lock;
    std::unordered_map<std::string, std::string> m_Redirects;
    ArchiveFileSystem* m_ArchiveFileSystem = nullptr;
    std::string m_Prefix = "archive:/";
    bool m_Registered = false;
};

// The global instance, created on first use and destroyed by a clean-up callback at shut-down.
AssetBundleFileSystem& GetAssetBundleFileSystem();
