#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "Runtime/Core/MainThreadCallbackQueue.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Player/FrameTimingStats.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Player/Tests/PlayerLoopTestSupport.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"

namespace
{
using Strings = std::vector<std::string>;

// One list of everything the frame did, in order: the recording device writes into it as well.
Strings gTrace;

void Trace(const std::string& step)
{
    gTrace.push_back(step);
}

template <int Stage>
void DirectorStage()
{
    Trace("DirectorProcessStage " + std::to_string(Stage));
}

#define TRACE_ENTRY(name) [] { Trace(name); }
#define TRACE_DISPLAY_ENTRY(name) [](int display) { Trace(std::string(name " ") + std::to_string(display)); }

void FillPlayerLoopCallbacks(PlayerLoopCallbacks& c)
{
    c.PhysicsFixedUpdate = TRACE_ENTRY("PhysicsFixedUpdate");
    c.PhysicsSyncTransformsFromBodies = TRACE_ENTRY("PhysicsSyncTransformsFromBodies");
    c.PhysicsUpdate = TRACE_ENTRY("PhysicsUpdate");
    c.PhysicsSkinnedClothUpdate = TRACE_ENTRY("PhysicsSkinnedClothUpdate");
    c.Physics2DFixedUpdate = TRACE_ENTRY("Physics2DFixedUpdate");
    c.Physics2DUpdate = TRACE_ENTRY("Physics2DUpdate");
    c.AnimationUpdate = TRACE_ENTRY("AnimationUpdate");
    c.DirectorBeginFrame = TRACE_ENTRY("DirectorBeginFrame");
    c.DirectorBeginFixedStep = TRACE_ENTRY("DirectorBeginFixedStep");
    c.DirectorProcessStage[0] = &DirectorStage<0>;
    c.DirectorProcessStage[1] = &DirectorStage<1>;
    c.DirectorProcessStage[2] = &DirectorStage<2>;
    c.DirectorProcessStage[3] = &DirectorStage<3>;
    c.DirectorProcessStage[4] = &DirectorStage<4>;
    c.DirectorProcessStage[5] = &DirectorStage<5>;
    c.DirectorProcessStage[6] = &DirectorStage<6>;
    c.ParticleSystemUpdate = TRACE_ENTRY("ParticleSystemUpdate");
    c.ParticleSystemEndUpdate = TRACE_ENTRY("ParticleSystemEndUpdate");
    c.LegacyParticleUpdate = TRACE_ENTRY("LegacyParticleUpdate");
    c.CanvasUpdateSizes = TRACE_ENTRY("CanvasUpdateSizes");
    c.CanvasUpdateCameraSpaceTransforms = TRACE_ENTRY("CanvasUpdateCameraSpaceTransforms");
    c.CanvasWillRenderAndBatch = TRACE_ENTRY("CanvasWillRenderAndBatch");
    c.CanvasScheduleWorldSpace = TRACE_ENTRY("CanvasScheduleWorldSpace");
    c.CanvasScheduleCameraSpace = TRACE_ENTRY("CanvasScheduleCameraSpace");
    c.CanvasRenderOverlays = TRACE_DISPLAY_ENTRY("CanvasRenderOverlays");
    c.TextRenderingCacheCleanup = TRACE_ENTRY("TextRenderingCacheCleanup");
    c.GUIProcessEvents = TRACE_ENTRY("GUIProcessEvents");
    c.GUIRepaint = TRACE_DISPLAY_ENTRY("GUIRepaint");
    c.SpeedTreeWindUpdate = TRACE_ENTRY("SpeedTreeWindUpdate");
    c.GlobalIlluminationUpdate = TRACE_ENTRY("GlobalIlluminationUpdate");
}

void FillPlayerLoopServices(PlayerLoopServices& s)
{
    s.webRequestRegistryUpdate = TRACE_ENTRY("WebRequestRegistryUpdate");
    s.gameCenterDeliverPendingResult = TRACE_ENTRY("GameCenterDeliverPendingResult");
    s.getScreenWidth = [] { return 640; };
    s.getScreenHeight = [] { return 480; };
    s.setCursorInWindow = [](bool inWindow) { Trace(std::string("SetCursorInWindow ") + (inWindow ? "1" : "0")); };
    s.applyPendingResolution = TRACE_ENTRY("ApplyPendingResolution");
    s.deliverShellNotifications = TRACE_ENTRY("DeliverShellNotifications");
    s.drainNativeToScriptMessages = TRACE_ENTRY("DrainNativeToScriptMessages");
    // A second display that is not active.
    s.getDisplayCount = [] { return 2; };
    s.isDisplayActive = [](int display) { return display == 0; };
    s.rendererSceneBeginFrame = TRACE_ENTRY("RendererSceneBeginFrame");
    s.rendererSceneEndFrame = TRACE_ENTRY("RendererSceneEndFrame");
    s.prepareCameras = TRACE_ENTRY("PrepareCameras");
    s.renderCameras = TRACE_DISPLAY_ENTRY("RenderCameras");
    s.updateAllRenderers = TRACE_ENTRY("UpdateAllRenderers");
    s.setActiveRenderTextureToBackBuffer = TRACE_ENTRY("SetActiveRenderTextureToBackBuffer");
    s.releaseUnusedTemporaryRenderTextures = [](int frames) {
        Trace("ReleaseUnusedTemporaryRenderTextures " + std::to_string(frames));
    };
    s.procKitSystemUpdate = TRACE_ENTRY("ProcKitSystemUpdate");
    s.processShaderPendingLists = TRACE_ENTRY("ProcessShaderPendingLists");
    s.skinVisibleSkinnedMeshes = TRACE_ENTRY("SkinVisibleSkinnedMeshes");
    s.sendMouseEvents = [](int argument) { Trace("SendMouseEvents " + std::to_string(argument)); };
}

class TracingAudio : public IAudio
{
public:
    void SetPause(bool) override { Trace("Audio.SetPause"); }
    void FixedUpdate() override { Trace("Audio.FixedUpdate"); }
    void Update() override { Trace("Audio.Update"); }
};

class TracingParticles : public IParticleSystem
{
public:
    void SyncJobs() override { Trace("Particles.SyncJobs"); }
};

class TracingNetworkManager : public GlobalGameManager
{
public:
    TracingNetworkManager(MemoryLabel label, const char* name) : GlobalGameManager(label), m_Name(name) {}
    void NetworkUpdate() override { Trace(m_Name + ".NetworkUpdate"); }

private:
    std::string m_Name;
};

// The shell reads the frame timings when the frame is presented.
class PresentingDevice : public RecordingGfxDevice
{
public:
    void PresentFrame() override
    {
        RecordingGfxDevice::PresentFrame();
        presented.push_back(GetFrameTimingStats());
    }
    std::vector<FrameTimingStats> presented;
};

// A script on an active game object, in the three behaviour passes.
class TracingBehaviour : public Behaviour
{
public:
    explicit TracingBehaviour(MemoryLabel label) : Behaviour(label), m_Update(this), m_Fixed(this), m_Late(this) {}
    int GetClassID() const override { return kQorvaxBehaviourClassID; }
    void Update() override
    {
        Trace("Behaviour.Update");
        if (onUpdate != nullptr)
            onUpdate();
    }
    void FixedUpdate() override { Trace("Behaviour.FixedUpdate"); }
    void LateUpdate() override
    {
        Trace("Behaviour.LateUpdate");
        if (onLateUpdate != nullptr)
            onLateUpdate(*this);
    }
    void AddToManager() override
    {
        GetBehaviourManager()->AddBehaviour(m_Update, 0);
        GetFixedBehaviourManager()->AddBehaviour(m_Fixed, 0);
        GetLateBehaviourManager()->AddBehaviour(m_Late, 0);
    }
    void RemoveFromManager() override
    {
        m_Update.RemoveFromList();
        m_Fixed.RemoveFromList();
        m_Late.RemoveFromList();
    }

