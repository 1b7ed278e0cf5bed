#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

namespace bridge_tests
{
namespace
{
LogRecorder* gRecorder = nullptr;

void RecordEntry(const char* message, const char* stripped, int logType, bool)
{
    if (gRecorder != nullptr)
        gRecorder->entries.push_back({message, stripped != nullptr ? stripped : "", logType});
}

int RecordConsole(int logType, const char* format, va_list args)
{
    if (gRecorder != nullptr)
    {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        (logType == kLogTypeConsole ? gRecorder->console : gRecorder->printed).push_back(buffer);
    }
    return 0;
}

// One runtime for the whole program, started before the first test, as the player starts it.
class RuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override { qorvax::Initialize("Tests"); }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new RuntimeEnvironment());
} // namespace

LogRecorder::LogRecorder()
{
    gRecorder = this;
    GetGlobalCallbacks().logMessage.Register(&RecordEntry);
    SetConsoleCallback(&RecordConsole);
}

LogRecorder::~LogRecorder()
{
    SetConsoleCallback(nullptr);
    GetGlobalCallbacks().logMessage.Unregister(&RecordEntry);
    gRecorder = nullptr;
}

} // namespace bridge_tests
