#include "Runtime/Threads/LockFreeStack.h"

#include "Runtime/Memory/MemoryManager.h"

void LockFreeStack::PushList(LockFreeNode* first, LockFreeNode* last)
{
    TaggedPointer head = m_Head.Load();
    for (;;)
    {
        // Release: a stale reader of the queue that shares these nodes may follow this link to a
        // node it never dequeued, and must see that node's contents as written.
        last->next.store(head.pointer, std::memory_order_release);
        if (m_Head.CompareExchange(head, TaggedPointer{first, head.tag + 1}))
            return;
    }
}

LockFreeNode* LockFreeStack::Pop()
{
    TaggedPointer head = m_Head.Load();
    while (head.pointer != nullptr)
    {
        LockFreeNode* next = head.pointer->next.load(std::memory_order_acquire);
        if (m_Head.CompareExchange(head, TaggedPointer{next, head.tag + 1}))
            return head.pointer;
    }
    return nullptr;
}

LockFreeNode* LockFreeStack::PopAll()
{
    TaggedPointer head = m_Head.Load();
    while (head.pointer != nullptr)
    {
        if (m_Head.CompareExchange(head, TaggedPointer{nullptr, head.tag + 1}))
            return head.pointer;
    }
    return nullptr;
}

LockFreeStack* CreateLockFreeStack()
{
    return NewObjectWithLabel<LockFreeStack>(kMemThread);
}

void DestroyLockFreeStack(LockFreeStack* stack)
{
    DeleteObjectWithLabel(stack, kMemThread);
}
