#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
std::mutex gLogLock;
std::string gLog;

int CaptureReadConsole(int, const char* format, va_list args)
{
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(gLogLock);
    gLog += buffer;
    return 0;
}

std::string CapturedLog()
{
    std::lock_guard<std::mutex> lock(gLogLock);
    return gLog;
}

class AsyncReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemIfExists() == nullptr)
            CreateFileSystem();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-async-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data());
        {
            std::lock_guard<std::mutex> lock(gLogLock);
            gLog.clear();
        }
        SetConsoleCallback(CaptureReadConsole);
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        SetConsoleCallback(nullptr);
        std::filesystem::remove_all(m_Dir);
    }
    // A file whose byte i is (i * 13 + seed) mod 256.
    std::string MakeFile(const std::string& name, size_t size, int seed)
    {
        std::string path = m_Dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(char((i * 13 + size_t(seed)) & 0xFF));
        return path;
    }
    static bool HasPattern(const std::vector<uint8_t>& bytes, uint64_t offset, int seed)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] != uint8_t(((offset + i) * 13 + size_t(seed)) & 0xFF))
                return false;
        return true;
    }

    std::string m_Dir;
};

// The suites that run threads against the manager; rerun under ThreadSanitizer.
class AsyncReadConcurrency : public AsyncReadTest
{
};

void PrepareRead(AsyncReadCommand& request, const std::string& path, std::vector<uint8_t>& buffer, uint64_t offset)
{
    request.path = path;
    request.buffer = buffer.data();
    request.size = uint32_t(buffer.size());
    request.offset = offset;
}
} // namespace

TEST_F(AsyncReadTest, ReadsRangesAndReportsFailures)
{
    std::string path = MakeFile("data", 10000, 1);
    std::vector<uint8_t> buffer(1000);
    AsyncReadCommand request;
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadIdle);
    AsyncReadWait(&request); // not queued: returns at once
    PrepareRead(request, path, buffer, 4321);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadDone);
    EXPECT_TRUE(HasPattern(buffer, 4321, 1));
    AsyncReadWait(&request); // already done: returns at once

    // Past the end: a short read fails without a message.
    PrepareRead(request, path, buffer, 9500);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadFailed);
    EXPECT_EQ(CapturedLog(), "");

    std::string missing = m_Dir + "/missing";
    PrepareRead(request, missing, buffer, 0);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadFailed);
    EXPECT_NE(CapturedLog().find("Could not open file " + missing + " for read"), std::string::npos);

    AsyncReadCommand unknown;
    unknown.kind = 7;
    AsyncReadRequest(&unknown);
    AsyncReadWait(&unknown);
    EXPECT_EQ(unknown.status.load(), AsyncReadCommand::kReadFailed);

    AsyncReadCloseFile((m_Dir + "/never-read").c_str()); // not cached: completes at once
}

// Destinations a few bytes past the source within a page take a staged path on the read thread:
// the bytes, the bytes around the destination and the statuses must be those of a direct read.
TEST_F(AsyncReadTest, ReadsIntoDestinationsAtAnyDistanceFromTheSource)
{
    const size_t fileSize = 600000;
    const std::string path = MakeFile("distances", fileSize, 3);
    struct Case
    {
        uint64_t offset;
        uintptr_t distance; // (destination - offset) modulo the page
        uint32_t size;
        int32_t status;
    };
    const Case cases[] = {
        {0, 16, 200000, AsyncReadCommand::kReadDone},       // staged, chunks and a remainder
        {8192, 1, 65536, AsyncReadCommand::kReadDone},      // staged, one whole chunk
        {4100, 31, 300001, AsyncReadCommand::kReadDone},    // staged, source off its page
        {0, 32, 200000, AsyncReadCommand::kReadDone},       // direct
        {4096, 0, 200000, AsyncReadCommand::kReadDone},     // direct
        {0, 16, 1000, AsyncReadCommand::kReadDone},         // too small to stage
        {500000, 16, 200000, AsyncReadCommand::kReadFailed}, // staged, past the end
    };
    const size_t guard = 64;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> memory(c.size + 2 * 4096 + 2 * guard, 0xEE);
        const uintptr_t start = uintptr_t(memory.data()) + guard;
        const uintptr_t shift = (c.distance + uintptr_t(c.offset) - start) & 4095;
        uint8_t* destination = memory.data() + guard + shift;
        AsyncReadCommand request;
        request.path = path;
        request.buffer = destination;
        request.size = c.size;
        request.offset = c.offset;
        AsyncReadRequest(&request);
        AsyncReadWait(&request);
        const std::string label = "offset " + std::to_string(c.offset) + " distance " + std::to_string(c.distance);
        ASSERT_EQ(request.status.load(), c.status) << label;
        // A failed read still holds what the file had.
        const size_t expected = std::min(size_t(c.size), size_t(fileSize - c.offset));
        size_t wrong = 0;
        for (size_t i = 0; i < expected; ++i)
            wrong += destination[i] != uint8_t(((c.offset + i) * 13 + 3) & 0xFF);
        EXPECT_EQ(wrong, 0u) << label;
        for (uint8_t* b = memory.data(); b < destination; ++b)
            ASSERT_EQ(*b, 0xEE) << label << ": written before the destination";
        for (uint8_t* b = destination + c.size; b < memory.data() + memory.size(); ++b)
            ASSERT_EQ(*b, 0xEE) << label << ": written past the destination";
    }
}

