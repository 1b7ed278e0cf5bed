#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"

MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, FileMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = NewObjectWithLabel<MultiBlocksMemoryFileData>(label, label, 8192u);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    MemoryFileData::Release(m_Data, m_Label);
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Data == nullptr || (m_Mode != kFileReadMode && m_Mode != kFileReadWriteMode))
        return false;
    *bytesRead = 0;
    if (offset >= m_Data->GetLength())
        return true;
    uint64_t count = m_Data->Read(offset, size, buffer);
    m_Position = offset + count;
    *bytesRead = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Mode == kFileReadMode)
        return false;
    uint64_t count = m_Data->Write(offset, size, data);
    m_Position = offset + count;
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    uint64_t length = m_Data->GetLength();
    int64_t position;
    if (origin == kSeekEnd)
        position = int64_t(length) - offset;
    else if (origin == kSeekCurrent)
        position = int64_t(m_Position) + offset;
    else
        position = offset;
    if (position < 0 || uint64_t(position) > length)
        return false;
    m_Position = uint64_t(position);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileReadMode)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::GetLength()
{
    return m_Data != nullptr ? m_Data->GetLength() : 0;
}
