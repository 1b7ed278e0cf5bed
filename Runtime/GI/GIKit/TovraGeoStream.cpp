#include "Runtime/GI/GIKit/TovraGeoStream.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Files/FileAccessor.h"

namespace
{
// Element counts come from outside data: a byte count that does not fit is a failed transfer.
bool ByteCount(size_t elementSize, size_t count, uint64_t& bytes)
{
    if (elementSize != 0 && count > SIZE_MAX / elementSize) return false;
    bytes = uint64_t(elementSize) * count;
    return true;
}
} // namespace

TovraGeoStream::~TovraGeoStream()
{
    FlushWriteBuffer();
}

size_t TovraGeoStream::Read(void* buffer, size_t elementSize, size_t count)
{
    uint64_t n = 0;
    if (!ByteCount(elementSize, count, n))
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0) return 0;

    if (!InPage(m_Position, n))
    {
        const uint64_t page = m_Position & ~uint64_t(kPageSize - 1);
        if (n <= kPageSize - (m_Position - page))
        {
            FlushWriteBuffer();
            uint64_t read = 0;
            if (!m_File->ReadAt(page, kPageSize, m_Page, &read))
            {
                m_PageLength = 0;
                m_Ok = false;
                return 0;
            }
            m_PageStart = page;
            m_PageLength = read < kPageSize ? read : kPageSize;
        }
    }
    if (InPage(m_Position, n))
    {
        std::memcpy(buffer, m_Page + (m_Position - m_PageStart), size_t(n));
        m_Position += n;
        return count;
    }

    // Across a page boundary, or past the end of the file.
    uint64_t read = 0;
    if (!m_File->ReadAt(m_Position, n, buffer, &read) || read < n)
    {
        m_Ok = false;
        return size_t((read < n ? read : n) / elementSize);
    }
    m_Position += n;
    return count;
}

size_t TovraGeoStream::Write(const void* data, size_t elementSize, size_t count)
{
    uint64_t n = 0;
    if (!ByteCount(elementSize, count, n))
    {
        m_Ok = false;
        return 0;
    }
    auto fitsPage = [&] {
        return m_Position >= m_PageStart && m_Position - m_PageStart <= m_PageLength &&
               n <= kPageSize - (m_Position - m_PageStart);
    };
    auto copyIntoPage = [&] {
        const uint64_t offset = m_Position - m_PageStart;
        std::memcpy(m_Page + offset, data, size_t(n));
        if (offset + n > m_PageLength) m_PageLength = offset + n;
        m_PagePending = true;
        m_Position += n;
        return count;
    };
    if (fitsPage()) return copyIntoPage();
    if (!FlushWriteBuffer())
    {
        m_Ok = false;
        return 0;
    }
    m_PageStart = m_Position;
    m_PageLength = 0;
    if (fitsPage()) return copyIntoPage();

    uint64_t written = 0;
    if (!m_File->WriteAt(m_Position, n, data, &written) || written != n)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += n;
    return count;
}

bool TovraGeoStream::FlushWriteBuffer()
{
    // A page that only holds read bytes is dropped, not written back.
    if (m_PagePending && m_PageLength != 0)
    {
        uint64_t written = 0;
        if (!m_File->WriteAt(m_PageStart, m_PageLength, m_Page, &written) || written != m_PageLength) return false;
    }
    m_PagePending = false;
    m_PageLength = 0;
    return true;
}

uint64_t TovraGeoStream::GetBytesLeft() const
{
    const uint64_t length = m_File->GetFileLength();
    return length > m_Position ? length - m_Position : 0;
}
