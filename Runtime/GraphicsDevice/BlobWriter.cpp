#include "Runtime/GraphicsDevice/BlobWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"

namespace
{
// Offsets are stored in 32 bits (signed, as fields may point back): the buffer stays below 2 GB.
const size_t kMaxBlobBytes = 0x7FFFFFFF;
const size_t kMaxAlignment = 1 << 16;

bool IsSoundAlignment(size_t alignment)
{
    return alignment != 0 && alignment <= kMaxAlignment && (alignment & (alignment - 1)) == 0;
}

size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

uint32_t Swap32(uint32_t value)
{
    return __builtin_bswap32(value);
}
} // namespace

void InsertBytes(dynamic_array<uint8_t>& buffer, size_t position, const uint8_t* begin, const uint8_t* end)
{
    const size_t count = size_t(end - begin);
    if (buffer.size() + count > buffer.capacity())
        buffer.reserve(std::max(buffer.size() + count, buffer.capacity() * 2));
    buffer.insert(buffer.begin() + position, begin, end);
}

BlobWriter::BlobWriter(uint32_t flags, int targetPlatform, bool deduplicate, MemoryLabel label)
    : m_Flags(flags), m_Buffer(label), m_TargetPlatform(targetPlatform),
      m_WideOffsets(UsesWideOffsets(targetPlatform)), m_Swap((flags & kBlobWriterSwapBytes) != 0),
      m_Deduplicate(deduplicate)
{
}

bool BlobWriter::UsesWideOffsets(int platform)
{
    return platform == 19 || platform == 24 || platform == 25;
}

bool BlobWriter::PadTo(size_t alignment)
{
    const size_t padded = AlignUp(m_Buffer.size(), alignment);
    if (padded > kMaxBlobBytes) return false;
    m_Buffer.resize_initialized(padded, 0, dynamic_array<uint8_t>::kGrowDouble);
    return true;
}

bool BlobWriter::BeginBlock(size_t size, const void* data, size_t alignment)
{
    if (!IsSoundAlignment(alignment))
    {
        ErrorString("BlobWriter: block alignment is not a power of two up to 65536");
        return false;
    }
    const size_t start = AlignUp(m_Buffer.size(), alignment);
    if (start > kMaxBlobBytes || size > kMaxBlobBytes - start)
    {
        ErrorString("BlobWriter: block does not fit in a blob");
        return false;
    }
    PadTo(alignment);
    m_Blocks.push_back({start, start + size, data, size});
    m_Buffer.resize_initialized(start + size, 0, dynamic_array<uint8_t>::kGrowDouble);
    return true;
}

bool BlobWriter::EndBlock()
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriter: EndBlock without an open block");
        return false;
    }
    m_Blocks.pop_back();
    return true;
}

bool BlobWriter::WriteBytes(const void* bytes, size_t size)
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriter: WriteBytes without an open block");
        return false;
    }
    OpenBlock& block = m_Blocks.back();
    if (size > block.end - block.fieldPosition)
    {
        ErrorString("BlobWriter: bytes do not fit in the open block");
        return false;
    }
    if (size > 0) std::memcpy(m_Buffer.data() + block.fieldPosition, bytes, size);
    block.fieldPosition += size;
    return true;
}

bool BlobWriter::WriteOffset(size_t position, uint32_t value, uint32_t high)
{
    const size_t width = m_WideOffsets ? 8 : 4;
    if (position > m_Buffer.size() || width > m_Buffer.size() - position)
    {
        ErrorString("BlobWriter: offset field outside the blob");
        return false;
    }
    uint8_t* field = m_Buffer.data() + position;
    if (!m_WideOffsets)
    {
        const uint32_t stored = m_Swap ? Swap32(value) : value;
        std::memcpy(field, &stored, 4);
        return true;
    }
    // Swapped, the whole 64-bit value is reversed: the high half comes first.
    const uint32_t first = m_Swap ? Swap32(high) : value;
    const uint32_t second = m_Swap ? Swap32(value) : high;
    std::memcpy(field, &first, 4);
    std::memcpy(field + 4, &second, 4);
    return true;
}

void BlobWriter::WriteSignedOffset(size_t position, int64_t distance)
{
    const uint64_t bits = uint64_t(distance);
    WriteOffset(position, uint32_t(bits), uint32_t(bits >> 32));
}

bool BlobWriter::WriteRelativePointer(bool nonNull, BlobPointerRecord* record, size_t alignment)
{
    if (record != nullptr) *record = {kBlobNullRecord, kBlobNullRecord, kBlobNullRecord};
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriter: WriteRelativePointer without an open block");
        return false;
    }
    if (!IsSoundAlignment(alignment))
    {
        ErrorString("BlobWriter: pointer alignment is not a power of two up to 65536");
        return false;
    }
    OpenBlock& block = m_Blocks.back();
    const size_t width = m_WideOffsets ? 8 : 4;
    if (width > block.end - block.fieldPosition)
    {
        ErrorString("BlobWriter: pointer field does not fit in the open block");
        return false;
    }
    const size_t field = block.fieldPosition;
    const size_t padded = AlignUp(m_Buffer.size(), alignment);
    if (padded > kMaxBlobBytes)
    {
        ErrorString("BlobWriter: pointer target does not fit in a blob");
        return false;
    }
    WriteSignedOffset(field, nonNull ? int64_t(padded) - int64_t(field) : 0);
    if (record != nullptr && nonNull)
        *record = {uint32_t(field), uint32_t(padded), uint32_t(m_Buffer.size())};
    block.fieldPosition += width;
    return true;
}

uint32_t BlobWriter::DeduplicateLastBlock(const BlobPointerRecord& record, size_t step)
{
    if (record.fieldPosition == kBlobNullRecord) return kBlobNullRecord;
    if (!m_Deduplicate) return 0;
    const size_t start = record.dataPosition;
    const size_t width = m_WideOffsets ? 8 : 4;
    if (step == 0 || start > m_Buffer.size() || record.bufferLength > start ||
        record.fieldPosition > record.bufferLength || width > record.bufferLength - record.fieldPosition)
        return 0;
    const size_t length = m_Buffer.size() - start;
    // A match may not reach into the bytes about to be cut away (the alignment padding before the
    // block goes too): the field would point at nothing.
    const size_t kept = record.bufferLength;
    if (length == 0 || length > kept) return 0;
    for (size_t candidate = 0; candidate + length <= kept; candidate += step)
    {
        if (std::memcmp(m_Buffer.data() + candidate, m_Buffer.data() + start, length) != 0) continue;
        WriteSignedOffset(record.fieldPosition, int64_t(candidate) - int64_t(record.fieldPosition));
        const size_t dropped = m_Buffer.size() - record.bufferLength;
        m_Buffer.resize_uninitialized(record.bufferLength);
        for (OpenBlock& block : m_Blocks)
        {
            block.end = std::min(block.end, m_Buffer.size());
            block.fieldPosition = std::min(block.fieldPosition, block.end);
        }
        return uint32_t(dropped);
    }
    return 0;
}
