#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

FileCacherRead::FileCacherRead(const char* path, size_t blockSize) : m_BlockSize(blockSize)
{
    if (GetFileSystemIfExists() != nullptr)
    {
        m_Path = PathToAbsolutePath(path);
        m_FileSize = size_t(GetFileLengthAtPath(m_Path.c_str()));
        if (m_FileSize == 0 && !FileExists(m_Path.c_str()))
            ErrorString(std::string("Could not open file '") + m_Path + "' for reading");
    }
    else
    {
        m_Path = path;
        ErrorString(std::string("Could not open file '") + m_Path + "' for reading: no file system");
    }
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<UInt8*>(MallocWithLabel(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        AsyncReadWait(&slot.request);
        FreeWithLabel(slot.buffer, kMemFile);
    }
    if (GetAsyncReadManager() != nullptr) AsyncReadCloseFile(m_Path.c_str());
}

void FileCacherRead::Issue(AsyncReadCommand& request)
{
    if (GetAsyncReadManager() != nullptr)
    {
        AsyncReadRequest(&request);
        return;
    }
    const bool read = ReadFileRange(request.path.c_str(), request.buffer, request.offset, request.size);
    request.status.store(read ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed);
}

// A failed read leaves zeros, which the caller's size and content checks then reject.
void FileCacherRead::Finish(AsyncReadCommand& request)
{
    // Most locks find their block read long ago: no call into the read manager for those.
    if (request.status.load() == AsyncReadCommand::kReadDone) return;
    AsyncReadWait(&request);
    if (request.status.load() != AsyncReadCommand::kReadFailed) return;
    std::memset(request.buffer, 0, request.size);
    if (!m_ReportedFailure) ErrorString(std::string("Could not read file '") + m_Path + "'");
    m_ReportedFailure = true;
}

void FileCacherRead::StartRead(Slot& slot, size_t block)
{
    const size_t position = block * m_BlockSize;
    if (position >= m_FileSize) return;
    slot.block = int(block);
    slot.request.path = m_Path;
    slot.request.buffer = slot.buffer;
    slot.request.size = UInt32(std::min(m_BlockSize, m_FileSize - position));
    slot.request.offset = position;
    slot.request.kind = AsyncReadCommand::kKindRead;
    Issue(slot.request);
}

void FileCacherRead::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    if (block * m_BlockSize >= m_FileSize)
    {
        start = end = nullptr;
        return;
    }
    int chosen = -1;
    for (int i = 0; i < 2; ++i)
        if (m_Slots[i].block == int(block)) chosen = i;
    if (chosen < 0)
    {
        // The last slot that is neither reading nor locked; else slot 0 once its read is done.
        for (int i = 1; i >= 0 && chosen < 0; --i)
            if (!IsPending(m_Slots[i].request) && !m_Slots[i].locked) chosen = i;
        if (chosen < 0)
        {
            chosen = m_Slots[0].locked ? 1 : 0;
            Finish(m_Slots[chosen].request);
        }
        StartRead(m_Slots[chosen], block);
    }
    Slot& other = m_Slots[1 - chosen];
    if (!IsPending(other.request) && !other.locked && other.block != int(block) + 1)
        StartRead(other, block + 1);

    Slot& slot = m_Slots[chosen];
    Finish(slot.request);
    slot.locked = true;
    start = slot.buffer;
    end = slot.buffer + std::min(m_BlockSize, m_FileSize - block * m_BlockSize);
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == int(block) && slot.locked) slot.locked = false;
}

void FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
    {
        ErrorString("m_FileSize - position < size");
        const size_t available = position < m_FileSize ? m_FileSize - position : 0;
        std::memset(static_cast<UInt8*>(destination) + available, 0, size - available);
        size = available;
    }
    // A request carries a 32-bit size.
    const size_t kMaxRequest = size_t(1) << 30;
    for (size_t done = 0; done < size;)
    {
        const size_t piece = std::min(size - done, kMaxRequest);
        m_DirectRequest.path = m_Path;
        m_DirectRequest.buffer = static_cast<UInt8*>(destination) + done;
        m_DirectRequest.size = UInt32(piece);
        m_DirectRequest.offset = position + done;
        m_DirectRequest.kind = AsyncReadCommand::kKindRead;
        Issue(m_DirectRequest);
        Finish(m_DirectRequest);
        done += piece;
    }
}
