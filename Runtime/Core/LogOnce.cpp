#include <mutex>
#include <set>
#include <string>

#include "Runtime/Core/DeferredGlobal.h"
#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/Log.h"

namespace
{
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemUtility>> UtilityString;

struct LoggedOnceEntry
{
    int context;
    int mode;
    UtilityString text;
};

// By context, then mode, then the text's bytes (a prefix sorts first).
struct LoggedOnceOrder
{
    bool operator()(const LoggedOnceEntry& a, const LoggedOnceEntry& b) const
    {
        if (a.context != b.context)
            return a.context < b.context;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return a.text < b.text;
    }
};

// Any thread may log once, so the set carries its own lock.
struct LogMessages
{
    std::mutex lock;
    std::set<LoggedOnceEntry, LoggedOnceOrder, LabelAllocator<LoggedOnceEntry, kMemUtility>> entries;
};

DeferredGlobal<LogMessages> s_LogMessages(kMemUtility, 16, "", "LogMessages", kDeferredGlobalCreateAtStartup, 0);
}

void WriteLogMessageOnce(const std::string& message, int mode, int context)
{
    // Before the start-up pass and after clean-up there is nothing to remember the entry in.
    if (LogMessages* messages = s_LogMessages.Get())
    {
        std::lock_guard<std::mutex> guard(messages->lock);
        if (!messages->entries.insert(LoggedOnceEntry{context, mode, UtilityString(message.data(), message.size())}).second)
            return;
    }
    // Logged outside the lock: a log callback may itself log once.
    WriteLogMessage(message.c_str(), 0, "", 0, mode, context, 0, 0);
}

void ClearLogMessagesOnce()
{
    if (LogMessages* messages = s_LogMessages.Get())
    {
        std::lock_guard<std::mutex> guard(messages->lock);
        messages->entries.clear();
    }
}