TEST_F(AsyncReadTest, ReadThreadIsNamed)
{
    // Linux keeps 15 characters of a thread name. The thread names itself once it runs.
    bool found = false;
    for (int attempt = 0; attempt < 200 && !found; ++attempt)
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            found |= name == std::string("AsyncReadManager").substr(0, 15);
        }
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(found);
}

TEST_F(AsyncReadTest, CachedHandlesSurviveDeletionUntilClosed)
{
    std::string path = MakeFile("victim", 4096, 2);
    std::vector<uint8_t> buffer(100);
    AsyncReadCommand request;
    PrepareRead(request, path, buffer, 0);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    ASSERT_EQ(request.status.load(), AsyncReadCommand::kReadDone);

    unlink(path.c_str());
    PrepareRead(request, path, buffer, 100);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadDone) << "the open handle is reused";

    AsyncReadCloseFile(path.c_str());
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadFailed) << "closed, so it is opened again";
}

TEST_F(AsyncReadTest, FileCacheEvictsTheLeastRecentlyUsed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
        paths.push_back(MakeFile("f" + std::to_string(i), 16, i));
    AsyncFileCache cache;
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(cache.Get(paths[i]), nullptr);
    ASSERT_NE(cache.Get(paths[0]), nullptr); // f0 is now the most recent
    ASSERT_NE(cache.Get(paths[5]), nullptr); // replaces f1
    EXPECT_TRUE(cache.IsCached(paths[0]));
    EXPECT_FALSE(cache.IsCached(paths[1]));
    for (int i : {2, 3, 4, 5})
        EXPECT_TRUE(cache.IsCached(paths[i]));

    // A failed open leaves the slot it would have used empty.
    EXPECT_EQ(cache.Get(m_Dir + "/missing"), nullptr);
    EXPECT_FALSE(cache.IsCached(paths[2]));
    EXPECT_NE(cache.Get(paths[6]), nullptr) << "the empty slot is taken first";
    for (int i : {0, 3, 4, 5})
        EXPECT_TRUE(cache.IsCached(paths[i]));

    cache.Close(paths[3]);
    EXPECT_FALSE(cache.IsCached(paths[3]));
    cache.CloseAll();
    EXPECT_FALSE(cache.IsCached(paths[0]));
}

TEST_F(AsyncReadTest, RequestsWithoutAManagerFail)
{
    DestroyAsyncReadManager();
    std::vector<uint8_t> buffer(4);
    AsyncReadCommand request;
    PrepareRead(request, MakeFile("f", 8, 0), buffer, 0);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadFailed);
}

