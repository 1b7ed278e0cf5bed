#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/Tests/ClientTestSupport.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/EngineThread.h"

// The threaded client: creation, the thread-context hand-over, frames, fences, statistics and the
// render-state mirror, over a recording device behind a real worker thread (call order) and over
// the OpenGL ES device on Mesa (what the device ends up with).
namespace
{
int DropClientConsoleLine(int, const char*, va_list)
{
    return 0;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix[12] = x;
    matrix[13] = y;
    matrix[14] = z;
    return matrix;
}

Matrix4x4f Perspective(float scale)
{
    Matrix4x4f matrix;
    matrix[0] = scale;
    matrix[5] = scale * 1.5f;
    matrix[10] = -1.02f;
    matrix[11] = -1.0f;
    matrix[14] = -0.202f;
    matrix[15] = 0.0f;
    return matrix;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

class ReadyModule : public IAuxModule
{
public:
    bool IsFrameReady() override { return true; }
};

class ThreadedClientConcurrency : public RecordingWorkerClient
{
};
} // namespace

TEST(GfxDeviceClientCreation, DirectOptionClientOnlyAndFailures)
{
    SetConsoleCallback(DropClientConsoleLine);
    {
        LogCapture log;
        GfxDevice* direct =
            CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateDirect | kGfxCreateThreaded);
        EXPECT_EQ(log.CountContaining("creating device client"), 0) << "option 4 makes no client";
        if (direct != nullptr)
        {
            EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(direct), nullptr);
            EXPECT_EQ(direct->GetRenderer(), kGfxRendererOpenGLES3x);
            DeleteObjectWithLabel(direct, kMemGfxDevice);
        }
        ShutdownShellRendering();
    }
    {
        LogCapture log;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateClientOnly);
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->GetWorker(), nullptr);
        EXPECT_EQ(client->GetRealDevice(), nullptr);
        EXPECT_EQ(client->GetRenderer(), 0);
        EXPECT_EQ(client->GetPlatformValue(), 1);
        EXPECT_TRUE(client->IsValidState());
        EXPECT_EQ(client->GetApiLevel(), 0);
        EXPECT_EQ(GetGfxThreadingMode(), 2);
        EXPECT_EQ(log.Count("GfxDevice: creating device client; threaded=0\n"), 1);
        DeleteObjectWithLabel(client, kMemGfxDevice);
    }
    {
        // The worker cannot make this renderer's device: the client goes (the sanitizer sees it
        // freed) and the threading mode returns to direct.
        LogCapture log;
        EXPECT_EQ(CreateClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded), nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_EQ(log.Count("GfxDevice: creating device client; threaded=1\n"), 1);
    }
    {
        LogCapture log;
        EXPECT_EQ(CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded | kGfxCreateNotCurrent),
                  nullptr);
        EXPECT_EQ(log.CountContaining("option 32 needs option 8"), 1);
        EXPECT_EQ(log.CountContaining("creating device client"), 0);
    }
    SetConsoleCallback(nullptr);
}

TEST(GfxDeviceClientCreation, UnthreadedClientForwardsAndIgnoresContextAndFences)
{
    GfxDeviceClient client(false, 0);
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    ASSERT_TRUE(client.StartWorker(device));
    EXPECT_FALSE(client.IsSerializing());
    device->ClearCalls();
    client.AcquireThreadContext();
    client.ReleaseThreadContext();
    EXPECT_EQ(client.InsertCPUFence(), 0u);
    EXPECT_EQ(client.GetNextCPUFence(), 0u);
    client.WaitOnCPUFence(5);
    EXPECT_TRUE(device->GetCalls().empty()) << "no context hand-over and no fence without a thread";
    client.SetViewport(RectT<int>(1, 2, 3, 4));
    EXPECT_EQ(device->GetCalls(), std::vector<std::string>{"SetViewport 1 2 3 4"}) << "forwarded at once";

    const int countBefore = client.GetActiveRenderTargetCount();
    client.CopyBuiltinStateFrom(client);
    EXPECT_EQ(client.GetActiveRenderTargetCount(), countBefore) << "copying from itself changes nothing";
    client.CopyBuiltinStateFrom(*device);
    EXPECT_EQ(client.GetActiveRenderTargetCount(), 0);
}

