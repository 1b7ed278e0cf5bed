#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial operation queue on a thread of its own: operations run one after another, in the
// order they were added, off the adding thread.
namespace coremotion
{
class NSOperationQueue
{
public:
    NSOperationQueue();
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    // Blocks until every operation added so far has run.
    void waitUntilAllOperationsAreFinished();
    std::thread::id ThreadId() const { return m_Thread.get_id(); }

private:
    void Run();
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Operations;
    bool m_Running = false;
    bool m_Stop = false;
    std::thread m_Thread;
};
} // namespace coremotion
