#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/BlobWriter.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
std::vector<uint8_t> Bytes(const BlobWriter& writer)
{
    return std::vector<uint8_t>(writer.GetBuffer().begin(), writer.GetBuffer().end());
}

int32_t Read32(const BlobWriter& writer, size_t position)
{
    int32_t value;
    std::memcpy(&value, writer.GetBuffer().data() + position, 4);
    return value;
}

int64_t Read64(const BlobWriter& writer, size_t position)
{
    int64_t value;
    std::memcpy(&value, writer.GetBuffer().data() + position, 8);
    return value;
}

const uint8_t kABCD[4] = {'A', 'B', 'C', 'D'};
} // namespace

TEST(BlobWriter, WideOffsetPlatforms)
{
    for (int platform = 0; platform < 40; ++platform)
        EXPECT_EQ(BlobWriter::UsesWideOffsets(platform), platform == 19 || platform == 24 || platform == 25)
            << platform;
}

TEST(BlobWriter, BlocksAreAlignedAndPointersRelative)
{
    BlobWriter writer(0, 9, false);
    ASSERT_TRUE(writer.BeginBlock(8, nullptr, 4)); // two pointer fields
    BlobPointerRecord first;
    ASSERT_TRUE(writer.WriteRelativePointer(true, &first, 16));
    EXPECT_EQ(first.fieldPosition, 0u);
    EXPECT_EQ(first.dataPosition, 16u);
    EXPECT_EQ(first.bufferLength, 8u);
    EXPECT_EQ(Read32(writer, 0), 16);

    BlobPointerRecord none;
    ASSERT_TRUE(writer.WriteRelativePointer(false, &none, 16));
    EXPECT_EQ(none.fieldPosition, uint32_t(kBlobNullRecord));
    EXPECT_EQ(none.dataPosition, uint32_t(kBlobNullRecord));
    EXPECT_EQ(Read32(writer, 4), 0);
    // The block is full: a third field does not fit and nothing is written.
    {
        LogCapture log;
        EXPECT_FALSE(writer.WriteRelativePointer(true, nullptr, 4));
        EXPECT_EQ(log.Size(), 1u);
    }
    ASSERT_TRUE(writer.EndBlock());

    ASSERT_TRUE(writer.BeginBlock(3, nullptr, 16));
    ASSERT_TRUE(writer.WriteBytes(kABCD, 3));
    EXPECT_FALSE(writer.WriteBytes(kABCD, 1));
    ASSERT_TRUE(writer.EndBlock());
    const std::vector<uint8_t> expected = {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 'B', 'C'};
    EXPECT_EQ(Bytes(writer), expected);
}

TEST(BlobWriter, SwappedAndWideOffsets)
{
    struct Case
    {
        uint32_t flags;
        int platform;
        std::vector<uint8_t> expected;
    };
    // One value 0x01020304 with high half 0x0A0B0C0D at position 0.
    const Case cases[] = {
        {0, 9, {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0}},
        {kBlobWriterSwapBytes, 9, {0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0}},
        {0, 19, {0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}},
        {kBlobWriterSwapBytes, 24, {0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04}},
        {kBlobWriterSwapBytes, 25, {0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04}},
    };
    for (const Case& c : cases)
    {
        BlobWriter writer(c.flags, c.platform, false);
        ASSERT_TRUE(writer.BeginBlock(8, nullptr, 8));
        ASSERT_TRUE(writer.WriteOffset(0, 0x01020304u, 0x0A0B0C0Du));
        EXPECT_EQ(Bytes(writer), c.expected) << "flags " << c.flags << " platform " << c.platform;
        // Outside the buffer nothing is written.
        LogCapture log;
        EXPECT_FALSE(writer.WriteOffset(writer.HasWideOffsets() ? 1 : 5, 1, 0));
        EXPECT_EQ(Bytes(writer), c.expected);
    }
}

TEST(BlobWriter, WidePointersTakeEightBytes)
{
    BlobWriter writer(0, 24, false);
    ASSERT_TRUE(writer.BeginBlock(16, nullptr, 8));
    BlobPointerRecord a, b;
    ASSERT_TRUE(writer.WriteRelativePointer(true, &a, 8));
    ASSERT_TRUE(writer.WriteRelativePointer(true, &b, 8));
    EXPECT_EQ(a.fieldPosition, 0u);
    EXPECT_EQ(b.fieldPosition, 8u);
    EXPECT_EQ(Read64(writer, 0), 16);
    EXPECT_EQ(Read64(writer, 8), 8);
}

TEST(BlobWriter, PointerWithoutAnOpenBlockFailsCleanly)
{
    BlobWriter writer(0, 9, false);
    LogCapture log;
    BlobPointerRecord record = {1, 2, 3};
    EXPECT_FALSE(writer.WriteRelativePointer(true, &record, 4));
    EXPECT_EQ(record.fieldPosition, uint32_t(kBlobNullRecord));
    EXPECT_TRUE(writer.GetBuffer().empty());
    EXPECT_FALSE(writer.EndBlock());
    EXPECT_FALSE(writer.BeginBlock(4, nullptr, 3)); // not a power of two
    EXPECT_EQ(log.Size(), 3u);
}

