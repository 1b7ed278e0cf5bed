#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/BlendDescription.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaGLContext.h"

// Render-state objects switched back and forth on Mesa and read back from GL. Switches between
// objects met before take their calls from the last switch into the object, and the GL layer's
// cached setters are used in between; after every step GL must hold what applying the same
// objects to a freshly reset GL does, and the GL layer's cache must hold what GL holds.
namespace
{
struct StateSetDescription
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxStencilState stencil;
    GfxRasterState raster;
};

GfxStencilState Stencil(bool enable, uint8_t func, uint8_t passOp, uint8_t readMask)
{
    GfxStencilState stencil;
    stencil.stencilEnable = enable;
    stencil.stencilFuncFront = stencil.stencilFuncBack = func;
    stencil.stencilPassOpFront = passOp;
    stencil.readMask = readMask;
    return stencil;
}

// Sets that differ from one another in every combination of blending on or off, alpha to
// coverage, depth test on or off, depth writes, stencil, cull mode and depth bias.
const StateSetDescription kSets[] = {
    {Blend(5, 10, 0, false, 15), GfxDepthState{true, 4}, Stencil(false, 8, 0, 255), GfxRasterState{1, 0, 0.0f}},
    {Blend(1, 1, 0, false, 15), GfxDepthState{false, 2}, Stencil(false, 8, 0, 255), GfxRasterState{2, 1, 1.0f}},
    {Blend(1, 0, 0, true, 15), GfxDepthState{false, 0}, Stencil(true, 3, 2, 15), GfxRasterState{0, 2, 2.0f}},
    {Blend(1, 1, 4, false, 14), GfxDepthState{true, 7}, Stencil(true, 6, 3, 255), GfxRasterState{2, 0, 0.0f}},
    {Blend(1, 0, 0, false, 15), GfxDepthState{true, 4}, Stencil(false, 8, 0, 255), GfxRasterState{1, 1, 1.0f}},
};
constexpr int kSetCount = int(sizeof(kSets) / sizeof(kSets[0]));

struct DeviceObjects
{
    const BlendStateGLES* blend;
    const DepthStateGLES* depth;
    const StencilStateGLES* stencil;
    const RasterStateGLES* raster;
};

DeviceObjects CreateObjects(DeviceStateGLES& state, const StateSetDescription& set)
{
    return {CreateBlendStateGLES(state, set.blend), CreateDepthStateGLES(state, set.depth),
            CreateStencilStateGLES(state, set.stencil), CreateRasterStateGLES(state, set.raster)};
}

void Apply(DeviceStateGLES& state, const DeviceObjects& objects)
{
    SetBlendStateGLES(state, objects.blend);
    SetDepthStateGLES(state, objects.depth);
    SetStencilStateGLES(state, objects.stencil, 1);
    SetRasterStateGLES(state, objects.raster, 0.0f, 0.0f);
}

bool Enabled(GLApiGLES& gl, GLenum cap)
{
    return gl.glIsEnabled(cap) != GL_FALSE;
}

GLint Integer(GLApiGLES& gl, GLenum name)
{
    GLint value = 0;
    gl.glGetIntegerv(name, &value);
    return value;
}

// The fixed-function state the four objects decide, as GL reports it. What a disabled stage
// holds does not show in any draw and is left out.
std::string GLStateNow(GLApiGLES& gl)
{
    std::string text;
    auto add = [&](const char* name, GLint value) { text += std::string(name) + "=" + std::to_string(value) + " "; };
    auto addEach = [&](const char* name, std::initializer_list<GLenum> names) {
        for (GLenum each : names)
            add(name, Integer(gl, each));
    };
    GLint mask[4] = {};
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    add("colorMask", mask[0] * 8 + mask[1] * 4 + mask[2] * 2 + mask[3]);
    add("blend", Enabled(gl, GL_BLEND));
    if (Enabled(gl, GL_BLEND))
        addEach("blendValue", {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA,
                               GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA});
    add("alphaToCoverage", Enabled(gl, GL_SAMPLE_ALPHA_TO_COVERAGE));
    add("depthTest", Enabled(gl, GL_DEPTH_TEST));
    if (Enabled(gl, GL_DEPTH_TEST)) add("depthFunc", Integer(gl, GL_DEPTH_FUNC));
    add("depthWrites", Integer(gl, GL_DEPTH_WRITEMASK));
    add("stencilTest", Enabled(gl, GL_STENCIL_TEST));
    if (Enabled(gl, GL_STENCIL_TEST))
        addEach("stencilValue", {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_PASS_DEPTH_PASS,
                                 GL_STENCIL_BACK_FUNC, GL_STENCIL_WRITEMASK});
    add("cull", Enabled(gl, GL_CULL_FACE));
    if (Enabled(gl, GL_CULL_FACE)) add("cullFace", Integer(gl, GL_CULL_FACE_MODE));
    add("offsets", Enabled(gl, GL_POLYGON_OFFSET_FILL));
    // Rounded to integers, which the sets' biases are.
    if (Enabled(gl, GL_POLYGON_OFFSET_FILL)) addEach("offsetValue", {GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS});
    return text;
}

