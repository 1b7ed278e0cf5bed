#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/LockFreeFreeList.h"
#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<int> gRuns{0};
std::atomic<int> gDestroyed{0};

class CountingCallback : public MainThreadCallback
{
public:
    explicit CountingCallback(std::vector<int>* order = nullptr, int id = 0) : m_Order(order), m_ID(id) {}
    ~CountingCallback() override { ++gDestroyed; }
    void Run() override
    {
        ++gRuns;
        if (m_Order != nullptr)
            m_Order->push_back(m_ID);
    }

private:
    std::vector<int>* m_Order;
    int m_ID;
};

MainThreadCallback* NewCallback(std::vector<int>* order = nullptr, int id = 0)
{
    return NewObjectWithLabel<CountingCallback>(kMemMessageLoop, order, id);
}
}

TEST(LockFreeFreeList, RecyclesNodesBeforeAllocating)
{
    LockFreeFreeList list(kMemMessageLoop);
    LockFreeQueueNode* a = list.GetNode();
    LockFreeQueueNode* b = list.GetNode();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    list.PutNode(a);
    EXPECT_EQ(list.GetNode(), a);
    list.PutNode(a);
    list.PutNode(b);
}

TEST(MainThreadCallbackQueue, ExistsAfterStartupAndDrainsInOrder)
{
    MainThreadCallbackQueue* queue = GetMainThreadCallbackQueue();
    ASSERT_NE(queue, nullptr);
    queue->Drain();
    std::vector<int> order;
    gRuns = 0;
    gDestroyed = 0;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(queue->Enqueue(NewCallback(&order, i)));
    queue->Drain();
    EXPECT_EQ(gRuns, 20);
    EXPECT_EQ(gDestroyed, 20);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    queue->Drain();
    EXPECT_EQ(gRuns, 20);
}

TEST(MainThreadCallbackQueue, ItemsLeftAtDestructionAreDestroyedWithoutRunning)
{
    gRuns = 0;
    gDestroyed = 0;
    {
        MainThreadCallbackQueue queue;
        queue.Enqueue(NewCallback());
        queue.Enqueue(NewCallback());
    }
    EXPECT_EQ(gRuns, 0);
    EXPECT_EQ(gDestroyed, 2);
}

TEST(MainThreadCallbackQueueConcurrency, ItemsFromManyThreadsRunOnceOnTheDrainingThread)
{
    MainThreadCallbackQueue queue;
    gRuns = 0;
    gDestroyed = 0;
    constexpr int kThreads = 4, kPerThread = 500;
    std::atomic<bool> done{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&queue] {
            for (int i = 0; i < kPerThread; ++i)
                queue.Enqueue(NewCallback());
        });
    std::thread stopper([&] {
        for (std::thread& producer : producers)
            producer.join();
        done = true;
    });
    while (!done)
        queue.Drain();
    stopper.join();
    queue.Drain();
    EXPECT_EQ(gRuns, kThreads * kPerThread);
    EXPECT_EQ(gDestroyed, kThreads * kPerThread);
}
