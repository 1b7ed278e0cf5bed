#include "Runtime/Loading/EngineInitialization.h"

#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
bool gGraphicsInitialized = false;

// Flag-word tests of the destruction phases: hide flag value 4 (bit 16) marks objects that
// survive the first phase, the persistent bit (bit 20) those that come from a serialized file.
const int kHideFlagDontSave = 4;

bool HasDontSaveFlag(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagDontSave) != 0;
}


void ClearRendererScene()
{
    if (void (*clear)() = GetEngineLifecycleServices().clearRendererScene) clear();
}

template <class Predicate> void DestroyGameObjectsWithChecks(Predicate shouldDestroy)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(Tovra::GameObject::kClassID, ids, 0);
    for (int id : ids)
    {
        Object* object = FindInstanceIDInMap(id);
        if (object != nullptr && shouldDestroy(*object)) DestroyObjectWithChecks(object, false);
    }
}

// The caller holds the object-registry lock.
template <class Predicate> void DeleteObjects(Predicate shouldDelete)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(Object::kClassID, ids, 0);
    for (int id : ids)
    {
        Object* object = FindInstanceIDInMap(id);
        if (object != nullptr && shouldDelete(*object)) Object::DeleteUnderRegistryLock(object);
    }
}

bool IsGameManager(const Object& object)
{
    return Object::IsDerivedFrom(object.GetClassID(), GameManager::kClassID);
}
} // namespace

bool InitializeEngineNoGraphics()
{
    SetCurrentThreadAsMainThread();
    StartBatchDeleteThread();
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateAsyncReadManager();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeRenderBufferManager();

    RegisterOcclusionKitModule();
    RegisterAudioModule();
    RegisterPravikAnimationModule();
    PrepareEngineModuleCallbacks();
    GetEngineModuleCallbacks().initialize.Invoke();

    if (void (*create)() = GetEngineLifecycleServices().createScreenManager) create();
    InitializeAllClasses();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized) return true;

    ConsolePrintf("Initialize engine version: %s\n", GetFullEngineVersion());
    CreateJobSystem();
    EngineLifecycleServices& services = GetEngineLifecycleServices();
    if (services.setupShaderGlobalState != nullptr) services.setupShaderGlobalState();
    PostInitializeAllClasses();
    BuildMessageHandlerTable();
    GetBuiltinResourceManager().InitializeResources();
    if (services.loadErrorShader != nullptr) services.loadErrorShader();

    // Only the collections that resolve are warmed up; the settings skip the others.
    if (GraphicsSettings* graphics = GetGraphicsSettingsIfLoaded()) graphics->PreloadShaderVariants();

    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.rendererSceneCleanup.IsRegistered(&ClearRendererScene))
        callbacks.rendererSceneCleanup.Register(&ClearRendererScene);

    gGraphicsInitialized = true;
    callbacks.initializedEngineGraphics.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return gGraphicsInitialized;
}

bool CleanupEngineGraphics()
{
    if (gGraphicsInitialized)
    {
        if (void (*release)() = GetEngineLifecycleServices().releaseErrorShaderAndGlobalState) release();
        if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
            resources->DestroyAllResources();
        gGraphicsInitialized = false;
    }
    return true;
}

void CleanupAllObjects()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.destroyObjectsAtShutdownBegin.Invoke();

    // Game objects the user made go first, through the user-facing destruction; those marked to
    // survive saving follow; persistent ones wait for the plain deletion below.
    DestroyGameObjectsWithChecks([](const Object& object)
                                 { return !HasDontSaveFlag(object) && !object.IsPersistent(); });
    DestroyGameObjectsWithChecks([](const Object& object) { return !object.IsPersistent(); });

    // From here no other thread may resolve an instance identifier while objects go.
    LockObjectRegistry();

    EngineLifecycleServices& services = GetEngineLifecycleServices();
    if (GetTextRenderingModule() != nullptr && services.cleanupTextRendering != nullptr)
        services.cleanupTextRendering();
    if (RenderBufferManager* buffers = GetRenderBufferManager())
    {
        buffers->Cleanup();
        if (services.forgetCachedTemporaryTexture != nullptr) services.forgetCachedTemporaryTexture();
    }

    DeleteObjects([](const Object& object) { return !IsGameManager(object) && !HasDontSaveFlag(object); });
    callbacks.destroyObjectsAtShutdownMiddle.Invoke();
    DeleteObjects([](const Object& object) { return !IsGameManager(object); });

    // Managers go from the highest slot down; PlayerSettings (slot 0) stays for the last pass.
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetGlobalManagerSlot(slot);
        if (manager == nullptr) continue;
        if (persistent != nullptr) persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        Object::DeleteUnderRegistryLock(manager);
        SetGlobalManagerSlot(slot, nullptr);
    }

    DeleteObjects([](const Object&) { return true; });
    WaitForScreenshotWriter();

    UnlockObjectRegistry();
}

void CleanupEngine()
{
    if (HasGfxDevice()) GetGfxDevice().FinishRendering();
    CleanupAllObjects();
    CleanupAllClasses();

    PrepareEngineModuleCallbacks();
    GetEngineModuleCallbacks().shutdown.Invoke();

    EngineLifecycleServices& services = GetEngineLifecycleServices();
    if (HasGfxDevice() && services.releaseSharedDeviceBuffers != nullptr)
        services.releaseSharedDeviceBuffers();
    CleanupRenderBufferManager();
    CleanupEngineGraphics();

    StopBatchDeleteThread();
    DestroyBackgroundWorkerPool();
    DestroyJobSystem();

    if (services.destroyScreenManager != nullptr) services.destroyScreenManager();
}
