// Frames of the lit scene (a ground and three quads in the Lambert shader under a sun and a point
// light, a skybox, and a second camera with a solid clear, each camera into its render texture) on
// the OpenGL ES device over Mesa: directly, and through the threaded client whose render worker
// executes the device. Prints the main thread's processor time per frame and the frames per
// second of each, and per frame the commands the worker ran and the bytes they took in the ring.
// Targets: the main thread at most 0.75x the direct device's time, frames per second at least
// 1.0x (a frame's wall time at most the direct one's).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Camera/Tests/LitQuadsSceneTestSupport.h"
#include "bench/RatioReporter.h"

namespace
{
enum DeviceKind
{
    kDirect = 0,
    kThreaded = 1,
};

// The scene on one device; made again when the other kind is asked for (the scene's buffers,
// textures and programs belong to the device that made them).
class LitSceneFrames : public CameraSceneFixture
{
public:
    bool Start(DeviceKind kind)
    {
        GfxThreadableDevice* real = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
        if (real == nullptr) return false;
        m_Device = real;
        if (kind == kThreaded)
        {
            m_Client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
            if (!m_Client->StartWorker(real)) return false;
            m_Device = m_Client;
        }
        StartRenderTextureScene(m_Device, false);
        Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
        Shader* sky = LoadSceneShader(scene_shaders::SkyboxShader());
        if (lambert == nullptr || sky == nullptr || !lambert->IsSupported() || !sky->IsSupported()) return false;
        m_Settings->m_SkyboxMaterial.SetInstanceID(MakeColorMaterial(sky, ColorRGBAf(1, 1, 1, 1))->GetInstanceID());
        MakeLitQuadsScene(*this, lambert);
        m_Camera = MakeSceneCamera(LitQuadsScene::kCameraPosition);
        m_Camera->SetTargetTexture(MakeTarget(128, 96)->GetInstanceID());
        m_Camera->SetClearFlags(Camera::kClearSkybox);
        m_Overview = MakeSceneCamera(Vector3f(0, 3.0f, -12.0f));
        m_Overview->SetTargetTexture(MakeTarget(64, 48)->GetInstanceID());
        m_Overview->SetClearFlags(Camera::kClearSolidColor);
        m_Overview->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        m_Kind = kind;
        return true;
    }
    void Stop()
    {
        if (m_Device == nullptr) return;
        StopRenderTextureScene();
        // The client's worker destroys the real device.
        if (m_Client != nullptr)
            DeleteObjectWithLabel(m_Client, kMemGfxDevice);
        else
            DeleteObjectWithLabel(m_Device, kMemGfxDevice);
        m_Client = nullptr;
        m_Device = nullptr;
        ShutdownShellRendering();
    }

    void Frame()
    {
        m_Device->BeginFrame();
        m_Camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        m_Overview->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        m_Device->EndFrame();
        m_Device->PresentFrame();
    }
    void Finish() { m_Device->FinishRendering(); }

    DeviceKind GetKind() const { return m_Kind; }
    GfxDeviceClient* GetClient() const { return m_Client; }

private:
    GfxDevice* m_Device = nullptr;
    GfxDeviceClient* m_Client = nullptr;
    Camera* m_Camera = nullptr;
    Camera* m_Overview = nullptr;
    DeviceKind m_Kind = kDirect;
};

std::unique_ptr<LitSceneFrames> g_Scene;

LitSceneFrames* SceneOf(DeviceKind kind)
{
    if (g_Scene != nullptr && g_Scene->GetKind() == kind) return g_Scene.get();
    if (g_Scene != nullptr) g_Scene->Stop();
    g_Scene = std::make_unique<LitSceneFrames>();
    if (g_Scene->Start(kind))
    {
        // The first frames compile and upload; they are not the ones measured.
        for (int frame = 0; frame < 3; ++frame)
            g_Scene->Frame();
        g_Scene->Finish();
        return g_Scene.get();
    }
    g_Scene->Stop();
    g_Scene.reset();
    return nullptr;
}

void RunFrames(benchmark::State& state)
{
    LitSceneFrames* scene = SceneOf(DeviceKind(state.range(0)));
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES context or scene shader");
        return;
    }
    GfxDeviceClient* client = scene->GetClient();
    const uint64_t commandsBefore = client != nullptr ? client->GetWorker()->GetCommandCount() : 0;
    const uint64_t bytesBefore = client != nullptr ? client->GetCurrentStream()->GetWriterPosition() : 0;
    for (auto _ : state)
        scene->Frame();
    scene->Finish();
    if (client != nullptr && state.iterations() > 0)
    {
        const double frames = double(state.iterations());
        state.counters["commands"] = double(client->GetWorker()->GetCommandCount() - commandsBefore) / frames;
        state.counters["bytes"] = double(client->GetCurrentStream()->GetWriterPosition() - bytesBefore) / frames;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The main thread's processor time per frame: what the render worker takes off it.
void BM_MainThreadFrame(benchmark::State& state)
{
    RunFrames(state);
}
BENCHMARK(BM_MainThreadFrame)->Arg(kDirect)->Arg(kThreaded)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// A frame's wall time, both threads at work: its inverse is the frames per second.
void BM_WallFrame(benchmark::State& state)
{
    RunFrames(state);
}
BENCHMARK(BM_WallFrame)->Arg(kDirect)->Arg(kThreaded)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    StartCameraSceneEngine();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_MainThreadFrame/1", "BM_MainThreadFrame/0", 0.75,
             "(main-thread time per frame, through the render worker over the direct device)"},
            {"BM_WallFrame/1", "BM_WallFrame/0", 1.0,
             "(time per frame through the render worker over the direct device: frames per second at least as many)"},
        },
        {}, true);
    if (g_Scene != nullptr) g_Scene->Stop();
    g_Scene.reset();
    StopCameraSceneEngine();
    return ran ? 0 : 1;
}
