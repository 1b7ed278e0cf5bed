#pragma once
#include "Runtime/Core/LockFreeFreeList.h"

class LockFreeQueue;

// Work handed from any thread to the player loop. Items are allocated under label "MessageLoop"
// (NewObjectWithLabel) and owned by the queue from Enqueue on.
class MainThreadCallback
{
public:
    virtual ~MainThreadCallback() = default;
    virtual void Run() = 0;
};

class MainThreadCallbackQueue
{
public:
    MainThreadCallbackQueue();
    // Items still queued are destroyed without running.
    ~MainThreadCallbackQueue();
    MainThreadCallbackQueue(const MainThreadCallbackQueue&) = delete;
    MainThreadCallbackQueue& operator=(const MainThreadCallbackQueue&) = delete;

    // Any thread. Returns false (and destroys the item) only when no queue node can be had.
    bool Enqueue(MainThreadCallback* item);
    // Main thread: runs and destroys every queued item in order.
    void Drain();

private:
    LockFreeFreeList m_Nodes;
    LockFreeQueue* m_Queue;
};

// The process-wide queue, created by the start-up pass; null before it and after clean-up.
MainThreadCallbackQueue* GetMainThreadCallbackQueue();
