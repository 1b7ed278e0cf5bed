#include "Runtime/GI/GIKit/GIModule.h"

#include "Kits/GIKit/Memory.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GI/GIKit/GIKitLog.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
GIKitRuntimeManager* s_Manager = nullptr;
gikit::AnsiAllocator* s_KitAllocator = nullptr;

void SceneLoadedHook(int sceneHandle)
{
    if (IGIKit* gi = GetGIKitRuntimeManager()) gi->SceneLoaded(sceneHandle);
}

// A scene's share of the mapping went: its data leaves with it, nothing new is loaded.
void SceneMappingChangedHook()
{
    if (IGIKit* gi = GetGIKitRuntimeManager()) gi->LoadSceneData("");
}

const RealtimeGISceneHooks kSceneHooks = {&SceneLoadedHook, &SceneMappingChangedHook};

InitCleanupRegistrar gGIModuleRegistrar([](void*) { InitializeGIModule(); }, nullptr, 0);
} // namespace

void InitializeGIModule()
{
    if (s_Manager != nullptr) return;
    s_KitAllocator = NewObjectWithLabel<gikit::AnsiAllocator>(kMemGI);
    gikit::SetMemoryAllocator(s_KitAllocator);
    InstallGIKitLogHandler();

    s_Manager = NewObjectWithLabel<GIKitRuntimeManager>(kMemGI);
    SetGIKitRuntimeManager(s_Manager);
    SetRealtimeGISceneHooks(&kSceneHooks);
    GetGlobalCallbacks().destroyObjectsAtShutdownBegin.Register(&CleanupGIModule);
    GetPlayerLoopCallbacks().GlobalIlluminationUpdate = &GIModuleFrameHook;
}

void CleanupGIModule()
{
    if (s_Manager == nullptr) return;
    GetGlobalCallbacks().destroyObjectsAtShutdownBegin.Unregister(&CleanupGIModule);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.GlobalIlluminationUpdate == &GIModuleFrameHook) loop.GlobalIlluminationUpdate = nullptr;
    if (GetRealtimeGISceneHooks() == &kSceneHooks) SetRealtimeGISceneHooks(nullptr);

    if (GetGIKitRuntimeManager() == s_Manager) SetGIKitRuntimeManager(nullptr);
    DeleteObjectWithLabel(s_Manager, kMemGI);
    s_Manager = nullptr;
    RemoveGIKitLogHandler();
    gikit::SetMemoryAllocator(nullptr);
    DeleteObjectWithLabel(s_KitAllocator, kMemGI);
    s_KitAllocator = nullptr;
}

void GIModuleFrameHook()
{
    if (s_Manager != nullptr) s_Manager->RunFrameUpdate();
}

GIKitRuntimeManager* GetGIManager()
{
    return s_Manager;
}

bool HasGIManager()
{
    return s_Manager != nullptr;
}
