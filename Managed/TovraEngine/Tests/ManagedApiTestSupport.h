#pragma once
// What the managed-API tests share: one runtime with the engine's internal calls, the engine's
// assembly open, and a recorder of log entries.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace managed_api_tests
{
// Starts the runtime once (internal calls registered first, as the player does) and opens
// "TovraEngine.dll".
void EnsureManagedRuntime();

// The full class name of the managed exception the call raises; empty when it raises none.
std::string RaisedExceptionClass(const std::function<void()>& call);

// Log entries written while it lives, from any thread.
class ManagedApiLogRecorder
{
public:
    struct Entry
    {
        std::string message;
        std::string strippedStackTrace;
        int logType;
    };
    ManagedApiLogRecorder();
    ~ManagedApiLogRecorder();
    std::vector<Entry> Entries();

private:
    static void Record(const char* message, const char* stripped, int logType, bool);
    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};
} // namespace managed_api_tests
