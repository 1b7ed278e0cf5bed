#include "Runtime/Files/EntryFileHandler.h"

#include "Runtime/Memory/MemoryManager.h"

bool EntryFileHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool EntryFileHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool EntryFileHandler::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data,
                               uint64_t* bytesWritten)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool EntryFileHandler::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool EntryFileHandler::Close(FileEntry& entry)
{
    IFile* file = EntryFile(entry);
    if (file == nullptr)
        return false;
    DeleteObjectWithLabel(file, kMemFile);
    entry.m_File = nullptr;
    entry.m_Error = kFileErrorNone;
    return true;
}

bool EntryFileHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t EntryFileHandler::GetPosition(FileEntry& entry)
{
    IFile* file = EntryFile(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool EntryFileHandler::SetLength(FileEntry& entry, uint64_t length)
{
    IFile* file = EntryFile(entry);
    return file != nullptr && file->SetLength(length);
}
