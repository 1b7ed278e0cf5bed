#include "Runtime/Files/File.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/EngineThread.h"

File::~File()
{
    Close();
}

void File::Release()
{
    // A lock still held lives in its own open of the file; closing the File gives it up rather
    // than leaking the stream and the lock with it.
    if (m_Entry != nullptr && m_Entry->m_File != nullptr && m_Entry->m_Handler != nullptr)
        m_Entry->m_Handler->Lock(*m_Entry, kFileUnlock);
    DeleteObjectWithLabel(m_Entry, kMemResource);
    DeleteObjectWithLabel(m_Accessor, kMemResource);
    m_Entry = nullptr;
    m_Accessor = nullptr;
}

bool File::Open(const char* path, FileMode mode, uint32_t flags)
{
    FileEntry entry(path);
    return OpenEntry(entry, mode, flags);
}

bool File::OpenEntry(const FileEntry& entry, FileMode mode, uint32_t flags)
{
    if (IsOpen())
        Release();
    m_Position = 0;
    m_Entry = NewObjectWithLabel<FileEntry>(kMemResource, entry);
    m_Accessor = NewObjectWithLabel<FileAccessor>(kMemResource);
    int attempts = (flags & kFileFlagRetryOpen) != 0 ? 5 : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        if (m_Accessor->Open(*m_Entry, mode, 0))
            return true;
        if (attempt < attempts)
            ThreadSleepSeconds(0.2);
    }
    // Nothing was opened, so there is nothing to report about closing it.
    Release();
    m_State = 0;
    return false;
}

uint32_t File::Read(void* buffer, uint32_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->Read(size, buffer, &bytesRead);
    m_Position += bytesRead;
    return uint32_t(bytesRead);
}

uint64_t File::ReadAt(uint64_t offset, void* buffer, uint32_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->ReadAt(offset, size, buffer, &bytesRead);
    m_Position = offset + bytesRead;
    return bytesRead;
}

bool File::Write(const void* data, uint32_t size)
{
    if (!IsOpen())
        return false;
    uint64_t written = 0;
    bool ok = m_Accessor->Write(size, data, &written);
    m_Position += written;
    return ok && written == size;
}

uint64_t File::GetFileLength()
{
    return m_Entry != nullptr ? ::GetFileLength(*m_Entry) : 0;
}

bool File::Lock(FileLockOperation operation)
{
    return m_Entry != nullptr && LockFileEntry(*m_Entry, operation, nullptr);
}

const char* File::GetPath() const
{
    return m_Entry != nullptr ? m_Entry->m_Path : "";
}

bool File::Close()
{
    bool ok = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        ErrorString(std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->m_Path : ""));
        ok = false;
    }
    Release();
    m_State = 0;
    return ok;
}
