#include "Runtime/Threads/EngineThread.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <time.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
typedef int (*SetNameFunction)(pthread_t, const char*);

// Looked up by name in the running system: a C library without it leaves threads unnamed.
SetNameFunction LookUpSetName()
{
    static SetNameFunction function = reinterpret_cast<SetNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    return function;
}
} // namespace

void CutThreadNameForOS(const char* name, char (&out)[kMaxOSThreadNameLength + 1])
{
    size_t length = strlen(name);
    if (length > kMaxOSThreadNameLength)
    {
        length = kMaxOSThreadNameLength;
        // Never end on half a UTF-8 sequence: back up over continuation bytes to a lead byte.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(out, name, length);
    out[length] = '\0';
}

int ComputeSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority)
{
    switch (priority)
    {
    case EngineThread::kHighestPriority:
        return maximum;
    case EngineThread::kNormalPriority:
        return defaultPriority;
    case EngineThread::kBelowNormalPriority:
        return minimum + (defaultPriority - minimum) / 2;
    default:
        return minimum;
    }
}

void* EngineThread::ThreadBody(void* argument)
{
    EngineThread* self = static_cast<EngineThread*>(argument);
    // Block size 0: the thread's 64 KB scratch stack for temporary allocations.
    GetAllocatorRegistry().ThreadInitialize(0);
    if (self->m_Name != nullptr)
    {
        if (SetNameFunction setName = LookUpSetName())
        {
            char name[kMaxOSThreadNameLength + 1];
            CutThreadNameForOS(self->m_Name, name);
            setName(pthread_self(), name);
        }
    }
    {
        std::lock_guard<std::mutex> published(self->m_StartLock);
    }
    void* result = self->m_EntryFunction(self->m_UserData);
    // The owner may destroy the object as soon as this is seen: it is not touched afterwards.
    self->m_Running.store(false);
    GetAllocatorRegistry().ThreadCleanup();
    return result;
}

void EngineThread::Start(ThreadEntryFunction entry, void* userData, uint32_t stackSize, int startValue)
{
    std::lock_guard<std::mutex> publishing(m_StartLock);
    m_QuitRequested.store(false);
    m_EntryFunction = entry;
    m_UserData = userData;
    m_StartValue = startValue;
    m_Running.store(true);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    int error = pthread_create(&m_Thread, &attributes, ThreadBody, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        ErrorString(FormatString("Error creating thread: %d", error));
        m_HasThread = false;
        m_Running.store(false);
        return;
    }
    m_HasThread = true;

    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
        m_DefaultPriority = parameters.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void EngineThread::Join(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        SignalQuit();
    if (m_HasThread && pthread_equal(m_Thread, pthread_self()))
    {
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : ""));
    }
    if (m_HasThread)
    {
        int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
        {
            ErrorString(FormatString("Error joining threads: %d", error));
            // Nobody can join a thread whose handle is dropped: let it clean up after itself.
            if (error == EDEADLK)
                pthread_detach(m_Thread);
        }
    }
    m_HasThread = false;
    m_Thread = pthread_t();
    m_Running.store(false);
}

void EngineThread::SetPriority(int priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_Running.load() && m_HasThread)
        ApplyPriority();
}

void EngineThread::ApplyPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    int wanted = ComputeSchedulingPriority(m_Priority, sched_get_priority_min(policy), sched_get_priority_max(policy),
                                           m_DefaultPriority);
    if (wanted == parameters.sched_priority)
        return;
    parameters.sched_priority = wanted;
    pthread_setschedparam(m_Thread, policy, &parameters);
}

ThreadID CurrentThreadID()
{
    return pthread_self();
}

timespec ThreadSleepDuration(double seconds)
{
    timespec duration{0, 0};
    if (!(seconds > 0.0))
        return duration;
    const double whole = std::floor(seconds);
    duration.tv_sec = time_t(whole);
    duration.tv_nsec = long((seconds - whole) * 1000000.0) * 1000;
    return duration;
}

void ThreadSleepSeconds(double seconds)
{
    timespec duration = ThreadSleepDuration(seconds);
    if (duration.tv_sec == 0 && duration.tv_nsec == 0)
        return;
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR)
    {
    }
}

void SpinYield()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
