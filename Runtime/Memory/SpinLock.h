#pragma once
#include <atomic>
#include <thread>

// A lock for critical sections of a few instructions: one atomic exchange to take it, a plain
// release store to give it back. A waiter spins briefly, then yields its time slice.
class SpinLock
{
public:
    void lock()
    {
        for (int spins = 0; m_Locked.exchange(true, std::memory_order_acquire);)
        {
            while (m_Locked.load(std::memory_order_relaxed))
            {
                if (++spins < 64)
                    __builtin_ia32_pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { m_Locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_Locked{false};
};
