#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/EngineThread.h"

// The command stream's encoding: fields, the three data-block forms and what a reader on another
// thread sees of them. A worker that was never started reads the blocks, as the render worker
// does in the middle of a command.
namespace
{
const size_t kMainRingSize = 8 * 1024 * 1024;

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed * 131u + i * 7u + (i >> 8));
    return bytes;
}

void AppendWord(std::vector<uint8_t>& image, uint32_t word)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
    image.insert(image.end(), bytes, bytes + 4);
}

size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

TEST(GfxCommandStream, FieldsTakeTheirRoundedSizeAndPointersAMachineWord)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeGrowable, 0);
    WriteCommand(stream, kGfxCmd_SetViewport);
    const void* pointer = &stream;
    WriteCommandField(stream, pointer);
    const uint8_t cell[3] = {1, 2, 3};
    WriteCommandBytes(stream, cell, sizeof(cell));
    WriteCommandField(stream, 2.5f);
    EXPECT_EQ(stream.GetDataSize(), 4 + sizeof(void*) + 4 + 4);

    StreamRingBuffer reader;
    reader.CreateReadOnly(stream.GetBuffer(), stream.GetDataSize());
    int32_t command = 0;
    const void* readPointer = nullptr;
    float value = 0.0f;
    ASSERT_TRUE(ReadCommandField(reader, command));
    EXPECT_EQ(command, 10023);
    ASSERT_TRUE(ReadCommandField(reader, readPointer));
    EXPECT_EQ(readPointer, pointer);
    const uint8_t* readCell = static_cast<const uint8_t*>(ReadCommandBytes(reader, 3));
    ASSERT_NE(readCell, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(readCell, readCell + 3), std::vector<uint8_t>(cell, cell + 3));
    ASSERT_TRUE(ReadCommandField(reader, value));
    EXPECT_EQ(value, 2.5f);
}

TEST(GfxCommandStream, StreamedBlockByteImage)
{
    // A 16 KB ring streams anything above 8 KB: 9000 bytes go as the size word, then pieces of
    // 4096, 4096 and 808 bytes, each followed by the marker.
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 16 * 1024);
    const std::vector<uint8_t> data = PatternBytes(9000, 3);
    WriteCommand(stream, kGfxCmd_UpdateBuffer);
    WriteDataBlock(stream, data.data(), data.size(), false, false);

    std::vector<uint8_t> image;
    AppendWord(image, 10098);
    AppendWord(image, 9000);
    for (size_t offset = 0; offset < data.size(); offset += 4096)
    {
        const size_t piece = std::min<size_t>(4096, data.size() - offset);
        image.insert(image.end(), data.begin() + offset, data.begin() + offset + piece);
        AppendWord(image, 1234);
    }
    ASSERT_EQ(image.size(), 4u + 4u + 2u * (4096u + 4u) + 808u + 4u);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + image.size()), image);
}

TEST(GfxCommandStream, ByPointerBlocksCarryOnlyTheAddress)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 1024);
    const std::vector<uint8_t> data = PatternBytes(4000, 5); // larger than the ring
    WriteDataBlock(stream, data.data(), data.size(), true, false);
    GfxDeviceWorker worker(4, &stream);
    EXPECT_EQ(worker.ReadDataBlock(stream, data.size(), true), data.data());
}

// On the main ring half the capacity is the limit: one byte more is streamed (through the
// worker's scratch), exactly half is copied in line behind a submit and read in place.
TEST(GfxCommandStream, MainRingStreamsAboveHalfItsCapacity)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, kMainRingSize);
    GfxDeviceWorker worker(4, &stream);
    for (size_t size : {kMainRingSize / 2 + 1, kMainRingSize / 2})
    {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> data = PatternBytes(size, uint32_t(size));
        WriteCommand(stream, kGfxCmd_UpdateBuffer);
        WriteDataBlock(stream, data.data(), data.size(), false, false);
        int32_t command = 0;
        ASSERT_TRUE(ReadCommandField(stream, command));
        const uint8_t* block = static_cast<const uint8_t*>(worker.ReadDataBlock(stream, size, false));
        ASSERT_NE(block, nullptr);
        const bool inRing = block >= stream.GetBuffer() && block < stream.GetBuffer() + kMainRingSize;
        EXPECT_EQ(inRing, size == kMainRingSize / 2);
        EXPECT_EQ(memcmp(block, data.data(), size), 0);
        stream.ReleaseReadData();
        worker.FreeScratch();
    }
}

// Blocks of half the ring in line, one after the other: the reader still holds the previous
// block in place and releases it only when it reads the next one, whose room the writer waits
// for; the submit in front of each block lets the reader get there.
TEST(GfxCommandStreamConcurrency, InlineBlocksOfHalfTheRingPassWhileTheReaderHoldsThePrevious)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, kMainRingSize);
    GfxDeviceWorker worker(4, &stream);
    const size_t kBlock = kMainRingSize / 2;
    const int kBlocks = 4;
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        for (int index = 0; index < kBlocks; ++index)
        {
            int32_t field = -1;
            ReadCommandField(stream, field);
            const uint8_t* block = static_cast<const uint8_t*>(worker.ReadDataBlock(stream, kBlock, false));
            if (field != index || block[0] != uint8_t(index) || block[kBlock - 1] != uint8_t(index))
                wrong.fetch_add(1);
        }
        stream.ReleaseReadData();
    });
    std::vector<uint8_t> data(kBlock);
    for (int index = 0; index < kBlocks; ++index)
    {
        memset(data.data(), index, kBlock);
        WriteCommandField(stream, int32_t(index));
        WriteDataBlock(stream, data.data(), kBlock, false, false);
    }
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(GfxCommandStream, RecordingNeverStreamsEvenFiveMegabytes)
{
    StreamRingBuffer recording(StreamRingBuffer::kModeGrowable, 0);
    const std::vector<uint8_t> data = PatternBytes(5 * 1024 * 1024 + 3, 9);
    WriteCommand(recording, kGfxCmd_UploadTexture2D);
    WriteDataBlock(recording, data.data(), data.size(), false, true);
    ASSERT_EQ(recording.GetDataSize(), 4 + RoundUp(data.size(), 4)) << "no size word, no markers";
    EXPECT_EQ(memcmp(recording.GetBuffer() + 4, data.data(), data.size()), 0);
}

