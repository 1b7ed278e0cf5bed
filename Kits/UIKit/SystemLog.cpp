#include "Kits/UIKit/SystemLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace uikit
{
namespace
{
std::mutex gLogLock;
std::function<void(const std::string&)> gSink;
AssertionHandler gAssertionHandler;
} // namespace

void NSLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NSLogv(format, args);
    va_end(args);
}

namespace
{
std::string FormatLine(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

void WriteLine(const std::string& line, bool alsoToStandardError)
{
    std::lock_guard<std::mutex> lock(gLogLock);
    if (gSink)
        gSink(line);
    if (!gSink || alsoToStandardError)
        fprintf(stderr, "%s\n", line.c_str());
}
} // namespace

void NSLogv(const char* format, va_list args)
{
    WriteLine(FormatLine(format, args), false);
}

void ReportFault(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = FormatLine(format, args);
    va_end(args);
    WriteLine(line, true);
}

void SetSystemLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(gLogLock);
    gSink = std::move(sink);
}

void SetAssertionHandler(AssertionHandler handler)
{
    gAssertionHandler = std::move(handler);
}

void HandleFailedAssertion(const char* condition, const char* file, int line)
{
    if (gAssertionHandler)
    {
        gAssertionHandler(condition, file, line);
        return;
    }
    ReportFault("*** Assertion failure: %s (%s:%d)", condition, file, line);
    abort();
}
} // namespace uikit
