#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystemTypes.h"

class FileEntry;
class FileAccessor;

// File flags of File::Open.
enum FileOpenFlags : uint32_t
{
    // Retry a failed open four more times, 0.2 seconds apart.
    kFileFlagRetryOpen = 2,
};

// An owned entry and accessor with a running position. Used by one thread at a time.
class File
{
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool Open(const char* path, FileMode mode, uint32_t flags = 0);
    bool OpenEntry(const FileEntry& entry, FileMode mode, uint32_t flags = 0);
    uint32_t Read(void* buffer, uint32_t size);
    uint64_t ReadAt(uint64_t offset, void* buffer, uint32_t size);
    bool Write(const void* data, uint32_t size);
    uint64_t GetFileLength();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    bool Lock(FileLockOperation operation);
    bool Close();

    uint64_t GetPosition() const { return m_Position; }
    const char* GetPath() const;

private:
    void Release();

    FileEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
    std::string m_Text;
    uint32_t m_State = 0;
};
