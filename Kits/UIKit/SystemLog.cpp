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

void NSLogv(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        vsnprintf(line.data(), line.size() + 1, format, args);

    std::lock_guard<std::mutex> lock(gLogLock);
    if (gSink)
        gSink(line);
    else
        fprintf(stderr, "%s\n", line.c_str());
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
    NSLog("*** Assertion failure: %s (%s:%d)", condition, file, line);
    abort();
}
} // namespace uikit