// A writer and a reader thread on a 256-byte ring: items of 4 to 300 bytes at alignments 4 (the
// command stream's data blocks), 16 and 64, many straddling the end of the ring, those above
// half the ring streamed in pieces, which lets items larger than the ring through.
TEST(GfxCommandStreamConcurrency, RandomItemsThroughASmallRingArriveIntact)
{
    struct Item
    {
        uint32_t size;
        uint32_t alignment;
    };
    std::mt19937 random(169);
    std::vector<Item> items(20000);
    const uint32_t kAlignments[3] = {4, 16, 64};
    for (Item& item : items)
        item = Item{4 + uint32_t(random() % 297), kAlignments[random() % 3]};

    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 256);
    const size_t half = stream.GetMaxChunkSize();
    GfxDeviceWorker worker(4, &stream);
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        std::vector<uint8_t> streamed(300);
        for (uint32_t index = 0; index < items.size(); ++index)
        {
            const Item item = items[index];
            const std::vector<uint8_t> expected = PatternBytes(item.size, index);
            int32_t field = -1;
            ReadCommandField(stream, field);
            const uint8_t* bytes = nullptr;
            if (item.alignment == 4)
                bytes = static_cast<const uint8_t*>(worker.ReadDataBlock(stream, item.size, false));
            else if (item.size > half)
            {
                stream.ReadStreamingData(streamed.data(), item.size, item.alignment, kGfxCommandStreamPieceSize);
                bytes = streamed.data();
            }
            else
            {
                stream.ReleaseReadData();
                bytes = static_cast<const uint8_t*>(stream.GetReadPointer(RoundUp(item.size, item.alignment), item.alignment));
                if (reinterpret_cast<uintptr_t>(bytes) % item.alignment != 0)
                    wrong.fetch_add(1);
            }
            if (field != int32_t(index) || memcmp(bytes, expected.data(), item.size) != 0)
                wrong.fetch_add(1);
            if (index % 4000 == 3999)
                ThreadSleepSeconds(0.002); // the writer finds the ring full and sleeps
        }
        stream.ReleaseReadData();
    });
    for (uint32_t index = 0; index < items.size(); ++index)
    {
        const Item item = items[index];
        const std::vector<uint8_t> data = PatternBytes(item.size, index);
        WriteCommandField(stream, int32_t(index));
        if (item.alignment == 4)
            WriteDataBlock(stream, data.data(), data.size(), false, false);
        else if (item.size > half)
            stream.WriteStreamingData(data.data(), data.size(), item.alignment, kGfxCommandStreamPieceSize);
        else
        {
            stream.SubmitWriteData();
            void* target = stream.GetWritePointer(RoundUp(item.size, item.alignment), item.alignment);
            memcpy(target, data.data(), data.size());
            stream.SubmitWriteData();
        }
        if (index % 5000 == 4999)
            ThreadSleepSeconds(0.002); // the reader finds the ring empty and sleeps
    }
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(GfxCommandStreamConcurrency, BlockedSecondsGrowOnlyWhileBlocked)
{
    StreamRingBuffer stream(StreamRingBuffer::kModeThreaded, 256);
    // Exchanges where neither side has to wait long enough to sleep add nothing.
    std::thread quick([&] {
        for (int i = 0; i < 32; ++i)
            WriteCommandField(stream, int32_t(i));
        stream.SubmitWriteData();
    });
    quick.join();
    for (int i = 0; i < 32; ++i)
    {
        int32_t value = 0;
        ReadCommandField(stream, value);
    }
    stream.ReleaseReadData();
    EXPECT_EQ(stream.GetReaderWaitSeconds(), 0.0);
    EXPECT_EQ(stream.GetWriterWaitSeconds(), 0.0);

    // The reader waits for data that comes 50 ms later: its blocked time covers the wait, the
    // writer's stays 0.
    std::thread late([&] {
        ThreadSleepSeconds(0.05);
        WriteCommandField(stream, int32_t(7));
        stream.SubmitWriteData();
    });
    int32_t value = 0;
    ReadCommandField(stream, value);
    late.join();
    stream.ReleaseReadData();
    EXPECT_EQ(value, 7);
    const double readerBlocked = stream.GetReaderWaitSeconds();
    EXPECT_GT(readerBlocked, 0.02);
    EXPECT_LT(readerBlocked, 5.0);
    EXPECT_EQ(stream.GetWriterWaitSeconds(), 0.0);

    // A full ring blocks the writer until the reader releases 50 ms later.
    for (int i = 0; i < 64; ++i)
        WriteCommandField(stream, int32_t(i));
    stream.SubmitWriteData();
    std::thread drain([&] {
        ThreadSleepSeconds(0.05);
        int32_t first = 0;
        ReadCommandField(stream, first);
        stream.ReleaseReadData();
    });
    WriteCommandField(stream, int32_t(64));
    drain.join();
    EXPECT_GT(stream.GetWriterWaitSeconds(), 0.02);
    EXPECT_EQ(stream.GetReaderWaitSeconds(), readerBlocked);
}
