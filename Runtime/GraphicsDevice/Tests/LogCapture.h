#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"

// Its own namespace: test programs link several areas' log captures, which differ.
namespace device_test
{
// Every message logged while alive.
class LogCapture
{
public:
    LogCapture()
    {
        Messages().clear();
        GetGlobalCallbacks().logMessage.Register(&Capture);
    }
    ~LogCapture()
    {
        GetGlobalCallbacks().logMessage.Unregister(&Capture);
        Messages().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(const std::string& message) const
    {
        return int(std::count(Messages().begin(), Messages().end(), message));
    }
    int CountContaining(const std::string& part) const
    {
        return int(std::count_if(Messages().begin(), Messages().end(),
                                 [&](const std::string& message) { return message.find(part) != std::string::npos; }));
    }
    size_t Size() const { return Messages().size(); }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Capture(const char* message, const char*, int, bool) { Messages().push_back(message); }
};
} // namespace device_test
using device_test::LogCapture;
