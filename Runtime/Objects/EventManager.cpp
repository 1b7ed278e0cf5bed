#include "Runtime/Objects/EventManager.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
EventManager* gEventListenerPool = nullptr;

void CreatePoolCallback(void*)
{
    CreateEventListenerPool();
}
void DestroyPoolCallback(void*)
{
    DestroyEventListenerPool();
}
InitCleanupRegistrar gEventListenerPoolRegistrar(&CreatePoolCallback, &DestroyPoolCallback, 0);
} // namespace

EventManager::EventManager()
    : m_Pool(false, "EventManager", int(sizeof(EventListenerEntry)), kChunkSize, kMemPoolAlloc, 16), m_Allocated(0),
      m_InvokeDepth(0), m_Deferred(kMemPoolAlloc)
{
}

EventListenerEntry* EventManager::AllocateEntry()
{
    void* block = m_Pool.Allocate();
    if (block == nullptr)
        return nullptr;
    ++m_Allocated;
    return static_cast<EventListenerEntry*>(block);
}

void EventManager::ReleaseEntry(EventListenerEntry* entry)
{
    if (m_InvokeDepth > 0)
    {
        // Keep the successor link readable for the walk in progress; skip it when met.
        entry->callback = nullptr;
        m_Deferred.push_back(entry);
        return;
    }
    m_Pool.Deallocate(entry);
    --m_Allocated;
}

void EventManager::FlushDeferred()
{
    dynamic_array<EventListenerEntry*> deferred(kMemPoolAlloc);
    deferred.swap(m_Deferred);
    for (EventListenerEntry* entry : deferred)
        ReleaseEntry(entry);
}

EventListenerEntry* EventManager::AddListener(EventCallback callback, void* userData, EventListenerEntry* head)
{
    EventListenerEntry* entry = AllocateEntry();
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = head;
    return entry;
}

EventListenerEntry* EventManager::RemoveListener(EventListenerEntry* head, EventCallback callback, void* userData)
{
    EventListenerEntry** link = &head;
    for (EventListenerEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            ReleaseEntry(entry);
            return head;
        }
        link = &entry->next;
    }
    return head;
}

bool EventManager::HasListener(const EventListenerEntry* head, EventCallback callback, void* userData) const
{
    for (const EventListenerEntry* entry = head; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void EventManager::InvokeListeners(EventListenerEntry* head, Object* sender, int event)
{
    ++m_InvokeDepth;
    for (EventListenerEntry* entry = head; entry != nullptr;)
    {
        EventListenerEntry* next = entry->next;
        if (entry->callback != nullptr)
            entry->callback(entry->userData, sender, event);
        entry = next;
    }
    if (--m_InvokeDepth == 0 && !m_Deferred.empty())
        FlushDeferred();
}

void EventManager::FreeListeners(EventListenerEntry* head)
{
    while (head != nullptr)
    {
        EventListenerEntry* next = head->next;
        ReleaseEntry(head);
        head = next;
    }
}

EventManager& GetEventListenerPool()
{
    // The start-up table creates the pool; this keeps a listener attached before it from failing.
    if (gEventListenerPool == nullptr)
        CreateEventListenerPool();
    return *gEventListenerPool;
}

void CreateEventListenerPool()
{
    if (gEventListenerPool == nullptr)
        gEventListenerPool = NewObjectWithLabel<EventManager>(kMemManager);
}

void DestroyEventListenerPool()
{
    DeleteObjectWithLabel(gEventListenerPool, kMemManager);
    gEventListenerPool = nullptr;
}
