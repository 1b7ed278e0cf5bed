// The counted attachment table: audio callbacks and the like attach their threads for the length
// of a call, possibly nested, and only four such threads may hold the runtime at once.
#include <mutex>
#include <thread>

#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
enum
{
    kMaxCountedThreads = 4
};

struct CountedThread
{
    std::thread::id thread;
    ScriptingThreadPtr runtimeThread;
    int count;
    // False when the thread was attached before it took its entry (the main thread, say): the
    // last release then leaves that attachment alone.
    bool attachedHere;
};

CountedThread gCountedThreads[kMaxCountedThreads];
std::recursive_mutex gCountedThreadsMutex;
} // namespace

ScriptingThreadPtr ScriptingAttachCurrentThreadCounted(ScriptingDomainPtr domain)
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::recursive_mutex> lock(gCountedThreadsMutex);
    for (CountedThread& entry : gCountedThreads)
    {
        if (entry.thread == self)
        {
            ++entry.count;
            return entry.runtimeThread;
        }
    }
    for (CountedThread& entry : gCountedThreads)
    {
        if (entry.thread == std::thread::id())
        {
            entry.thread = self;
            entry.attachedHere = ScriptingThreadCurrent() == nullptr;
            entry.runtimeThread = ScriptingThreadAttach(domain);
            entry.count = 1;
            return entry.runtimeThread;
        }
    }
    return nullptr;
}

bool ScriptingDetachCurrentThreadCounted()
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::recursive_mutex> lock(gCountedThreadsMutex);
    for (CountedThread& entry : gCountedThreads)
    {
        if (entry.thread != self) continue;
        if (--entry.count == 0)
        {
            if (entry.attachedHere) ScriptingThreadDetach(entry.runtimeThread);
            entry = CountedThread();
        }
        return true;
    }
    return false;
}
