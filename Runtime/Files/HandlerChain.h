#pragma once
#include <vector>

#include "Runtime/Files/FileSystemHandler.h"

// Asks its handlers in turn, the last added first. It becomes the default handler when the
// player data archive is installed, so unclaimed paths try the archive before the local disk.
// The handler that opens a file rebinds the entry to itself, so the chain's own per-file
// operations only see entries that were never opened.
class HandlerChain : public FileSystemHandler
{
public:
    void Add(FileSystemHandler* handler) { m_Handlers.push_back(handler); }

    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t GetPosition(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileEntry& entry) override;

    bool ContainsPrefix(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override;
    const char* GetName() override { return "Chain"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    const char* GetFileName(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool IsSpecial(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    FileTime GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetOption(FileEntry& entry, uint64_t value) override;
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ReadLink(FileEntry& entry, FileEntry& target) override;
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    FileEntryRecord GetEntryRecord(FileEntry& entry) override;
    bool ProbeEntry(FileEntry& entry, int option) override;
    bool Enumerate(FileEntry& entry, FileSystemEntryInfoArray& out, bool recursive, void* reserved,
                   uint32_t flags) override;
    bool Exists(FileEntry& entry) override;

private:
    template <class Operation>
    bool AnyAnswersTrue(Operation operation);
    FileSystemHandler* FirstWhereExists(FileEntry& entry);

    std::vector<FileSystemHandler*> m_Handlers;
};
