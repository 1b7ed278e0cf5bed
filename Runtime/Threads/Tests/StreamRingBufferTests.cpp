#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/StreamRingBuffer.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
// The bytes of record `index` are a function of the index, so the reader can check each one.
uint8_t RecordByte(uint32_t index, size_t offset)
{
    return uint8_t(index * 131u + offset * 7u + (offset >> 8));
}

// In-line records stay within half the ring (GetMaxChunkSize); longer data is streamed.
uint32_t InlineLength(uint32_t length)
{
    return length < 32 * 1024 ? length : length % (32 * 1024);
}

std::atomic<int> s_WriterWaits{0};
std::atomic<int> s_ReaderWaits{0};

void CountWriterWait(bool waiting)
{
    if (waiting)
        s_WriterWaits.fetch_add(1);
}
void CountReaderWait(bool waiting)
{
    if (waiting)
        s_ReaderWaits.fetch_add(1);
}
} // namespace

// 100 MB of records of random length, some through the streaming calls in chunks, some in line,
// through a 64 KB ring that wraps thousands of times. Each side pauses now and then, so both the
// writer (ring full) and the reader (ring empty) are forced to sleep on their semaphores.
TEST(StreamRingBufferConcurrency, HundredMegabytesOfRandomRecordsArriveIntact)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeThreaded, 64 * 1024);
    ring.SetWriterWaitCallback(CountWriterWait);
    ring.SetReaderWaitCallback(CountReaderWait);
    s_WriterWaits = 0;
    s_ReaderWaits = 0;

    const size_t kTotalBytes = 100u * 1024 * 1024;
    std::mt19937 sizes(1234);
    std::vector<uint32_t> lengths;
    size_t total = 0;
    while (total < kTotalBytes)
    {
        // Mostly small, sometimes larger than the ring itself.
        uint32_t length = sizes() % 8 == 0 ? sizes() % (200 * 1024) : sizes() % 3000;
        lengths.push_back(length);
        total += length;
    }

    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        std::vector<uint8_t> data(200 * 1024);
        for (uint32_t index = 0; index < lengths.size(); ++index)
        {
            const uint32_t length = lengths[index];
            uint32_t header = 0;
            ring.ReadValue(header);
            if (header != index)
                mismatches.fetch_add(1);
            if (index % 3 == 0)
            {
                // In line, at an alignment of 16.
                const uint32_t inlineLength = InlineLength(length);
                const uint8_t* bytes = static_cast<const uint8_t*>(ring.GetReadPointer(inlineLength, 16));
                for (size_t i = 0; i < inlineLength; ++i)
                    if (bytes[i] != RecordByte(index, i))
                    {
                        mismatches.fetch_add(1);
                        break;
                    }
            }
            else
            {
                const bool skip = index % 7 == 0;
                EXPECT_EQ(ring.ReadStreamingData(skip ? nullptr : data.data(), length, 4, 0), length);
                for (size_t i = 0; !skip && i < length; ++i)
                    if (data[i] != RecordByte(index, i))
                    {
                        mismatches.fetch_add(1);
                        break;
                    }
            }
            ring.ReleaseReadData();
            if (index % 5000 == 4999)
                ThreadSleepSeconds(0.002); // the writer fills the ring and must sleep
        }
    });

    std::vector<uint8_t> data(200 * 1024);
    for (uint32_t index = 0; index < lengths.size(); ++index)
    {
        const uint32_t length = lengths[index];
        ring.WriteValue(index);
        if (index % 3 == 0)
        {
            const uint32_t inlineLength = InlineLength(length);
            uint8_t* bytes = static_cast<uint8_t*>(ring.GetWritePointer(inlineLength, 16));
            if (bytes == nullptr)
            {
                ADD_FAILURE() << "no room for record " << index;
                break;
            }
            for (size_t i = 0; i < inlineLength; ++i)
                bytes[i] = RecordByte(index, i);
        }
        else
        {
            for (size_t i = 0; i < length; ++i)
                data[i] = RecordByte(index, i);
            ring.WriteStreamingData(data.data(), length, 4, 0);
        }
        ring.SubmitWriteData();
        if (index % 7000 == 6999)
            ThreadSleepSeconds(0.002); // the reader drains the ring and must sleep
    }
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(s_WriterWaits.load(), 0);
    EXPECT_GT(s_ReaderWaits.load(), 0);
    EXPECT_GT(ring.GetWriterWaitSeconds(), 0.0);
}