    void (*onUpdate)() = nullptr;
    void (*onLateUpdate)(TracingBehaviour&) = nullptr;

private:
    BehaviourListNode m_Update, m_Fixed, m_Late;
};

void TraceDelayedCall(Object*, void* userData)
{
    Trace(static_cast<const char*>(userData));
}

class TracedMainThreadCallback : public MainThreadCallback
{
public:
    void Run() override { Trace("MainThreadCallback"); }
};

// A load operation whose main-thread completion shows where the frame integrates loads. It is held
// back from integrating until the test lets it go.
bool gHoldLoads = false;

class TracedPreloadOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    bool CanIntegrateMainThread(int) override { return !gHoldLoads; }
    void IntegrateMainThread() override { Trace("PreloadOperation.Integrate"); }
};

// Queues a load and waits until the loading thread has performed it, so that the next frame
// integrates it.
void QueuePerformedLoad()
{
    TracedPreloadOperation* operation = NewObjectWithLabel<TracedPreloadOperation>(kAsyncOperationLabel);
    gHoldLoads = true;
    GetPreloadManager().AddToQueue(operation);
    // The first step starts the loading thread.
    EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(0, 1));
    for (int i = 0; i < 5000 && operation->GetState() == PreloadManagerOperation::kQueued; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(operation->GetState(), PreloadManagerOperation::kPerformed);
    gHoldLoads = false;
    operation->Release();
}

class PlayerLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesRegistered();
        gTrace.clear();
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Time->Reset();
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        m_Calls = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
        m_Build = NewObjectWithLabel<BuildSettings>(kMemBaseObject, kMemBaseObject);
        m_Network = NewObjectWithLabel<TracingNetworkManager>(kMemBaseObject, kMemBaseObject, "NetworkManager");
        m_MasterServer = NewObjectWithLabel<TracingNetworkManager>(kMemBaseObject, kMemBaseObject, "MasterServer");
        SetGlobalManagerSlot(kTimeManager, m_Time);
        SetGlobalManagerSlot(kInputManager, m_Input);
        SetGlobalManagerSlot(kDelayedCallManager, m_Calls);
        SetGlobalManagerSlot(kBuildSettings, m_Build);
        SetGlobalManagerSlot(kNetworkManager, m_Network);
        SetGlobalManagerSlot(kMasterServerInterface, m_MasterServer);
        m_Time->ResetClocks(true);

        FillPlayerLoopCallbacks(GetPlayerLoopCallbacks());
        FillPlayerLoopServices(GetPlayerLoopServices());
        SetAudioModule(&m_Audio);
        SetParticlesModule(&m_Particles);
        m_Device.RecordInto(&gTrace);
        // sRGB writes on, so that turning them off around the GUI repaint shows.
        m_Device.SetSRGBWrite(true);
        SetGfxDevice(&m_Device);

        m_GameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObject->Activate();
        m_Behaviour = NewObjectWithLabel<TracingBehaviour>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Behaviour);
        m_GameObject->AddComponentInternal(m_Behaviour);
        m_Target = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        gTrace.clear();
    }

    void TearDown() override
    {
        m_Calls->ClearAll();
        GetGameObjectAndBehaviourDestroyed();
        Object::DeleteObjectNow(m_Target);
        SetGfxDevice(nullptr);
        SetAudioModule(nullptr);
        SetParticlesModule(nullptr);
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        GetPlayerLoopServices() = PlayerLoopServices();
        StopPreloadManager();
        ReleasePreloadManager();
        for (int slot : {kTimeManager, kInputManager, kDelayedCallManager, kBuildSettings, kNetworkManager,
                         kMasterServerInterface})
            SetGlobalManagerSlot(slot, nullptr);
        DeleteObjectWithLabel(m_MasterServer, kMemBaseObject);
        DeleteObjectWithLabel(m_Network, kMemBaseObject);
        DeleteObjectWithLabel(m_Build, kMemBaseObject);
        DeleteObjectWithLabel(m_Calls, kMemBaseObject);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        gTrace.clear();
    }

    void GetGameObjectAndBehaviourDestroyed()
    {
        m_GameObject->GetComponentContainerInternal().clear();
        m_Behaviour->RemoveFromManager();
        Object::DeleteObjectNow(m_Behaviour);
        Object::DeleteObjectNow(m_GameObject);
    }

    // Work queued for the frame from outside: one call per delayed-call pass, a background
    // callback and a main-thread item.
    void QueueFrameWork()
    {
        Schedule("Delayed.StartOfFrame", DelayedCallModeStartOfFrame);
        Schedule("Delayed.FixedStep", DelayedCallModeFixedStep);
        Schedule("Delayed.Frame", DelayedCallModeFrame);
        Schedule("Delayed.EndOfFrame", DelayedCallModeEndOfFrame);
        GetBackgroundWorkerPool().AddMainThreadCallback([](void*) { Trace("BackgroundCallback"); }, nullptr);
        GetMainThreadCallbackQueue()->Enqueue(NewObjectWithLabel<TracedMainThreadCallback>(kMemMessageLoop));
        QueuePerformedLoad();
        // Queued during the late update: only the second frame-mode pass can run it.
        m_Behaviour->onLateUpdate = [](TracingBehaviour& behaviour) {
            GetDelayedCallManager().ScheduleCall(&TraceDelayedCall, behaviour.GetInstanceID(), 0.0f,
                                                 const_cast<char*>("Delayed.AfterLateUpdate"), 0.0f, nullptr,
                                                 DelayedCallModeFrame);
        };
    }

    void Schedule(const char* label, uint32_t mode)
    {
        m_Calls->ScheduleCall(&TraceDelayedCall, m_Target->GetInstanceID(), 0.0f, const_cast<char*>(label), 0.0f,
                              nullptr, mode);
    }

    // The frame as the steps list it, for a frame with the given number of fixed steps and the
    // delayed calls that QueueFrameWork schedules.
    static Strings ExpectedFrame(int fixedSteps, uint32_t dynamicVBOFrame)
    {
        Strings e = {"AsyncResourceUpload 2 4",
                     "BackgroundCallback",
                     "SetCursorInWindow 1",
                     "WebRequestRegistryUpdate",
                     // Each preload step runs the upload step with the quality budget first; the
                     // second step finds nothing left to integrate.
                     "AsyncResourceUpload 2 4",
                     "PreloadOperation.Integrate",
                     "AsyncResourceUpload 2 4",
                     "RendererSceneBeginFrame",
                     "ReleaseUnusedTemporaryRenderTextures 15",
                     "TextRenderingCacheCleanup",
                     "CanvasUpdateSizes",
                     "Delayed.StartOfFrame",
                     "DeliverShellNotifications",
                     "MainThreadCallback",
                     "DirectorBeginFrame"};
        for (int step = 0; step < fixedSteps; ++step)
        {
            e.push_back("DirectorBeginFixedStep");
            if (step == 0)
                e.push_back("PhysicsSyncTransformsFromBodies");
            for (const char* s : {"Audio.FixedUpdate", "Behaviour.FixedUpdate", "DirectorProcessStage 0",
                                  "AnimationUpdate", "PhysicsFixedUpdate", "Physics2DFixedUpdate",
                                  "DirectorProcessStage 1"})
                e.push_back(s);
            if (step == 0)
                e.push_back("Delayed.FixedStep");
        }
        for (const char* s :
             {"PhysicsUpdate", "Physics2DUpdate", "GUIProcessEvents", "SendMouseEvents 1", "SpeedTreeWindUpdate",
              "Behaviour.Update", "DirectorProcessStage 2", "Delayed.Frame", "DirectorProcessStage 3",
              "AnimationUpdate", "DirectorProcessStage 4", "NetworkManager.NetworkUpdate",
              "MasterServer.NetworkUpdate", "ParticleSystemUpdate", "Behaviour.LateUpdate",
              "DirectorProcessStage 5", "Delayed.AfterLateUpdate", "CanvasUpdateSizes",
              "CanvasUpdateCameraSpaceTransforms", "CanvasWillRenderAndBatch", "Audio.Update",
              "LegacyParticleUpdate", "IsValidState", "PhysicsSkinnedClothUpdate", "ParticleSystemEndUpdate",
              "ProcKitSystemUpdate", "Particles.SyncJobs", "UpdateAllRenderers", "GlobalIlluminationUpdate",
              "IsValidState", "SkinVisibleSkinnedMeshes", "DrainNativeToScriptMessages", "IsValidState",
              "DirectorProcessStage 6", "CanvasScheduleWorldSpace", "CanvasScheduleCameraSpace",
              // Rendering.
              "IsValidState", "PrepareCameras", "SetActiveRenderTextureToBackBuffer", "BeginFrame",
              "RenderCameras 0", "CanvasRenderOverlays 0", "GetSRGBWrite", "SetSRGBWrite 0", "GUIRepaint 0",
              "SetSRGBWrite 1", "SyncAllGeometryJobs", "SetActiveRenderTextureToBackBuffer",
              // End of frame and present.
              "Delayed.EndOfFrame", "EndFrame", "SetInvertProjectionMatrix 0", "PresentFrameAndCount",
              "PresentFrame",
              // Upkeep.
              "RendererSceneEndFrame", "ApplyPendingResolution", "ProcessShaderPendingLists",
              "GameCenterDeliverPendingResult"})
            e.push_back(s);
        e.push_back("SetDynamicVBOFrameHint " + std::to_string(dynamicVBOFrame));
        e.push_back("ResetFrameStats");
        return e;
    }

    // Runs one frame and answers what it did.
    Strings Frame()
    {
        gTrace.clear();
        PlayerLoop();
        Strings trace = gTrace;
        gTrace.clear();
        return trace;
    }

    ScriptedClock m_Clock;
    PresentingDevice m_Device;
    TracingAudio m_Audio;
    TracingParticles m_Particles;
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    BuildSettings* m_Build = nullptr;
    TracingNetworkManager* m_Network = nullptr;
    TracingNetworkManager* m_MasterServer = nullptr;
    GameObject* m_GameObject = nullptr;
    TracingBehaviour* m_Behaviour = nullptr;
    Object* m_Target = nullptr;
};