TEST(GfxDeviceClientCreation, InvalidStateRecoveryReopensTheFrame)
{
    GfxDeviceClient client(false, 0);
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    ASSERT_TRUE(client.StartWorker(device));
    client.BeginFrame();
    device->SetValidState(false);
    device->ClearCalls();
    EXPECT_TRUE(client.HandleInvalidState());
    EXPECT_TRUE(client.IsInsideFrame());
    EXPECT_EQ(device->GetCalls(),
              (std::vector<std::string>{"IsValidState", "EndFrame", "HandleInvalidState", "BeginFrame"}));
    device->SetValidState(false);
    device->SetCanRecover(false);
    EXPECT_FALSE(client.HandleInvalidState());
    EXPECT_FALSE(client.IsInsideFrame()) << "a frame is not reopened on a device that stays lost";
}

TEST_F(ThreadedClientConcurrency, AStoppedWorkerIsAnInvalidStateAndReleasesEveryWait)
{
    LogCapture log;
    SetConsoleCallback(DropClientConsoleLine);
    // Written as the raw field: no command of the enumeration has this value.
    WriteCommandField(*m_Client->GetCurrentStream(), int32_t(99999));
    m_Client->FinishRendering();
    SetConsoleCallback(nullptr);
    EXPECT_EQ(log.CountContaining("Gfx command not handled: 99999"), 1);
    EXPECT_FALSE(m_Client->IsValidState());
    m_Client->PresentFrame();
    m_Client->BeginFrame();
    m_Client->WaitOnCPUFence(m_Client->InsertCPUFence());
    EXPECT_TRUE(m_Client->IsSerializing()) << "nothing waited: the client goes on recording into the void";
}

TEST_F(ThreadedClientConcurrency, AttachMakesThePresetsOnTheRealDeviceInOrder)
{
    const std::vector<std::string> calls = CallsAfterFinish();
    std::vector<std::string> creations;
    for (const std::string& call : calls)
        if (call.rfind("Create", 0) == 0) creations.push_back(call);
    std::vector<std::string> expected(3, "CreateRasterState");
    expected.insert(expected.end(), 18, "CreateDepthState");
    expected.insert(expected.end(), 16, "CreateBlendState");
    EXPECT_EQ(creations, expected);
    EXPECT_TRUE(m_Client->IsSerializing());
    EXPECT_EQ(m_Client->GetRenderer(), m_Device->GetRenderer());
}

TEST_F(ThreadedClientConcurrency, NestedContextExchangesCommandsOnlyAtTheOutermostPair)
{
    m_Device->ClearCalls();
    m_Client->AcquireThreadContext();
    m_Client->AcquireThreadContext();
    EXPECT_FALSE(m_Client->IsSerializing());
    EXPECT_TRUE(IsRealGfxDeviceThread()) << "the main thread executes while it holds the context";
    m_Client->ReleaseThreadContext();
    EXPECT_FALSE(m_Client->IsSerializing()) << "an inner release does nothing";
    m_Client->SetViewport(RectT<int>(0, 0, 8, 8));
    m_Client->ReleaseThreadContext();
    EXPECT_TRUE(m_Client->IsSerializing());
    EXPECT_EQ(CallsAfterFinish(),
              (std::vector<std::string>{"ReleaseThreadContext", "AcquireThreadContext", "SetViewport 0 0 8 8",
                                        "ReleaseThreadContext", "AcquireThreadContext", "FinishRendering"}));
    LogCapture log;
    SetConsoleCallback(DropClientConsoleLine);
    m_Client->ReleaseThreadContext();
    SetConsoleCallback(nullptr);
    EXPECT_EQ(log.Count("GfxDevice: thread context released without being acquired"), 1);
    EXPECT_TRUE(m_Client->IsSerializing());
}

TEST(GfxDeviceClientFrames, SecondPresentWithoutBeginFrameDoesNotSignal)
{
    UnreadStream unread;
    unread.client.PresentFrame();
    unread.client.PresentFrame();
    for (int present = 0; present < 2; ++present)
    {
        EXPECT_EQ(unread.NextCommand(), kGfxCmd_PresentFrameAndCount);
        const auto flags = unread.Next<std::array<uint8_t, 4>>();
        EXPECT_EQ(flags[0], present == 0 ? 1 : 0) << "only the first present of a wait signals";
        EXPECT_EQ(flags[1], 0) << "no surface copy";
        EXPECT_EQ(unread.Next<uint32_t>(), uint32_t(present + 1));
    }
    EXPECT_EQ(unread.client.GetPresentCount(), 2u);
}

