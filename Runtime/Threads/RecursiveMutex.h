#pragma once
#include <pthread.h>

// The engine's one blocking lock: the same thread may lock again and must unlock as often.
class RecursiveMutex
{
public:
    // Constant-initialised, so a lock at namespace scope is usable from any static constructor.
    constexpr RecursiveMutex() noexcept = default;
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken without waiting.
    bool TryLock();

private:
    pthread_mutex_t m_Mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

// Holds a RecursiveMutex for the span of a scope, unlocking on every exit, exceptions included.
class RecursiveMutexGuard
{
public:
    explicit RecursiveMutexGuard(RecursiveMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~RecursiveMutexGuard() { m_Mutex.Unlock(); }
    RecursiveMutexGuard(const RecursiveMutexGuard&) = delete;
    RecursiveMutexGuard& operator=(const RecursiveMutexGuard&) = delete;

private:
    RecursiveMutex& m_Mutex;
};
