#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
RingBufferMemoryFileData* MakeRing(uint32_t blockSize)
{
    return NewObjectWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile, blockSize);
}

bool WaitForLength(RingBufferMemoryFileData& ring, uint64_t length)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ring.GetLength() != length)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

TEST(MemoryRingBuffer, ReadsBehindTheWriterAndReusesDiscardedBlocks)
{
    RingBufferMemoryFileData* ring = MakeRing(16);
    std::vector<uint8_t> data(40);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    EXPECT_EQ(ring->Write(0, 40, data.data()), 40u);
    EXPECT_EQ(ring->GetLength(), 40u);

    uint8_t buffer[64];
    EXPECT_EQ(ring->Read(10, 64, buffer), 30u) << "reads never go beyond what is stored";
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(ring->Read(10, 0, buffer), 0u);

    ring->DiscardUntil(33);
    EXPECT_EQ(ring->Read(10, 4, buffer), 0u) << "discarded bytes are gone";
    EXPECT_EQ(ring->Read(32, 8, buffer), 8u);
    EXPECT_EQ(buffer[0], 32);
    EXPECT_EQ(ring->GetLength(), 40u);

    EXPECT_EQ(ring->Write(40, 40, data.data()), 40u);
    EXPECT_EQ(ring->Read(40, 40, buffer), 40u);
    EXPECT_EQ(buffer[39], 39);
    EXPECT_EQ(ring->Write(10, 1, data.data()), 0u) << "no write behind the base";
    void* contents = nullptr;
    EXPECT_FALSE(ring->LockContents(&contents));
    MemoryFileData::Release(ring, kMemFile);
}

TEST(MemoryRingBufferConcurrency, ProducerBlocksAboveTheLimitUntilDiscard)
{
    const uint32_t kBlock = 4096;
    RingBufferMemoryFileData* ring = MakeRing(kBlock);
    ring->SetWaitForSpace(true);
    std::vector<uint8_t> data(10 * kBlock, 0x5A);
    std::atomic<uint64_t> written{0};
    std::thread producer([&] { written = ring->Write(0, data.size(), data.data()); });

    // Eight blocks go in; the ninth write pointer waits because more than seven are stored.
    ASSERT_TRUE(WaitForLength(*ring, 8 * kBlock));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ring->GetLength(), 8u * kBlock);

    ring->DiscardUntil(kBlock + 1);
    ASSERT_TRUE(WaitForLength(*ring, 9 * kBlock));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ring->GetLength(), 9u * kBlock);

    // Switching waiting off releases the producer for good.
    ring->SetWaitForSpace(false);
    producer.join();
    EXPECT_EQ(written.load(), data.size());
    EXPECT_EQ(ring->GetLength(), 10u * kBlock);
    MemoryFileData::Release(ring, kMemFile);
}

TEST(MemoryRingBufferConcurrency, StreamArrivesIntactThroughABoundedBuffer)
{
    const uint32_t kBlock = 1024;
    const size_t kTotal = 256 * 1024;
    RingBufferMemoryFileData* ring = MakeRing(kBlock);
    ring->SetWaitForSpace(true);
    std::vector<uint8_t> source(kTotal);
    std::mt19937 random(7);
    for (uint8_t& b : source)
        b = uint8_t(random());

    std::atomic<uint64_t> maxStored{0};
    std::thread producer([&] {
        std::mt19937 sizes(11);
        size_t offset = 0;
        while (offset < kTotal)
        {
            size_t chunk = std::min<size_t>(1 + sizes() % 3000, kTotal - offset);
            offset += ring->Write(offset, chunk, source.data() + offset);
        }
    });
    std::vector<uint8_t> received;
    received.reserve(kTotal);
    uint8_t buffer[777];
    while (received.size() < kTotal)
    {
        uint64_t got = ring->Read(received.size(), sizeof(buffer), buffer);
        received.insert(received.end(), buffer, buffer + got);
        uint64_t stored = ring->GetLength() - received.size();
        if (stored > maxStored)
            maxStored = stored;
        ring->DiscardUntil(received.size());
        if (got == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(received, source);
    // The limit, the block whose write passed it, and the block the consumer is still in.
    EXPECT_LE(maxStored.load(), uint64_t(RingBufferMemoryFileData::kMaxStoredBlocks + 2) * kBlock);
    MemoryFileData::Release(ring, kMemFile);
}
