#include "Kits/GIKit/Event.h"

namespace gikit
{
void Event::Set(int value)
{
    // Notified under the lock: a waiter that wakes may destroy the event at once.
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Value = value;
    if (value != 0) m_Changed.notify_all();
}

void Event::Wait()
{
    std::unique_lock<std::mutex> hold(m_Lock);
    m_Changed.wait(hold, [this] { return m_Value != 0; });
    m_Value = 0;
}
} // namespace gikit
