#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoStream.h"

// Reading of the kit's envelopes (DataFormat.h), shared by every reader.
namespace gikit
{
// One framed block as held in memory: its data 16-byte aligned, null when not kept or empty.
struct DataBlock
{
    uint16_t type = 0;
    uint16_t value = 0;
    int32_t length = 0;
    void* data = nullptr;
};

void FreeBlocks(DataBlock* blocks, int count);

// `size` bytes from the stream in a 16-byte aligned block of their own, or null when the stream
// ends first (or there is no memory). Grows as the bytes arrive, so a size the stream does not hold
// never costs more than twice what it had.
uint8_t* ReadWhole(IGeoStream& stream, size_t size);

// Reads one object's envelope in order; the first failure is logged with the kind's name and
// every later step fails too.
class EnvelopeReader
{
public:
    EnvelopeReader(IGeoStream& stream, const char* kindName) : m_Stream(stream), m_Kind(kindName) {}

    bool ReadHeader(uint32_t version);
    bool ReadFixed(uint8_t* out, size_t size);
    // A kept block is read whole into a block of its own; one that is not kept is stepped over.
    // A length below 1 gives no data either way.
    bool ReadBlock(uint16_t type, bool keep, DataBlock& out);
    bool ReadEnd();
    // Logs the failure (once) and answers false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return m_Failed; }
    const char* Kind() const { return m_Kind; }

private:
    bool ReadFrame(uint16_t& type, uint16_t& value, int32_t& length);
    bool ReadBytes(void* out, size_t size);

    IGeoStream& m_Stream;
    const char* m_Kind;
    int m_BlockIndex = 0;
    bool m_Failed = false;
};

inline uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t LoadI32(const uint8_t* p)
{
    return int32_t(LoadU32(p));
}
} // namespace gikit
