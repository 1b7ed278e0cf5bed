#include "Runtime/Networking/PingQueue.h"

#include "Runtime/Networking/PingTime.h"

PingQueue::PingQueue()
{
    m_Thread.SetName("Ping");
}

PingQueue::~PingQueue()
{
    Shutdown();
    ReleaseQueued();
}

void PingQueue::Enqueue(PingTime* ping)
{
    if (ping == nullptr) return;
    ping->Retain();
    m_Queue.push_back(ping);
}

void PingQueue::Update()
{
    if (m_Queue.empty() || m_Thread.IsRunning()) return;
    // The previous ping's thread has ended; its handle is reclaimed before the next starts.
    m_Thread.Join(false);
    PingTime* next = m_Queue.front();
    m_Queue.pop_front();
    m_Thread.Start(&PingThreadRoutine, next, 0, 2);
}

void PingQueue::Shutdown()
{
    m_Thread.Join(true);
}

void PingQueue::ReleaseQueued()
{
    for (PingTime* ping : m_Queue)
        ping->Release();
    m_Queue.clear();
}
