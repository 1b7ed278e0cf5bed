#include "Runtime/Serialize/FileCacherRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"

static std::string AbsolutePath(const char* path)
{
    if (path[0] == '/') return path;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) return path;
    std::string result = buffer;
    result += '/';
    result += path;
    return result;
}

FileCacherRead::FileCacherRead(const char* path, size_t blockSize)
    : m_BlockSize(blockSize), m_Path(AbsolutePath(path))
{
    m_File = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (m_File >= 0 && fstat(m_File, &info) == 0)
        m_FileSize = size_t(info.st_size);
    else
        ErrorString(std::string("Could not open file '") + m_Path + "' for reading: " + std::strerror(errno));
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<UInt8*>(MallocWithLabel(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
        FreeWithLabel(slot.buffer, kMemFile);
    if (m_File >= 0) close(m_File);
}

size_t FileCacherRead::ReadAt(void* destination, size_t position, size_t size)
{
    size_t done = 0;
    while (m_File >= 0 && done < size)
    {
        const ssize_t got =
            pread(m_File, static_cast<UInt8*>(destination) + done, size - done, off_t(position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    std::memset(static_cast<UInt8*>(destination) + done, 0, size - done);
    return done;
}

void FileCacherRead::LockBlock(size_t block, UInt8*& start, UInt8*& end)
{
    int chosen = -1;
    for (int i = 0; i < 2; ++i)
        if (m_Slots[i].block == int(block)) chosen = i;
    if (chosen < 0)
    {
        // The slot used least recently, unless it is locked.
        chosen = 1 - m_LastUsedSlot;
        if (m_Slots[chosen].locked) chosen = m_LastUsedSlot;
        Slot& slot = m_Slots[chosen];
        const size_t position = block * m_BlockSize;
        slot.block = int(block);
        slot.size = position < m_FileSize ? std::min(m_BlockSize, m_FileSize - position) : 0;
        if (slot.size > 0) ReadAt(slot.buffer, position, slot.size);
    }
    Slot& slot = m_Slots[chosen];
    slot.locked = true;
    m_LastUsedSlot = chosen;
    start = slot.buffer;
    end = slot.buffer + slot.size;
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == int(block) && slot.locked) slot.locked = false;
}

void FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size) ErrorString("m_FileSize - position < size");
    ReadAt(destination, position, size);
}
