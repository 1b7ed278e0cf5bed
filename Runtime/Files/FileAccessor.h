#pragma once
#include <cstdint>

#include "Runtime/Files/FileEntry.h"

// An open file handle as a value. Once opened (even unsuccessfully) it always forwards its close
// to the accessor handler, which answers a close without an open file harmlessly.
class FileAccessor
{
public:
    FileAccessor() = default;
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    virtual ~FileAccessor();

    bool Open(const FileEntry& entry, FileMode mode, uint32_t flags = 0);
    bool OpenPath(const char* path, FileMode mode, uint32_t flags = 0);

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t GetPosition();
    bool SetLength(uint64_t length);
    uint64_t GetFileLength();
    bool Close();

    FileEntry& Entry() { return m_Entry; }
    bool WasOpened() const { return m_Opened; }

private:
    friend bool LockFileEntry(FileEntry& entry, FileLockOperation operation, FileAccessor* accessor);

    FileEntry m_Entry;
    bool m_Opened = false;
};
