#include "Runtime/Core/Log.h"

#include <cstdio>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Threads/MainThread.h"

static LogPreprocessCallback s_PreprocessCallback = nullptr;
static ConsoleCallback s_ConsoleCallback = nullptr;
static int s_StackTraceLogType = kStackTraceScriptOnly;

// Set while this thread is inside the sink: a report made from a log or console callback during
// another report is dropped instead of recursing.
static thread_local bool t_IsLogging = false;

int CallbackLogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleLogTypeForMode(int mode)
{
    if (mode & 0x404)
        return kLogTypeLog;
    if (mode & 0x280)
        return kLogTypeWarning;
    if (mode & 0x200002)
        return kLogTypeAssert;
    return kLogTypeError;
}

static int ConsoleLogPrintf(int logType, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = ConsoleVPrintf(logType, format, args);
    va_end(args);
    return result;
}

static void PrintEntry(const char* message, const char* strippedStackTrace, const char* stackTrace,
                       int errorNumber, const char* file, int line, int mode)
{
    if (t_IsLogging)
        return;
    t_IsLogging = true;

    GetGlobalCallbacks().logMessage.Invoke(message, strippedStackTrace, CallbackLogTypeForMode(mode),
                                           CurrentThreadIsMainThread());

    std::string text = message;
    if (stackTrace != nullptr)
    {
        text += '\n';
        text += stackTrace;
    }
    const bool multiLine = text.find('\n') != std::string::npos;
    const int consoleType = ConsoleLogTypeForMode(mode);
    if (errorNumber != 0)
        ConsoleLogPrintf(consoleType,
                         multiLine ? "%s \n(Error: %i Filename: %s Line: %i)\n\n" : "%s (Error: %i Filename: %s Line: %i)\n",
                         text.c_str(), errorNumber, file, line);
    else if (s_StackTraceLogType == kStackTraceNone && (mode & 0x300) == 0)
        ConsoleLogPrintf(consoleType, "%s\n", message);
    else
        ConsoleLogPrintf(consoleType, multiLine ? "%s \n(Filename: %s Line: %i)\n\n" : "%s (Filename: %s Line: %i)\n",
                         text.c_str(), file, line);

    t_IsLogging = false;
}

void WriteLogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int context,
                     int, int)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    std::string messageText = message;
    std::string fileText = file;
    std::string strippedStackTrace;
    std::string stackTrace;
    if (s_PreprocessCallback != nullptr)
        s_PreprocessCallback(messageText, strippedStackTrace, stackTrace, errorNumber, fileText, line, mode, context);
    if (s_StackTraceLogType == kStackTraceNone)
    {
        strippedStackTrace.clear();
        stackTrace.clear();
    }
    PrintEntry(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNumber, fileText.c_str(), line, mode);
}

void WriteLogMessageWithTraces(const char* message, const char* strippedStackTrace, const char* stackTrace,
                               int errorNumber, const char* file, int line, int mode)
{
    PrintEntry(message ? message : "", strippedStackTrace ? strippedStackTrace : "", stackTrace, errorNumber,
               file ? file : "", line, mode);
}

int ConsoleVPrintf(int logType, const char* format, va_list args)
{
    if (s_ConsoleCallback != nullptr)
    {
        va_list copy;
        va_copy(copy, args);
        int result = s_ConsoleCallback(logType, format, copy);
        va_end(copy);
        if (result != 1)
            return result;
    }
    // Taken on first use; output errors are ignored, and the stream is flushed after every write.
    static FILE* const stream = stdout;
    int written = std::vfprintf(stream, format, args);
    std::fflush(stream);
    return written;
}

int ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = ConsoleVPrintf(kLogTypeConsole, format, args);
    va_end(args);
    return result;
}

void ConsolePrintLines(const char* text, int maxLineLength)
{
    const size_t limit = maxLineLength == -1 ? 1023 : (maxLineLength > 0 ? size_t(maxLineLength) : 1);
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    while (*text != 0 && isBreak(*text))
        ++text;
    while (*text != 0)
    {
        size_t length = 0;
        while (text[length] != 0 && !isBreak(text[length]) && length < limit)
            ++length;
        std::string piece(text, length);
        ConsolePrintf("%s\n", piece.c_str());
        text += length;
        while (*text != 0 && isBreak(*text))
            ++text;
    }
}

void SetConsoleCallback(ConsoleCallback callback)
{
    s_ConsoleCallback = callback;
}

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    s_PreprocessCallback = callback;
}

void SetStackTraceLogType(int level)
{
    s_StackTraceLogType = level;
}

int GetStackTraceLogType()
{
    return s_StackTraceLogType;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_LogPreprocessCallbackCensus("SetLogPreprocessCallback",
                                                [] { return s_PreprocessCallback != nullptr; });
