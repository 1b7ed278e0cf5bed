#pragma once

// The kit reports refused data and misuse as one line of text each.
namespace gikit
{
typedef void (*LogHandler)(const char* message);

// Null writes to standard error.
void SetLogHandler(LogHandler handler);
LogHandler GetLogHandler();
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace gikit
