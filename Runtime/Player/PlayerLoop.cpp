#include "Runtime/Player/PlayerLoop.h"

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/FrameTimingStats.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Textures/TextureUploadFences.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
bool s_InPlayerLoop = false;

// Sets the in-loop flag for one frame and clears it however the frame ends, an exception
// included.
class InPlayerLoopScope
{
public:
    InPlayerLoopScope() { s_InPlayerLoop = true; }
    ~InPlayerLoopScope() { s_InPlayerLoop = false; }
    InPlayerLoopScope(const InPlayerLoopScope&) = delete;
    InPlayerLoopScope& operator=(const InPlayerLoopScope&) = delete;
};

// Adds the ticks spent in its scope to one FrameTimingStats field: two clock reads per block.
class TimedBlock
{
public:
    explicit TimedBlock(uint64_t& total) : m_Total(total), m_Start(GetPlatformLayer().GetTicks()) {}
    ~TimedBlock() { m_Total += GetPlatformLayer().GetTicks() - m_Start; }
    TimedBlock(const TimedBlock&) = delete;
    TimedBlock& operator=(const TimedBlock&) = delete;

private:
    uint64_t& m_Total;
    uint64_t m_Start;
};

inline void Call(PlayerLoopCallbacks::Entry entry)
{
    if (entry != nullptr)
        entry();
}

inline void Call(PlayerLoopCallbacks::DisplayEntry entry, int displayIndex)
{
    if (entry != nullptr)
        entry(displayIndex);
}

inline void UpdateBehaviours(BaseBehaviourManager* manager)
{
    if (manager != nullptr)
        manager->Update();
}

inline void UpdateDelayedCalls(uint32_t modeMask)
{
    if (GetGlobalManagerSlot(kDelayedCallManager) != nullptr)
        GetDelayedCallManager().Update(modeMask);
}

inline void UpdateDelayedCalls(uint32_t modeMask, FrameTimingStats& stats)
{
    TimedBlock timed(stats.delayedCallTime);
    UpdateDelayedCalls(modeMask);
}

bool IsGfxDeviceValid()
{
    return HasGfxDevice() && GetGfxDevice().IsValidState();
}

void UpdateCursorInWindow(const PlayerLoopServices& services)
{
    if (services.setCursorInWindow == nullptr)
        return;
    const InputManager* input = GetInputManager();
    const int width = services.getScreenWidth != nullptr ? services.getScreenWidth() : 0;
    const int height = services.getScreenHeight != nullptr ? services.getScreenHeight() : 0;
    bool inWindow = false;
    if (input != nullptr)
    {
        const Vector2f& mouse = input->GetMousePosition();
        inWindow = mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x <= float(width) && mouse.y <= float(height);
    }
    services.setCursorInWindow(inWindow);
}

void RunFixedSteps(TimeManager& time, const PlayerLoopCallbacks& callbacks, FrameTimingStats& stats)
{
    int stepIndex = 0;
    while (time.StepFixedClock())
    {
        Call(callbacks.DirectorBeginFixedStep);
        if (stepIndex == 0)
            Call(callbacks.PhysicsSyncTransformsFromBodies);
        if (IAudio* audio = GetAudioModule())
            audio->FixedUpdate();
        {
            TimedBlock timed(stats.fixedBehaviourTime);
            UpdateBehaviours(GetFixedBehaviourManager());
            Call(callbacks.DirectorProcessStage[0]);
        }
        {
            TimedBlock timed(stats.animationTime);
            Call(callbacks.AnimationUpdate);
        }
        {
            TimedBlock timed(stats.physicsTime);
            Call(callbacks.PhysicsFixedUpdate);
            Call(callbacks.Physics2DFixedUpdate);
        }
        Call(callbacks.DirectorProcessStage[1]);
        UpdateDelayedCalls(DelayedCallModeFixedStep, stats);
        ++stepIndex;
    }
    stats.fixedStepCount = stepIndex;
}

void SetActiveBackBuffer(const PlayerLoopServices& services)
{
    if (services.setActiveRenderTextureToBackBuffer != nullptr)
        services.setActiveRenderTextureToBackBuffer();
}

