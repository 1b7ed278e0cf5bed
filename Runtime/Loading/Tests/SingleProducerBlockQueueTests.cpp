#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Loading/SingleProducerBlockQueue.h"

namespace
{
// Twelve bytes: 4096-byte blocks end with four bytes no entry fits in.
struct Triple
{
    int32_t a, b, c;
};
} // namespace

TEST(SingleProducerBlockQueue, EntriesComeOutInOrderAcrossSkippedBlockTails)
{
    SingleProducerBlockQueue<Triple> queue(4096, kMemSerialization);
    EXPECT_TRUE(queue.IsEmpty());
    const int count = 1000; // three blocks: 341 + 341 + the rest
    for (int i = 0; i < count; ++i)
        queue.Push(Triple{i, -i, i * 3});
    for (int i = 0; i < count; ++i)
    {
        ASSERT_FALSE(queue.IsEmpty());
        const Triple entry = queue.Front();
        ASSERT_EQ(entry.a, i);
        ASSERT_EQ(entry.c, i * 3);
        queue.Pop();
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(SingleProducerBlockQueue, EachNewBlockIsThePowerOfTwoAtOrAboveTheCapacitySoFar)
{
    SingleProducerBlockQueue<int32_t> queue(4096, kMemSerialization);
    EXPECT_EQ(queue.GetTotalCapacity(), 4096u);
    for (int i = 0; i < 1025; ++i)
        queue.Push(i);
    EXPECT_EQ(queue.GetTotalCapacity(), 8192u);
    for (int i = 0; i < 1024; ++i)
        queue.Push(i);
    EXPECT_EQ(queue.GetTotalCapacity(), 16384u);
    for (int i = 0; i < 2049; ++i)
        queue.Push(i);
    EXPECT_EQ(queue.GetTotalCapacity(), 32768u);
    queue.FreeBlocks();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(42);
    EXPECT_EQ(queue.Front(), 42);
}

TEST(SingleProducerBlockQueueConcurrency, AReaderConsumesWhileTheWriterAppends)
{
    SingleProducerBlockQueue<Triple> queue(64, kMemSerialization);
    const int count = 20000;
    std::thread writer([&] {
        for (int i = 0; i < count; ++i)
            queue.Push(Triple{i, i + 1, i + 2});
    });
    int expected = 0;
    while (expected < count)
    {
        if (queue.IsEmpty())
        {
            std::this_thread::yield();
            continue;
        }
        const Triple entry = queue.Front();
        ASSERT_EQ(entry.a, expected);
        ASSERT_EQ(entry.c, expected + 2);
        queue.Pop();
        ++expected;
    }
    writer.join();
    EXPECT_TRUE(queue.IsEmpty());
}