void PrintFirstDifference(const Strings& expected, const Strings& actual)
{
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
    {
        const std::string e = i < expected.size() ? expected[i] : "<end>";
        const std::string a = i < actual.size() ? actual[i] : "<end>";
        if (e != a)
        {
            ADD_FAILURE() << "step " << i << ": expected " << e << ", got " << a;
            return;
        }
    }
}
} // namespace

TEST_F(PlayerLoopFixture, OneFrameRunsTheStepsInOrder)
{
    // The first frame after a clock reset keeps the time at 0 and runs one fixed step.
    QueueFrameWork();
    const Strings expected = ExpectedFrame(1, DynamicVBO::GetCurrentFrame());
    const Strings trace = Frame();
    EXPECT_EQ(trace, expected);
    PrintFirstDifference(expected, trace);
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopFixture, SeveralFixedStepsAfterALongFrame)
{
    Frame();
    ScriptedClock::Advance(0.02);
    Frame(); // advances by the nominal 0.02 after the reset
    ScriptedClock::Advance(0.105);
    QueueFrameWork();
    // Fixed steps at 0.04, 0.06, 0.08, 0.10 and 0.12 lie within the frame time of 0.125.
    const Strings expected = ExpectedFrame(5, DynamicVBO::GetCurrentFrame());
    const Strings trace = Frame();
    EXPECT_EQ(trace, expected);
    PrintFirstDifference(expected, trace);
    EXPECT_EQ(m_Device.presented.back().fixedStepCount, 5);

    // Two seconds are clamped to the maximum allowed timestep of a third of a second: 16 steps.
    ScriptedClock::Advance(2.0);
    const Strings longFrame = Frame();
    EXPECT_EQ(m_Device.presented.back().fixedStepCount, 16);
    EXPECT_EQ(std::count(longFrame.begin(), longFrame.end(), "Behaviour.FixedUpdate"), 16);
    // Once per fixed step and once in the frame.
    EXPECT_EQ(std::count(longFrame.begin(), longFrame.end(), "AnimationUpdate"), 17);
    EXPECT_EQ(std::count(longFrame.begin(), longFrame.end(), "PhysicsSyncTransformsFromBodies"), 1);
}

