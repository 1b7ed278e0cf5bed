#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
void* ReturnUserData(void* userData)
{
    return userData;
}

void* WaitForQuit(void* userData)
{
    EngineThread* thread = static_cast<EngineThread*>(userData);
    while (!thread->IsQuitSignaled())
        ThreadSleepSeconds(0.0005);
    return nullptr;
}

struct SelfJoin
{
    EngineThread thread;
};

void* JoinSelf(void* userData)
{
    static_cast<SelfJoin*>(userData)->thread.Join(false);
    return nullptr;
}

struct NameProbe
{
    std::string osName;
};

void* ReadOwnName(void* userData)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/comm");
    std::getline(comm, static_cast<NameProbe*>(userData)->osName);
    return nullptr;
}
} // namespace

TEST(EngineThread, StartsJoinsAndClearsItsFlags)
{
    EngineThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPriority(), EngineThread::kNormalPriority);
    thread.Start(WaitForQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.Join(true); // the entry function only returns once asked to quit
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());

    // A restart clears the quit request.
    int value = 0;
    thread.Start(ReturnUserData, &value);
    EXPECT_FALSE(thread.IsQuitSignaled() && thread.IsRunning());
    thread.Join(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(EngineThread, JoiningANeverStartedThreadDoesNothing)
{
    LogCapture log;
    EngineThread thread;
    thread.Join(true);
    thread.Join(false);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(EngineThread, SelfJoinLogsBothMessages)
{
    LogCapture log;
    SelfJoin selfJoin;
    selfJoin.thread.SetName("Joiner");
    selfJoin.thread.Start(JoinSelf, &selfJoin);
    while (selfJoin.thread.IsRunning())
        ThreadSleepSeconds(0.001);
    // Nobody can join a thread that dropped its own handle: give its last steps (the allocator
    // clean-up after the running flag) time to end before the process does.
    ThreadSleepSeconds(0.1);
    // The thread's own join cleared its handle; the owner's join then has nothing left to do.
    selfJoin.thread.Join(false);
    std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "***Thread 'Joiner' tried to join itself!***");
    EXPECT_EQ(messages[1], "Error joining threads: " + std::to_string(EDEADLK));
}

TEST(EngineThread, OperatingSystemNamesAreCutTo15Bytes)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Worker Thread", "Worker Thread"},
        {"BackgroundWorker", "BackgroundWorke"},
        {"BatchDeleteObjects", "BatchDeleteObje"},
        {"123456789012345", "123456789012345"},
        // A two-byte letter straddling the cut is left out whole.
        {"12345678901234\xC3\xA9", "12345678901234"},
    };
    for (const Case& c : cases)
    {
        char cut[kMaxOSThreadNameLength + 1];
        CutThreadNameForOS(c.name, cut);
        EXPECT_STREQ(cut, c.expected) << c.name;
    }

    NameProbe probe;
    EngineThread thread;
    thread.SetName("BackgroundWorker");
    thread.Start(ReadOwnName, &probe);
    thread.Join(false);
    EXPECT_EQ(probe.osName, "BackgroundWorke");
    EXPECT_STREQ(thread.GetName(), "BackgroundWorker");
}

// Linux's default scheduler has a single priority, so the mapping is what can be checked.
TEST(EngineThread, PriorityMapsOntoThePolicyRange)
{
    struct Case
    {
        int priority, minimum, maximum, defaultPriority, expected;
    };
    const Case cases[] = {
        {4, 15, 47, 31, 47}, {2, 15, 47, 31, 31}, {1, 15, 47, 31, 23}, {0, 15, 47, 31, 15},
        {3, 15, 47, 31, 15}, {1, 1, 99, 50, 25},  {1, 0, 0, 0, 0},      {1, 10, 20, 13, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSchedulingPriority(c.priority, c.minimum, c.maximum, c.defaultPriority), c.expected)
            << c.priority << " in " << c.minimum << ".." << c.maximum << " default " << c.defaultPriority;
}

TEST(EngineThread, PriorityChangesAreKeptAndAppliedWithoutErrors)
{
    LogCapture log;
    EngineThread thread;
    thread.SetPriority(EngineThread::kNormalPriority);
    thread.Start(WaitForQuit, &thread);
    thread.SetPriority(EngineThread::kHighestPriority);
    EXPECT_EQ(thread.GetPriority(), EngineThread::kHighestPriority);
    thread.SetPriority(EngineThread::kLowestPriority);
    thread.Join(true);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(ThreadSleep, DurationKeepsWholeSecondsAndTruncatesToMicroseconds)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    const Case cases[] = {
        {0.0025, 0, 2500000},
        {double(0.01f), 0, 9999000}, // a 32-bit 0.01 widened is just under 10 ms
        {2.75, 2, 750000000},
        {1.0000004, 1, 0},
        {0.0, 0, 0},
        {-3.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        timespec duration = ThreadSleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(ThreadSleep, SleepsTheWholeAndFractionalParts)
{
    auto start = std::chrono::steady_clock::now();
    ThreadSleepSeconds(0.0025);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::microseconds(2500));
    start = std::chrono::steady_clock::now();
    ThreadSleepSeconds(0.0);
    ThreadSleepSeconds(-1.0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(RecursiveMutex, RelocksOnOneThreadAndExcludesOthers)
{
    RecursiveMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    std::atomic<int> otherTook{-1};
    EngineThread other;
    struct Probe
    {
        RecursiveMutex* mutex;
        std::atomic<int>* took;
    } probe{&mutex, &otherTook};
    auto tryFromOther = [](void* data) -> void* {
        Probe* p = static_cast<Probe*>(data);
        bool took = p->mutex->TryLock();
        if (took)
            p->mutex->Unlock();
        p->took->store(took ? 1 : 0);
        return nullptr;
    };
    other.Start(tryFromOther, &probe);
    other.Join(false);
    EXPECT_EQ(otherTook.load(), 0);
    mutex.Unlock();
    mutex.Unlock();

    other.Start(tryFromOther, &probe);
    other.Join(false);
    EXPECT_EQ(otherTook.load(), 1);
}

TEST(RecursiveMutex, GuardUnlocksWhenAnExceptionLeavesTheScope)
{
    RecursiveMutex mutex;
    try
    {
        RecursiveMutexGuard guard(mutex);
        throw 1;
    }
    catch (int)
    {
    }
    std::atomic<int> took{0};
    EngineThread other;
    struct Probe
    {
        RecursiveMutex* mutex;
        std::atomic<int>* took;
    } probe{&mutex, &took};
    other.Start(
        [](void* data) -> void* {
            Probe* p = static_cast<Probe*>(data);
            if (p->mutex->TryLock())
            {
                p->took->store(1);
                p->mutex->Unlock();
            }
            return nullptr;
        },
        &probe);
    other.Join(false);
    EXPECT_EQ(took.load(), 1);
}
