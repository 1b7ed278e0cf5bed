#include "Runtime/Core/MainThreadCallbackQueue.h"

#include "Runtime/Core/DeferredGlobal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeQueue.h"

namespace
{
enum { kPreallocatedNodes = 8 };

DeferredGlobal<MainThreadCallbackQueue> s_MainThreadCallbackQueue(kMemMessageLoop, 16, "", "",
                                                                  kDeferredGlobalCreateAtStartup, 0);

void DestroyItem(MainThreadCallback* item)
{
    DeleteObjectWithLabel(item, kMemMessageLoop);
}
}

MainThreadCallbackQueue::MainThreadCallbackQueue() : m_Nodes(kMemMessageLoop)
{
    LockFreeQueueNode* warm[kPreallocatedNodes];
    for (LockFreeQueueNode*& node : warm)
        node = m_Nodes.GetNode();
    for (LockFreeQueueNode* node : warm)
        m_Nodes.PutNode(node);
    // The dummy node comes from (and goes back to) the list, so every node shares its label.
    m_Queue = NewObjectWithLabel<LockFreeQueue>(kMemMessageLoop, m_Nodes.GetNode());
}

MainThreadCallbackQueue::~MainThreadCallbackQueue()
{
    while (LockFreeQueueNode* node = m_Queue->Dequeue())
    {
        DestroyItem(reinterpret_cast<MainThreadCallback*>(node->payload[0].load(std::memory_order_relaxed)));
        m_Nodes.PutNode(node);
    }
    m_Nodes.PutNode(m_Queue->Detach());
    DeleteObjectWithLabel(m_Queue, kMemMessageLoop);
}

bool MainThreadCallbackQueue::Enqueue(MainThreadCallback* item)
{
    LockFreeQueueNode* node = m_Nodes.GetNode();
    if (node == nullptr)
    {
        DestroyItem(item);
        return false;
    }
    node->payload[0].store(reinterpret_cast<uintptr_t>(item), std::memory_order_relaxed);
    m_Queue->Enqueue(node);
    return true;
}

void MainThreadCallbackQueue::Drain()
{
    while (LockFreeQueueNode* node = m_Queue->Dequeue())
    {
        MainThreadCallback* item =
            reinterpret_cast<MainThreadCallback*>(node->payload[0].load(std::memory_order_relaxed));
        // Only the main thread dequeues, so the node may go back to the list at once.
        m_Nodes.PutNode(node);
        item->Run();
        DestroyItem(item);
    }
}

MainThreadCallbackQueue* GetMainThreadCallbackQueue()
{
    return s_MainThreadCallbackQueue.Get();
}
