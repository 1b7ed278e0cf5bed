#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CacheReadCursor.h"
#include "Runtime/Serialize/CacheWriteCursor.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SpyCacheReader.h"

static const char* kCorrupted = "is corrupted! Remove it and launch tovra again!\n[Position out of bounds!]";

TEST(CacheReadCursor, ReadStraddlingABlockEndTakesBothHalves)
{
    const std::vector<UInt8> bytes = CountingBytes(64);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 0, 64);
    cursor.SetPosition(14);
    UInt8 out[4];
    cursor.Read(out, 4);
    EXPECT_EQ(0, std::memcmp(out, &bytes[14], 4));
    EXPECT_EQ(18u, cursor.GetPosition());
    EXPECT_EQ(1u, spy.locks.back());
    EXPECT_TRUE(spy.directReads.empty());
    EXPECT_EQ(18u, cursor.End());
    EXPECT_EQ(0, spy.lockedNow);
}

TEST(CacheReadCursor, LargeReadGoesThroughCacheThenDirectThenCache)
{
    const std::vector<UInt8> bytes = CountingBytes(30000);
    SpyCacheReader spy(bytes, 7168);
    CacheReadCursor cursor;
    cursor.Init(spy, 0, bytes.size());
    cursor.SetPosition(100);
    std::vector<UInt8> out(20000);
    cursor.Read(out.data(), out.size());
    EXPECT_EQ(0, std::memcmp(out.data(), &bytes[100], out.size()));
    ASSERT_EQ(1u, spy.directReads.size());
    EXPECT_EQ(7168u, spy.directReads[0].position);
    EXPECT_EQ(7168u, spy.directReads[0].size);
    // 7068 bytes came from block 0, the last 5764 from block 2.
    EXPECT_EQ(2u, spy.locks.back());
    EXPECT_EQ(20100u, cursor.GetPosition());
    cursor.End();
    EXPECT_EQ(0, spy.lockedNow);
}

TEST(CacheReadCursor, RangeViolationLogsOnceAndYieldsZeros)
{
    LogCapture log;
    const std::vector<UInt8> bytes = CountingBytes(64);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 8, 20); // [8, 28)
    UInt8 out[16];
    cursor.Read(out, 16);
    EXPECT_EQ(0, std::memcmp(out, &bytes[8], 16));
    UInt32 value = 0xFFFFFFFF;
    cursor.ReadValue(value); // 24..28 fits exactly
    EXPECT_EQ(0, log.Count(kCorrupted));
    cursor.ReadValue(value); // passes the range end
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(cursor.IsOutOfRange());
    EXPECT_EQ(1, log.Count("The file 'spy' is corrupted!"));
    cursor.Read(out, 16);
    EXPECT_EQ(1, log.Count(kCorrupted));
    for (UInt8 b : out)
        EXPECT_EQ(0, b);
}

TEST(CacheReadCursor, BlockEndIsCutToTheRangeInEveryBlock)
{
    LogCapture log;
    const std::vector<UInt8> bytes = CountingBytes(64);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 0, 40);
    cursor.SetPosition(36);
    UInt32 value = 1;
    cursor.ReadValue(value);
    cursor.ReadValue(value); // 40..44 lies inside block 2 but outside the range
    EXPECT_EQ(0u, value);
    EXPECT_EQ(1, log.Count(kCorrupted));
}

// Values read one by one meet every block end exactly: each read there comes whole from the next
// block, and where the range or the stream ends on a block end the read past it is refused,
// logged once, with zeros.
TEST(CacheReadCursor, ValuesReadOneByOneCrossEveryBlockEnd)
{
    struct Case
    {
        size_t streamSize;
        size_t rangeEnd;
    };
    // The range to the stream's end, a range ending on a block end inside the stream, a range
    // reaching past the stream's end.
    const Case cases[] = {{64, 64}, {64, 32}, {48, 56}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rangeEnd);
        LogCapture log;
        const std::vector<UInt8> bytes = CountingBytes(c.streamSize);
        SpyCacheReader spy(bytes, 16);
        CacheReadCursor cursor;
        cursor.Init(spy, 0, c.rangeEnd);
        const size_t readable = std::min(c.streamSize, c.rangeEnd);
        for (size_t at = 0; at < readable; at += 4)
        {
            UInt32 value = 0;
            cursor.ReadValue(value);
            EXPECT_EQ(0, std::memcmp(&value, &bytes[at], 4)) << at;
        }
        EXPECT_EQ(readable / 16 - 1, spy.locks.back());
        EXPECT_EQ(1, spy.lockedNow);
        EXPECT_EQ(0, log.Count(kCorrupted));
        for (int k = 0; k < 2; ++k)
        {
            UInt32 past = 0xFFFFFFFF;
            cursor.ReadValue(past);
            EXPECT_EQ(0u, past);
        }
        EXPECT_EQ(1, log.Count(kCorrupted));
        EXPECT_TRUE(cursor.IsOutOfRange());
        cursor.End();
        EXPECT_EQ(0, spy.lockedNow);
    }
}