TEST_F(ThreadedClientConcurrency, BeginFrameWaitsOnceForThePendingPresent)
{
    m_Client->PresentFrame();
    m_Client->PresentFrame();
    EXPECT_TRUE(m_Client->IsPresentPending());
    m_Client->BeginFrame();
    EXPECT_FALSE(m_Client->IsPresentPending());
    m_Client->EndFrame();
    m_Client->EndFrame();
    EXPECT_EQ(Count("EndFrame"), 1u) << "an EndFrame outside a frame is ignored";
    EXPECT_EQ(m_Device->CountCalls("PresentFrame"), 2u);
    EXPECT_EQ(m_Client->GetWorker()->GetPresentedCount(), 2u);

    ReadyModule module;
    SetAuxModuleInterface(&module);
    m_Client->PresentFrame();
    m_Client->BeginFrame();
    EXPECT_TRUE(m_Client->IsPresentPending()) << "a ready module means no wait";
    SetAuxModuleInterface(nullptr);
    m_Client->BeginFrame();
    EXPECT_FALSE(m_Client->IsPresentPending());
}

TEST_F(ThreadedClientConcurrency, CPUFences)
{
    const uint32_t first = m_Client->InsertCPUFence();
    const uint32_t second = m_Client->InsertCPUFence();
    EXPECT_EQ(second, first + 1);
    m_Client->WaitOnCPUFence(second);
    EXPECT_GE(m_Client->GetWorker()->GetPassedFence(), second) << "the worker passed the fence";
    m_Client->WaitOnCPUFence(first);

    LogCapture log;
    SetConsoleCallback(DropClientConsoleLine);
    m_Client->WaitOnCPUFence(m_Client->GetNextCPUFence());
    SetConsoleCallback(nullptr);
    EXPECT_EQ(log.Count("CPU fence is invalid or very old!"), 1);
}

TEST_F(ThreadedClientConcurrency, StatisticsSnapshotLagsOneRequest)
{
    for (int call = 0; call < 3; ++call)
        m_Client->AddSetPassCallStats();
    m_Client->SyncStats();
    EXPECT_EQ(m_Client->GetFrameStats().GetCounters().setPassCalls, 0)
        << "the snapshot of the previous request";
    m_Client->FinishRendering();
    m_Client->SyncStats();
    EXPECT_EQ(m_Client->GetFrameStats().GetCounters().setPassCalls, 3);
}

TEST_F(ThreadedClientConcurrency, FrameTimesLeaveOutBlockedTime)
{
    m_Client->BeginFrameStats();
    m_Client->FinishRendering();
    // The worker sleeps on the empty stream meanwhile: blocked, not rendering.
    ThreadSleepSeconds(0.2);
    m_Client->EndFrameStats();
    m_Client->FinishRendering();
    EXPECT_GE(m_Client->GetFrameStats().GetFrameTime(), 0.19f) << "the main thread was not blocked";
    EXPECT_LT(m_Device->GetFrameStats().GetWorkerTime(), 0.1f) << "the worker's wait is left out";
    EXPECT_GE(m_Device->GetFrameStats().GetWorkerTime(), 0.0f);
}

TEST_F(ThreadedClientConcurrency, StatePresetsAndMaps)
{
    const size_t creationsBefore = Count("CreateBlendState");
    GfxBlendState opaque;
    opaque.renderTargetWriteMask = 15;
    DeviceBlendState* preset = m_Client->CreateBlendState(opaque);
    EXPECT_EQ(m_Client->CreateBlendState(opaque), preset);
    EXPECT_EQ(m_Client->GetStateMapSize(), 0u);
    EXPECT_EQ(Count("CreateBlendState"), creationsBefore) << "a preset records nothing";

    GfxBlendState coverage = opaque;
    coverage.alphaToMask = true;
    DeviceBlendState* mapped = m_Client->CreateBlendState(coverage);
    EXPECT_NE(mapped, preset);
    EXPECT_EQ(m_Client->CreateBlendState(coverage), mapped);
    EXPECT_EQ(m_Client->GetStateMapSize(), 1u);
    EXPECT_EQ(Count("CreateBlendState"), creationsBefore + 1) << "created once";
    EXPECT_NE(RealStateOf(mapped), nullptr) << "the worker filled the real object";
    EXPECT_EQ(RealStateOf(mapped)->sourceState, coverage);

    GfxRasterState front;
    front.cullMode = 1;
    DeviceRasterState* rasterPreset = m_Client->CreateRasterState(front);
    EXPECT_EQ(rasterPreset->sourceState.cullMode, 1);
    GfxRasterState sloped = front;
    sloped.slopeScaledDepthBias = 0.5f;
    EXPECT_NE(m_Client->CreateRasterState(sloped), rasterPreset);
    EXPECT_EQ(m_Client->GetStateMapSize(), 2u);

    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 3;
    EXPECT_EQ(m_Client->CreateDepthState(depth)->sourceState, depth);
    depth.depthFunc = 9;
    SetConsoleCallback(DropClientConsoleLine);
    EXPECT_EQ(m_Client->CreateDepthState(depth), nullptr) << "no such compare function";
    SetConsoleCallback(nullptr);

    m_Client->FinishRendering(); // the creations above are done before the calls are cleared
    m_Device->ClearCalls();
    m_Client->SetBlendState(mapped);
    m_Client->FinishRendering();
    ASSERT_FALSE(m_Device->GetCalls().empty());
    EXPECT_EQ(m_Device->GetCalls().front(), "SetBlendState 15") << "the worker passes the real object on";
}

