#pragma once
// Exceptions that nothing caught: logged as one error per exception of the chain, then handed to
// the engine, which ends the process when they happened on its main thread.
#include "Kits/Qorvax/AppDomain.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class UnhandledExceptionHandler : public qorvax::Object
{
public:
    // Subscribes to the current domain's unhandled-exception event (once, however often called).
    static void RegisterUECatcher();
    static void OnUnhandledException(qorvax::Object* sender, qorvax::UnhandledExceptionEventArgs* args);
    static void LogExceptionChain(qorvax::String* title, qorvax::Exception* exception);
    static void NativeUnhandledExceptionHandler();

    QORVAX_CLASS(UnhandledExceptionHandler, qorvax::Object, "TovraEngine.dll", "TovraEngine",
                 "UnhandledExceptionHandler")
    {
        c.Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher);
        c.Method("OnUnhandledException", &UnhandledExceptionHandler::OnUnhandledException);
        c.Method("LogExceptionChain", &UnhandledExceptionHandler::LogExceptionChain);
        c.Method("NativeUnhandledExceptionHandler", &UnhandledExceptionHandler::NativeUnhandledExceptionHandler);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UnhandledExceptionHandler);
