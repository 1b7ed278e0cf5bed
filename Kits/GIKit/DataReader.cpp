#include "Kits/GIKit/DataReader.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Kits/GIKit/DataFormat.h"
#include "Kits/GIKit/Log.h"
#include "Kits/GIKit/Memory.h"

// Blocks are used in place as arrays of 32-bit values.
static_assert(std::endian::native == std::endian::little, "the kit's data is little-endian");

namespace gikit
{
namespace
{
// A kept block grows by doubling from this, so a length that the data does not hold costs at most
// twice what the stream really had before it ran out.
constexpr size_t kFirstBlockChunk = 64 * 1024;
} // namespace

uint8_t* ReadWhole(IGeoStream& stream, size_t size)
{
    size_t capacity = std::min(size, kFirstBlockChunk);
    uint8_t* data = static_cast<uint8_t*>(GIKIT_ALLOCATE(capacity, 16, "data block"));
    size_t got = 0;
    while (data != nullptr && got < size)
    {
        if (got == capacity)
        {
            const size_t grown = std::min(size, capacity * 2);
            uint8_t* larger = static_cast<uint8_t*>(GIKIT_ALLOCATE(grown, 16, "data block"));
            if (larger != nullptr) std::memcpy(larger, data, got);
            GIKIT_FREE(data, "data block");
            data = larger;
            capacity = grown;
            continue;
        }
        const size_t step = capacity - got;
        if (stream.Read(data + got, 1, step) != step || !stream.IsOk())
        {
            GIKIT_FREE(data, "data block");
            return nullptr;
        }
        got += step;
    }
    return data;
}

void FreeBlocks(DataBlock* blocks, int count)
{
    for (int i = 0; i < count; ++i)
    {
        GIKIT_FREE(blocks[i].data, "data block");
        blocks[i] = DataBlock();
    }
}

bool EnvelopeReader::Fail(const char* format, ...)
{
    if (m_Failed) return false;
    m_Failed = true;
    char reason[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason, sizeof(reason), format, arguments);
    va_end(arguments);
    LogError("%s: %s", m_Kind, reason);
    return false;
}

bool EnvelopeReader::ReadBytes(void* out, size_t size)
{
    return m_Stream.Read(out, 1, size) == size && m_Stream.IsOk();
}

bool EnvelopeReader::ReadHeader(uint32_t version)
{
    if (m_Failed) return false;
    if (m_Stream.IsByteSwapped()) return Fail("byte-swapped streams are not read");
    uint8_t header[8];
    if (!ReadBytes(header, sizeof(header))) return Fail("the data ends before its header");
    if (LoadU32(header) != kDataMagic) return Fail("wrong magic number 0x%08x", LoadU32(header));
    if (LoadU32(header + 4) != version) return Fail("version %u, expected %u", LoadU32(header + 4), version);
    return true;
}

bool EnvelopeReader::ReadFixed(uint8_t* out, size_t size)
{
    if (m_Failed) return false;
    return ReadBytes(out, size) || Fail("the data ends inside its fixed part");
}

bool EnvelopeReader::ReadFrame(uint16_t& type, uint16_t& value, int32_t& length)
{
    uint8_t frame[kBlockFrameSize];
    if (!ReadBytes(frame, sizeof(frame))) return false;
    type = uint16_t(frame[0] | frame[1] << 8);
    value = uint16_t(frame[2] | frame[3] << 8);
    length = LoadI32(frame + 4);
    return true;
}

bool EnvelopeReader::ReadBlock(uint16_t type, bool keep, DataBlock& out)
{
    if (m_Failed) return false;
    const int index = m_BlockIndex++;
    uint16_t storedType = 0, value = 0;
    int32_t length = 0;
    if (!ReadFrame(storedType, value, length)) return Fail("the data ends before block %d", index);
    if (storedType != type) return Fail("block %d has type 0x%04x, expected 0x%04x", index, storedType, type);
    out.type = storedType;
    out.value = value;
    out.length = length > 0 ? length : 0;
    out.data = nullptr;
    if (length < 1) return true;
    if (!keep)
    {
        // A step past the end shows when the next frame cannot be read.
        return m_Stream.SetPosition(m_Stream.GetPosition() + uint64_t(length)) ||
               Fail("block %d cannot be skipped", index);
    }
    uint8_t* data = ReadWhole(m_Stream, size_t(length));
    if (data == nullptr) return Fail("block %d of %d bytes runs past the end of the data", index, length);
    out.data = data;
    return true;
}

bool EnvelopeReader::ReadEnd()
{
    if (m_Failed) return false;
    uint16_t type = 0, value = 0;
    int32_t length = 0;
    if (!ReadFrame(type, value, length)) return Fail("the data ends before its end frame");
    if (type != kEndBlockType || value != 0 || length != 0)
        return Fail("more blocks than the kind has (type 0x%04x after block %d)", type, m_BlockIndex - 1);
    return m_Stream.IsOk() || Fail("the stream failed");
}
} // namespace gikit
