#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <time.h>

typedef void* (*ThreadEntryFunction)(void* userData);
typedef pthread_t ThreadID;

// Every engine thread (job workers, background workers, the file reader, batch deletion, the
// screenshot writer ...) is one of these over a POSIX thread. The owner joins before destroying it.
class EngineThread
{
public:
    enum Priority
    {
        kLowestPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighestPriority = 4,
    };

    EngineThread() = default;
    ~EngineThread() {}
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // A stack size of 0 takes the system default. The start value is kept, unused.
    void Start(ThreadEntryFunction entry, void* userData, uint32_t stackSize = 0, int startValue = 0);
    // Waits for the thread; with `signalQuit` it is asked to quit first. Does nothing for a thread
    // that was never started.
    void Join(bool signalQuit = true);
    void SignalQuit() { m_QuitRequested.store(true); }

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // Kept by pointer: the name must outlive the thread (engine names are literals).
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }
    // The scheduling priority the thread had right after creation.
    int GetDefaultPriority() const { return m_DefaultPriority; }

private:
    static void* ThreadBody(void* self);
    void ApplyPriority();

    // Held by Start until the handle is published: the entry function may use the thread's own
    // members (a thread that joins itself reads its handle).
    std::mutex m_StartLock;
    pthread_t m_Thread = {};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_StartValue = 0;
    void* m_UserData = nullptr;
    ThreadEntryFunction m_EntryFunction = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// The operating-system scheduling priority for an engine priority, given the policy's range and
// the thread's default: 4 the maximum, 2 the default, 1 halfway from the minimum to the default,
// anything else the minimum.
int ComputeSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority);

// The name as the operating system takes it: Linux keeps at most 15 bytes, so longer names are
// cut there (back to the start of a UTF-8 sequence) instead of being refused.
enum { kMaxOSThreadNameLength = 15 };
void CutThreadNameForOS(const char* name, char (&out)[kMaxOSThreadNameLength + 1]);

ThreadID CurrentThreadID();
// Sleeps floor(seconds) whole seconds and the fraction truncated to whole microseconds.
void ThreadSleepSeconds(double seconds);
// The nanosleep request ThreadSleepSeconds makes (negative times give none).
timespec ThreadSleepDuration(double seconds);
// The processor's yield hint, for busy-wait loops.
void SpinYield();
