#pragma once
#include <cstdarg>
#include <functional>
#include <string>

// The system log: lines go to standard error, and to a sink a test may install.
namespace uikit
{
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NSLogv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Null restores plain standard error.
void SetSystemLogSink(std::function<void(const std::string& line)> sink);
// A fault the application's own output must show as well (a failed assertion, a store found
// damaged): it goes to the system log and, when that log is not standard error, to standard error
// too, since a run without a system log to read would otherwise hide it.
void ReportFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The assertion handler: a failed kit assertion reports here, then the handler decides (the
// default logs and aborts).
using AssertionHandler = std::function<void(const char* condition, const char* file, int line)>;
void SetAssertionHandler(AssertionHandler handler);
void HandleFailedAssertion(const char* condition, const char* file, int line);
} // namespace uikit

#define UIKIT_ASSERT(condition) \
    ((condition) ? (void)0 : ::uikit::HandleFailedAssertion(#condition, __FILE__, __LINE__))
