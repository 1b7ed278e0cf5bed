#pragma once

#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Threads/RecursiveMutex.h"

// Local files over the C library and POSIX. Paths are used as stored: a relative path is
// relative to the process's working directory (only Move makes paths absolute first).
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t GetPosition(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t GetFileLength(FileEntry& entry) override;

    bool ContainsPrefix(const char*) override { return true; }
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override { return path != nullptr && path[0] == '/'; }
    const char* GetName() override { return "Local"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    FileTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetFileFlags(FileEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ReadLink(FileEntry& entry, FileEntry& target) override;
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool ProbeEntry(FileEntry& entry, int option) override { return option == 0 && Exists(entry); }
    bool Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                   uint32_t flags) override;
    bool ReservedOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    std::string GetApplicationFolder() override;
    std::string GetApplicationContentsFolder() override;
    std::string GetManagedFolder() override;
    std::string GetDataFolder() override;
    std::string GetCachesFolder() override;
    std::string GetUserAppDataFolder() override;
    std::string GetUserConfigFolder() override;
    std::string GetLastErrorText() override { return std::string(); }
    bool QueryReserved() override { return false; }
    bool GetAvailableDiskSpace(const char* path, uint64_t* available) override;

    // HOME, else the user database; filled on first need and kept once not empty.
    std::string GetHomeFolder();

private:
    RecursiveMutex m_HomeLock;
    std::string m_HomeFolder;
};