TEST_F(ThreadedClientConcurrency, MirrorOfFixedState)
{
    m_Device->ClearCalls();
    m_Client->SetInvertProjectionMatrix(false);
    EXPECT_EQ(Count("SetInvertProjectionMatrix 0"), 0u) << "an unchanged flag records nothing";
    m_Client->SetInvertProjectionMatrix(true);
    EXPECT_EQ(Count("SetInvertProjectionMatrix 1"), 1u);

    EXPECT_EQ(m_Client->GetScissorState(), -1);
    EXPECT_FALSE(m_Client->IsScissorEnabled());
    m_Client->SetScissorRect(RectT<int>(1, 2, 3, 4));
    EXPECT_TRUE(m_Client->IsScissorEnabled());
    m_Client->DisableScissor();
    EXPECT_FALSE(m_Client->IsScissorEnabled());
    EXPECT_EQ(m_Client->GetScissorState(), 0);

    m_Client->SetWorldMatrix(Translation(1, 2, 3));
    m_Client->SetViewMatrix(Translation(0, 0, -5));
    EXPECT_TRUE(SameMatrix(m_Client->GetWorldMatrix(), Matrix4x4f())) << "a new view resets the world";
    m_Client->SetWorldMatrix(Translation(1, 0, 0));
    const Matrix4x4f worldView = m_Client->GetWorldViewMatrix();
    EXPECT_TRUE(SameMatrix(worldView, Translation(1, 0, -5)));
    EXPECT_EQ(m_Client->GetMatrixDirtyBits() & 3u, 0u);
    m_Client->SetProjectionMatrix(Perspective(2.0f));
    EXPECT_TRUE(SameMatrix(m_Client->GetWorldViewMatrix(), worldView)) << "the projection keeps the cache";
    EXPECT_EQ(m_Client->GetMatrixDirtyBits(), 4u);
    m_Client->InvalidateState();
    EXPECT_EQ(m_Client->GetMatrixDirtyBits(), 7u);
    EXPECT_TRUE(SameMatrix(m_Client->GetViewMatrix(), Matrix4x4f()));

    m_Client->SetAuxiliaryState(7);
    m_Client->SetGlobalDepthBias(1.0f, 2.0f);
    m_Client->SetWireframe(true);
    EXPECT_EQ(m_Client->GetAuxiliaryState(), 7);
    EXPECT_EQ(m_Client->GetGlobalSlopeDepthBias(), 2.0f);
    EXPECT_TRUE(m_Client->GetWireframe());
    EXPECT_EQ(Count("SetWireframe 1"), 1u);
}

