// Switching between two sets of state objects (blend, depth, stencil, raster) that differ in some
// of their fields, against the GL calls that change exactly those fields, on Mesa's OpenGL ES
// (headless through EGL): the device's work to find what changed, over the driver's work to change
// it. Target: within 1.1x of the raw calls. Before timing, both must leave GL in the same state.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <array>
#include <cstdio>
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

// One set of state objects.
struct StateSet
{
    const BlendStateGLES* blend = nullptr;
    const DepthStateGLES* depth = nullptr;
    const StencilStateGLES* stencil = nullptr;
    const RasterStateGLES* raster = nullptr;
};

struct MesaState
{
    std::unique_ptr<eagl::EAGLContext> context;
    GraphicsCaps caps;
    std::unique_ptr<GLApiGLES> api;
    ContextMapGLES contexts;
    DeviceStateGLES state;
    // Alpha blending, a depth test that writes, front faces culled.
    StateSet alpha;
    // Additive blending, a depth test that does not write, back faces culled with a depth bias; the
    // same stencil state.
    StateSet additive;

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
        alpha.blend = CreateBlendStateGLES(state, blendDescription);
        blendDescription.srcBlend = blendDescription.srcBlendAlpha = 1;
        blendDescription.dstBlend = blendDescription.dstBlendAlpha = 1;
        additive.blend = CreateBlendStateGLES(state, blendDescription);
        GfxDepthState depthDescription;
        depthDescription.depthFunc = 4;
        alpha.depth = CreateDepthStateGLES(state, depthDescription);
        depthDescription.depthFunc = 2;
        depthDescription.depthWrite = false;
        additive.depth = CreateDepthStateGLES(state, depthDescription);
        GfxStencilState stencilDescription;
        stencilDescription.stencilEnable = true;
        alpha.stencil = additive.stencil = CreateStencilStateGLES(state, stencilDescription);
        GfxRasterState rasterDescription;
        rasterDescription.cullMode = 1;
        alpha.raster = CreateRasterStateGLES(state, rasterDescription);
        rasterDescription.cullMode = 2;
        rasterDescription.depthBias = 1;
        rasterDescription.slopeScaledDepthBias = 1.0f;
        additive.raster = CreateRasterStateGLES(state, rasterDescription);
        Apply(alpha);
        EnableCap(*api, kScissorCap);
        SetCullMode(*api, 1);
    }
    ~MesaState()
    {
        api.reset();
        eagl::EAGLContext::setCurrentContext(nullptr);
    }

    // Both sides' switches are inlined into their loops, so that neither pays a call of the
    // benchmark's own: left to the compiler, this one was called and the raw calls were inlined.
    [[gnu::always_inline]] void Apply(const StateSet& set)
    {
        SetBlendStateGLES(state, set.blend);
        SetDepthStateGLES(state, set.depth);
        SetStencilStateGLES(state, set.stencil, 1);
        SetRasterStateGLES(state, set.raster, 0.0f, 0.0f);
    }
};

// The GL calls that change exactly the fields in which the two sets differ.
[[gnu::always_inline]] inline void RawToAdditive(GLApiGLES& gl)
{
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    gl.glDepthFunc(GL_LESS);
    gl.glDepthMask(GL_FALSE);
    gl.glCullFace(GL_BACK);
    gl.glPolygonOffset(1.0f, 1.0f);
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
}

[[gnu::always_inline]] inline void RawToAlpha(GLApiGLES& gl)
{
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glCullFace(GL_FRONT);
    gl.glPolygonOffset(0.0f, 0.0f);
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
}

// The fixed-function state both sets touch, as GL reports it.
std::array<float, 16> GLStateNow(GLApiGLES& gl)
{
    // The polygon offsets come back rounded to integers, which tells 0 from 1.
    const GLenum integers[] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,       GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA,
                               GL_DEPTH_FUNC,    GL_DEPTH_WRITEMASK,     GL_CULL_FACE_MODE,  GL_STENCIL_FUNC,
                               GL_STENCIL_REF,   GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS};
    const GLenum capabilities[] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL};
    std::array<float, 16> values = {};
    size_t at = 0;
    for (GLenum name : integers)
    {
        GLint value = 0;
        gl.glGetIntegerv(name, &value);
        values[at++] = float(value);
    }
    for (GLenum name : capabilities)
        values[at++] = gl.glIsEnabled(name) ? 1.0f : 0.0f;
    return values;
}

MesaState& Mesa()
{
    static MesaState mesa;
    return mesa;
}

void BM_SwitchStateSets(benchmark::State& state)
{
    MesaState& mesa = Mesa();
    if (mesa.api == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kApplications; i += 2)
        {
            mesa.Apply(mesa.additive);
            mesa.Apply(mesa.alpha);
        }
    state.SetItemsProcessed(state.iterations() * kApplications);
}

void BM_RawGLCallsForTheChanges(benchmark::State& state)
{
    MesaState& mesa = Mesa();
    if (mesa.api == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GLApiGLES& gl = *mesa.api;
    for (auto _ : state)
        for (int i = 0; i < kApplications; i += 2)
        {
            RawToAdditive(gl);
            RawToAlpha(gl);
        }
    state.SetItemsProcessed(state.iterations() * kApplications);
}

// The raw calls must change what the device changes: a baseline that skipped a change would
// flatter the device.
bool BaselineMakesTheSameChanges()
{
    MesaState& mesa = Mesa();
    GLApiGLES& gl = *mesa.api;
    mesa.Apply(mesa.additive);
    const std::array<float, 16> deviceAdditive = GLStateNow(gl);
    mesa.Apply(mesa.alpha);
    const std::array<float, 16> deviceAlpha = GLStateNow(gl);
    // GL now holds the alpha set, as the device's state says.
    RawToAdditive(gl);
    const std::array<float, 16> rawAdditive = GLStateNow(gl);
    RawToAlpha(gl);
    const std::array<float, 16> rawAlpha = GLStateNow(gl);
    const bool same = deviceAdditive == rawAdditive && deviceAlpha == rawAlpha && deviceAdditive != deviceAlpha;
    std::printf("check: the raw calls leave GL in %s state as the device, in both directions\n",
                same ? "the same" : "ANOTHER");
    return same;
}

BENCHMARK(BM_SwitchStateSets);
BENCHMARK(BM_RawGLCallsForTheChanges);

} // namespace

int main(int argc, char** argv)
{
    if (Mesa().api != nullptr && !BaselineMakesTheSameChanges())
    {
        std::fprintf(stderr, "GLESStateApply: the raw calls do not change what the device changes\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_SwitchStateSets", "BM_RawGLCallsForTheChanges", 1.1}});
    return ran ? 0 : 1;
}
