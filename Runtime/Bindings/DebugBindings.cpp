// Internal calls of TovraEngine.DebugLogHandler (script messages and exceptions into the engine's
// log) and of TovraEngine.Debug (the developer console and the build's debug flag).
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/ModuleInterfaces.h"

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

// internal call: TovraEngine.Debug::get_developerConsoleVisible
bool Debug_Get_Custom_PropDeveloperConsoleVisible()
{
    const IIMGUI* gui = GetIMGUIModule();
    return gui != nullptr && gui->GetDeveloperConsoleVisible();
}

// internal call: TovraEngine.Debug::set_developerConsoleVisible
void Debug_Set_Custom_PropDeveloperConsoleVisible(bool visible)
{
    if (IIMGUI* gui = GetIMGUIModule())
        gui->SetDeveloperConsoleVisible(visible);
}

// internal call: TovraEngine.Debug::get_isDebugBuild
bool Debug_Get_Custom_PropIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}
