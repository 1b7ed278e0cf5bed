#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "Runtime/Core/Log.h"

namespace
{
struct LoggedOnceEntry
{
    int context;
    int mode;
    std::string text;
    bool operator<(const LoggedOnceEntry& other) const
    {
        return std::tie(context, mode, text) < std::tie(other.context, other.mode, other.text);
    }
};

std::mutex s_LoggedOnceMutex;
std::set<LoggedOnceEntry>& LoggedOnceSet()
{
    static std::set<LoggedOnceEntry> set;
    return set;
}
}

// Any thread may log once, so the set is guarded.
void WriteLogMessageOnce(const std::string& message, int mode, int context)
{
    {
        std::lock_guard<std::mutex> lock(s_LoggedOnceMutex);
        if (!LoggedOnceSet().insert({context, mode, message}).second)
            return;
    }
    WriteLogMessage(message.c_str(), 0, "", 0, mode, context, 0, 0);
}

void ClearLogMessagesOnce()
{
    std::lock_guard<std::mutex> lock(s_LoggedOnceMutex);
    LoggedOnceSet().clear();
}
