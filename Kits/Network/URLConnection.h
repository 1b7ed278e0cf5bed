#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "Kits/Network/URLLoading.h"

// A connection runs its request over libcurl on the thread whose run loop it was scheduled in and
// calls its delegate there: redirects and authentication challenges are offered to the delegate
// before they are acted on; responses, data, upload progress, failure and completion follow.
namespace network
{
class NSURLConnection;

class NSURLConnectionDataDelegate
{
public:
    virtual ~NSURLConnectionDataDelegate() = default;
    // Answers the request to follow, or null to stop. Without a redirect response the request is
    // the one about to be sent.
    virtual NSMutableURLRequestRef willSendRequest(NSURLConnection&, NSMutableURLRequestRef request,
                                                   NSURLResponseRef /*redirectResponse*/)
    {
        return request;
    }
    virtual void didReceiveResponse(NSURLConnection&, NSURLResponseRef) {}
    virtual void didReceiveData(NSURLConnection&, const uint8_t*, size_t) {}
    virtual void didSendBodyData(NSURLConnection&, int64_t /*bytesWritten*/, int64_t /*totalWritten*/,
                                 int64_t /*totalExpected*/) {}
    virtual void didFailWithError(NSURLConnection&, const NSError&) {}
    virtual void connectionDidFinishLoading(NSURLConnection&) {}
    // The delegate answers through the challenge's sender before returning.
    virtual void willSendRequestForAuthenticationChallenge(NSURLConnection&, NSURLAuthenticationChallenge& challenge)
    {
        challenge.sender->performDefaultHandling();
    }
};

class NSURLConnection : public std::enable_shared_from_this<NSURLConnection>
{
public:
    // The connection keeps the delegate until it ends.
    static std::shared_ptr<NSURLConnection> connectionWithRequest(NSMutableURLRequestRef request,
                                                                  std::shared_ptr<NSURLConnectionDataDelegate> delegate);
    ~NSURLConnection();

    // Binds the connection to the calling thread's run loop (RunCurrentRunLoop).
    void scheduleInCurrentRunLoop();
    void start();
    // From any thread: stops the transfer; no delegate call starts after it.
    void cancel();
    bool isCancelled() const { return m_Cancelled.load(); }

    struct Transfer;

private:
    friend void RunCurrentRunLoop();
    NSURLConnection() = default;
    void Run();

    NSMutableURLRequestRef m_Request;
    std::shared_ptr<NSURLConnectionDataDelegate> m_Delegate;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Started{false};
    std::mutex m_WakeLock;
    void* m_Multi = nullptr;
};

// Runs the connections scheduled on this thread until none is left.
void RunCurrentRunLoop();

// Tasks entered together, waited for together.
class DispatchGroup
{
public:
    // True once every task dispatched with the group has ended (returned and released what it
    // captured), false when the time ran out first.
    bool wait(std::chrono::milliseconds limit);

private:
    friend void DispatchGroupAsync(const std::shared_ptr<DispatchGroup>&, std::function<void()>);
    std::mutex m_Lock;
    std::condition_variable m_Ended;
    int m_Pending = 0;
};

// Runs the task on a worker thread of the global concurrent queue; the group, when given, counts
// it until it has ended.
void DispatchGroupAsync(const std::shared_ptr<DispatchGroup>& group, std::function<void()> task);
// Blocks until every dispatched task has returned and its thread has ended, so nothing of a task
// (the libraries' per-thread state included) outlives the call. Never from a task.
void WaitForGlobalQueueIdle();
// The same, giving up after the limit: false when a task was still running then (its thread is
// joined by a later wait).
bool WaitForGlobalQueueIdle(std::chrono::milliseconds limit);
} // namespace network
