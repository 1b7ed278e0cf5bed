#pragma once
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/LockFreeQueue.h"

class LockFreeStack;

// Equal-sized queue nodes recycled through a lock-free stack, so a lock-free queue's traffic
// allocates only until the list has warmed up. Nodes are allocated under the list's label.
class LockFreeFreeList
{
public:
    explicit LockFreeFreeList(MemoryLabel label);
    // Frees every node on the list (LockFreeFreeListRelease); nodes handed out are the caller's.
    ~LockFreeFreeList();
    LockFreeFreeList(const LockFreeFreeList&) = delete;
    LockFreeFreeList& operator=(const LockFreeFreeList&) = delete;

    // Any thread: a free node, or a new one when none is free (null only when memory runs out).
    LockFreeQueueNode* GetNode();
    void PutNode(LockFreeQueueNode* node);
    // Frees a node that will not come back, under the list's label.
    void FreeNode(LockFreeQueueNode* node);
    MemoryLabel GetLabel() const { return m_Label; }

private:
    LockFreeStack* m_Free;
    MemoryLabel m_Label;
};
