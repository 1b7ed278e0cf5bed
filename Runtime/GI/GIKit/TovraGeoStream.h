#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoStream.h"

class FileAccessor;

// The stream the GI kit reads its data through: an open file read through a page of 4,096 bytes
// (a request that crosses a page boundary goes straight to the file) and written behind one. A
// failed transfer clears the ok flag for good.
class TovraGeoStream : public gikit::IGeoStream
{
public:
    static constexpr size_t kPageSize = 4096;

    // The file is not owned and must outlive the stream.
    explicit TovraGeoStream(FileAccessor& file) : m_File(&file) {}
    // Writes what is still pending in the page.
    ~TovraGeoStream() override;
    TovraGeoStream(const TovraGeoStream&) = delete;
    TovraGeoStream& operator=(const TovraGeoStream&) = delete;

    size_t Write(const void* data, size_t elementSize, size_t count) override;
    // Whole elements read; a short read leaves the position where it was.
    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsByteSwapped() const override { return m_ByteSwapped; }
    bool IsOk() const override { return m_Ok; }

    bool FlushWriteBuffer();
    // The bytes of the file after the position (0 at or past its end).
    uint64_t GetBytesLeft() const;

private:
    bool InPage(uint64_t position, uint64_t size) const
    {
        return position >= m_PageStart && position - m_PageStart <= m_PageLength &&
               size <= m_PageLength - (position - m_PageStart);
    }

    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_ByteSwapped = false;
    uint64_t m_Position = 0;
    uint64_t m_PageStart = 0;
    uint64_t m_PageLength = 0;
    // The page holds written bytes the file does not have yet.
    bool m_PagePending = false;
    uint8_t m_Page[kPageSize];
};
