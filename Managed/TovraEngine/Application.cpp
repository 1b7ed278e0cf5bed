#include "Managed/TovraEngine/Application.h"

namespace TovraEngine
{
LogMessageCallback* Application::s_LogCallbackMainThread;
LogMessageCallback* Application::s_LogCallbackAnyThread;

void Application::CallLogCallback(qorvax::String* message, qorvax::String* stackTrace, LogType kind,
                                  bool invokedOnMainThread)
{
    void* args[] = {message, stackTrace, &kind};
    if (invokedOnMainThread && s_LogCallbackMainThread != nullptr)
        qorvax::DelegateInvoke(s_LogCallbackMainThread, args);
    if (s_LogCallbackAnyThread != nullptr)
        qorvax::DelegateInvoke(s_LogCallbackAnyThread, args);
}
} // namespace TovraEngine
