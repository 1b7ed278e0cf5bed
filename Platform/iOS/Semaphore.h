#pragma once
#include <semaphore.h>

// A counting semaphore over a POSIX semaphore, held by pointer. A signal given before the wait is
// kept in the count and never lost, which the job queue and the stream ring buffer rely on.
class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Release(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // A fresh semaphore with count 0; an existing one is released first.
    void Create();
    void Release();
    // Blocks without a time limit until the count is positive, then decrements it.
    void Wait();
    // Decrements the count when it is positive; never blocks. True when it did.
    bool TryWait();
    // Increments the count, waking one waiter.
    void Signal();
    // Drops pending signals: a fresh semaphore with count 0. No thread may be waiting meanwhile.
    void Reset();

private:
    sem_t* m_Semaphore = nullptr;
};