TEST_F(PlayerLoopFixture, FrameWithoutADueFixedStepRunsNone)
{
    Frame();
    ScriptedClock::Advance(0.02);
    Frame();
    // Less than a fixed timestep later.
    ScriptedClock::Advance(0.005);
    const Strings trace = Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "DirectorBeginFixedStep"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PhysicsSyncTransformsFromBodies"), 0);
    EXPECT_EQ(m_Device.presented.back().fixedStepCount, 0);
}

TEST_F(PlayerLoopFixture, NestedCallLogsAndLeavesTimeAlone)
{
    LoggedMessages log;
    Frame();
    ScriptedClock::Advance(0.02);
    Frame();
    ScriptedClock::Advance(0.05);

    static double timeAtNestedCall;
    static int frameCountAtNestedCall;
    static TimeManager* time;
    time = m_Time;
    m_Behaviour->onUpdate = [] {
        timeAtNestedCall = time->GetCurTime();
        frameCountAtNestedCall = time->GetFrameCount();
        ScriptedClock::Advance(0.5);
        PlayerLoop();
        EXPECT_EQ(time->GetCurTime(), timeAtNestedCall);
        EXPECT_EQ(time->GetFrameCount(), frameCountAtNestedCall);
        EXPECT_TRUE(IsInsidePlayerLoop());
    };
    const Strings trace = Frame();
    EXPECT_EQ(log.Count("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                        "recursively. Please contact Customer Support with a sample project so that we can "
                        "reproduce the problem and troubleshoot it."),
              1);
    // The nested call pumped no uploads; the outer frame ran to its end.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "AsyncResourceUpload 2 4"), 1);
    EXPECT_EQ(trace.back(), "ResetFrameStats");
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopFixture, LostDeviceSkipsRenderingButStillPresents)
{
    LoggedMessages log;
    m_Device.SetValidState(false);
    m_Device.SetCanRecover(false);
    QueueFrameWork();
    const Strings trace = Frame();

    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
    for (const char* skipped : {"PhysicsSkinnedClothUpdate", "SkinVisibleSkinnedMeshes", "DirectorProcessStage 6",
                                "PrepareCameras", "BeginFrame", "RenderCameras 0", "GUIRepaint 0"})
        EXPECT_EQ(std::count(trace.begin(), trace.end(), skipped), 0) << skipped;
    // Scripts, delayed calls, the end of the frame and the present still run.
    for (const char* kept : {"Behaviour.Update", "Behaviour.LateUpdate", "Delayed.EndOfFrame", "EndFrame",
                             "PresentFrameAndCount", "ResetFrameStats"})
        EXPECT_EQ(std::count(trace.begin(), trace.end(), kept), 1) << kept;
    const auto handled = std::find(trace.begin(), trace.end(), "HandleInvalidState");
    ASSERT_NE(handled, trace.end());
    EXPECT_EQ(*std::next(handled), "Delayed.EndOfFrame");
    const FrameTimingStats& stats = GetFrameTimingStats();
    EXPECT_EQ(stats.fixedStepCount, 0);
    EXPECT_EQ(stats.behaviourTime, 0u);

    // The next frame tries again; a device that recovers renders.
    m_Device.SetCanRecover(true);
    const Strings recovered = Frame();
    EXPECT_EQ(std::count(recovered.begin(), recovered.end(), "HandleInvalidState"), 1);
    EXPECT_EQ(std::count(recovered.begin(), recovered.end(), "RenderCameras 0"), 1);
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
}

