#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Files/FileEntry.h"

// The per-file operations. Sizes, offsets and counts are unsigned 64 bit.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;
    virtual bool Open(FileEntry& entry, FileMode mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data,
                         uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t GetPosition(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    virtual uint64_t GetFileLength(FileEntry& entry) = 0;
};

typedef dynamic_array<FileSystemEntryInfo> FileSystemEntryInfoArray;

// A handler that owns a part of the path space. Operations without meaning for a handler keep
// these answers: false, 0 or the empty value.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool ContainsPrefix(const char* path) = 0;
    virtual std::string ToAbsolutePath(const char* path) { return path; }
    virtual bool HasPrefix(const char*) { return false; }
    virtual void InitEntry(FileEntry& entry)
    {
        entry.m_Handler = this;
        entry.m_AccessorHandler = this;
    }
    virtual void ReleaseEntry(FileEntry&) {}
    virtual const char* GetName() = 0;
    virtual bool GetParentPath(const char*, std::string&) { return false; }
    virtual const char* GetFileName(const char* path);
    virtual bool IsDirectory(FileEntry&) { return false; }
    virtual bool IsSpecial(FileEntry&) { return false; }
    virtual bool IsSymLink(FileEntry&) { return false; }
    virtual FileTime GetLastModified(FileEntry&) { return FileTime(); }
    virtual bool IsLocked(FileEntry&) { return false; }
    virtual bool SetOption(FileEntry&, uint64_t) { return false; }
    virtual bool SetFileFlags(FileEntry&, uint32_t, uint32_t) { return false; }
    virtual bool CreateAsFile(FileEntry&) { return false; }
    virtual bool CreateDirectory(FileEntry&) { return false; }
    virtual bool Delete(FileEntry&, bool) { return false; }
    virtual bool DeleteRecursive(FileEntry& entry) { return Delete(entry, true); }
    virtual bool ReadLink(FileEntry&, FileEntry&) { return false; }
    virtual bool Lock(FileEntry&, FileLockOperation) { return false; }
    virtual bool Copy(FileEntry&, FileEntry&) { return false; }
    virtual bool Move(FileEntry&, FileEntry&) { return false; }
    virtual FileEntryRecord GetEntryRecord(FileEntry&) { return FileEntryRecord(); }
    virtual bool ProbeEntry(FileEntry&, int) { return false; }
    // `reserved` is read by no handler.
    virtual bool Enumerate(FileEntry&, FileSystemEntryInfoArray&, bool, void*, uint32_t) { return false; }
    virtual bool ReservedOperation(FileEntry&) { return false; }
    virtual bool Exists(FileEntry&) { return false; }
};

// The last path component: after the last '/', else after the last '\', else the whole path.
const char* FileNameOfPath(const char* path);
