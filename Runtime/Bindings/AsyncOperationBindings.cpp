// Internal calls of TovraEngine.AsyncOperation and the asset-bundle requests over the native
// operation a managed operation keeps in its first field.
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/BundleAssetRequest.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
template <class T = AsyncOperation> T* OperationOrRaise(ScriptingObjectPtr self)
{
    return static_cast<T*>(ScriptingTrackedReferenceOrRaise<AsyncOperation>(self));
}

ScriptingObjectPtr ManagedObjectOf(Object* object)
{
    if (object == nullptr) return nullptr;
    ScriptingObjectPtr managed = object->GetCachedManagedObject();
    return managed != nullptr ? managed : GetOrCreateScriptingWrapper(object);
}
} // namespace

// The finaliser runs on the runtime's finaliser thread while the main thread may be integrating or
// resuming the same operation: a release there could destroy it mid-use, so the main thread
// releases it at its next frame.
// internal call: TovraEngine.AsyncOperation::InternalDestroy
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    AsyncOperation* operation = OperationOrRaise(self);
    // The managed operation drops its one reference once: a later call finds none.
    ScriptingObjectSetNativeRecord(self, nullptr);
    if (CurrentThreadIsMainThread())
    {
        operation->Release();
        return;
    }
    GetBackgroundWorkerPool().AddMainThreadCallback(
        [](void* pending) { static_cast<AsyncOperation*>(pending)->Release(); }, operation);
}

// internal call: TovraEngine.AsyncOperation::get_isDone
bool AsyncOperation_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->IsDone();
}

// internal call: TovraEngine.AsyncOperation::get_progress
float AsyncOperation_Get_Custom_PropProgress(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->GetProgress();
}

// internal call: TovraEngine.AsyncOperation::get_priority
int AsyncOperation_Get_Custom_PropPriority(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->GetPriority();
}

// internal call: TovraEngine.AsyncOperation::set_priority
void AsyncOperation_Set_Custom_PropPriority(ScriptingObjectPtr self, int priority)
{
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    OperationOrRaise(self)->SetPriority(priority);
}

// internal call: TovraEngine.AsyncOperation::get_allowSceneActivation
bool AsyncOperation_Get_Custom_PropAllowSceneActivation(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->GetAllowSceneActivation();
}

// internal call: TovraEngine.AsyncOperation::set_allowSceneActivation
void AsyncOperation_Set_Custom_PropAllowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    OperationOrRaise(self)->SetAllowSceneActivation(allow);
}

// internal call: TovraEngine.AssetBundleCreateRequest::get_assetBundle
ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    const int bundle = OperationOrRaise<AssetBundleLoadFromAsyncOperation>(self)->GetAssetBundleInstanceID();
    return ManagedObjectOf(PPtrToObject(bundle));
}

// internal call: TovraEngine.AssetBundleCreateRequest::DisableCompatibilityChecks
void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    OperationOrRaise<AssetBundleLoadFromAsyncOperation>(self)->DisableCompatibilityChecks();
}

// internal call: TovraEngine.AssetBundleRequest::get_asset
ScriptingObjectPtr AssetBundleRequest_Get_Custom_PropAsset(ScriptingObjectPtr self)
{
    BundleAssetRequest* request = OperationOrRaise<BundleAssetRequest>(self);
    return request->IsDone() ? ManagedObjectOf(request->FirstMatch()) : nullptr;
}

// internal call: TovraEngine.AssetBundleRequest::get_allAssets
ScriptingArrayPtr AssetBundleRequest_Get_Custom_PropAllAssets(ScriptingObjectPtr self)
{
    BundleAssetRequest* request = OperationOrRaise<BundleAssetRequest>(self);
    dynamic_array<Object*> assets(kMemTempAlloc);
    if (request->IsDone()) request->AllMatches(assets);
    std::vector<ScriptingObjectPtr> managed;
    for (Object* asset : assets)
        if (ScriptingObjectPtr object = ManagedObjectOf(asset)) managed.push_back(object);
    return ObjectsToScriptingArray(managed.data(), managed.size(), GetCoreScriptingClasses().object);
}
