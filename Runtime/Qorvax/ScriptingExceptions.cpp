#include "Runtime/Qorvax/ScriptingExceptions.h"

#include <atomic>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
const char* const kUnavailableFile = "currently not available on qorvax";

// The class the project folder was last given to: set before the call, so a failing
// SetProjectFolder is not repeated, and compared by class, so a reloaded runtime's fresh class
// (whose static starts empty) is given it again. Log callbacks reach this on any attached thread.
std::atomic<ScriptingClassPtr> gProjectFolderClass{nullptr};

ScriptingClassPtr StackTraceUtilityClass()
{
    return ScriptingFindClass("TovraEngine.dll", "TovraEngine", "StackTraceUtility");
}

ScriptingMethodHandle StackTraceUtilityMethod(const char* name, int parameterCount)
{
    ScriptingClassPtr klass = StackTraceUtilityClass();
    return klass != nullptr ? ScriptingFindMethod(klass, name, parameterCount) : ScriptingMethodHandle();
}
} // namespace

bool ExtractExceptionStrings(ScriptingExceptionPtr exception, ScriptingExceptionStrings& strings)
{
    strings = ScriptingExceptionStrings();
    if (exception == nullptr) return false;
    ScriptingMethodHandle extract = StackTraceUtilityMethod("ExtractStringFromExceptionInternal", 3);
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    if (extract.IsValid())
    {
        ScriptingInvocation invocation(extract);
        invocation.logException = false;
        invocation.AddObject(exception);
        // Out parameters: the method writes the references through these addresses.
        invocation.AddStruct(&message);
        invocation.AddStruct(&stackTrace);
        ScriptingExceptionPtr second = nullptr;
        invocation.Invoke(&second);
        if (second != nullptr)
        {
            ErrorString(
                FormatString("Couldn't extract exception string from exception (another exception of class "
                             "'%s' was thrown while processing the stack trace)",
                             ScriptingClassGetName(ScriptingObjectGetClass(second))));
            return false;
        }
    }
    else
    {
        // Without the managed utility the runtime's own record still names the exception.
        auto* raised = static_cast<qorvax::Exception*>(scripting_detail::Kit(exception));
        strings.message = raised->GetClass()->GetName() + ": " + raised->GetMessage();
        strings.rawStackTrace = raised->GetStackTrace();
        strings.stackTrace = strings.rawStackTrace;
        strings.file = kUnavailableFile;
        return true;
    }
    strings.message = ScriptingStringToUTF8(message);
    strings.rawStackTrace = ScriptingStringToUTF8(stackTrace);
    PostprocessStackTraceText(strings.rawStackTrace, strings.stackTrace);
    strings.errorNumber = 0;
    strings.file = kUnavailableFile;
    strings.line = -1;
    return true;
}

void LogScriptingException(ScriptingExceptionPtr exception, int, const std::string& prefix)
{
    ScriptingExceptionStrings strings;
    ExtractExceptionStrings(exception, strings);
    if (!prefix.empty()) strings.message = prefix + strings.message;
    // The entry brings its own traces: the preprocess callback is not asked for another.
    WriteLogMessageWithTraces(strings.message.c_str(), strings.stackTrace.c_str(),
                              strings.rawStackTrace.c_str(), strings.errorNumber, strings.file.c_str(),
                              strings.line, kScriptingExceptionLogMode);
}

void PostprocessStackTraceText(const std::string& rawStackTrace, std::string& output)
{
    ScriptingClassPtr klass = StackTraceUtilityClass();
    if (klass != nullptr && gProjectFolderClass.exchange(klass) != klass)
    {
        ScriptingMethodHandle setFolder = ScriptingFindMethod(klass, "SetProjectFolder", 1);
        if (setFolder.IsValid())
        {
            ScriptingInvocation invocation(setFolder);
            invocation.AddString("QORVAXTOBEIMPLEMENTED");
            invocation.InvokeDefault();
        }
    }

    ScriptingMethodHandle postprocess = StackTraceUtilityMethod("PostprocessStacktrace", 2);
    if (postprocess.IsNull()) return;
    ScriptingInvocation invocation(postprocess);
    invocation.logException = false;
    invocation.AddString(rawStackTrace.c_str());
    invocation.AddBoolean(true);
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&raised);
    if (raised != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    output = ScriptingStringToUTF8(result);
}

void ScriptingLogStackTraceCallback(const std::string&, std::string& stackTrace, std::string& rawStackTrace,
                                    int, std::string& file, int& line, int mode, int)
{
    if ((mode & 0x40000) != 0 || ScriptingThreadCurrent() == nullptr) return;
    ScriptingClassPtr utility = StackTraceUtilityClass();
    if (utility == nullptr) return;
    ScriptingMethodHandle extract = ScriptingFindMethod(utility, "ExtractStackTrace", 0);
    if (extract.IsNull()) return;

    ScriptingInvocation invocation(extract);
    invocation.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&raised);
    if (raised != nullptr)
    {
        ConsolePrintf("Failed to extract qorvax stacktrace from Log message\n");
        return;
    }
    rawStackTrace = ScriptingStringToUTF8(result);
    if (rawStackTrace.empty()) return;
    if ((mode & 0x4000) == 0)
        rawStackTrace = FormatString("%s\n[%s line %d]", rawStackTrace.c_str(), file.c_str(), line);
    PostprocessStackTraceText(rawStackTrace, stackTrace);
}
