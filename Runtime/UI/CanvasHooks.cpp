#include "Runtime/UI/CanvasHooks.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
void FitAllRootCanvases()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        for (UI::Canvas* canvas : std::vector<UI::Canvas*>(manager->GetRootCanvases()))
            if (canvas->IsRootCanvas())
                canvas->FitRootTransform(false);
}

void FollowCameras()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->FollowCameras();
}

void UpdateCanvases()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UpdateCanvases();
}

void ScheduleWorldSpace()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ScheduleWorldSpace();
}

void ScheduleCameraSpace()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ScheduleCameraSpace();
}

void DrawOverlays(int display)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->DrawOverlayCanvases(display);
}

void QueueForCamera(Camera& camera)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->QueueCanvasesForCamera(camera);
}

// The device is about to drop what cameras queued: no canvas keeps buffers into it.
void ReleaseAllBatches()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::CollectObjectsOfClass(UI::Canvas::kClassID, canvases, 0);
    for (Object* canvas : canvases)
        static_cast<UI::Canvas*>(canvas)->ReleaseBatches();
}

void ForgetScriptMethod()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ForgetScriptMethod();
}
} // namespace

void InstallCanvasHooks()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.CanvasUpdateSizes = &FitAllRootCanvases;
    hooks.CanvasUpdateCameraSpaceTransforms = &FollowCameras;
    hooks.CanvasWillRenderAndBatch = &UpdateCanvases;
    hooks.CanvasScheduleWorldSpace = &ScheduleWorldSpace;
    hooks.CanvasScheduleCameraSpace = &ScheduleCameraSpace;
    hooks.CanvasRenderOverlays = &DrawOverlays;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.beforeCameraRenderOnRequest.Register(&QueueForCamera);
    callbacks.rendererSceneCleanup.Register(&ReleaseAllBatches);
    // With the scripting class caches: a lookup made before the scripts loaded, or of an assembly
    // since replaced, is made again.
    if (!IsScriptingClassCacheFillCallbackRegistered(&ForgetScriptMethod))
        RegisterScriptingClassCacheCallbacks(&ForgetScriptMethod, &ForgetScriptMethod);
}

void RemoveCanvasHooks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.beforeCameraRenderOnRequest.Unregister(&QueueForCamera);
    callbacks.rendererSceneCleanup.Unregister(&ReleaseAllBatches);
}
