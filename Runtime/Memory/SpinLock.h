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
                    Pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { m_Locked.store(false, std::memory_order_release); }

private:
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<bool> m_Locked{false};
};
