#include "Runtime/Threads/RecursiveMutex.h"

RecursiveMutex::~RecursiveMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void RecursiveMutex::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

void RecursiveMutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool RecursiveMutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}
