// The global queue's waits, which the transport's shut-down and its request destruction rely on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Kits/Network/URLConnection.h"

namespace
{
std::atomic<int> gEndedThreadStates{0};

// Destroyed when its thread ends, after the task has returned, as a library's per-thread state is;
// slowly, so that a wait returning at the task's return shows.
struct LateThreadState
{
    ~LateThreadState()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++gEndedThreadStates;
    }
};
} // namespace

TEST(GlobalQueueConcurrency, IdleWaitsReturnOnlyOnceEveryTaskThreadHasEnded)
{
    for (bool bounded : {false, true})
    {
        SCOPED_TRACE(bounded ? "bounded wait" : "unbounded wait");
        gEndedThreadStates = 0;
        // The three overlap, so three threads run them and wait for more work once they return.
        std::atomic<int> started{0};
        for (int i = 0; i < 3; ++i)
            network::DispatchGroupAsync(nullptr, [&started] {
                thread_local LateThreadState state;
                (void)state;
                ++started;
                while (started.load() < 3)
                    std::this_thread::yield();
            });
        if (bounded)
            EXPECT_TRUE(network::WaitForGlobalQueueIdle(std::chrono::seconds(20)));
        else
            network::WaitForGlobalQueueIdle();
        EXPECT_EQ(gEndedThreadStates.load(), 3);
    }
}

// Tasks that follow each other may share a thread; the idle wait still ends every thread that ran one.
TEST(GlobalQueueConcurrency, ThreadsKeptForLaterTasksEndAtTheIdleWait)
{
    gEndedThreadStates = 0;
    std::mutex lock;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 4; ++i)
    {
        auto group = std::make_shared<network::DispatchGroup>();
        network::DispatchGroupAsync(group, [&] {
            thread_local LateThreadState state;
            (void)state;
            std::lock_guard<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
        });
        ASSERT_TRUE(group->wait(std::chrono::seconds(20)));
    }
    network::WaitForGlobalQueueIdle();
    EXPECT_EQ(gEndedThreadStates.load(), int(threads.size()));
}

// A group counts only its own tasks, until they have returned and released what they captured; a
// wait that runs out answers false and a later one still succeeds.
TEST(GlobalQueueConcurrency, AGroupWaitsForItsOwnTasksWithinTheLimit)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> otherRelease;
    std::shared_future<void> otherReleased = otherRelease.get_future().share();
    auto captured = std::make_shared<int>(0);
    auto group = std::make_shared<network::DispatchGroup>();

    network::DispatchGroupAsync(group, [released, captured] { released.wait(); });
    network::DispatchGroupAsync(nullptr, [otherReleased] { otherReleased.wait(); });
    EXPECT_FALSE(group->wait(std::chrono::milliseconds(20)));
    EXPECT_FALSE(network::WaitForGlobalQueueIdle(std::chrono::milliseconds(20)));

    release.set_value();
    EXPECT_TRUE(group->wait(std::chrono::seconds(20))) << "the task outside the group still runs";
    EXPECT_EQ(captured.use_count(), 1) << "the task's captures are released when its group counts it ended";
    EXPECT_FALSE(network::WaitForGlobalQueueIdle(std::chrono::milliseconds(20)));

    otherRelease.set_value();
    EXPECT_TRUE(network::WaitForGlobalQueueIdle(std::chrono::seconds(20)));
    EXPECT_TRUE(group->wait(std::chrono::milliseconds(0)));
}
