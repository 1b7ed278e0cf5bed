#include "Kits/Qorvax/AppDomain.h"

#include <mutex>

#include "Kits/Qorvax/Invoke.h"

namespace qorvax
{

AppDomain* AppDomain::s_Current;

namespace
{
// Handlers are added from the main thread and the event is raised from the finaliser thread.
std::mutex& EventMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

AppDomain* AppDomain::get_CurrentDomain()
{
    std::lock_guard<std::mutex> lock(EventMutex());
    if (!s_Current)
        s_Current = New<AppDomain>();
    return s_Current;
}

void AppDomain::add_UnhandledException(MulticastDelegate* handler)
{
    std::lock_guard<std::mutex> lock(EventMutex());
    unhandledException = DelegateCombine(unhandledException, handler);
}

void AppDomain::remove_UnhandledException(MulticastDelegate* handler)
{
    std::lock_guard<std::mutex> lock(EventMutex());
    unhandledException = DelegateRemove(unhandledException, handler);
}

bool ReportUnhandledException(Exception* exception)
{
    AppDomain* domain = AppDomain::get_CurrentDomain();
    MulticastDelegate* handlers;
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        handlers = domain->unhandledException;
    }
    if (!handlers)
        return false;
    auto* args = New<UnhandledExceptionEventArgs>(static_cast<Object*>(exception), true);
    void* arguments[] = {domain, args};
    try
    {
        DelegateInvoke(handlers, arguments);
    }
    catch (const ManagedException&)
    {
    }
    return true;
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::UnhandledExceptionEventArgs);
QORVAX_DESCRIBE_CLASS(qorvax::UnhandledExceptionEventHandler);
QORVAX_DESCRIBE_CLASS(qorvax::AppDomain);
