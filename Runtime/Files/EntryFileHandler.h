#pragma once
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

// A handler whose open entries hold their own file (in the entry's file field): the per-file
// operations go to that file, and an entry without one fails them.
class EntryFileHandler : public FileSystemHandler
{
public:
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // Deletes the entry's file (made with the file label); false when none is open.
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t GetPosition(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;

protected:
    static IFile* EntryFile(FileEntry& entry) { return static_cast<IFile*>(entry.m_File); }
};
