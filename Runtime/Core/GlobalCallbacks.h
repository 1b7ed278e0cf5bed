#pragma once
#include "Runtime/Core/CallbackArray.h"

class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class GenericSlowGarbageCollector;
class RuntimeScene;
struct IndexList;
struct SceneNodeLists;

typedef void (*CallbackFunction)();
typedef void (*LogMessageCallback)(const char* message, const char* strippedStackTrace, int logType,
                                   bool isMainThread);
typedef void (*PlayerPausedCallback)(bool paused);
typedef void (*GraphicsDeviceEventCallback)(int eventType);
typedef void (*SceneLoadedCallback)(int sceneHandle, AwakeFromLoadQueue& loadedObjects, int loadMode);
typedef void (*SceneUnloadedCallback)(int sceneHandle);
typedef void (*ActiveSceneChangedCallback)(RuntimeScene* previous, RuntimeScene* next);
typedef void (*UnusedAssetMarkCallback)(GenericSlowGarbageCollector& collector);
typedef void (*CameraCallback)(Camera& camera);
typedef void (*VisibleRenderersCulledCallback)(const IndexList& visibleStaticIndices,
                                               const IndexList& visibleDynamicNodes);
typedef void (*CullingFinishedCallback)(const IndexList& visibleIndices, const SceneNodeLists& nodeLists);
typedef void (*RendererPrepareCallback)(BaseRenderer** renderers, int count, Camera& camera);

// Renderer type codes 0 to 10 each have their own render-preparation list.
enum { kRendererTypeCount = 11 };

// The engine-wide registry of callback lists. It lives in static storage and every list is empty
// after static initialisation, so modules may register from their static initialisers.
struct GlobalCallbacks
{
    // Engine life cycle.
    CallbackArray<CallbackFunction> initializedEngineNoGraphics;
    CallbackArray<CallbackFunction> initializedEngineGraphics;
    CallbackArray<CallbackFunction> beforeGraphicsDeviceCreation;
    CallbackArray<GraphicsDeviceEventCallback> graphicsDeviceEvent;
    CallbackArray<PlayerPausedCallback> playerPaused;
    CallbackArray<CallbackFunction> playerQuit;
    CallbackArray<CallbackFunction> exitPlayMode;
    // Scripts reloaded: bindings of script fields dropped.
    CallbackArray<CallbackFunction> scriptsReloaded;
    // Runs first at engine shut-down; modules created late add their destruction here.
    CallbackArray<CallbackFunction> shutdown;
    CallbackArray<CallbackFunction> destroyObjectsAtShutdownBegin;
    CallbackArray<CallbackFunction> destroyObjectsAtShutdownMiddle;

    // Scenes and loading.
    CallbackArray<CallbackFunction> loadingThreadWake;
    CallbackArray<SceneLoadedCallback> sceneLoadedBeforeAwake;
    CallbackArray<SceneLoadedCallback> sceneLoadedAfterAwake;
    CallbackArray<CallbackFunction> sceneLoadIntegrated;
    CallbackArray<SceneUnloadedCallback> sceneUnloaded;
    CallbackArray<CallbackFunction> afterSceneObjectsUnloaded;
    CallbackArray<CallbackFunction> singleLoadWorldCleanupFinished;
    CallbackArray<ActiveSceneChangedCallback> activeSceneChanged;
    CallbackArray<UnusedAssetMarkCallback> unusedAssetMark;

    // Logging: called by the log core, in registration order, for every entry.
    CallbackArray<LogMessageCallback> logMessage;

    // Rendering.
    CallbackArray<CallbackFunction> rendererSceneCleanup;
    CallbackArray<CameraCallback> beforeCameraRender;
    CallbackArray<CameraCallback> beforeCameraRenderOnRequest;
    CallbackArray<VisibleRenderersCulledCallback> visibleRenderersCulled;
    CallbackArray<CullingFinishedCallback> cullingFinished;
    CallbackArray<RendererPrepareCallback> rendererPrepare[kRendererTypeCount];
};

GlobalCallbacks& GetGlobalCallbacks();