TEST_F(PlayerLoopFixture, DeviceThatClaimsRecoveryButStaysLostDoesNotHangTheFrame)
{
    class StubbornDevice : public RecordingGfxDevice
    {
    public:
        bool IsValidState() override { return false; }
        bool HandleInvalidState() override { return true; }
    } stubborn;
    SetGfxDevice(&stubborn);
    LoggedMessages log;
    Frame();
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
    SetGfxDevice(&m_Device);
}

TEST_F(PlayerLoopFixture, TimingsAreHandedOverAtThePresentAndThenZeroed)
{
    m_Behaviour->onUpdate = [] { ScriptedClock::Advance(0.001); };
    Frame();
    const FrameTimingStats presented = m_Device.presented.back();
    EXPECT_EQ(presented.fixedStepCount, 1);
    EXPECT_GE(presented.behaviourTime, 1000000u);
    // The render time of this frame is added after the present: the next present carries it.
    EXPECT_EQ(presented.renderTime, 0u);
    const FrameTimingStats& after = GetFrameTimingStats();
    EXPECT_EQ(after.behaviourTime, 0u);
    EXPECT_EQ(after.fixedStepCount, 0);
}

TEST_F(PlayerLoopFixture, AnExceptionLeavesTheLoopFlagClear)
{
    GetPlayerLoopCallbacks().GUIProcessEvents = [] { throw std::runtime_error("script failure"); };
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    EXPECT_FALSE(IsInsidePlayerLoop());
    GetPlayerLoopCallbacks().GUIProcessEvents = nullptr;
    const Strings trace = Frame();
    EXPECT_EQ(trace.back(), "ResetFrameStats");
}

