#pragma once

// What the player loop asks of other areas through entries they install as they start: the shell,
// the rendering core, the shader and texture area, meshes, networking and the scripting bridge. An
// entry left null is a service that does not exist in this program, and its step is skipped. The optional modules' per-frame work is not here but
// in PlayerLoopCallbacks.
struct PlayerLoopServices
{
    // Networking and platform services: the web-request registry's update under its lock, and
    // the Game Center bridge's delivery of at most one pending result.
    void (*webRequestRegistryUpdate)() = nullptr;
    void (*gameCenterDeliverPendingResult)() = nullptr;

    // Screen manager of the shell.
    int (*getScreenWidth)() = nullptr;
    int (*getScreenHeight)() = nullptr;
    void (*setCursorInWindow)(bool inWindow) = nullptr;
    void (*applyPendingResolution)() = nullptr;

    // The shell: its pending notifications to scripts (display changes, advertising events,
    // OnApplicationPause, other requests), the native-to-script message queue, and its displays
    // (without an entry: one display, the main one, active).
    void (*deliverShellNotifications)() = nullptr;
    void (*drainNativeToScriptMessages)() = nullptr;
    int (*getDisplayCount)() = nullptr;
    bool (*isDisplayActive)(int displayIndex) = nullptr;

    // Rendering core: the renderer scene's per-frame bookkeeping, the render manager's cameras
    // and the renderers' pending-update list (after the particle results are applied).
    void (*rendererSceneBeginFrame)() = nullptr;
    void (*rendererSceneEndFrame)() = nullptr;
    void (*prepareCameras)() = nullptr;
    void (*renderCameras)(int displayIndex) = nullptr;
    // A frame that renders nothing (no device, or a lost one) still lets go of the renderers
    // queued for it.
    void (*endFrameIntermediateRenderers)() = nullptr;
    void (*updateAllRenderers)() = nullptr;

    // Shaders, materials and textures: the back buffer as the render target, temporary render
    // textures unused for more than the given number of frames, procedural materials and the
    // shader system's pending lists.
    void (*setActiveRenderTextureToBackBuffer)() = nullptr;
    void (*releaseUnusedTemporaryRenderTextures)(int frames) = nullptr;
    void (*procKitSystemUpdate)() = nullptr;
    void (*processShaderPendingLists)() = nullptr;

    // Meshes: skinning of the visible skinned meshes (those without cloth) as jobs.
    void (*skinVisibleSkinnedMeshes)() = nullptr;

    // Scripting bridge: SendMouseEvents.DoSendMouseEvents with the given argument.
    void (*sendMouseEvents)(int argument) = nullptr;
};

PlayerLoopServices& GetPlayerLoopServices();
