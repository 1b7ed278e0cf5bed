// The blob writer driven by operation sequences taken from the input: every request is refused or
// carried out, and every offset it writes stays inside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/GraphicsDevice/BlobWriter.h"

namespace
{
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool Empty() const { return position >= size; }
    uint8_t Byte() { return position < size ? data[position++] : 0; }
    uint32_t U32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return value;
    }
};

void Check(bool condition)
{
    if (!condition) __builtin_trap();
}

int64_t ReadField(const BlobWriter& writer, size_t position)
{
    const uint8_t* field = writer.GetBuffer().data() + position;
    uint32_t first, second = 0;
    std::memcpy(&first, field, 4);
    if (writer.HasWideOffsets()) std::memcpy(&second, field + 4, 4);
    if (writer.SwapsBytes())
    {
        first = __builtin_bswap32(first);
        second = __builtin_bswap32(second);
        if (writer.HasWideOffsets()) return int64_t((uint64_t(first) << 32) | second);
        return int32_t(first);
    }
    return writer.HasWideOffsets() ? int64_t((uint64_t(second) << 32) | first) : int64_t(int32_t(first));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const uint8_t setup = in.Byte();
    BlobWriter writer((setup & 1) ? uint32_t(kBlobWriterSwapBytes) : 0u, (setup & 2) ? 24 : 9,
                      (setup & 4) != 0);
    const size_t width = writer.HasWideOffsets() ? 8 : 4;
    BlobPointerRecord records[4] = {};
    for (BlobPointerRecord& record : records)
        record = {kBlobNullRecord, kBlobNullRecord, kBlobNullRecord};

    for (int steps = 0; steps < 256 && !in.Empty(); ++steps)
    {
        const uint8_t op = in.Byte();
        // Low three bits: the operation; bits 3-4: which record; bit 7: a non-null pointer.
        switch ((op & 7) % 6)
        {
        case 0:
        {
            const size_t blockSize = size_t(in.Byte()) * 4;
            const size_t alignment = size_t(1) << (in.Byte() % 20); // some are refused
            writer.BeginBlock(blockSize, nullptr, alignment);
            break;
        }
        case 1:
            writer.EndBlock();
            break;
        case 2:
        {
            uint8_t bytes[16] = {};
            const size_t count = in.Byte() % (sizeof bytes + 1);
            for (size_t i = 0; i < sizeof bytes; ++i)
                bytes[i] = i < count ? in.Byte() : 0;
            writer.WriteBytes(bytes, count);
            break;
        }
        case 3:
        {
            BlobPointerRecord& record = records[(op >> 3) & 3];
            const size_t alignment = size_t(1) << (in.Byte() % 6);
            if (writer.WriteRelativePointer((op & 0x80) != 0, &record, alignment) &&
                record.fieldPosition != kBlobNullRecord)
            {
                Check(record.fieldPosition + width <= writer.GetBuffer().size());
                Check(int64_t(record.fieldPosition) + ReadField(writer, record.fieldPosition) ==
                      int64_t(record.dataPosition));
                Check(record.bufferLength <= record.dataPosition);
            }
            break;
        }
        case 4:
        {
            const size_t position = in.Byte() | (size_t(in.Byte()) << 8);
            const uint32_t value = in.U32();
            writer.WriteOffset(position, value, in.U32());
            break;
        }
        case 5:
        {
            const BlobPointerRecord& record = records[(op >> 3) & 3];
            const size_t before = writer.GetBuffer().size();
            const size_t step = size_t(1) << (in.Byte() % 4);
            const uint32_t dropped = writer.DeduplicateLastBlock(record, step);
            if (dropped != 0 && dropped != kBlobNullRecord)
            {
                // The field now points at an earlier copy lying wholly inside what remains.
                const size_t length = before - record.dataPosition;
                const int64_t target =
                    int64_t(record.fieldPosition) + ReadField(writer, record.fieldPosition);
                Check(target >= 0);
                Check(size_t(target) + length <= writer.GetBuffer().size());
                Check(writer.GetBuffer().size() == record.bufferLength);
            }
            break;
        }
        }
    }
    return 0;
}
