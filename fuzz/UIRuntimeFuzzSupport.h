#pragma once
// The managed runtime the canvas UI library's fuzz targets read stored components into: the object
// model, the engine's and the library's assemblies, started once per process.
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "fuzz/FuzzObjectModel.h"

// Starts the runtime when it is not yet; classes are looked up only after that.
inline void StartUIRuntimeOnce()
{
    static const bool started = [] {
        StartObjectModelOnce();
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        RegisterTovraEngineUIAssembly();
        static const char* const arguments[] = {""};
        QorvaxInitializeRuntime("/tmp", "/tmp", 1, arguments);
        auto* manager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->m_AssemblyNames = {"TovraEngine.dll", "TovraEngine.UI.dll"};
        manager->AwakeAfterLoad(0);
        GetCoreScriptingClasses();
        return true;
    }();
    (void)started;
}

// The script cache of a library class.
template <class T> QorvaxScriptCache* UIScriptCacheOf()
{
    StartUIRuntimeOnce();
    return AcquireQorvaxScriptCache(scripting_detail::Engine(qorvax::ClassOf<T>()));
}