// Each world matrix set after the world-view matrix was read is in the next read's product. With
// a view and a world both of axis scales s and translation t, view x world (the world applied
// first) scales by s_v s_w and translates by s_v t_w + t_v.
TEST_F(ThreadedClientConcurrency, AWorldMatrixSetAfterAReadIsInTheNextWorldView)
{
    struct ScaleAndTranslation
    {
        float s[3], t[3];
        Matrix4x4f Matrix() const
        {
            Matrix4x4f matrix = Translation(t[0], t[1], t[2]);
            matrix[0] = s[0];
            matrix[5] = s[1];
            matrix[10] = s[2];
            return matrix;
        }
    };
    auto product = [](const ScaleAndTranslation& view, const ScaleAndTranslation& world)
    {
        ScaleAndTranslation both;
        for (int i = 0; i < 3; ++i)
        {
            both.s[i] = view.s[i] * world.s[i];
            both.t[i] = view.s[i] * world.t[i] + view.t[i];
        }
        return both.Matrix();
    };
    const ScaleAndTranslation view = {{2, 3, 4}, {0, 0, -5}};
    const ScaleAndTranslation worlds[] = {
        {{1, 1, 1}, {1, 2, 3}},
        {{1, 1, 1}, {-1, 0.5f, 2}},
        {{0.5f, 1, 2}, {1, 0, 0}},
        {{0.5f, 1, 2}, {1, 0, 0}}, // the same matrix again
    };
    m_Client->SetViewMatrix(view.Matrix());
    for (const ScaleAndTranslation& world : worlds)
    {
        SCOPED_TRACE(testing::Message()
                     << "world translation " << world.t[0] << " " << world.t[1] << " " << world.t[2]);
        m_Client->SetWorldMatrix(world.Matrix());
        EXPECT_TRUE(SameMatrix(m_Client->GetWorldViewMatrix(), product(view, world)));
        EXPECT_EQ(m_Client->GetMatrixDirtyBits() & 3u, 0u);
    }
    // A new view after a read resets the world: the product is the view alone.
    const ScaleAndTranslation other = {{1, 2, 1}, {3, 0, 1}};
    m_Client->SetViewMatrix(other.Matrix());
    EXPECT_TRUE(SameMatrix(m_Client->GetWorldViewMatrix(), other.Matrix()));
}

// Many frames of state, presents and fences through the real worker thread, then the main
// thread takes the context and finds the device where the mirror says it is.
namespace
{
void RunFrames(GfxDeviceClient& client, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        client.BeginFrame();
        client.SetViewport(RectT<int>(frame % 7, 0, 64 - frame % 5, 48));
        client.SetScissorRect(RectT<int>(1, frame % 3, 30, 20 + frame % 4));
        client.SetWorldMatrix(Translation(float(frame), 0, 0));
        client.SetViewMatrix(Translation(0, float(frame % 11), -3));
        client.SetWorldMatrix(Translation(0, 0, float(frame % 13)));
        client.SetProjectionMatrix(Perspective(1.0f + float(frame % 9) / 8.0f));
        client.SetBlendState(client.CreateBlendState(GfxBlendState()));
        client.EndFrame();
        client.PresentFrame();
        const uint32_t fence = client.InsertCPUFence();
        if (frame % 10 == 0) client.WaitOnCPUFence(fence);
    }
}

void ExpectDeviceEqualsMirror(GfxDeviceClient& client)
{
    client.AcquireThreadContext();
    GfxDevice& real = *client.GetRealDevice();
    EXPECT_EQ(real.GetViewport(), client.GetViewport());
    EXPECT_EQ(real.GetScissorRect(), client.GetScissorRect());
    EXPECT_TRUE(real.IsScissorEnabled());
    EXPECT_TRUE(SameMatrix(real.GetWorldMatrix(), client.GetWorldMatrix()));
    EXPECT_TRUE(SameMatrix(real.GetViewMatrix(), client.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(real.GetProjectionMatrix(), client.GetProjectionMatrix()));
    EXPECT_TRUE(SameMatrix(real.GetWorldViewMatrix(), client.GetWorldViewMatrix()));
    client.ReleaseThreadContext();
}
} // namespace

TEST(GfxDeviceClientConcurrency, ThousandFramesOnTheRecordingDevice)
{
    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
    RecordingGfxDevice* device = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    ASSERT_TRUE(client->StartWorker(device));
    device->SetRecording(false);
    RunFrames(*client, 1000);
    ExpectDeviceEqualsMirror(*client);
    client->FinishRendering();
    EXPECT_EQ(client->GetWorker()->GetPresentedCount(), 1000u);
    DeleteObjectWithLabel(client, kMemGfxDevice);
}

TEST(GfxDeviceClientGLES, ThousandFramesOnMesa)
{
    SetConsoleCallback(DropClientConsoleLine);
    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
    if (!client->StartWorker(kGfxRendererOpenGLES3x))
    {
        DeleteObjectWithLabel(client, kMemGfxDevice);
        SetConsoleCallback(nullptr);
        SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES context on this machine";
    }
    RunFrames(*client, 1000);
    ExpectDeviceEqualsMirror(*client);
    client->AcquireThreadContext();
    EXPECT_TRUE(
        SameMatrix(client->GetRealDevice()->GetDeviceProjectionMatrix(), client->GetDeviceProjectionMatrix()))
        << "the device projection the mirror converts is the device's";
    client->ReleaseThreadContext();
    EXPECT_TRUE(client->IsValidState());
    DeleteObjectWithLabel(client, kMemGfxDevice);
    ShutdownShellRendering();
    SetConsoleCallback(nullptr);
}