bool IsDisplayActive(const PlayerLoopServices& services, int displayIndex)
{
    if (services.isDisplayActive != nullptr)
        return services.isDisplayActive(displayIndex);
    return displayIndex == 0;
}

// False for a frame that rendered nothing.
bool RenderFrame(const PlayerLoopServices& services, const PlayerLoopCallbacks& callbacks)
{
    GfxDevice& device = GetGfxDevice();
    // One recovery attempt per frame: a device that reports recovery but stays lost must not keep
    // the frame spinning here.
    if (!device.IsValidState() && (!device.HandleInvalidState() || !device.IsValidState()))
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return false;
    }

    if (services.prepareCameras != nullptr)
        services.prepareCameras();
    SetActiveBackBuffer(services);
    if (!device.IsInsideFrame())
        device.BeginFrame();

    const int displayCount = services.getDisplayCount != nullptr ? services.getDisplayCount() : 1;
    for (int display = 0; display < displayCount; ++display)
    {
        if (!IsDisplayActive(services, display))
            continue;
        if (services.renderCameras != nullptr)
            services.renderCameras(display);
        Call(callbacks.CanvasRenderOverlays, display);
        // The immediate-mode GUI draws its colours as given.
        const bool sRGBWrite = device.GetSRGBWrite();
        device.SetSRGBWrite(false);
        Call(callbacks.GUIRepaint, display);
        device.SetSRGBWrite(sRGBWrite);
    }

    device.SyncAllGeometryJobs();
    SetActiveBackBuffer(services);
    return true;
}

void RenderAndPresent(const PlayerLoopServices& services, const PlayerLoopCallbacks& callbacks,
                      FrameTimingStats& stats)
{
    const uint64_t start = GetPlatformLayer().GetTicks();
    const bool hasDevice = HasGfxDevice();
    const bool rendered = hasDevice && RenderFrame(services, callbacks);
    if (!rendered && services.endFrameIntermediateRenderers != nullptr)
        services.endFrameIntermediateRenderers();
    UpdateDelayedCalls(DelayedCallModeEndOfFrame);
    if (hasDevice)
    {
        GfxDevice& device = GetGfxDevice();
        device.EndFrame();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrameAndCount(int(DynamicVBO::GetCurrentFrame()));
    }
    // The shell has read the record at the present.
    ResetFrameTimingStats();
    stats.renderTime += GetPlatformLayer().GetTicks() - start;
}
} // namespace

bool IsInsidePlayerLoop()
{
    return s_InPlayerLoop;
}

