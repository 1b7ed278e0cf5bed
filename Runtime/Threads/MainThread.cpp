#include "Runtime/Threads/MainThread.h"

#include <pthread.h>

static pthread_t s_MainThread = pthread_self();

void SetCurrentThreadAsMainThread()
{
    s_MainThread = pthread_self();
}

bool CurrentThreadIsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThread) != 0;
}