TEST(StreamRingBuffer, AWriteThatDoesNotFitWrapsAtTheSameRecordOnBothSides)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeThreaded, 64);
    uint8_t* first = static_cast<uint8_t*>(ring.GetWritePointer(40));
    ASSERT_EQ(first, ring.GetBuffer());
    memset(first, 1, 40);
    ring.SubmitWriteData();
    ASSERT_EQ(ring.GetReadPointer(40), ring.GetBuffer());
    ring.ReleaseReadData();

    // 40 more bytes would pass the end: they start again at 0 now that the reader released it.
    uint8_t* second = static_cast<uint8_t*>(ring.GetWritePointer(40));
    ASSERT_EQ(second, ring.GetBuffer());
    memset(second, 2, 40);
    ring.SubmitWriteData();
    const uint8_t* read = static_cast<const uint8_t*>(ring.GetReadPointer(40));
    ASSERT_EQ(read, ring.GetBuffer());
    EXPECT_EQ(read[39], 2);
    ring.ReleaseReadData();
}

TEST(StreamRingBufferConcurrency, AWriterAWholeBufferAheadBlocksUntilTheReaderReleases)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeThreaded, 256);
    for (uint32_t i = 0; i < 64; ++i)
        ring.WriteValue(i);
    ring.SubmitWriteData();
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        ring.WriteValue(uint32_t(64)); // the ring is full: this waits
        ring.SubmitWriteData();
        wrote = true;
    });
    ThreadSleepSeconds(0.02);
    EXPECT_FALSE(wrote.load());
    uint32_t value = 0;
    ring.ReadValue(value);
    EXPECT_EQ(value, 0u);
    ring.ReleaseReadData();
    writer.join();
    EXPECT_TRUE(wrote.load());
    for (uint32_t i = 1; i <= 64; ++i)
    {
        ring.ReadValue(value);
        EXPECT_EQ(value, i);
    }
    ring.ReleaseReadData();
}

TEST(StreamRingBuffer, GrowableBufferStartsEmptyAndGrows)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeGrowable, 0);
    EXPECT_EQ(ring.GetDataSize(), 0u);
    ring.WriteValue(uint32_t(7));
    EXPECT_EQ(ring.GetMaxChunkSize(), 8192u / 2);
    EXPECT_EQ(ring.GetDataSize(), 4u);

    // A request far past the grow step grows by what it needs.
    void* big = ring.GetWritePointer(100000, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    EXPECT_GE(ring.GetDataSize(), 100004u);
    memset(big, 3, 100000);
    ring.SubmitWriteData();

    uint32_t value = 0;
    EXPECT_TRUE(ring.ReadValue(value));
    EXPECT_EQ(value, 7u);
    const uint8_t* bytes = static_cast<const uint8_t*>(ring.GetReadPointer(100000, 64));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[99999], 3);

    // Refilled from the start.
    ring.ResetGrowable();
    EXPECT_EQ(ring.GetDataSize(), 0u);
    ring.WriteValue(uint32_t(9));
    ring.SubmitWriteData();
    EXPECT_TRUE(ring.ReadValue(value));
    EXPECT_EQ(value, 9u);
}