void PlayerLoop()
{
    // The guard comes first: a nested call must not advance the time or pump uploads for a frame
    // that is already running.
    if (s_InPlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                    "recursively. Please contact Customer Support with a sample project so that we can "
                    "reproduce the problem and troubleshoot it.");
        return;
    }
    InPlayerLoopScope inLoop;

    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    const PlayerLoopServices& services = GetPlayerLoopServices();
    FrameTimingStats& stats = GetFrameTimingStats();
    TimeManager* time = GetTimeManagerPtr();
    InputManager* input = GetInputManager();

    if (time != nullptr)
        time->Update();

    ApplyAsyncUploadSettings();

    GetBackgroundWorkerPool().RunMainThreadCallbacks();
    UpdateCursorInWindow(services);

    if (services.webRequestRegistryUpdate != nullptr)
        services.webRequestRegistryUpdate();
    // The manager exists once something was queued; before that nothing is pending.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();

    if (services.rendererSceneBeginFrame != nullptr)
        services.rendererSceneBeginFrame();
    if (services.releaseUnusedTemporaryRenderTextures != nullptr)
        services.releaseUnusedTemporaryRenderTextures(15);

    Call(callbacks.TextRenderingCacheCleanup);
    Call(callbacks.CanvasUpdateSizes);

    if (input != nullptr)
        input->ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
    UpdateDelayedCalls(DelayedCallModeStartOfFrame, stats);

    if (services.deliverShellNotifications != nullptr)
        services.deliverShellNotifications();
    if (MainThreadCallbackQueue* queue = GetMainThreadCallbackQueue())
        queue->Drain();

    Call(callbacks.DirectorBeginFrame);
    if (time != nullptr)
        RunFixedSteps(*time, callbacks, stats);
    else
        stats.fixedStepCount = 0;

    Call(callbacks.PhysicsUpdate);
    Call(callbacks.Physics2DUpdate);
    Call(callbacks.GUIProcessEvents);

    const BuildSettings* build = GetBuildSettings();
    if (build != nullptr && build->usesOnMouseEvents && services.sendMouseEvents != nullptr)
        services.sendMouseEvents(1);

    Call(callbacks.SpeedTreeWindUpdate);
    {
        TimedBlock timed(stats.behaviourTime);
        UpdateBehaviours(GetBehaviourManager());
        Call(callbacks.DirectorProcessStage[2]);
    }
    UpdateDelayedCalls(DelayedCallModeFrame, stats);
    {
        TimedBlock timed(stats.animationTime);
        Call(callbacks.DirectorProcessStage[3]);
        Call(callbacks.AnimationUpdate);
        Call(callbacks.DirectorProcessStage[4]);
    }
    if (GameManager* network = GetGameManagerBySlot(kNetworkManager))
        network->NetworkUpdate();
    if (GameManager* masterServer = GetGameManagerBySlot(kMasterServerInterface))
        masterServer->NetworkUpdate();

    Call(callbacks.ParticleSystemUpdate);
    {
        TimedBlock timed(stats.behaviourTime);
        UpdateBehaviours(GetLateBehaviourManager());
        Call(callbacks.DirectorProcessStage[5]);
    }
    UpdateDelayedCalls(DelayedCallModeFrame, stats);

    Call(callbacks.CanvasUpdateSizes);
    Call(callbacks.CanvasUpdateCameraSpaceTransforms);
    Call(callbacks.CanvasWillRenderAndBatch);
    if (IAudio* audio = GetAudioModule())
        audio->Update();
    Call(callbacks.LegacyParticleUpdate);
    if (IsGfxDeviceValid())
        Call(callbacks.PhysicsSkinnedClothUpdate);
    Call(callbacks.ParticleSystemEndUpdate);
    if (services.procKitSystemUpdate != nullptr)
        services.procKitSystemUpdate();
    if (IParticleSystem* particles = GetParticlesModule())
        particles->SyncJobs();
    if (services.updateAllRenderers != nullptr)
        services.updateAllRenderers();
    Call(callbacks.GlobalIlluminationUpdate);
    if (IsGfxDeviceValid() && services.skinVisibleSkinnedMeshes != nullptr)
    {
        TimedBlock timed(stats.skinningTime);
        services.skinVisibleSkinnedMeshes();
    }

    if (services.drainNativeToScriptMessages != nullptr)
        services.drainNativeToScriptMessages();
    UpdateBehaviours(GetUpdateManager());
    if (IsGfxDeviceValid())
        Call(callbacks.DirectorProcessStage[6]);
    Call(callbacks.CanvasScheduleWorldSpace);
    SyncMainThreadJobs();
    Call(callbacks.CanvasScheduleCameraSpace);

    RenderAndPresent(services, callbacks, stats);

    if (services.rendererSceneEndFrame != nullptr)
        services.rendererSceneEndFrame();
    if (services.applyPendingResolution != nullptr)
        services.applyPendingResolution();
    if (input != nullptr)
        input->ClearFrameState();
    GetGUIEventManager().Clear();
    if (services.processShaderPendingLists != nullptr)
        services.processShaderPendingLists();
    GetAllocatorRegistry().FrameMaintenance(false);
    if (services.gameCenterDeliverPendingResult != nullptr)
        services.gameCenterDeliverPendingResult();

    const uint32_t previousFrame = DynamicVBO::AdvanceFrame();
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetDynamicVBOFrameHint(uint16_t(previousFrame));
        device.ResetFrameStats();
    }
}
