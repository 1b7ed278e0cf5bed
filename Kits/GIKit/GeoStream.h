#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"

namespace gikit
{
// The host's byte stream the kit reads its data through. Transfers count whole elements; a failed
// transfer clears the ok flag for good.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    virtual size_t Write(const void* data, size_t elementSize, size_t count) = 0;
    virtual size_t Read(void* buffer, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    // True when the stream's multi-byte values are of the other byte order; the kit refuses such
    // streams.
    virtual bool IsByteSwapped() const = 0;
    virtual bool IsOk() const = 0;
};

// A read-only stream over bytes the caller keeps.
class MemoryInputStream : public IGeoStream, public NonCopyable
{
public:
    MemoryInputStream(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size)
    {
    }

    size_t Write(const void*, size_t, size_t) override
    {
        m_Ok = false;
        return 0;
    }
    // A request past the end reads the whole elements that remain, clears ok and does not move.
    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsByteSwapped() const override { return false; }
    bool IsOk() const override { return m_Ok; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};
} // namespace gikit
