#include "Runtime/Core/CommandLine.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

namespace
{
std::vector<std::string> s_Arguments;
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunNativeTests = false;

int FindOption(const char* name)
{
    for (size_t i = 0; i < s_Arguments.size(); ++i)
    {
        const std::string& argument = s_Arguments[i];
        if (argument.size() > 1 && argument[0] == '-' && CompareCaseInsensitive(argument.c_str() + 1, name) == 0)
            return int(i);
    }
    return -1;
}

int StackTraceLevelFromText(const std::string& text)
{
    if (text == "None")
        return kStackTraceNone;
    if (text == "Full")
        return kStackTraceFull;
    return kStackTraceScriptOnly;
}
} // namespace

void SetupCommandLine(int argc, const char* const* argv)
{
    s_Arguments.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        s_Arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");

    s_BatchMode = HasCommandLineArgument("batchmode");
    s_Automated = HasCommandLineArgument("automated");
    s_RunNativeTests = HasCommandLineArgument("runNativeTests");

    if (HasCommandLineArgument("stackTraceLogType"))
        SetStackTraceLogType(StackTraceLevelFromText(GetFirstCommandLineValue("stackTraceLogType")));
}

bool HasCommandLineArgument(const char* name)
{
    return FindOption(name) >= 0;
}

std::vector<std::string> GetCommandLineValues(const char* name)
{
    std::vector<std::string> values;
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (size_t i = size_t(option) + 1; i < s_Arguments.size() && (s_Arguments[i].empty() || s_Arguments[i][0] != '-');
         ++i)
        values.push_back(s_Arguments[i]);
    return values;
}

std::string GetFirstCommandLineValue(const char* name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveRun()
{
    return !s_BatchMode && !s_Automated;
}

bool IsRunningNativeTests()
{
    return s_RunNativeTests;
}
