#pragma once
// Pings waiting their turn: one runs at a time, each on its own engine thread.
#include <cstddef>
#include <deque>

#include "Runtime/Threads/EngineThread.h"

class PingTime;

class PingQueue
{
public:
    PingQueue();
    // Joins a running ping and releases the waiting ones.
    ~PingQueue();
    PingQueue(const PingQueue&) = delete;
    PingQueue& operator=(const PingQueue&) = delete;

    // The queue takes a reference of its own, which the ping's thread later releases.
    void Enqueue(PingTime* ping);
    // Starts the front ping when none runs; it leaves the queue as its thread starts.
    void Update();
    // Joins the running ping with a quit request.
    void Shutdown();
    // Releases every ping still waiting.
    void ReleaseQueued();

    bool IsPingRunning() const { return m_Thread.IsRunning(); }
    size_t GetQueuedCount() const { return m_Queue.size(); }

private:
    EngineThread m_Thread;
    std::deque<PingTime*> m_Queue;
};
