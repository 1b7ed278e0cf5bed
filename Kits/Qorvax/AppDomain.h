#pragma once
// The application domain as managed code sees it: the current domain and its unhandled-exception
// event, raised for an exception that no managed or native caller catches (a finaliser's).
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Exception.h"

namespace qorvax
{

class UnhandledExceptionEventArgs : public Object
{
public:
    Object* _exception;
    bool _isTerminating;

    void ctor(Object* exception, bool isTerminating)
    {
        _exception = exception;
        _isTerminating = isTerminating;
    }
    Object* get_ExceptionObject() { return _exception; }
    bool get_IsTerminating() { return _isTerminating; }

    QORVAX_CLASS(UnhandledExceptionEventArgs, Object, "mscorlib.dll", "System", "UnhandledExceptionEventArgs")
    {
        c.Field("_exception", &UnhandledExceptionEventArgs::_exception, kFieldPrivate);
        c.Field("_isTerminating", &UnhandledExceptionEventArgs::_isTerminating, kFieldPrivate);
        c.Constructor(&UnhandledExceptionEventArgs::ctor);
        c.Property("ExceptionObject", &UnhandledExceptionEventArgs::get_ExceptionObject);
        c.Property("IsTerminating", &UnhandledExceptionEventArgs::get_IsTerminating);
    }
};

// Handlers take (sender, UnhandledExceptionEventArgs).
class UnhandledExceptionEventHandler : public MulticastDelegate
{
    QORVAX_CLASS(UnhandledExceptionEventHandler, MulticastDelegate, "mscorlib.dll", "System",
                 "UnhandledExceptionEventHandler")
    {
    }
};

class AppDomain : public Object
{
public:
    MulticastDelegate* unhandledException;

    static AppDomain* s_Current;
    static AppDomain* get_CurrentDomain();
    void add_UnhandledException(MulticastDelegate* handler);
    void remove_UnhandledException(MulticastDelegate* handler);

    QORVAX_CLASS(AppDomain, Object, "mscorlib.dll", "System", "AppDomain")
    {
        c.Field("UnhandledException", &AppDomain::unhandledException, kFieldPrivate);
        c.StaticField("s_Current", &AppDomain::s_Current, kFieldPrivate);
        c.Method("get_CurrentDomain", &AppDomain::get_CurrentDomain);
        c.Method("add_UnhandledException", &AppDomain::add_UnhandledException);
        c.Method("remove_UnhandledException", &AppDomain::remove_UnhandledException);
    }
};

// Raises the current domain's unhandled-exception event with the exception (the domain as sender,
// terminating). True when a handler was called; an exception a handler raises is dropped.
bool ReportUnhandledException(Exception* exception);

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::UnhandledExceptionEventArgs);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::UnhandledExceptionEventHandler);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::AppDomain);
