#pragma once
#include "Runtime/Threads/AtomicTaggedWord.h"

// A stack of caller-owned nodes for any number of pushing and popping threads. Every change of
// the head advances its tag, so a node popped and pushed back between another thread's read and
// its compare-and-exchange is seen as a change.
class LockFreeStack
{
public:
    bool IsEmpty() const { return m_Head.LoadPointer() == nullptr; }
    // A look, not a promise: other threads may pop in between. The top node, even one popped
    // meanwhile, is still the caller's pool's memory, so its link can be read.
    bool HoldsMoreThanOne() const
    {
        const LockFreeNode* top = m_Head.LoadPointer();
        return top != nullptr && top->next.load(std::memory_order_relaxed) != nullptr;
    }
    void Push(LockFreeNode* node) { PushList(node, node); }
    // first..last are already linked.
    void PushList(LockFreeNode* first, LockFreeNode* last);
    LockFreeNode* Pop();
    // The whole chain, or null.
    LockFreeNode* PopAll();

private:
    AtomicTaggedWord m_Head;
};

LockFreeStack* CreateLockFreeStack();
// Frees the head; the nodes are the caller's.
void DestroyLockFreeStack(LockFreeStack* stack);