TEST(CacheReadCursor, PositionedReadsRelocateAcrossBlocks)
{
    const std::vector<UInt8> bytes = CountingBytes(100);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 0, 100);
    UInt64 wide = 0;
    cursor.Read64At(&wide, 60);
    EXPECT_EQ(0, std::memcmp(&wide, &bytes[60], 8));
    UInt32 narrow = 0;
    cursor.Read32At(&narrow, 2); // backwards into block 0
    EXPECT_EQ(0, std::memcmp(&narrow, &bytes[2], 4));
    UInt16 half = 0;
    cursor.ReadUInt16At(&half, 31); // straddles blocks 1 and 2
    EXPECT_EQ(0, std::memcmp(&half, &bytes[31], 2));
    EXPECT_EQ(33u, cursor.GetPosition());
    std::vector<UInt8> many(70);
    cursor.ReadAt(many.data(), 5, many.size()); // spans five blocks
    EXPECT_EQ(0, std::memcmp(many.data(), &bytes[5], many.size()));
    EXPECT_EQ(75u, cursor.GetPosition());
}

TEST(CacheReadCursor, AlignUsesTheAbsolutePositionAndSkipMovesBlocks)
{
    const std::vector<UInt8> bytes = CountingBytes(100);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 13, 80);
    cursor.Align();
    EXPECT_EQ(16u, cursor.GetPosition());
    cursor.Skip(37);
    EXPECT_EQ(53u, cursor.GetPosition());
    UInt8 b = 0;
    cursor.ReadValue(b);
    EXPECT_EQ(bytes[53], b);
}

TEST(CacheReadCursor, ReadingToTheStreamEndStaysInTheLastBlock)
{
    const std::vector<UInt8> bytes = CountingBytes(32);
    SpyCacheReader spy(bytes, 16);
    CacheReadCursor cursor;
    cursor.Init(spy, 0, 32);
    UInt8 out[32];
    cursor.Read(out, 32);
    EXPECT_EQ(32u, cursor.End());
    EXPECT_EQ(0, spy.lockedNow);
}

TEST(CacheWriteCursor, WriteEndingOnABlockEndMovesToTheNextBlock)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    CacheWriteCursor cursor;
    cursor.Init(writer);
    std::vector<UInt8> bytes = CountingBytes(256);
    cursor.Write(bytes.data(), 256);
    EXPECT_EQ(256u, cursor.GetPosition());
    EXPECT_EQ(512u, buffer.size()); // block 1 is locked
    EXPECT_EQ(1, writer.GetLockedBlockCount());
    cursor.Write(bytes.data(), 44);
    EXPECT_TRUE(cursor.Complete());
    EXPECT_EQ(0, writer.GetLockedBlockCount());
    ASSERT_EQ(300u, buffer.size());
    EXPECT_EQ(300u, buffer.capacity());
    EXPECT_EQ(0, std::memcmp(buffer.data() + 256, bytes.data(), 44));
}

TEST(CacheWriteCursor, AlignPadsWithZerosToTheAbsolutePosition)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    CacheWriteCursor cursor;
    cursor.Init(writer);
    for (int i = 0; i < 255; ++i)
        cursor.Write8(0xAA);
    cursor.Align(); // crosses into block 1
    EXPECT_EQ(256u, cursor.GetPosition());
    cursor.Write8(1);
    cursor.Align();
    cursor.Complete();
    ASSERT_EQ(260u, buffer.size());
    EXPECT_EQ(0xAA, buffer[254]);
    EXPECT_EQ(0, buffer[255]);
    EXPECT_EQ(1, buffer[256]);
    EXPECT_EQ(0, buffer[259]);
}

TEST(MemoryCacheReader, BlocksAndDirectReads)
{
    dynamic_array<UInt8> data(1000, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i);
    MemoryCacheReader reader(data);
    UInt8* start = nullptr;
    UInt8* end = nullptr;
    reader.LockBlock(3, start, end);
    EXPECT_EQ(232, end - start);
    EXPECT_EQ(UInt8(768 % 256), start[0]);
    EXPECT_EQ(1, reader.GetLockedBlockCount());
    reader.UnlockBlock(3);
    reader.LockBlock(4, start, end);
    EXPECT_EQ(nullptr, start);
    reader.UnlockBlock(4);
    UInt8 out[10];
    reader.ReadDirect(out, 500, 10);
    EXPECT_EQ(UInt8(500), out[0]);
    EXPECT_EQ(data.data(), reader.GetAddressOfMemory());
    EXPECT_STREQ("MemoryStream", reader.GetSourceName());
}

