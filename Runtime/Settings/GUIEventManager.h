#pragma once
#include <deque>

#include "Runtime/Settings/InputEvent.h"

// The first-in-first-out queue of immediate-mode GUI events. The platform layer queues, the GUI
// reads by index and removes, scripts take events one at a time, and the player loop clears the
// queue at the end of every frame. Main thread only.
class GUIEventManager
{
public:
    // Events of type 11 (never set up) and 16 are dropped; others are copied to the back.
    void QueueEvent(const InputEvent& event);
    // Moves the front event into out; false when the queue is empty.
    bool GetNextEvent(InputEvent& out);
    int GetEventCount() const { return int(m_Events.size()); }
    // index is below the count.
    const InputEvent& GetEventAtIndex(int index) const { return m_Events[size_t(index)]; }
    void RemoveEventAtIndex(int index);
    void Clear() { m_Events.clear(); }
    // The newest queued event of the display; null when there is none.
    const InputEvent* GetLastEventForDisplay(int displayIndex) const;

private:
    std::deque<InputEvent> m_Events;
};

// Created by the start-up table, destroyed with every queued event at clean-up.
GUIEventManager& GetGUIEventManager();
