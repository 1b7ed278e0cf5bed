#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
std::atomic<int> gRanOnMainThread{0};
std::atomic<int> gRanElsewhere{0};

void CountRun()
{
    if (CurrentThreadIsMainThread())
        ++gRanOnMainThread;
    else
        ++gRanElsewhere;
}

class CountingCallback : public MainThreadCallback
{
public:
    void Run() override { CountRun(); }
};
} // namespace

// Other threads reach the frame only through its queues: everything they queue while frames run
// is run once, on the main thread, by one of the frames.
TEST(PlayerLoopConcurrency, WorkQueuedFromOtherThreadsRunsOnTheMainThread)
{
    constexpr int kThreads = 4;
    constexpr int kItemsPerQueue = 200;
    gRanOnMainThread = 0;
    gRanElsewhere = 0;
    GetBackgroundWorkerPool();

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
    {
        producers.emplace_back([] {
            GetAllocatorRegistry().ThreadInitialize(0);
            for (int i = 0; i < kItemsPerQueue; ++i)
            {
                GetBackgroundWorkerPool().AddMainThreadCallback([](void*) { CountRun(); }, nullptr);
                while (!GetMainThreadCallbackQueue()->Enqueue(NewObjectWithLabel<CountingCallback>(kMemMessageLoop)))
                    std::this_thread::yield();
                if (i % 16 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            GetAllocatorRegistry().ThreadCleanup();
        });
    }

    const int expected = kThreads * kItemsPerQueue * 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gRanOnMainThread.load() < expected && std::chrono::steady_clock::now() < deadline)
        PlayerLoop();
    for (std::thread& producer : producers)
        producer.join();
    PlayerLoop();

    EXPECT_EQ(gRanOnMainThread.load(), expected);
    EXPECT_EQ(gRanElsewhere.load(), 0);
}