TEST(MemoryCacherReadBlocks, ShortLastBlockAndBaseDirectRead)
{
    std::vector<UInt8> a = CountingBytes(32), b(32), c(10);
    for (size_t i = 0; i < 32; ++i)
        b[i] = UInt8(100 + i);
    for (size_t i = 0; i < 10; ++i)
        c[i] = UInt8(200 + i);
    UInt8* blocks[] = {a.data(), b.data(), c.data()};
    MemoryCacherReadBlocks reader(blocks, 74, 32);
    CacheReadCursor cursor;
    cursor.Init(reader, 0, 74);
    std::vector<UInt8> out(74);
    cursor.Read(out.data(), 74);
    EXPECT_EQ(a[31], out[31]);
    EXPECT_EQ(100, out[32]);
    EXPECT_EQ(209, out[73]);
    UInt8 direct[6];
    reader.ReadDirect(direct, 29, 6);
    EXPECT_EQ(a[29], direct[0]);
    EXPECT_EQ(101, direct[4]);
    EXPECT_EQ(a.data(), reader.GetAddressOfMemory());
}

TEST(CacheReaderBase, AddressOfMemoryIsRefusedByDefault)
{
    LogCapture log;
    SpyCacheReader spy(CountingBytes(4), 4);
    EXPECT_EQ(nullptr, spy.GetAddressOfMemory());
    EXPECT_EQ(1, log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

// A file of counting bytes and the file system to reach it.
class FileCacherReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        char path[] = "/tmp/FileCacherReadXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        m_Path = path;
        m_Bytes = CountingBytes(20000);
        ASSERT_EQ(ssize_t(m_Bytes.size()), write(fd, m_Bytes.data(), m_Bytes.size()));
        close(fd);
    }
    void TearDown() override
    {
        unlink(m_Path.c_str());
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    void ReadThroughTheCursor()
    {
        FileCacherRead reader(m_Path.c_str(), FileCacherRead::kSerializedFileBlockSize);
        EXPECT_EQ(m_Bytes.size(), reader.GetLength());
        EXPECT_EQ(m_Path, reader.GetSourceName());
        CacheReadCursor cursor;
        cursor.Init(reader, 7000, 13000);
        std::vector<UInt8> out(13000);
        cursor.Read(out.data(), 200); // straddles blocks 0 and 1
        cursor.Read(out.data() + 200, 12800);
        EXPECT_EQ(0, std::memcmp(out.data(), &m_Bytes[7000], out.size()));
        EXPECT_EQ(20000u, cursor.End());
        // Back to the start after the read-ahead has moved on.
        cursor.Init(reader, 0, 20000);
        UInt32 first = 0;
        cursor.ReadValue(first);
        EXPECT_EQ(0, std::memcmp(&first, m_Bytes.data(), 4));
        UInt64 wide = 0;
        cursor.Read64At(&wide, 14330); // straddles blocks 1 and 2
        EXPECT_EQ(0, std::memcmp(&wide, &m_Bytes[14330], 8));
        cursor.End();
    }

    std::string m_Path;
    std::vector<UInt8> m_Bytes;
};

// The same reads with the blocks filled by the asynchronous read thread.
class FileCacherReadConcurrency : public FileCacherReadTest
{
protected:
    void SetUp() override
    {
        FileCacherReadTest::SetUp();
        CreateAsyncReadManager();
    }
};

TEST_F(FileCacherReadTest, ReadsAFileThroughTheCursorOnTheCallingThread)
{
    ReadThroughTheCursor();
}

TEST_F(FileCacherReadConcurrency, ReadsAFileThroughTheCursorWithReadAhead)
{
    ReadThroughTheCursor();
}

TEST_F(FileCacherReadConcurrency, DirectReadPastTheEndIsReportedAndZeroFilled)
{
    LogCapture log;
    FileCacherRead reader(m_Path.c_str(), FileCacherRead::kSerializedFileBlockSize);
    std::vector<UInt8> out(100, 0xEE);
    reader.ReadDirect(out.data(), 19950, 100);
    EXPECT_EQ(1, log.Count("m_FileSize - position < size"));
    EXPECT_EQ(m_Bytes[19999], out[49]);
    EXPECT_EQ(0, out[50]);
}

TEST_F(FileCacherReadTest, MissingFileIsAnEmptyStreamWithAnError)
{
    LogCapture log;
    FileCacherRead reader("/nonexistent/dir/file", 7168);
    EXPECT_EQ(0u, reader.GetLength());
    EXPECT_EQ(1, log.Count("Could not open file"));
    CacheReadCursor cursor;
    cursor.Init(reader, 0, 16);
    UInt32 value = 5;
    cursor.ReadValue(value);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(cursor.IsOutOfRange());
}

TEST(BlockMemoryCacheWriter, WrittenBlocksReadBackThroughTheBlockReader)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CacheWriteCursor cursor;
    cursor.Init(writer);
    const std::vector<UInt8> bytes = CountingBytes(700);
    cursor.Write(bytes.data(), 100);
    cursor.Write(bytes.data() + 100, 600); // crosses two block edges
    ASSERT_TRUE(cursor.Complete());
    EXPECT_EQ(700u, writer.GetLength());
    EXPECT_EQ(3u, writer.GetBlockCount());

    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetLength(), writer.GetBlockSize());
    CacheReadCursor readCursor;
    readCursor.Init(reader, 0, writer.GetLength());
    std::vector<UInt8> out(700);
    readCursor.Read(out.data(), out.size());
    EXPECT_EQ(bytes, out);
    EXPECT_EQ(700u, readCursor.End());
}
