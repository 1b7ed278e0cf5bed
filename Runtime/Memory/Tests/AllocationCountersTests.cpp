#include <barrier>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/AllocationCounters.h"

// On one thread the peak is exactly the highest total, across frame upkeeps too.
TEST(AllocationCounters, OneThreadPeakIsTheHighestTotal)
{
    AllocationCounters counters;
    const struct
    {
        long change;
        bool upkeepAfter;
        size_t bytes;
        size_t peak;
    } kSteps[] = {
        {100, false, 100, 100}, {250, false, 350, 350}, {-100, true, 250, 350}, {50, false, 300, 350},
        {200, false, 500, 500}, {-500, true, 0, 500},   {400, false, 400, 500}, {300, false, 700, 700},
    };
    size_t blocks = 0;
    for (const auto& step : kSteps)
    {
        if (step.change > 0)
        {
            counters.Add(size_t(step.change));
            ++blocks;
        }
        else
        {
            counters.Remove(size_t(-step.change));
            --blocks;
        }
        if (step.upkeepAfter)
            counters.MergePeak();
        EXPECT_EQ(counters.GetBytes(), step.bytes);
        EXPECT_EQ(counters.GetBlocks(), blocks);
        EXPECT_EQ(counters.GetPeak(), step.peak);
    }
}

// Memory taken on one thread and freed on another, frame after frame: the totals stay exact and
// the peak stays at what was live at once instead of growing with the traffic.
TEST(AllocationCountersConcurrency, HandOverBetweenThreadsKeepsThePeakTight)
{
    AllocationCounters counters;
    std::barrier step(2);
    std::thread producer([&] {
        for (int frame = 0; frame < 200; ++frame)
        {
            counters.Add(1000);
            step.arrive_and_wait();
            step.arrive_and_wait();
        }
        counters.ReleaseThread();
    });
    for (int frame = 0; frame < 200; ++frame)
    {
        step.arrive_and_wait();
        EXPECT_EQ(counters.GetBytes(), 1000u);
        counters.Remove(1000);
        counters.MergePeak();
        step.arrive_and_wait();
    }
    producer.join();
    EXPECT_EQ(counters.GetBytes(), 0u);
    EXPECT_EQ(counters.GetBlocks(), 0u);
    EXPECT_GE(counters.GetPeak(), 1000u);
    EXPECT_LE(counters.GetPeak(), 2000u);
}

// More threads than slots, a third of each one's blocks freed by another thread, threads leaving
// while others run: the totals are exact and the peak covers the most that was live at once.
TEST(AllocationCountersConcurrency, MoreThreadsThanSlots)
{
    AllocationCounters counters;
    const int kThreads = AllocationCounters::kSlotCount + 16;
    const int kBlocks = 2000;
    std::vector<std::vector<size_t>> handedOver(kThreads);
    std::barrier held(kThreads + 1), checked(kThreads + 1), swapped(kThreads);
    std::vector<std::thread> threads;
    size_t expectedLive = 0;
    for (int t = 0; t < kThreads; ++t)
    {
        std::vector<size_t> kept;
        for (int i = 0; i < kBlocks; ++i)
            if (i % 3 == 0)
                kept.push_back(size_t(16 + (t * 7 + i) % 500));
        for (size_t size : kept)
            expectedLive += size;
    }
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
            {
                const size_t size = size_t(16 + (t * 7 + i) % 500);
                counters.Add(size);
                if (i % 3 == 0)
                    handedOver[t].push_back(size);
                else
                    counters.Remove(size);
            }
            held.arrive_and_wait();
            checked.arrive_and_wait();
            const std::vector<size_t>& neighbour = handedOver[(t + 1) % kThreads];
            for (size_t size : neighbour)
                counters.Remove(size);
            if (t % 2 == 0)
                counters.ReleaseThread();
            swapped.arrive_and_wait();
        });
    }
    held.arrive_and_wait();
    EXPECT_EQ(counters.GetBytes(), expectedLive);
    EXPECT_EQ(counters.GetBlocks(), size_t(kThreads) * ((kBlocks + 2) / 3));
    EXPECT_GE(counters.GetPeak(), expectedLive);
    checked.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counters.GetBytes(), 0u);
    EXPECT_EQ(counters.GetBlocks(), 0u);
    EXPECT_GE(counters.GetPeak(), expectedLive);
}