TEST(StreamRingBuffer, StreamingRecordLayout)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeGrowable, 0);
    // A zero-length record is its length word alone.
    ring.WriteStreamingData(nullptr, 0);
    EXPECT_EQ(ring.GetDataSize(), 4u);

    // 10 bytes at alignment 4: length word, 12 bytes of data, marker.
    const char text[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ring.WriteStreamingData(text, 10);
    EXPECT_EQ(ring.GetDataSize(), 4u + 4u + 12u + 4u);
    uint32_t words[6];
    memcpy(words, ring.GetBuffer() + 4, sizeof(words));
    EXPECT_EQ(words[0], 10u);
    EXPECT_EQ(memcmp(ring.GetBuffer() + 8, text, 10), 0);
    EXPECT_EQ(words[4], uint32_t(StreamRingBuffer::kChunkMarker));

    // Chunks of 4: three chunks, each followed by its marker.
    ring.WriteStreamingData(text, 10, 4, 4);
    EXPECT_EQ(ring.GetDataSize(), 24u + 4u + 3u * (4u + 4u));

    EXPECT_EQ(ring.ReadStreamingData(nullptr, 0), 0u);
    char out[10] = {};
    EXPECT_EQ(ring.ReadStreamingData(nullptr, 10), 10u); // skipped without copying
    EXPECT_EQ(ring.ReadStreamingData(out, 10, 4, 4), 10u);
    EXPECT_EQ(memcmp(out, text, 10), 0);
}

TEST(StreamRingBuffer, ReadOnlyViewReadsTheStreamAndRefusesToReadPastIt)
{
    uint32_t stream[3] = {5, 6, 7};
    StreamRingBuffer ring;
    ring.CreateReadOnly(stream, sizeof(stream));
    EXPECT_EQ(ring.GetMode(), StreamRingBuffer::kModeReadOnly);
    uint32_t value = 0;
    for (uint32_t expected : {5u, 6u, 7u})
    {
        EXPECT_TRUE(ring.ReadValue(value));
        EXPECT_EQ(value, expected);
    }
    LogCapture log;
    EXPECT_FALSE(ring.ReadValue(value));
    EXPECT_EQ(log.Messages().size(), 1u);
    ring.Destroy();
    EXPECT_EQ(ring.GetBuffer(), nullptr);
    EXPECT_EQ(stream[2], 7u); // memory that is not the ring's is left alone
}

TEST(StreamRingBuffer, RequestsLargerThanTheRingAreRefused)
{
    StreamRingBuffer ring(StreamRingBuffer::kModeThreaded, 64);
    LogCapture log;
    EXPECT_EQ(ring.GetWritePointer(65), nullptr);
    EXPECT_EQ(log.Messages().size(), 1u);
}

// Over 4 GiB of traffic (records are reserved, stamped and released, not filled): positions
// counted in 32 bits would wrap here and let the writer overrun the reader.
TEST(StreamRingBufferConcurrency, PositionsKeepCountingPastFourGigabytes)
{
    const size_t kRingSize = 1 << 20;
    const size_t kRecordSize = 192 * 1024 + 12; // not a divisor of the ring: records wrap at varying points
    const uint64_t kRecords = ((uint64_t(1) << 32) + kRingSize * 4) / kRecordSize;
    StreamRingBuffer ring(StreamRingBuffer::kModeThreaded, kRingSize);
    std::atomic<uint64_t> wrong{0};
    std::thread reader([&] {
        for (uint64_t i = 0; i < kRecords; ++i)
        {
            const uint64_t* record = static_cast<const uint64_t*>(ring.GetReadPointer(kRecordSize, 8));
            if (record[0] != i || record[kRecordSize / 8 - 1] != ~i)
                wrong.fetch_add(1);
            ring.ReleaseReadData();
        }
    });
    for (uint64_t i = 0; i < kRecords; ++i)
    {
        uint64_t* record = static_cast<uint64_t*>(ring.GetWritePointer(kRecordSize, 8));
        record[0] = i;
        record[kRecordSize / 8 - 1] = ~i;
        ring.SubmitWriteData();
    }
    reader.join();
    EXPECT_EQ(wrong.load(), 0u);
}
