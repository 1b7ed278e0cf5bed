#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Files/IFile.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"

IFile* IFileAdapter::FileOf(FileEntry& entry)
{
    return entry.m_File != nullptr ? static_cast<IFile*>(entry.m_File) : m_File;
}

bool IFileAdapter::Open(FileEntry& entry, FileMode, uint32_t)
{
    entry.m_File = m_File;
    return true;
}

bool IFileAdapter::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return FileOf(entry)->ReadAt(offset, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return FileOf(entry)->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return FileOf(entry)->WriteAt(offset, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return FileOf(entry)->Write(size, data, bytesWritten);
}

bool IFileAdapter::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    return FileOf(entry)->Seek(offset, origin);
}

uint64_t IFileAdapter::GetPosition(FileEntry& entry)
{
    return FileOf(entry)->GetPosition();
}

bool IFileAdapter::SetLength(FileEntry& entry, uint64_t length)
{
    return FileOf(entry)->SetLength(length);
}

uint64_t IFileAdapter::GetFileLength(FileEntry& entry)
{
    return FileOf(entry)->GetLength();
}

bool IFileAdapter::Close(FileEntry& entry)
{
    bool ok = true;
    if (m_OwnsFile && m_File != nullptr)
    {
        ok = m_File->Close();
        DeleteObjectWithLabel(m_File, m_Label);
    }
    entry.m_AccessorHandler = nullptr;
    entry.m_File = nullptr;
    DeleteObjectWithLabel(this, m_Label);
    return ok;
}

void MakeFileAdapterEntry(FileEntry& out, MemoryLabel label, IFile* file, bool ownsFile)
{
    FileEntry entry;
    entry.m_AccessorHandler = NewObjectWithLabel<IFileAdapter>(label, file, label, ownsFile);
    out = entry;
}

void MakeMemoryFileEntry(FileEntry& out, MemoryLabel label, FileMode mode, void* bytes, uint64_t size,
                         bool takeOwnership)
{
    SingleBlockMemoryFileData* data =
        NewObjectWithLabel<SingleBlockMemoryFileData>(label, label, bytes, size, takeOwnership);
    MemoryFile* file = NewObjectWithLabel<MemoryFile>(label, label, data, mode);
    MemoryFileData::Release(data, label);
    MakeFileAdapterEntry(out, label, file, true);
}
