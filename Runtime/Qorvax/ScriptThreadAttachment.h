#pragma once
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"

// A kit thread holds the managed runtime for the length of one callback; the main thread is
// attached already and never again. Only four threads may be attached this way at once: a fifth
// holds nothing and must not touch managed objects.
class ScriptThreadAttachment
{
public:
    explicit ScriptThreadAttachment(ScriptingDomainPtr domain)
        : m_Main(CurrentThreadIsMainThread()),
          m_Attached(!m_Main && ScriptingAttachCurrentThreadCounted(domain) != nullptr)
    {
    }
    ~ScriptThreadAttachment()
    {
        if (m_Attached) ScriptingDetachCurrentThreadCounted();
    }
    ScriptThreadAttachment(const ScriptThreadAttachment&) = delete;
    ScriptThreadAttachment& operator=(const ScriptThreadAttachment&) = delete;

    // Whether the thread may use the runtime now.
    bool Holds() const { return m_Main || m_Attached; }

private:
    bool m_Main;
    bool m_Attached;
};
