#pragma once
// Managed exceptions caught by native code become one log entry with the managed stack trace; log
// entries written while managed code runs get the managed stack trace too. Both go through the
// managed class TovraEngine.StackTraceUtility, found by name.
#include <string>

#include "Runtime/Qorvax/ScriptingTypes.h"

// Mode of a scripting exception entry: reported with log type exception.
enum
{
    kScriptingExceptionLogMode = 0x20104
};

struct ScriptingExceptionStrings
{
    std::string message;
    std::string stackTrace;    // post-processed
    std::string rawStackTrace; // as the managed extraction gave it
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

void LogScriptingException(ScriptingExceptionPtr exception, int contextInstanceID, const std::string& prefix);
// False when extracting raised another exception (logged) or there is no exception; the record
// then stays empty with error number 0 and line -1. Without the managed utility the runtime's own
// message and trace of the exception are taken.
bool ExtractExceptionStrings(ScriptingExceptionPtr exception, ScriptingExceptionStrings& strings);
// Leaves `output` unchanged when the managed post-processing is absent or raises.
void PostprocessStackTraceText(const std::string& rawStackTrace, std::string& output);

// The log sink's preprocess callback (SetLogPreprocessCallback): fills the managed stack trace of
// entries written on attached threads.
void ScriptingLogStackTraceCallback(const std::string& message, std::string& stackTrace,
                                    std::string& rawStackTrace, int errorNumber, std::string& file, int& line,
                                    int mode, int context);
