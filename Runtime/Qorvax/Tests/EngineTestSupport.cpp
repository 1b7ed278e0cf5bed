#include "Runtime/Qorvax/Tests/EngineTestSupport.h"

#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"

namespace bridge_tests
{
void EnsureEngineForBridgeTests()
{
    // Other suites of this program remove the slots when they test them.
    InstallScriptingEngineSlots();
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterGeneratedClassList();
    RegisterAllClasses();
    InitializeGlobalManagerSlots();
    RegisterTovraEngineAssembly();
}

void EnsureEngineAndInternalCallsForBridgeTests()
{
    EnsureEngineForBridgeTests();
    static const bool registered = [] {
        RegisterAllInternalCalls();
        return true;
    }();
    (void)registered;
}

ReadyManager::ReadyManager(std::vector<std::string> names)
{
    EnsureEngineForBridgeTests();
    m_Manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->m_AssemblyNames = std::move(names);
    m_Manager->AwakeAfterLoad(0);
}

ReadyManager::~ReadyManager()
{
    Object::DeleteObjectNow(m_Manager);
}
} // namespace bridge_tests
