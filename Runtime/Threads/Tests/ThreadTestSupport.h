#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Threads/Tests/ScopedProcessorCount.h"

// Its own namespace: test programs link several areas' log captures, which differ.
namespace thread_test
{
// Collects the messages that reach the log sink while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_Messages().clear();
        GetGlobalCallbacks().logMessage.Register(Collect);
    }
    ~LogCapture() { GetGlobalCallbacks().logMessage.Unregister(Collect); }
    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> lock(s_Mutex());
        return s_Messages();
    }

private:
    static void Collect(const char* message, const char*, int, bool)
    {
        std::lock_guard<std::mutex> lock(s_Mutex());
        s_Messages().push_back(message);
    }
    static std::vector<std::string>& s_Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static std::mutex& s_Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
};
} // namespace thread_test
using thread_test::LogCapture;