// Every capability the GL layer has cached, and the cull face while culling, against GL.
std::string CacheDisagreements(GLApiGLES& gl)
{
    std::string text;
    for (int cap : {int(kCapBlend), int(kCapCullFace), int(kCapDepthTest), int(kCapDither),
                    int(kCapPolygonOffsetFill), int(kCapAlphaToCoverage), int(kCapScissorTest), int(kCapStencilTest)})
    {
        const bool cached = (gl.cache.enabledCaps & (uint64_t(1) << cap)) != 0;
        if (cached != Enabled(gl, TranslateCapability(cap))) text += "capability " + std::to_string(cap) + " ";
    }
    const int mode = gl.cache.cullMode;
    if ((mode == 1 || mode == 2) && Enabled(gl, GL_CULL_FACE) &&
        Integer(gl, GL_CULL_FACE_MODE) != (mode == 1 ? GL_FRONT : GL_BACK))
        text += "cull face ";
    return text;
}

bool Blends(const GfxBlendState& blend)
{
    return !(blend.srcBlend == 1 && blend.dstBlend == 0 && blend.srcBlendAlpha == 1 && blend.dstBlendAlpha == 0);
}
} // namespace

TEST(MesaGLESRenderState, RepeatedSwitchesLeaveGLAsAColdApplyAndTheCacheTruthful)
{
    MesaGL mesa(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(mesa);
    GLApiGLES& gl = *mesa.api;
    ContextMapGLES contexts;
    static int key;

    // Each set applied once to a freshly reset GL by a device state that has met no other object.
    std::vector<std::string> cold;
    for (const StateSetDescription& set : kSets)
    {
        contexts.MakeCurrent(gl, &key);
        DeviceStateGLES fresh;
        fresh.api = &gl;
        ResetDeviceStateGLES(fresh);
        Apply(fresh, CreateObjects(fresh, set));
        cold.push_back(GLStateNow(gl));
        ASSERT_EQ(CacheDisagreements(gl), "");
    }
    for (int a = 0; a < kSetCount; ++a)
        for (int b = a + 1; b < kSetCount; ++b)
            ASSERT_NE(cold[a], cold[b]) << "sets " << a << " and " << b << " must differ in GL";

    contexts.MakeCurrent(gl, &key);
    DeviceStateGLES state;
    state.api = &gl;
    state.contextMap = &contexts;
    ResetDeviceStateGLES(state);
    std::vector<DeviceObjects> objects;
    for (const StateSetDescription& set : kSets)
        objects.push_back(CreateObjects(state, set));

    std::mt19937 random(86);
    auto chance = [&](int inSix) { return int(random() % 6) < inSix; };
    bool scissor = false, dither = true;
    int current = -1;
    for (int step = 0; step < 600; ++step)
    {
        const int next = int(random() % kSetCount);
        // Between applies the GL layer's setters are used directly: on capabilities the device
        // leaves alone (they must survive), and on what the coming switch sets anew (it must be
        // undone or found in force).
        if (chance(2))
        {
            scissor = !scissor;
            SetCap(gl, kCapScissorTest, scissor);
        }
        if (chance(1))
        {
            dither = !dither;
            SetCap(gl, kCapDither, dither);
        }
        if (current >= 0 && chance(3))
        {
            const StateSetDescription& from = kSets[current];
            const StateSetDescription& to = kSets[next];
            if (!(from.blend == to.blend))
            {
                SetCap(gl, kCapAlphaToCoverage, chance(3));
                if (Blends(from.blend) != Blends(to.blend)) SetCap(gl, kCapBlend, chance(3));
            }
            if ((from.depth.depthFunc == 0) != (to.depth.depthFunc == 0)) SetCap(gl, kCapDepthTest, chance(3));
            if (!(from.stencil == to.stencil)) SetCap(gl, kCapStencilTest, chance(3));
            if (from.raster.cullMode != to.raster.cullMode)
            {
                if (chance(3))
                    SetCullMode(gl, int(random() % 3));
                else
                    SetCap(gl, kCapCullFace, chance(3));
            }
            if (from.raster.depthBias != to.raster.depthBias ||
                from.raster.slopeScaledDepthBias != to.raster.slopeScaledDepthBias)
                SetCap(gl, kCapPolygonOffsetFill, chance(3));
        }
        // Now and then GL and the device state are reset under the recorded switches.
        if (step % 97 == 96)
        {
            InvalidateDeviceStateGLES(state);
            scissor = false;
            dither = true;
            current = -1;
        }
        Apply(state, objects[next]);
        current = next;
        SCOPED_TRACE("step " + std::to_string(step) + ", set " + std::to_string(next));
        ASSERT_EQ(GLStateNow(gl), cold[next]);
        ASSERT_EQ(CacheDisagreements(gl), "");
        ASSERT_EQ(Enabled(gl, GL_SCISSOR_TEST), scissor);
        ASSERT_EQ(Enabled(gl, GL_DITHER), dither);
    }
}
