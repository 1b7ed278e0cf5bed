#pragma once
#include <condition_variable>
#include <mutex>

namespace gikit
{
// A wake-up flag one thread waits on: a set before the wait is kept, and the wait clears it.
class Event
{
public:
    void Set(int value);
    void Wait();

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_Value = 0;
};

// Value 1 wakes the waiter; 0 clears a pending wake-up.
inline void EventSet(Event& event, int value)
{
    event.Set(value);
}
} // namespace gikit
