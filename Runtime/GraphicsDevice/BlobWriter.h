#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"

enum
{
    // Writer flag: every written value is byte-swapped.
    kBlobWriterSwapBytes = 1 << 9,
    // What WriteRelativePointer reports, and DeduplicateLastBlock answers, for a null pointer.
    kBlobNullRecord = 0xFFFFF,
};

// Where a relative pointer field went and where its data starts.
struct BlobPointerRecord
{
    uint32_t fieldPosition;
    uint32_t dataPosition;  // the buffer length padded to the data's alignment
    uint32_t bufferLength;  // the buffer length before that padding
};

// Writes aligned data blobs whose fields point at each other by relative offsets: blocks are laid
// out one after another, each pointer field holds the distance from itself to its data. Offsets can
// be byte-swapped and 64 bits wide for the target platform, and a block identical to earlier bytes
// can be dropped in favour of them.
class BlobWriter
{
public:
    BlobWriter(uint32_t flags, int targetPlatform, bool deduplicate, MemoryLabel label = kMemAnimation);

    // Platforms 19, 24 and 25 store offsets in 64 bits.
    static bool UsesWideOffsets(int platform);

    // Pads the buffer to the alignment (a power of two) and opens a zero-filled block of the size
    // there; its fields are written from its start on. False when the request is not sound.
    bool BeginBlock(size_t size, const void* data, size_t alignment);
    // Closes the innermost block; false when none is open.
    bool EndBlock();
    // Copies bytes into the innermost block at its field position and advances it.
    bool WriteBytes(const void* bytes, size_t size);
    // A 32-bit value, or with wide offsets the value and its high half, at a position inside the
    // buffer; byte-swapped when the writer swaps.
    bool WriteOffset(size_t position, uint32_t value, uint32_t high);
    // Writes, at the innermost block's field position, the distance to where the next data will
    // start (the buffer length padded to the alignment), or 0 for a null pointer. False, and the
    // record all kBlobNullRecord, when no block is open or the field does not fit in it.
    bool WriteRelativePointer(bool nonNull, BlobPointerRecord* record, size_t alignment);
    // Drops the bytes written since the record when the same bytes already stand at an earlier
    // multiple of step, wholly before them, and points the record's field there. Answers the bytes
    // dropped, 0 when nothing matched or de-duplication is off, kBlobNullRecord for a null record.
    uint32_t DeduplicateLastBlock(const BlobPointerRecord& record, size_t step);

    const dynamic_array<uint8_t>& GetBuffer() const { return m_Buffer; }
    uint32_t GetFlags() const { return m_Flags; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    bool SwapsBytes() const { return m_Swap; }
    size_t GetOpenBlockCount() const { return m_Blocks.size(); }

private:
    struct OpenBlock
    {
        size_t fieldPosition;
        size_t end;
        const void* data;
        size_t sizeRequested;
    };

    bool PadTo(size_t alignment);
    void WriteSignedOffset(size_t position, int64_t distance);

    uint32_t m_Flags;
    dynamic_array<uint8_t> m_Buffer;
    int m_TargetPlatform;
    bool m_WideOffsets;
    bool m_Swap;
    bool m_Deduplicate;
    std::deque<OpenBlock> m_Blocks;
};

// Inserts [begin, end) at position, growing the buffer to at least double its size when it must
// grow, so that repeated appends stay linear.
void InsertBytes(dynamic_array<uint8_t>& buffer, size_t position, const uint8_t* begin, const uint8_t* end);
