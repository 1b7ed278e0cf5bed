#pragma once
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"

// A kit thread holds the managed runtime for the length of one callback; the main thread is
// attached already and never again.
class ScriptThreadAttachment
{
public:
    explicit ScriptThreadAttachment(ScriptingDomainPtr domain)
        : m_Attached(!CurrentThreadIsMainThread() && ScriptingAttachCurrentThreadCounted(domain) != nullptr)
    {
    }
    ~ScriptThreadAttachment()
    {
        if (m_Attached) ScriptingDetachCurrentThreadCounted();
    }
    ScriptThreadAttachment(const ScriptThreadAttachment&) = delete;
    ScriptThreadAttachment& operator=(const ScriptThreadAttachment&) = delete;

private:
    bool m_Attached;
};
