#include "Runtime/Settings/GUIEventManager.h"

#include "Runtime/Core/DeferredGlobal.h"

namespace
{
DeferredGlobal<GUIEventManager> s_GUIEventManager(kMemInput, 16, "", "GUIEventManager",
                                                  kDeferredGlobalCreateAtStartup, 0);
} // namespace

GUIEventManager& GetGUIEventManager()
{
    // Reached before start-up only by code that runs early in tests; it creates the queue then.
    return *s_GUIEventManager.GetOrCreate();
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == kInputEventIgnore || event.type == kInputEventNeverQueued)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::GetNextEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEventAtIndex(int index)
{
    if (index < 0 || size_t(index) >= m_Events.size())
        return;
    m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::GetLastEventForDisplay(int displayIndex) const
{
    for (auto event = m_Events.rbegin(); event != m_Events.rend(); ++event)
        if (event->displayIndex == displayIndex)
            return &*event;
    return nullptr;
}
