// Re-applying the state objects in force, and the GL layer's setters for state GL already holds,
// against issuing the equivalent GL calls directly, on Mesa's OpenGL ES (headless through EGL).
// The cached paths compare and return; the raw calls go through the driver each time.
// Prints the ratio after the runs (target: below 0.5).
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <memory>

#include "Kits/EAGL/EAGLContext.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"

namespace
{
constexpr int kApplications = 10000;

// Capability indices of the GL layer's table.
enum
{
    kBlendCap = 0,
    kCullCap = 2,
    kDepthCap = 6,
    kScissorCap = 23
};

struct MesaState
{
    std::unique_ptr<eagl::EAGLContext> context;
    GraphicsCaps caps;
    std::unique_ptr<GLApiGLES> api;
    ContextMapGLES contexts;
    DeviceStateGLES state;
    const BlendStateGLES* blend = nullptr;
    const DepthStateGLES* depth = nullptr;
    const StencilStateGLES* stencil = nullptr;
    const RasterStateGLES* raster = nullptr;

    MesaState()
    {
        context = eagl::EAGLContext::initWithAPI(eagl::kEAGLRenderingAPIOpenGLES3);
        if (context == nullptr || !eagl::EAGLContext::setCurrentContext(context.get())) return;
        api = std::make_unique<GLApiGLES>(caps);
        GLContextLevel level = kGLLevelES30;
        api->InitGLApi(level);
        state.api = api.get();
        contexts.MakeCurrent(*api, context.get());
        ResetDeviceStateGLES(state);
        GfxBlendState blendDescription;
        blendDescription.srcBlend = blendDescription.srcBlendAlpha = 5;
        blendDescription.dstBlend = blendDescription.dstBlendAlpha = 10;
        blend = CreateBlendStateGLES(state, blendDescription);
        GfxDepthState depthDescription;
        depthDescription.depthFunc = 4;
        depth = CreateDepthStateGLES(state, depthDescription);
        GfxStencilState stencilDescription;
        stencilDescription.stencilEnable = true;
        stencil = CreateStencilStateGLES(state, stencilDescription);
        GfxRasterState rasterDescription;
        rasterDescription.cullMode = 1;
        raster = CreateRasterStateGLES(state, rasterDescription);
        ApplyAll();
    }
    ~MesaState()
    {
        api.reset();
        eagl::EAGLContext::setCurrentContext(nullptr);
    }

    void ApplyAll()
    {
        SetBlendStateGLES(state, blend);
        SetDepthStateGLES(state, depth);
        SetStencilStateGLES(state, stencil, 1);
        SetRasterStateGLES(state, raster, 0.0f, 0.0f);
        EnableCap(*api, kScissorCap);
        SetCullMode(*api, 1);
    }
};

MesaState& Mesa()
{
    static MesaState mesa;
    return mesa;
}

void BM_ReapplyStateInForce(benchmark::State& state)
{
    MesaState& mesa = Mesa();
    if (mesa.api == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kApplications; ++i)
            mesa.ApplyAll();
    state.SetItemsProcessed(state.iterations() * kApplications);
}

void BM_RawGLCallsForTheSameState(benchmark::State& state)
{
    MesaState& mesa = Mesa();
    if (mesa.api == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GLApiGLES& gl = *mesa.api;
    for (auto _ : state)
        for (int i = 0; i < kApplications; ++i)
        {
            gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.glEnable(GL_BLEND);
            gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA);
            gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            gl.glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glDepthFunc(GL_LEQUAL);
            gl.glDepthMask(GL_TRUE);
            gl.glEnable(GL_STENCIL_TEST);
            gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 1, 255);
            gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 1, 255);
            gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilMask(255);
            gl.glCullFace(GL_FRONT);
            gl.glEnable(GL_CULL_FACE);
            gl.glPolygonOffset(0.0f, 0.0f);
            gl.glDisable(GL_POLYGON_OFFSET_FILL);
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glCullFace(GL_FRONT);
            gl.glEnable(GL_CULL_FACE);
        }
    state.SetItemsProcessed(state.iterations() * kApplications);
}

BENCHMARK(BM_ReapplyStateInForce);
BENCHMARK(BM_RawGLCallsForTheSameState);

} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_ReapplyStateInForce", "BM_RawGLCallsForTheSameState", "(target: below 0.5)"},
        });
    return ran ? 0 : 1;
}
