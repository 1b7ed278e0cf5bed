#pragma once
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Memory/MemoryLabels.h"

class IFile;

// Makes an IFile usable through a FileEntry and a FileAccessor without a path. An adapter serves
// exactly one open-close cycle: its Close destroys it (and the file, when it owns it).
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemoryLabel label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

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

private:
    IFile* FileOf(FileEntry& entry);

    IFile* m_File;
    MemoryLabel m_Label;
    bool m_OwnsFile;
};

// An entry without path or handler whose accessor handler is a new adapter for the file.
void MakeFileAdapterEntry(FileEntry& out, MemoryLabel label, IFile* file, bool ownsFile);
// An entry over bytes in memory (borrowed unless ownership is taken) through an owning adapter.
void MakeMemoryFileEntry(FileEntry& out, MemoryLabel label, FileMode mode, void* bytes, uint64_t size,
                         bool takeOwnership);
