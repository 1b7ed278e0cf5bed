#pragma once
// The application as scripts see it; so far the log path's part: the engine calls CallLogCallback
// by name for each log message, which hands it to the callbacks scripts registered.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine
{
// Takes the message text, the stack-trace text and the LogType.
class LogMessageCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(LogMessageCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "LogMessageCallback")
    {
    }
};

class Application : public qorvax::Object
{
public:
    // Callbacks that run only for messages logged on the main thread, and those that run for all.
    static LogMessageCallback* s_LogCallbackMainThread;
    static LogMessageCallback* s_LogCallbackAnyThread;

    static void CallLogCallback(qorvax::String* message, qorvax::String* stackTrace, LogType kind,
                                bool invokedOnMainThread);

    QORVAX_CLASS(Application, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Application")
    {
        c.Sealed();
        c.StaticField("s_LogCallbackHandler", &Application::s_LogCallbackMainThread, qorvax::kFieldPrivate);
        c.StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackAnyThread, qorvax::kFieldPrivate);
        c.Method("CallLogCallback", &Application::CallLogCallback);
    }
};
} // namespace TovraEngine