TEST(BlobWriter, IdenticalBlockIsStoredOnce)
{
    BlobWriter writer(0, 9, true);
    ASSERT_TRUE(writer.BeginBlock(8, nullptr, 4));
    BlobPointerRecord first, second;
    ASSERT_TRUE(writer.WriteRelativePointer(true, &first, 4));
    ASSERT_TRUE(writer.BeginBlock(4, nullptr, 4));
    ASSERT_TRUE(writer.WriteBytes(kABCD, 4));
    ASSERT_TRUE(writer.EndBlock());
    EXPECT_EQ(writer.DeduplicateLastBlock(first, 4), 0u); // nothing earlier is equal

    ASSERT_TRUE(writer.WriteRelativePointer(true, &second, 4));
    ASSERT_TRUE(writer.BeginBlock(4, nullptr, 4));
    ASSERT_TRUE(writer.WriteBytes(kABCD, 4));
    ASSERT_TRUE(writer.EndBlock());
    EXPECT_EQ(writer.DeduplicateLastBlock(second, 4), 4u);

    // Both fields now lead to the one copy at 8.
    EXPECT_EQ(writer.GetBuffer().size(), 12u);
    EXPECT_EQ(0 + Read32(writer, 0), 8);
    EXPECT_EQ(4 + Read32(writer, 4), 8);

    const BlobPointerRecord none = {kBlobNullRecord, kBlobNullRecord, kBlobNullRecord};
    EXPECT_EQ(writer.DeduplicateLastBlock(none, 4), uint32_t(kBlobNullRecord));
}

TEST(BlobWriter, DeduplicationOffKeepsEveryBlock)
{
    BlobWriter writer(0, 9, false);
    ASSERT_TRUE(writer.BeginBlock(8, nullptr, 4));
    BlobPointerRecord first, second;
    writer.WriteRelativePointer(true, &first, 4);
    writer.BeginBlock(4, kABCD, 4);
    writer.WriteBytes(kABCD, 4);
    writer.EndBlock();
    writer.WriteRelativePointer(true, &second, 4);
    writer.BeginBlock(4, kABCD, 4);
    writer.WriteBytes(kABCD, 4);
    writer.EndBlock();
    EXPECT_EQ(writer.DeduplicateLastBlock(second, 4), 0u);
    EXPECT_EQ(writer.GetBuffer().size(), 16u);
}

TEST(BlobWriter, MatchOverlappingTheRemovedBlockIsNotTaken)
{
    // "AAAA" at 8, then "AAAAAAAA" at 12: the bytes 8..16 equal the new block, but half of them are
    // the new block itself. Cutting it away would leave the field pointing at 4 missing bytes.
    const uint8_t eightA[8] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    BlobWriter writer(0, 9, true);
    ASSERT_TRUE(writer.BeginBlock(8, nullptr, 4));
    BlobPointerRecord first, second;
    writer.WriteRelativePointer(true, &first, 4);
    writer.BeginBlock(4, nullptr, 4);
    writer.WriteBytes(eightA, 4);
    writer.EndBlock();
    writer.WriteRelativePointer(true, &second, 4);
    writer.BeginBlock(8, nullptr, 4);
    writer.WriteBytes(eightA, 8);
    writer.EndBlock();

    EXPECT_EQ(writer.DeduplicateLastBlock(second, 4), 0u);
    EXPECT_EQ(writer.GetBuffer().size(), 20u);
    const int32_t target = 4 + Read32(writer, 4);
    EXPECT_EQ(target, 12);
    EXPECT_EQ(std::memcmp(writer.GetBuffer().data() + target, eightA, 8), 0);
}

TEST(BlobWriter, MatchInTheAlignmentPaddingIsNotTaken)
{
    // The second block starts at 16 after padding 12..16 with zeros; its zero bytes equal only the
    // padding, which the cut removes with the block, so the field must keep its own copy.
    const uint8_t ones[4] = {1, 1, 1, 1};
    const uint8_t zeros[4] = {};
    BlobWriter writer(0, 9, true);
    ASSERT_TRUE(writer.BeginBlock(8, nullptr, 4));
    BlobPointerRecord first, second;
    writer.WriteRelativePointer(true, &first, 4);
    writer.BeginBlock(4, nullptr, 4);
    writer.WriteBytes(ones, 4);
    writer.EndBlock();
    writer.WriteRelativePointer(true, &second, 16);
    writer.BeginBlock(4, nullptr, 16);
    writer.WriteBytes(zeros, 4);
    writer.EndBlock();
    ASSERT_EQ(second.bufferLength, 12u);
    ASSERT_EQ(second.dataPosition, 16u);

    EXPECT_EQ(writer.DeduplicateLastBlock(second, 4), 0u);
    EXPECT_EQ(writer.GetBuffer().size(), 20u);
    EXPECT_EQ(4 + Read32(writer, 4), 16);
}

TEST(BlobWriter, InsertBytesAtAnyPosition)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const uint8_t tail[] = {4, 5};
    const uint8_t head[] = {1, 2, 3};
    InsertBytes(buffer, 0, tail, tail + 2);
    InsertBytes(buffer, 0, head, head + 3);
    InsertBytes(buffer, 5, head, head + 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 1}));
}
