#pragma once
#include <cstdarg>
#include <string>

// Mode bits of a log entry. The callback and console log types are derived from them.
enum LogMode : int
{
    kLogModeError = 1 << 0,
    kLogModeAssert = 1 << 1,
    kLogModeLog = 1 << 2,
    kLogModeFatal = 1 << 4,
    kLogModeAssetImportError = 1 << 6,
    kLogModeAssetImportWarning = 1 << 7,
    kLogModeScriptingError = 1 << 8,
    kLogModeScriptingWarning = 1 << 9,
    kLogModeScriptingLog = 1 << 10,
    kLogModeScriptCompileError = 1 << 11,
    kLogModeScriptCompileWarning = 1 << 12,
    kLogModeStickyError = 1 << 13,
    kLogModeDontPreprocessCondition = 1 << 14,
    kLogModeScriptingException = 1 << 17,
    kLogModeDontExtractStacktrace = 1 << 18,
    kLogModeScriptingAssertion = 1 << 21,
    kLogModeWarning = kLogModeScriptingWarning,
    kLogModeManagedException = kLogModeScriptingException | kLogModeScriptingError | kLogModeLog,
};

// Log types handed to the log callbacks and the console.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeConsole = 5,
};

enum StackTraceLogType
{
    kStackTraceNone = 0,
    kStackTraceScriptOnly = 1,
    kStackTraceFull = 2,
};

// Fills the two stack traces of an entry and may move its file and line.
typedef void (*LogPreprocessCallback)(const std::string& message, std::string& strippedStackTrace,
                                      std::string& stackTrace, int errorNumber, std::string& file, int& line,
                                      int mode, int context);
// Returns 1 to let the text through to the console stream as well; anything else keeps it.
typedef int (*ConsoleCallback)(int logType, const char* format, va_list args);

void WriteLogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int context,
                     int unused1 = 0, int unused2 = 0);
void WriteLogMessageOnce(const std::string& message, int mode, int context);
void ClearLogMessagesOnce();

// Reached by the scripting bridge for managed exceptions, which bring their own traces.
void WriteLogMessageWithTraces(const char* message, const char* strippedStackTrace, const char* stackTrace,
                               int errorNumber, const char* file, int line, int mode);

int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleVPrintf(int logType, const char* format, va_list args);
void ConsolePrintLines(const char* text, int maxLineLength = -1);

void SetConsoleCallback(ConsoleCallback callback);
void SetLogPreprocessCallback(LogPreprocessCallback callback);
void SetStackTraceLogType(int level);
int GetStackTraceLogType();

int CallbackLogTypeForMode(int mode);
int ConsoleLogTypeForMode(int mode);

inline const char* LogText(const char* text)
{
    return text;
}
template <class String>
const char* LogText(const String& text)
{
    return text.c_str();
}

#define TOVRA_LOG_AT(message, mode, context) \
    WriteLogMessage(LogText(message), 0, __FILE__, __LINE__, (mode), (context), 0, 0)

#define ErrorString(message) TOVRA_LOG_AT(message, kLogModeError, 0)
#define WarningString(message) TOVRA_LOG_AT(message, kLogModeWarning, 0)
#define LogString(message) TOVRA_LOG_AT(message, kLogModeLog, 0)
#define ErrorStringWithInstanceID(message, instanceID) TOVRA_LOG_AT(message, kLogModeError, (instanceID))
#define WarningStringWithInstanceID(message, instanceID) TOVRA_LOG_AT(message, kLogModeWarning, (instanceID))
