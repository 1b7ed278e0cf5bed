#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"

namespace managed_api_tests
{
namespace
{
ManagedApiLogRecorder* gRecorder = nullptr;
}

std::string RaisedExceptionClass(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

void EnsureManagedRuntime()
{
    static const bool started = [] {
        RegisterAllInternalCalls();
        qorvax::Initialize("Tests");
        RegisterTovraEngineAssembly();
        qorvax::AssemblyOpen(qorvax::GetRootDomain(), "TovraEngine.dll");
        return true;
    }();
    (void)started;
}

ManagedApiLogRecorder::ManagedApiLogRecorder()
{
    gRecorder = this;
    GetGlobalCallbacks().logMessage.Register(&Record);
}

ManagedApiLogRecorder::~ManagedApiLogRecorder()
{
    GetGlobalCallbacks().logMessage.Unregister(&Record);
    gRecorder = nullptr;
}

std::vector<ManagedApiLogRecorder::Entry> ManagedApiLogRecorder::Entries()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

void ManagedApiLogRecorder::Record(const char* message, const char* stripped, int logType, bool)
{
    if (gRecorder == nullptr) return;
    std::lock_guard<std::mutex> lock(gRecorder->m_Mutex);
    gRecorder->m_Entries.push_back({message, stripped != nullptr ? stripped : "", logType});
}
} // namespace managed_api_tests
