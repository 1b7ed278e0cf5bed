#pragma once
// The start of a benchmark program that runs scripts: the object model, then the managed runtime
// with a QorvaxManager over "TovraEngine.dll" and the program's own assembly. Also the script the
// field benchmarks read: a value of each common kind.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Settings/TimeManager.h"

namespace script_bench
{
inline void StartObjectModel()
{
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
}

// `declare` declares the classes of `assembly`; `registered` names assemblies the program has
// registered itself, loaded after the engine's.
inline void StartScripting(const char* assembly, void (*declare)(), std::vector<std::string> registered = {})
{
    RegisterTovraEngineAssembly();
    qorvax::RegisterAssemblyDefinition(assembly, declare);
    static const char* const arguments[] = {""};
    QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
    auto* manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames = {"TovraEngine.dll"};
    manager->m_AssemblyNames.insert(manager->m_AssemblyNames.end(), registered.begin(), registered.end());
    manager->m_AssemblyNames.push_back(assembly);
    manager->AwakeAfterLoad(0);
}

// The managers a frame of scripts with coroutines and clocks needs: the delayed calls and a time
// manager with its clocks reset, in their slots.
inline TimeManager* StartFrameManagers()
{
    SetGlobalManagerSlot(kDelayedCallManager,
                         Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    time->Reset();
    SetGlobalManagerSlot(kTimeManager, time);
    time->ResetClocks(true);
    return time;
}

// A new game object `name` with a Transform and a behaviour running `script`, awake.
inline QorvaxBehaviour* NewScriptedObject(QorvaxScript* script, const char* name)
{
    Tovra::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    gameObject->AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    behaviour->AwakeAfterLoad(0);
    return behaviour;
}

class Mover : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t health;
    float speed;
    bool active;
    TovraEngine::Vector3 position;
    qorvax::String* label;
    qorvax::Array<int32_t>* path;
    QORVAX_CLASS(Mover, TovraEngine::QorvaxBehaviour, "Bench.dll", "Bench", "Mover")
    {
        c.Field("health", &Mover::health);
        c.Field("speed", &Mover::speed);
        c.Field("active", &Mover::active);
        c.Field("position", &Mover::position);
        c.Field("label", &Mover::label);
        c.Field("path", &Mover::path);
    }
};

inline void DeclareMover()
{
    qorvax::ClassOf<Mover>();
}
} // namespace script_bench
