#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

namespace
{
// Steps the worker threads through the test one phase at a time.
class Phases
{
public:
    void Advance()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Phase;
        m_Changed.notify_all();
    }
    void WaitFor(int phase)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Phase >= phase; });
    }
    void Arrive()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Arrived;
        m_Changed.notify_all();
    }
    void WaitArrived(int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Arrived >= count; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Phase = 0;
    int m_Arrived = 0;
};
} // namespace

TEST(ScriptingThreadAttachmentConcurrency, FifthThreadWaitsForAFreedEntry)
{
    ScriptingDomainPtr domain = ScriptingGetRootDomain();
    Phases phases;
    ScriptingThreadPtr holders[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                holders[i] = ScriptingAttachCurrentThreadCounted(domain);
                phases.Arrive();
                phases.WaitFor(1);
                if (i == 0)
                {
                    EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
                    EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
                    phases.Arrive();
                }
                phases.WaitFor(2);
                if (i != 0)
                {
                    EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
                }
            });
    }
    phases.WaitArrived(4);
    for (ScriptingThreadPtr holder : holders)
        EXPECT_NE(holder, nullptr);

    ScriptingThreadPtr refused = reinterpret_cast<ScriptingThreadPtr>(1);
    ScriptingThreadPtr granted = nullptr;
    bool detachedWithoutEntry = true;
    std::thread fifth(
        [&]
        {
            refused = ScriptingAttachCurrentThreadCounted(domain);
            detachedWithoutEntry = ScriptingDetachCurrentThreadCounted();
            phases.Arrive();
            phases.WaitArrived(6); // the first holder has let go
            granted = ScriptingAttachCurrentThreadCounted(domain);
            EXPECT_EQ(ScriptingThreadCurrent(), granted);
            EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
            EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
        });
    phases.WaitArrived(5);
    EXPECT_EQ(refused, nullptr);
    EXPECT_FALSE(detachedWithoutEntry);
    phases.Advance();
    fifth.join();
    EXPECT_NE(granted, nullptr);
    phases.Advance();
    for (std::thread& t : threads)
        t.join();
}

TEST(ScriptingThreadAttachmentConcurrency, NestedAttachmentAttachesOnce)
{
    std::thread worker(
        []
        {
            ScriptingDomainPtr domain = ScriptingGetRootDomain();
            EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
            ScriptingThreadPtr outer = ScriptingAttachCurrentThreadCounted(domain);
            ASSERT_NE(outer, nullptr);
            EXPECT_EQ(ScriptingAttachCurrentThreadCounted(domain), outer);
            EXPECT_EQ(ScriptingThreadCurrent(), outer);
            EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
            EXPECT_EQ(ScriptingThreadCurrent(), outer) << "detached before the last release";
            EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
            EXPECT_EQ(ScriptingThreadCurrent(), nullptr);
            EXPECT_FALSE(ScriptingDetachCurrentThreadCounted());
        });
    worker.join();
}

TEST(ScriptingThreadAttachmentConcurrency, AThreadAttachedBeforeKeepsItsAttachment)
{
    // The main thread is attached by the runtime's start-up; a counted release must not end that.
    ScriptingThreadPtr main = ScriptingThreadCurrent();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ScriptingAttachCurrentThreadCounted(ScriptingGetRootDomain()), main);
    EXPECT_TRUE(ScriptingDetachCurrentThreadCounted());
    EXPECT_EQ(ScriptingThreadCurrent(), main);
}
