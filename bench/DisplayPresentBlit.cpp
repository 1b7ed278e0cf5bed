// The display's prepare-present for a 1920x1080 rendering shown on a 2048x1152 layer (the copy of
// the target into the layer's buffer through the device's blit, then the discards) beside the bare
// framebuffer blit of the same pixels, on Mesa's OpenGL ES (headless through EGL). The engine path
// should stay within 1.5x of the bare blit.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "bench/RatioReporter.h"

namespace
{
constexpr int kTargetW = 1920, kTargetH = 1080;
constexpr int kLayerW = 2048, kLayerH = 1152;

GfxDeviceGLES* g_Device = nullptr;
uikit::UIWindow g_Window{uikit::CGRect{}};
uikit::UIView g_View;
TovraDisplaySurfaceGLES* g_Surface = nullptr;

bool MakeDisplay()
{
    SetSelectedRenderingAPI(apiOpenGLES3);
    g_Device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    if (g_Device == nullptr) return false;
    SetGfxDevice(g_Device);
    uikit::UIScreen::mainScreen().scale = 1;
    g_View.frame = uikit::CGRect{{0, 0}, {double(kLayerW), double(kLayerH)}};
    g_View.layer->bounds = g_View.frame;
    g_View.layer->contentsScale = 1;
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createWithWindow(&g_Window, &g_View);
    main->initRendering();
    SetMainDisplayGLContext(GetMainGLContext(), nullptr);
    g_Device->AcquireThreadContext();
    g_Device->RebindBackBuffer(0);
    InitRenderingGLES();
    RenderingSurfaceParams params{};
    params.renderW = kTargetW;
    params.renderH = kTargetH;
    main->recreateSurface(params);
    g_Surface = main->surfaceGLES();
    OnMainSurfaceRecreated(g_Surface->engineColorBuffer, g_Surface->engineDepthBuffer);
    g_Device->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1.0f, 0);
    return g_Surface->targetFB != 0;
}

void BM_BareFramebufferBlit(benchmark::State& state)
{
    if (g_Surface == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g_Surface->targetFB);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_Surface->systemFB);
        glBlitFramebuffer(0, 0, kTargetW, kTargetH, 0, 0, kLayerW, kLayerH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glFinish();
    }
    // The device's binding cache no longer describes GL.
    g_Device->InvalidateState();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PreparePresent(benchmark::State& state)
{
    if (g_Surface == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
    {
        PreparePresentGLES(g_Surface);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
} // namespace

BENCHMARK(BM_BareFramebufferBlit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PreparePresent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    MakeDisplay();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_PreparePresent", "BM_BareFramebufferBlit", 1.5, ""},
        });
    if (g_Device != nullptr)
    {
        DisplayManager::Destroy();
        SetMainDisplayGLContext(nullptr, nullptr);
        g_Device->AcquireThreadContext();
        SetGfxDevice(nullptr);
        DeleteObjectWithLabel(g_Device, kMemGfxDevice);
    }
    ShutdownShellRendering();
    return ran ? 0 : 1;
}
