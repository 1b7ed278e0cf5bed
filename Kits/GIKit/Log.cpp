#include "Kits/GIKit/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace gikit
{
namespace
{
std::atomic<LogHandler> gHandler{nullptr};
}

void SetLogHandler(LogHandler handler)
{
    gHandler.store(handler);
}

LogHandler GetLogHandler()
{
    return gHandler.load();
}

void LogError(const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    if (LogHandler handler = gHandler.load())
        handler(message);
    else
        std::fprintf(stderr, "GIKit: %s\n", message);
}
} // namespace gikit
