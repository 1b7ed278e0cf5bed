#include "Runtime/Qorvax/ScriptingRaise.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Qorvax/QorvaxManager.h"

namespace
{
[[noreturn]] void RaiseMessage(ScriptingImagePtr image, const char* namespaceName, const char* className,
                               const char* message)
{
    ScriptingExceptionPtr exception = ScriptingExceptionFromName(image, namespaceName, className, message);
    // An assembly without the class still reports the message rather than a bare null reference.
    if (exception == nullptr)
        exception = ScriptingExceptionFromName(ScriptingGetCorlibImage(), "System", "Exception", message);
    ScriptingRaiseException(exception);
}

// printf rules into the fixed buffer: a longer message is cut, not rejected.
#define FORMAT_MESSAGE(message)                                                              \
    char message[kScriptingExceptionMessageSize];                                            \
    va_list args;                                                                            \
    va_start(args, format);                                                                  \
    std::vsnprintf(message, sizeof(message), format, args);                                  \
    va_end(args)

#define RAISE_IN_CORLIB(namespaceName, className)                                            \
    FORMAT_MESSAGE(message);                                                                 \
    RaiseMessage(ScriptingGetCorlibImage(), namespaceName, className, message)
} // namespace

void RaiseManagedException(const char* namespaceName, const char* className, const char* format, ...)
{
    RAISE_IN_CORLIB(namespaceName, className);
}

void RaiseNullReferenceForObject(ScriptingObjectPtr)
{
    ScriptingRaiseException(ScriptingExceptionFromName(ScriptingGetCorlibImage(), "System", "NullReferenceException", ""));
}

void RaiseNullReferenceException(const char* format, ...)
{
    RAISE_IN_CORLIB("System", "NullReferenceException");
}

void RaiseArgumentException(const char* format, ...)
{
    RAISE_IN_CORLIB("System", "ArgumentException");
}

void RaiseInvalidOperationException(const char* format, ...)
{
    RAISE_IN_CORLIB("System", "InvalidOperationException");
}

void RaiseSecurityException(const char* format, ...)
{
    RAISE_IN_CORLIB("System.Security", "SecurityException");
}

void RaiseTovraException(const char* format, ...)
{
    // The engine's assembly is the first the manager opens; before it has any, the class is found
    // wherever the manager (or the runtime) finds it.
    ScriptingImagePtr image = nullptr;
    const QorvaxManager* manager = GetQorvaxManager();
    if (manager != nullptr)
        image = manager->GetAssemblyImage(0);
    if (image == nullptr)
    {
        ScriptingClassPtr klass = manager != nullptr ? manager->FindClass("TovraEngine.dll", "TovraEngine", "TovraException")
                                                     : ScriptingFindClass("TovraEngine.dll", "TovraEngine", "TovraException");
        image = klass != nullptr ? ScriptingClassGetImage(klass) : ScriptingGetCorlibImage();
    }
    FORMAT_MESSAGE(message);
    RaiseMessage(image, "TovraEngine", "TovraException", message);
}

ScriptingObjectPtr RaiseIfNull(ScriptingObjectPtr reference)
{
    if (reference == nullptr)
        RaiseNullReferenceException("(null)");
    return reference;
}
