#pragma once
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// The bundle's data assets as a read-only file system under a path prefix ("res:"): the prefix,
// any slashes right after it, then the asset's name.
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix);
    ~AssetCatalogFileSystemHandler() override;

    bool Open(FileEntry& entry, FileMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t GetPosition(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileEntry& entry) override;

    bool ContainsPrefix(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool HasPrefix(const char* path) override { return ContainsPrefix(path); }
    void ReleaseEntry(FileEntry& entry) override;
    const char* GetName() override { return "AssetCatalog"; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Lock(FileEntry&, FileLockOperation operation) override { return operation == kFileUnlock; }
    bool Enumerate(FileEntry&, FileSystemEntryInfoArray&, bool, void*, uint32_t) override { return false; }
    bool Exists(FileEntry& entry) override;

    // The asset a path names: the prefix removed as far as it matches, then the slashes after it.
    std::string AssetName(const char* path) const;

private:
    struct OpenFile;
    OpenFile* OpenFileOf(FileEntry& entry);
    bool Available(const char* path);
    std::string m_Prefix;
};
