#include "Runtime/Archive/ArchiveReadFile.h"

#include <algorithm>

#include "Runtime/Archive/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node)
{
    m_Reader->AddRef();
    m_Reader->OpenFile();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Reader == nullptr || offset > m_Node->size)
        return false;
    const uint64_t count = std::min(size, m_Node->size - offset);
    // At the node's end there is nothing to read, which is no failure.
    if (count == 0)
    {
        m_Position = offset;
        return true;
    }
    const bool ok = m_Reader->Read(m_Node->offset + offset, count, buffer, bytesRead);
    m_Position = ok ? offset + *bytesRead : offset;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    const int64_t size = int64_t(m_Node->size);
    int64_t position;
    if (origin == kSeekCurrent)
        position = int64_t(m_Position) + offset;
    else if (origin == kSeekEnd)
        position = size - offset;
    else
        position = offset;
    if (position < 0 || position >= size)
        return false;
    m_Position = uint64_t(position);
    return true;
}

uint64_t ArchiveReadFile::GetLength()
{
    return m_Node->size;
}
