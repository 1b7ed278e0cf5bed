#pragma once
// The sample scripts' lines in the script log, as any script writes them, "<source>: <text>", or
// the same printed plainly on standard output, for a bundle that logs messages with their traces.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Debug.h"

namespace SampleScripts
{
[[gnu::format(printf, 2, 3)]] inline void ScriptLog(const std::string& source, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TovraEngine::Debug::Log(qorvax::StringNew((source + ": " + text).c_str()));
}

[[gnu::format(printf, 2, 3)]] inline void ScriptPrint(const char* source, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("%s: %s\n", source, text);
    std::fflush(stdout);
}
} // namespace SampleScripts
