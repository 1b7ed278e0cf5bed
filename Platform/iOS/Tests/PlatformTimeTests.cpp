#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <thread>

#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/Semaphore.h"

namespace
{
// A clock the test moves by hand, with a timebase of 125/3 ns per tick.
struct FakePlatform
{
    static inline uint64_t ticks = 0;
    static inline bool timebaseReadable = true;
    static inline int processors = 0;
    static inline int processorQueries = 0;

    PlatformLayer layer;
    FakePlatform()
    {
        ticks = 1000;
        timebaseReadable = true;
        processors = 0;
        processorQueries = 0;
        layer = GetDefaultPlatformLayer();
        layer.GetTicks = [] { return ticks; };
        layer.GetTimebase = [](uint32_t* numerator, uint32_t* denominator) {
            *numerator = 125;
            *denominator = 3;
            return timebaseReadable;
        };
        layer.GetHardwareProcessorCount = [] {
            ++processorQueries;
            return processors;
        };
        SetPlatformLayer(&layer);
    }
    ~FakePlatform() { SetPlatformLayer(nullptr); }
};
} // namespace

TEST(PlatformTime, FirstCallIsZeroThenTicksScaleByTheTimebase)
{
    FakePlatform platform;
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    FakePlatform::ticks += 3000000; // 3,000,000 ticks of 125/3 ns = 0.125 s
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 0.125);
    FakePlatform::ticks += 24000000;
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 1.125);
}

TEST(PlatformTime, UnreadableTimebaseKeepsTheClockAtZero)
{
    FakePlatform platform;
    FakePlatform::timebaseReadable = false;
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    FakePlatform::ticks += 1000000;
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
}

TEST(PlatformTime, TheRealClockMovesForward)
{
    SetPlatformLayer(nullptr);
    const double first = GetTimeSinceStartup();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double second = GetTimeSinceStartup();
    EXPECT_GE(second - first, 0.004);
    EXPECT_LT(second - first, 5.0);
}

TEST(ProcessorCount, ReadOnceAndAskedAgainWhileUnknown)
{
    FakePlatform platform;
    EXPECT_EQ(GetProcessorCount(), 1); // unknown: at least the one running this
    EXPECT_EQ(GetProcessorCount(), 1);
    EXPECT_EQ(FakePlatform::processorQueries, 2);
    FakePlatform::processors = 6;
    EXPECT_EQ(GetProcessorCount(), 6);
    FakePlatform::processors = 2;
    EXPECT_EQ(GetProcessorCount(), 6); // kept
    EXPECT_EQ(FakePlatform::processorQueries, 3);
}

TEST(ProcessorCount, DefaultLayerCountsOnlyTheProcessorsThisProcessMayRunOn)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(GetDefaultPlatformLayer().GetHardwareProcessorCount(), CPU_COUNT(&allowed));

    // A thread confined to one of them, as `taskset` confines a whole process.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    int confinedCount = 0;
    std::thread confined([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof(one), &one) == 0)
            confinedCount = GetDefaultPlatformLayer().GetHardwareProcessorCount();
    });
    confined.join();
    EXPECT_EQ(confinedCount, 1);
}

TEST(SemaphoreConcurrency, SignalsBeforeTheWaitAreKeptAndEachWakesOneWaiter)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Wait();
    semaphore.Wait(); // both signals were counted

    std::atomic<int> woken{0};
    std::thread a([&] {
        semaphore.Wait();
        woken.fetch_add(1);
    });
    std::thread b([&] {
        semaphore.Wait();
        woken.fetch_add(1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(woken.load(), 0);
    semaphore.Signal();
    while (woken.load() < 1)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(woken.load(), 1);
    semaphore.Signal();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(SemaphoreConcurrency, ResetDropsPendingSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        semaphore.Wait();
        woken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(woken.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}
