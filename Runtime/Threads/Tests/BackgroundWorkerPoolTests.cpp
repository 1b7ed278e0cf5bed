#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
struct NameLog
{
    std::mutex mutex;
    std::set<std::string> names;
    std::atomic<int> runs{0};
};

void RecordThreadName(void* userData, uint32_t)
{
    NameLog* log = static_cast<NameLog*>(userData);
    std::ifstream comm("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/comm");
    std::string name;
    std::getline(comm, name);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->names.insert(name);
    log->runs.fetch_add(1);
}

std::vector<int> s_Order;

void AppendOne(void*)
{
    s_Order.push_back(1);
}
void AppendTwo(void*)
{
    s_Order.push_back(2);
}
} // namespace

TEST(BackgroundWorkerPoolConcurrency, RunsJobsOnItsOwnNamedWorkers)
{
    ScopedProcessorCount processors(3);
    BackgroundWorkerPool& pool = GetBackgroundWorkerPool();
    EXPECT_TRUE(pool.IsRunning());
    NameLog log;
    std::vector<JobGroupHandle> handles(12);
    for (JobGroupHandle& handle : handles)
        pool.EnqueueJob(handle, RecordThreadName, &log);
    for (JobGroupHandle& handle : handles)
        pool.WaitForJob(handle);
    EXPECT_EQ(log.runs.load(), 12);
    for (const std::string& name : log.names)
        EXPECT_TRUE(name == "BackgroundWorke" || name == "Runtime_Threads") << name; // waiter helps
    DestroyBackgroundWorkerPool();
}

TEST(BackgroundWorkerPool, MainThreadCallbacksRunOnceInOrder)
{
    BackgroundWorkerPool& pool = GetBackgroundWorkerPool();
    s_Order.clear();
    pool.AddMainThreadCallback(AppendOne, nullptr);
    pool.AddMainThreadCallback(AppendTwo, nullptr);
    pool.RunMainThreadCallbacks();
    pool.RunMainThreadCallbacks();
    EXPECT_EQ(s_Order, (std::vector<int>{1, 2}));
    pool.Stop();
    EXPECT_FALSE(pool.IsRunning());
    // Stopped: jobs run at once on the caller.
    std::atomic<int> counter{0};
    JobGroupHandle handle;
    pool.EnqueueJob(
        handle, [](void* data, uint32_t) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counter);
    EXPECT_EQ(counter.load(), 1);
    DestroyBackgroundWorkerPool();
}