TEST_F(AsyncReadConcurrency, ShutDownFailsRequestsQueuedAfterTheLastBatch)
{
    // The read thread blocks opening a pipe until a writer appears, so everything queued after
    // that request stays in the queue while shut-down begins.
    std::string pipePath = m_Dir + "/pipe";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    std::vector<uint8_t> blockerBuffer(1);
    AsyncReadCommand blocker;
    PrepareRead(blocker, pipePath, blockerBuffer, 0);
    AsyncReadRequest(&blocker);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::string path = MakeFile("data", 1000, 3);
    std::vector<std::vector<uint8_t>> buffers(20, std::vector<uint8_t>(10));
    std::vector<std::unique_ptr<AsyncReadCommand>> pending;
    for (auto& buffer : buffers)
    {
        pending.push_back(std::make_unique<AsyncReadCommand>());
        PrepareRead(*pending.back(), path, buffer, 0);
        AsyncReadRequest(pending.back().get());
    }
    AsyncReadManager* manager = GetAsyncReadManager();
    std::atomic<bool> waiterDone{false};
    std::thread waiter([&] {
        manager->Wait(pending.back().get());
        waiterDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread stopper([] { DestroyAsyncReadManager(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int writer = open(pipePath.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    close(writer);
    stopper.join();
    waiter.join();
    EXPECT_TRUE(waiterDone.load());

    EXPECT_NE(blocker.status.load(), AsyncReadCommand::kReadQueued);
    int failed = 0;
    for (auto& request : pending)
    {
        EXPECT_NE(request->status.load(), AsyncReadCommand::kReadQueued);
        failed += request->status.load() == AsyncReadCommand::kReadFailed;
    }
    EXPECT_EQ(failed, 20) << "queued after the thread's last batch, so failed at shut-down";
}

TEST_F(AsyncReadTest, ReadsOffsetsBeyondFourGigabytes)
{
    std::string path = m_Dir + "/sparse";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const uint64_t kOffset = (uint64_t(1) << 32) + 123;
    if (pwrite(fd, "far", 3, off_t(kOffset)) != 3)
    {
        close(fd);
        GTEST_SKIP() << "the temp folder cannot hold a sparse file that large";
    }
    close(fd);
    std::vector<uint8_t> buffer(3);
    AsyncReadCommand request;
    PrepareRead(request, path, buffer, kOffset);
    AsyncReadRequest(&request);
    AsyncReadWait(&request);
    EXPECT_EQ(request.status.load(), AsyncReadCommand::kReadDone);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "far");
}

TEST_F(AsyncReadConcurrency, ManyRequestsFromManyThreadsThroughTheFiveSlotCache)
{
    // Seven files through five slots keep the cache evicting while threads queue and wait.
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
        paths.push_back(MakeFile("c" + std::to_string(i), 50000, i));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random{uint32_t(t)};
            for (int i = 0; i < 60; ++i)
            {
                int file = int(random() % 7);
                uint64_t offset = random() % 49000;
                std::vector<uint8_t> buffer(1 + random() % 1000);
                AsyncReadCommand request;
                PrepareRead(request, paths[size_t(file)], buffer, offset);
                AsyncReadRequest(&request);
                AsyncReadWait(&request);
                if (request.status.load() != AsyncReadCommand::kReadDone || !HasPattern(buffer, offset, file))
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The read thread is signalled only when it has gone to sleep: requests queued at every moment of
// its cycle (while it reads, while it watches for more, just as it falls asleep and long after)
// must all be served, singly and in batches, with no wake-up lost.
TEST_F(AsyncReadConcurrency, RequestsQueuedAtAnyPointOfTheReadThreadsCycleAreServed)
{
    const std::string path = MakeFile("cycle", 1 << 16, 9);
    std::mt19937 random{7};
    for (int round = 0; round < 200; ++round)
    {
        // Pauses on both sides of the read thread's watch before sleeping (250 microseconds).
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
        const int batch = 1 + int(random() % 4);
        std::vector<std::vector<uint8_t>> buffers(size_t(batch), std::vector<uint8_t>(64));
        std::vector<AsyncReadCommand> requests(static_cast<size_t>(batch));
        std::vector<uint64_t> offsets;
        for (int i = 0; i < batch; ++i)
        {
            offsets.push_back(random() % 60000);
            PrepareRead(requests[size_t(i)], path, buffers[size_t(i)], offsets.back());
            AsyncReadRequest(&requests[size_t(i)]);
        }
        for (int i = 0; i < batch; ++i)
        {
            AsyncReadWait(&requests[size_t(i)]);
            ASSERT_EQ(requests[size_t(i)].status.load(), AsyncReadCommand::kReadDone) << "round " << round;
            EXPECT_TRUE(HasPattern(buffers[size_t(i)], offsets[size_t(i)], 9));
        }
    }
}

// Waiters sleep by timer until the read thread expects their read to finish, from the time per
// byte of its recent large reads. Reads far slower than that estimate, and reads queued far
// behind others, must still reach their waiters, in queue order and with their data.
TEST_F(AsyncReadConcurrency, WaitersOfReadsTheReadThreadCannotPredictAreServed)
{
    const uint32_t kSize = 256 << 10;
    const std::string path = MakeFile("large", 8 * kSize, 5);
    const auto readAt = [&](AsyncReadCommand& request, std::vector<uint8_t>& buffer, uint64_t offset) {
        buffer.assign(kSize, 0);
        PrepareRead(request, path, buffer, offset);
        AsyncReadRequest(&request);
    };
    // Teach the estimate fast reads.
    for (uint64_t offset = 0; offset < 8 * kSize; offset += kSize)
    {
        std::vector<uint8_t> buffer;
        AsyncReadCommand request;
        readAt(request, buffer, offset);
        AsyncReadWait(&request);
        ASSERT_EQ(request.status.load(), AsyncReadCommand::kReadDone);
        EXPECT_TRUE(HasPattern(buffer, offset, 5));
    }

    // A read held up (opening a pipe blocks until a writer appears), with a read behind it that a
    // second thread waits for at the same time. The hold-ups, from a third of a millisecond to 50 ms,
    // end while the waiters watch, just after they have stopped (a millisecond past the estimate)
    // and long after.
    for (const int holdUpMicroseconds : {300, 1200, 3000, 50000})
    {
        SCOPED_TRACE(holdUpMicroseconds);
        const std::string pipePath = m_Dir + "/pipe" + std::to_string(holdUpMicroseconds);
        ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
        std::vector<uint8_t> slowBuffer(kSize);
        AsyncReadCommand slow;
        PrepareRead(slow, pipePath, slowBuffer, 0);
        AsyncReadRequest(&slow);
        std::vector<uint8_t> behindBuffer;
        AsyncReadCommand behind;
        readAt(behind, behindBuffer, kSize);
        std::thread behindWaiter([&] { AsyncReadWait(&behind); });
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(holdUpMicroseconds));
            const int fd = open(pipePath.c_str(), O_WRONLY);
            if (fd >= 0)
                close(fd);
        });
        AsyncReadWait(&slow);
        behindWaiter.join();
        writer.join();
        EXPECT_EQ(slow.status.load(), AsyncReadCommand::kReadFailed) << "a pipe cannot be read at an offset";
        ASSERT_EQ(behind.status.load(), AsyncReadCommand::kReadDone);
        EXPECT_TRUE(HasPattern(behindBuffer, kSize, 5));
    }

    // The last of many queued reads, waited for first.
    std::vector<std::vector<uint8_t>> buffers(40);
    std::vector<AsyncReadCommand> requests(buffers.size());
    for (size_t i = 0; i < requests.size(); ++i)
        readAt(requests[i], buffers[i], (i % 8) * kSize);
    AsyncReadWait(&requests.back());
    for (size_t i = 0; i < requests.size(); ++i)
    {
        AsyncReadWait(&requests[i]);
        ASSERT_EQ(requests[i].status.load(), AsyncReadCommand::kReadDone) << i;
        EXPECT_TRUE(HasPattern(buffers[i], (i % 8) * kSize, 5)) << i;
    }
}

// A blocked waiter may free its request the moment it wakes, while another thread keeps queuing:
// the read thread's signal must be its last touch of the request, and must not hold up the
// queuing thread.
TEST_F(AsyncReadConcurrency, BlockedWaitersMayFreeTheirRequestOnWaking)
{
    const std::string path = MakeFile("free", 4096, 2);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread queuer([&] {
        for (uint64_t offset = 0; !stop.load(); offset = (offset + 97) % 4000)
        {
            std::vector<uint8_t> buffer(64);
            AsyncReadCommand request;
            PrepareRead(request, path, buffer, offset);
            AsyncReadRequest(&request);
            AsyncReadWait(&request);
            if (request.status.load() != AsyncReadCommand::kReadDone || !HasPattern(buffer, offset, 2))
                ++wrong;
        }
    });
    for (int round = 0; round < 20; ++round)
    {
        // Opening the pipe holds the read thread up past the waiter's watch, so the waiter blocks.
        const std::string pipePath = m_Dir + "/held" + std::to_string(round);
        ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
        std::vector<uint8_t> buffer(16);
        auto held = std::make_unique<AsyncReadCommand>();
        PrepareRead(*held, pipePath, buffer, 0);
        AsyncReadRequest(held.get());
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(2500));
            const int fd = open(pipePath.c_str(), O_WRONLY);
            if (fd >= 0)
                close(fd);
        });
        AsyncReadWait(held.get());
        EXPECT_EQ(held->status.load(), AsyncReadCommand::kReadFailed);
        held.reset();
        writer.join();
    }
    stop = true;
    queuer.join();
    EXPECT_EQ(wrong.load(), 0);
}
