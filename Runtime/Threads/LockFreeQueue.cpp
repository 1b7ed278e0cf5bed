#include "Runtime/Threads/LockFreeQueue.h"

#include "Runtime/Memory/MemoryManager.h"

LockFreeQueue::LockFreeQueue(LockFreeQueueNode* dummy) : m_Tail(dummy)
{
    dummy->next.store(nullptr, std::memory_order_relaxed);
    m_Head.Store(dummy, 0);
}

LockFreeQueueNode* LockFreeQueue::Detach()
{
    LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(m_Head.LoadPointer());
    m_Head.Clear();
    m_Tail.store(nullptr);
    return dummy;
}

bool LockFreeQueue::IsEmpty() const
{
    return static_cast<LockFreeQueueNode*>(m_Head.LoadPointer())->Next() == nullptr;
}

void LockFreeQueue::EnqueueList(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    last->next.store(nullptr, std::memory_order_relaxed);
    LockFreeQueueNode* previous = m_Tail.exchange(last);
    previous->next.store(first, std::memory_order_release);
}

LockFreeQueueNode* LockFreeQueue::Dequeue()
{
    TaggedPointer head = m_Head.Load();
    for (;;)
    {
        LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(head.pointer);
        LockFreeQueueNode* next = dummy->Next();
        if (next == nullptr)
            return nullptr;
        // Read before the exchange: once it succeeds, `next` is the new dummy and may be handed
        // out by another dequeuer at any time.
        uintptr_t payload0 = next->payload[0].load(std::memory_order_relaxed);
        uintptr_t payload1 = next->payload[1].load(std::memory_order_relaxed);
        uintptr_t payload2 = next->payload[2].load(std::memory_order_relaxed);
        if (m_Head.CompareExchange(head, TaggedPointer{next, head.tag + 1}))
        {
            dummy->payload[0].store(payload0, std::memory_order_relaxed);
            dummy->payload[1].store(payload1, std::memory_order_relaxed);
            dummy->payload[2].store(payload2, std::memory_order_relaxed);
            return dummy;
        }
    }
}

LockFreeQueueNode* CreateLockFreeQueueNode()
{
    return NewObjectWithLabel<LockFreeQueueNode>(kMemThread);
}

void DestroyLockFreeQueueNode(LockFreeQueueNode* node)
{
    DeleteObjectWithLabel(node, kMemThread);
}

LockFreeQueue* CreateLockFreeQueue()
{
    LockFreeQueueNode* dummy = CreateLockFreeQueueNode();
    if (dummy == nullptr)
        return nullptr;
    LockFreeQueue* queue = NewObjectWithLabel<LockFreeQueue>(kMemThread, dummy);
    if (queue == nullptr)
        DestroyLockFreeQueueNode(dummy);
    return queue;
}

void DestroyLockFreeQueue(LockFreeQueue* queue)
{
    if (queue == nullptr)
        return;
    DestroyLockFreeQueueNode(queue->Detach());
    DeleteObjectWithLabel(queue, kMemThread);
}
