#include "Managed/TovraEngine/UnhandledExceptionHandler.h"

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine
{
namespace
{
qorvax::MulticastDelegate* Catcher()
{
    return qorvax::DelegateCreate(qorvax::ClassOf<qorvax::UnhandledExceptionEventHandler>(), nullptr,
                                  qorvax::ClassOf<UnhandledExceptionHandler>()->GetMethod("OnUnhandledException"));
}
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    qorvax::AppDomain* domain = qorvax::AppDomain::get_CurrentDomain();
    // A second registration (a second manager in one process) would log every exception twice.
    domain->remove_UnhandledException(Catcher());
    domain->add_UnhandledException(Catcher());
}

void UnhandledExceptionHandler::OnUnhandledException(qorvax::Object*, qorvax::UnhandledExceptionEventArgs* args)
{
    qorvax::Object* raised = args != nullptr ? args->get_ExceptionObject() : nullptr;
    if (raised != nullptr && raised->GetClass()->IsSubclassOf(qorvax::ClassOf<qorvax::Exception>()))
        LogExceptionChain(qorvax::StringNew(std::string("Unhandled exception: ")), static_cast<qorvax::Exception*>(raised));
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::LogExceptionChain(qorvax::String* title, qorvax::Exception* exception)
{
    Debug::LogError(qorvax::StringNew(qorvax::StringToUTF8(title) + qorvax::StringToUTF8(exception->ToString())));
    if (exception->_innerException != nullptr)
        LogExceptionChain(qorvax::StringNew(std::string("Inner exception: ")), exception->_innerException);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    static qorvax::InternalCall<void()> s_Call(
        "TovraEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::UnhandledExceptionHandler);
