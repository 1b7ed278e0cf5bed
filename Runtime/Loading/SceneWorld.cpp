#include "Runtime/Loading/SceneWorld.h"

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Hide flag 4 doubles as the keep mark of a single load.
const int kWorldKeepAcrossLoadHideFlag = 4;

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    uint32_t numerator = 1, denominator = 1;
    const PlatformLayer& platform = GetPlatformLayer();
    if (!platform.GetTimebase(&numerator, &denominator) || denominator == 0) numerator = denominator = 1;
    return ticks * numerator / denominator;
}

bool IsRootGameObject(Object* object)
{
    GameObject* gameObject = dynamic_cast<GameObject*>(object);
    if (gameObject == nullptr) return false;
    Transform* transform = static_cast<Transform*>(gameObject->QueryTransform());
    return transform == nullptr || transform->GetParent() == nullptr;
}
} // namespace

void DestroySceneWorld()
{
    const uint64_t start = GetPlatformLayer().GetTicks();

    dynamic_array<int> doomed(kMemTempAlloc);
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        Object::CollectObjectsOfClass(GameObject::kClassID, gameObjects, 0);
        for (Object* object : gameObjects)
            if ((object->GetHideFlags() & kWorldKeepAcrossLoadHideFlag) == 0 && !object->IsPersistent())
                doomed.push_back(object->GetInstanceID());
    }

    // Roots first: most objects go with their root in one destruction.
    for (int instanceID : doomed)
    {
        Object* object = FindInstanceIDInMap(instanceID);
        if (object != nullptr && IsRootGameObject(object)) DestroyObjectWithChecks(object, false);
    }
    for (int instanceID : doomed)
        if (Object* object = FindInstanceIDInMap(instanceID)) DestroyObjectWithChecks(object, false);

    if (RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr()) manager->UnloadAllLoadedScenes();
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Invoke();

    const uint64_t elapsed = TicksToNanoseconds(GetPlatformLayer().GetTicks() - start);
    const float seconds = float(double(elapsed) * 1e-9);
    const float milliseconds = seconds * 1000.0f;
    ConsolePrintf("UnloadTime: %f ms\n", double(milliseconds));
}

void FinishSceneLoad()
{
    const SceneLoadServices& services = GetSceneLoadServices();
    GetGlobalCallbacks().sceneLoadIntegrated.Invoke();
    if (RenderBufferManager* pool = GetRenderBufferManager()) pool->GarbageCollect(0);
    if (HasGfxDevice()) GetGfxDevice().InvalidateState();
    ClearLogMessagesOnce();
    if (services.collectManagedHeap != nullptr) services.collectManagedHeap();
    if (services.completePendingRendererUpdates != nullptr) services.completePendingRendererUpdates();
    if (Object* physics = GetGlobalManagerSlot(kPhysicsManager)) physics->AwakeAfterLoad(0);
    if (GetGlobalManagerSlot(kDelayedCallManager) != nullptr)
        GetDelayedCallManager().Update(DelayedCallModeAfterSceneLoad);
    if (QualitySettings* quality = GetQualitySettings()) quality->ApplySettings();
}

CallbackArray<CallbackFunction>& GetSceneLoadedCallbacks()
{
    static CallbackArray<CallbackFunction> callbacks;
    return callbacks;
}
