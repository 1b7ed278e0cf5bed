// Internal calls of TovraEngine.DebugLogHandler: script messages and exceptions into the engine's log.
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
// Script messages name the generated debug bindings as their source.
const char* const kScriptLogFile = "artifacts/generated/common/runtime/TovraEngineDebugBindings.gen";
const int kScriptLogLine = 37;

int ScriptLogMode(int logType)
{
    switch (logType)
    {
    case 0: return 0x4100;
    case 2: return 0x4200;
    case 3: return 0x4400;
    case 4: return 0x24000;
    default: return 0x204000; // asserts and anything else
    }
}
} // namespace

// internal call: TovraEngine.DebugLogHandler::Internal_Log
void DebugLogHandler_CUSTOM_Internal_Log(int logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const std::string text = ScriptingStringArg{message}.ToUTF8();
    WriteLogMessage(text.c_str(), 0, kScriptLogFile, kScriptLogLine, ScriptLogMode(logType),
                    ScriptingObjectGetInstanceID(context));
}

// internal call: TovraEngine.DebugLogHandler::Internal_LogException
void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, ScriptingObjectGetInstanceID(context), std::string());
}
