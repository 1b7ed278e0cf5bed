// A serializable event's stored listeners read from damaged data through the script-field reader,
// then raised twice: whatever the records name (types, methods, modes, huge strings), a raise makes
// only the calls its records allow and never crashes.
#include <cstdint>
#include <cstdlib>

#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/FuzzObjectModel.h"

namespace
{
// Stored fields hold events of a concrete class: generic instances are not serialized.
class ValueEvent : public TovraEngine::Events::PersistentEvent<float>
{
    QORVAX_CLASS(ValueEvent, TovraEngine::Events::PersistentEvent<float>, "FuzzEvents.dll", "FuzzEvents", "ValueEvent")
    {
        c.Serializable();
    }
};

class ListenerHost : public TovraEngine::QorvaxBehaviour
{
public:
    ValueEvent* onValue;
    void OnValue(float) {}
    QORVAX_CLASS(ListenerHost, TovraEngine::QorvaxBehaviour, "FuzzEvents.dll", "FuzzEvents", "ListenerHost")
    {
        c.Field("onValue", &ListenerHost::onValue);
        c.Method("OnValue", &ListenerHost::OnValue);
    }
};

void Declare()
{
    qorvax::ClassOf<ListenerHost>();
}

QorvaxScriptCache* StartListenerScripts()
{
    static QorvaxScriptCache* cache = [] {
        StartObjectModelOnce();
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("FuzzEvents.dll", &Declare);
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        auto* manager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->m_AssemblyNames = {"TovraEngine.dll", "FuzzEvents.dll"};
        manager->AwakeAfterLoad(0);
        GetCoreScriptingClasses();
        return AcquireQorvaxScriptCache(scripting_detail::Engine(qorvax::ClassOf<ListenerHost>()));
    }();
    return cache;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QorvaxScriptCache* cache = StartListenerScripts();
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    auto* host = qorvax::New<ListenerHost>();
    host->onValue = qorvax::New<ValueEvent>();
    TransferScriptData(transfer, scripting_detail::Engine(host), scripting_detail::Engine(qorvax::ClassOf<ListenerHost>()),
                       cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    if (host->onValue != nullptr)
    {
        // Raising is managed code: its exceptions are the raiser's, as a script's would be.
        try
        {
            host->onValue->Invoke(1.0f);
            host->onValue->Invoke(2.0f);
        }
        catch (const qorvax::ManagedException&)
        {
        }
    }
    return 0;
}
