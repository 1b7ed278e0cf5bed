#pragma once
#include <cstddef>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/dynamic_array.h"

class Object;

typedef void (*EventCallback)(void* userData, Object* sender, int event);

// One listener attached to an object; entries form a singly linked list headed in the object.
struct EventListenerEntry
{
    void* userData;
    EventListenerEntry* next;
    EventCallback callback;
};

// The pool of listener entries: a fixed block pool "EventManager" of 4096-byte chunks under
// "PoolAlloc", so attaching a listener allocates nothing once a chunk exists. (A block is one entry:
// 24 bytes on this 64-bit build.)
//
// While listeners are being invoked, a removed entry is unlinked but kept out of the pool until
// the outermost invocation ends: the walk has already read its successor pointer, and recycling
// that entry for a listener added by a callback would send the walk into another list.
class EventManager
{
public:
    enum
    {
        kChunkSize = 4096,
    };

    EventManager();

    EventListenerEntry* AddListener(EventCallback callback, void* userData, EventListenerEntry* head);
    EventListenerEntry* RemoveListener(EventListenerEntry* head, EventCallback callback, void* userData);
    bool HasListener(const EventListenerEntry* head, EventCallback callback, void* userData) const;
    void InvokeListeners(EventListenerEntry* head, Object* sender, int event);
    void FreeListeners(EventListenerEntry* head);

    size_t GetChunkCount() const { return m_Pool.GetChunkCount(); }
    size_t GetAllocatedEntryCount() const { return m_Allocated; }

private:
    EventListenerEntry* AllocateEntry();
    void ReleaseEntry(EventListenerEntry* entry);
    void FlushDeferred();

    FixedBlockPool m_Pool;
    size_t m_Allocated;
    int m_InvokeDepth;
    dynamic_array<EventListenerEntry*> m_Deferred;
};

// The process-wide pool; the start-up table creates it before any object gets a listener and the
// clean-up table destroys it.
EventManager& GetEventListenerPool();
void CreateEventListenerPool();
void DestroyEventListenerPool();