TEST_F(PlayerLoopFixture, MouseEventsOnlyWhenTheBuildUsesThem)
{
    m_Build->usesOnMouseEvents = false;
    const Strings trace = Frame();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SendMouseEvents 1"), 0);
}

TEST_F(PlayerLoopFixture, CursorInWindowFollowsTheMouseOnTheScreen)
{
    struct Case
    {
        float x, y;
        bool inWindow;
    };
    for (const Case& c : {Case{0, 0, true}, Case{640, 480, true}, Case{320, 10, true}, Case{-1, 10, false},
                          Case{10, -0.5f, false}, Case{641, 10, false}, Case{10, 481, false}})
    {
        m_Input->SetMousePosition(Vector2f(c.x, c.y));
        const Strings trace = Frame();
        const std::string expected = std::string("SetCursorInWindow ") + (c.inWindow ? "1" : "0");
        EXPECT_EQ(std::count(trace.begin(), trace.end(), expected), 1) << c.x << ", " << c.y;
    }
}

TEST_F(PlayerLoopFixture, UploadsUseTheCurrentQualityLevel)
{
    QualitySettings* quality = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
    quality->Reset();
    SetGlobalManagerSlot(kQualitySettings, quality);
    const QualitySetting& level = quality->GetCurrent();
    const Strings trace = Frame();
    EXPECT_EQ(trace.front(), "AsyncResourceUpload " + std::to_string(level.asyncUploadTimeSlice) + " " +
                                 std::to_string(level.asyncUploadBufferSize));
    SetGlobalManagerSlot(kQualitySettings, nullptr);
    DeleteObjectWithLabel(quality, kMemBaseObject);
}

TEST_F(PlayerLoopFixture, EmptyProgramSkipsEveryMissingStep)
{
    // No modules, no services, no audio or particle module, no network managers, no device.
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
    GetPlayerLoopServices() = PlayerLoopServices();
    SetAudioModule(nullptr);
    SetParticlesModule(nullptr);
    SetGlobalManagerSlot(kNetworkManager, nullptr);
    SetGlobalManagerSlot(kMasterServerInterface, nullptr);
    SetGfxDevice(nullptr);
    const uint32_t frame = DynamicVBO::GetCurrentFrame();
    const Strings trace = Frame();
    EXPECT_EQ(trace, (Strings{"Behaviour.FixedUpdate", "Behaviour.Update", "Behaviour.LateUpdate"}));
    EXPECT_EQ(DynamicVBO::GetCurrentFrame(), frame + 1);
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
}

TEST(TargetFrameRate, SettingItTellsTheShell)
{
    static int told = 0;
    EXPECT_EQ(GetTargetFrameRate(), -1);
    SetTargetFrameRateListener([](int rate) { told = rate; });
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(told, 30);
    SetTargetFrameRateListener(nullptr);
    SetTargetFrameRate(-1);
    EXPECT_EQ(told, 30);
}
