#pragma once
#include <cstdint>

#include "Runtime/Threads/AtomicTaggedWord.h"

// A queue node: the next pointer and three pointer-sized payload words. Dequeue hands back a
// different node than the one enqueued (the old dummy, carrying the payload), so the payload is
// the only identity a queued item has.
struct LockFreeQueueNode : LockFreeNode
{
    std::atomic<uintptr_t> payload[3] = {};

    LockFreeQueueNode* Next() const { return static_cast<LockFreeQueueNode*>(next.load(std::memory_order_acquire)); }
};

// A queue for any number of enqueuing and dequeuing threads. Nodes are exchanged, not kept: the
// queue hands back other nodes than it was given and frees whichever is its dummy at the end, so
// every node given to it comes from CreateLockFreeQueueNode (or label Thread, aligned 16). The head is a tagged word on the
// current dummy node; enqueuers swap the tail and link after it, so an item becomes visible only
// once its predecessor is linked.
class LockFreeQueue
{
public:
    explicit LockFreeQueue(LockFreeQueueNode* dummy);
    // Answers the remaining dummy node, which the caller frees.
    LockFreeQueueNode* Detach();

    bool IsEmpty() const;
    void Enqueue(LockFreeQueueNode* node) { EnqueueList(node, node); }
    // first..last are already linked.
    void EnqueueList(LockFreeQueueNode* first, LockFreeQueueNode* last);
    // A node carrying the dequeued payload, or null when empty. The caller may reuse the node at
    // once, but frees it only when no other thread can still be inside Dequeue.
    LockFreeQueueNode* Dequeue();

private:
    AtomicTaggedWord m_Head;
    std::atomic<LockFreeQueueNode*> m_Tail;
};

LockFreeQueueNode* CreateLockFreeQueueNode();
void DestroyLockFreeQueueNode(LockFreeQueueNode* node);

LockFreeQueue* CreateLockFreeQueue();
// Frees the remaining dummy node and the queue; nodes still queued are the caller's.
void DestroyLockFreeQueue(LockFreeQueue* queue);
