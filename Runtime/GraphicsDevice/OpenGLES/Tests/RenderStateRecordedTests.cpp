#include <gtest/gtest.h>

#include <functional>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/BlendDescription.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"

// Render-state objects applied by difference, on the recording GL table: which GL calls a state
// change issues after the GL layer's full reset.
namespace
{
struct RecordedDeviceState
{
    GraphicsCaps caps;
    GLApiGLES api{caps};
    ContextMapGLES contexts;
    DeviceStateGLES state;

    explicit RecordedDeviceState(const std::function<void(GraphicsCaps&)>& adjust)
    {
        GLRecorder::Get().Reset();
        FillRecordingGLTable(api);
        caps.apiLevel = kGLLevelES30;
        caps.hasTwoSidedStencil = true;
        caps.hasClearDepthf = true;
        if (adjust) adjust(caps);
        api.translation->Fill(caps, caps.apiLevel);
        state.api = &api;
        state.contextMap = &contexts;
        static int key;
        contexts.MakeCurrent(api, &key);
        state.framebuffer = contexts.GetCurrentFramebuffer();
        ResetDeviceStateGLES(state);
        GLRecorder::Get().calls.clear();
    }
};

const uint8_t kSrcAlpha = 5, kOneMinusSrcAlpha = 10;

// The pending target: one colour and one depth surface, each with or without storage.
void TargetWithPlaceholders(DeviceStateGLES& state, bool colourPlaceholder, bool depthPlaceholder)
{
    static RenderSurfaceGLES colour, depth;
    colour = RenderSurfaceGLES();
    depth = RenderSurfaceGLES();
    colour.width = depth.width = colour.height = depth.height = 16;
    colour.textureID = 77;
    depth.renderbuffer = 78;
    colour.flags = 0;
    depth.flags = 0;
    if (colourPlaceholder) colour.flags |= kSurfaceNoStorage;
    if (depthPlaceholder) depth.flags |= kSurfaceNoStorage;
    RenderTargetSetupGLES setup;
    setup.color[0] = &colour;
    setup.depth = &depth;
    setup.colorCount = 1;
    state.framebuffer->RegisterFramebuffer(setup, 5);
    state.framebuffer->ApplySetup(setup);
    GLRecorder::Get().calls.clear();
}

struct StateCase
{
    const char* name;
    std::function<void(GraphicsCaps&)> caps;
    std::function<void(DeviceStateGLES&)> run;
    std::vector<GLCall> expected;
};

std::string Describe(const std::vector<GLCall>& calls)
{
    std::string text;
    for (const GLCall& call : calls)
    {
        text += call.name + "(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i ? "," : "") + std::to_string(call.args[i]);
        text += ") ";
    }
    return text;
}

void Clear()
{
    GLRecorder::Get().calls.clear();
}
} // namespace

TEST(GLESRenderState, StateChangesIssueOnlyTheirDifferences)
{
    const std::vector<StateCase> cases = {
        {"the same description twice gives one object, applied once",
         nullptr,
         [](DeviceStateGLES& s)
         {
             const BlendStateGLES* a = CreateBlendStateGLES(s, Blend(kSrcAlpha, kOneMinusSrcAlpha));
             EXPECT_EQ(a, CreateBlendStateGLES(s, Blend(kSrcAlpha, kOneMinusSrcAlpha)));
             SetBlendStateGLES(s, a);
             Clear();
             SetBlendStateGLES(s, a);
         },
         {}},
        {"non-blending to blending calls the factors and the equation even when GL has them",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1)));
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 0)));
             Clear();
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1)));
         },
         {{"glEnable", {GL_BLEND}},
          {"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}},
          {"glBlendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD}}}},
        {"blending states differing in alpha to coverage change only that",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(kSrcAlpha, kOneMinusSrcAlpha)));
             Clear();
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(kSrcAlpha, kOneMinusSrcAlpha, 0, true)));
         },
         {{"glEnable", {GL_SAMPLE_ALPHA_TO_COVERAGE}}}},
        {"an advanced equation without advanced blending has no equation call",
         nullptr,
         [](DeviceStateGLES& s) { SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1, 21))); },
         {{"glEnable", {GL_BLEND}}, {"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}}}},
        {"an advanced equation with advanced blending takes the single form",
         [](GraphicsCaps& c) { c.hasAdvancedBlend = true; },
         [](DeviceStateGLES& s) { SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1, 21))); },
         {{"glEnable", {GL_BLEND}},
          {"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}},
          {"glBlendEquation", {GL_MULTIPLY_KHR}}}},
        {"min/max without min/max support has no equation call",
         nullptr,
         [](DeviceStateGLES& s) { SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1, 3))); },
         {{"glEnable", {GL_BLEND}}, {"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}}}},
        {"min/max with support takes the separate form",
         [](GraphicsCaps& c) { c.hasBlendMinMax = true; },
         [](DeviceStateGLES& s) { SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 1, 3))); },
         {{"glEnable", {GL_BLEND}},
          {"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}},
          {"glBlendEquationSeparate", {GL_MIN, GL_MIN}}}},
        {"a depth-only target masks every colour",
         nullptr,
         [](DeviceStateGLES& s)
         {
             TargetWithPlaceholders(s, true, false);
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 0)));
         },
         {{"glColorMask", {0, 0, 0, 0}}}},
        {"depth writes on a target without depth keep the test off and writes off",
         nullptr,
         [](DeviceStateGLES& s)
         {
             TargetWithPlaceholders(s, false, true);
             GfxDepthState depth;
             depth.depthWrite = true;
             depth.depthFunc = 4;
             SetDepthStateGLES(s, CreateDepthStateGLES(s, depth));
         },
         {}},
        {"depth state with a depth surface enables the test",
         nullptr,
         [](DeviceStateGLES& s)
         {
             TargetWithPlaceholders(s, false, false);
             GfxDepthState depth;
             depth.depthFunc = 4;
             SetDepthStateGLES(s, CreateDepthStateGLES(s, depth));
         },
         {{"glEnable", {GL_DEPTH_TEST}}, {"glDepthFunc", {GL_LEQUAL}}, {"glDepthMask", {1}}}},
        {"global bias adds to a zero-bias state, and goes away again",
         nullptr,
         [](DeviceStateGLES& s)
         {
             const RasterStateGLES* plain = CreateRasterStateGLES(s, GfxRasterState());
             SetRasterStateGLES(s, plain, 1.0f, 2.0f);
             SetRasterStateGLES(s, plain, 0.0f, 0.0f);
         },
         {{"glPolygonOffset", {2000, 1000}},
          {"glEnable", {GL_POLYGON_OFFSET_FILL}},
          {"glPolygonOffset", {0, 0}},
          {"glDisable", {GL_POLYGON_OFFSET_FILL}}}},
        {"a forced cull mode re-applies the last raster state",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetForceCullModeGLES(s, 0);
             SetForceCullModeGLES(s, 0);
             SetForceCullModeGLES(s, 1);
         },
         {{"glDisable", {GL_CULL_FACE}}, {"glCullFace", {GL_FRONT}}, {"glEnable", {GL_CULL_FACE}}}},
        {"culling inverted gives CCW, a transform flip CW again",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetCullingInvertedGLES(s, true);
             SetCullingInvertedGLES(s, true);
             SetTransformFlipsWindingGLES(s, true);
         },
         {{"glFrontFace", {GL_CCW}}, {"glFrontFace", {GL_CW}}}},
        {"sRGB write without control does nothing and reads false",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetSRGBWriteGLES(s, true);
             EXPECT_FALSE(GetSRGBWriteGLES(s));
         },
         {}},
        {"sRGB write with control switches the framebuffer conversion once",
         [](GraphicsCaps& c) { c.hasSRGBWriteControl = true; },
         [](DeviceStateGLES& s)
         {
             SetSRGBWriteGLES(s, true);
             SetSRGBWriteGLES(s, true);
             EXPECT_TRUE(GetSRGBWriteGLES(s));
         },
         {{"glEnable", {GL_FRAMEBUFFER_SRGB}}}},
        {"a clear of colour and depth leaves the full-mask and depth-write variants current",
         nullptr,
         [](DeviceStateGLES& s)
         {
             SetBlendStateGLES(s, CreateBlendStateGLES(s, Blend(1, 0, 0, false, 0)));
             Clear();
             const float colour[4] = {1, 0, 0, 1};
             ClearWithState(s, true, true, false, colour, 1.0f, 0);
             EXPECT_EQ(s.blend->sourceState.renderTargetWriteMask, 15u);
             EXPECT_TRUE(s.depth->sourceState.depthWrite);
             EXPECT_EQ(s.depth->sourceState.depthFunc, 0) << "the depth test stays as it was";
         },
         {{"glColorMask", {1, 1, 1, 1}},
          {"glDepthMask", {1}},
          {"glClearColor", {255, 0, 0, 255}},
          {"glClearDepthf", {1000}},
          {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}}}},
        {"the same stencil object and reference apply once",
         nullptr,
         [](DeviceStateGLES& s)
         {
             GfxStencilState stencil;
             stencil.stencilEnable = true;
             const StencilStateGLES* object = CreateStencilStateGLES(s, stencil);
             SetStencilStateGLES(s, object, 3);
             Clear();
             SetStencilStateGLES(s, object, 3);
         },
         {}},
        {"a texture already on its unit and the program in use are not bound again",
         nullptr,
         [](DeviceStateGLES& s)
         {
             BindTextureUnitGLES(s, 3, 42, GL_TEXTURE_2D);
             BindTextureUnitGLES(s, 3, 42, GL_TEXTURE_2D);
             SetProgramGLES(s, 9, nullptr);
             SetProgramGLES(s, 9, nullptr);
             EXPECT_EQ(s.unitsInUse, 4);
         },
         {{"glActiveTexture", {GL_TEXTURE3}}, {"glBindTexture", {GL_TEXTURE_2D, 42}}, {"glUseProgram", {9}}}},
        {"after the device state is invalidated the same texture is bound again",
         nullptr,
         [](DeviceStateGLES& s)
         {
             BindTextureUnitGLES(s, 0, 42, GL_TEXTURE_2D);
             InvalidateDeviceStateGLES(s);
             EXPECT_EQ(s.stencilRef, -1);
             EXPECT_EQ(s.program, 0);
             Clear();
             BindTextureUnitGLES(s, 0, 42, GL_TEXTURE_2D);
         },
         {{"glBindTexture", {GL_TEXTURE_2D, 42}}}},
        {"a blend barrier only for non-coherent advanced blending",
         [](GraphicsCaps& c) { c.hasAdvancedBlend = true; },
         [](DeviceStateGLES& s) { BlendBarrierGLES(s); },
         {{"glBlendBarrierKHR", {}}}},
        {"no blend barrier when advanced blending is coherent",
         [](GraphicsCaps& c) { c.hasAdvancedBlend = c.hasCoherentAdvancedBlend = true; },
         [](DeviceStateGLES& s) { BlendBarrierGLES(s); },
         {}},
    };
    for (const StateCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        RecordedDeviceState recorded(test.caps);
        test.run(recorded.state);
        EXPECT_EQ(Describe(GLRecorder::Get().calls), Describe(test.expected));
    }
}

namespace
{
// Two sets of state objects a scene switches between, as a draw's state goes to the device.
struct SwitchedSets
{
    struct Set
    {
        const BlendStateGLES* blend;
        const DepthStateGLES* depth;
        const RasterStateGLES* raster;
    };
    // Alpha blending, a depth test that writes, front faces culled.
    Set alpha;
    // Additive blending, a depth test that does not write, back faces culled with a depth bias.
    Set additive;

    explicit SwitchedSets(DeviceStateGLES& s)
    {
        alpha.blend = CreateBlendStateGLES(s, Blend(kSrcAlpha, kOneMinusSrcAlpha));
        additive.blend = CreateBlendStateGLES(s, Blend(1, 1));
        GfxDepthState depth;
        depth.depthFunc = 4;
        alpha.depth = CreateDepthStateGLES(s, depth);
        depth.depthFunc = 2;
        depth.depthWrite = false;
        additive.depth = CreateDepthStateGLES(s, depth);
        alpha.raster = CreateRasterStateGLES(s, GfxRasterState{1, 0, 0.0f});
        additive.raster = CreateRasterStateGLES(s, GfxRasterState{2, 1, 1.0f});
    }
    static void Apply(DeviceStateGLES& s, const Set& set)
    {
        SetBlendStateGLES(s, set.blend);
        SetDepthStateGLES(s, set.depth);
        SetRasterStateGLES(s, set.raster, 0.0f, 0.0f);
    }
};
} // namespace

// A switch between two state objects met before takes its calls from the last switch into the
// object; the calls must stay those of the field-by-field rules, with the GL layer's cached setters
// still filtering what they hold, also when state was set through them directly in between.
TEST(GLESRenderState, RepeatedSwitchesBetweenStateSetsIssueTheirDifferencesEveryTime)
{
    RecordedDeviceState recorded(nullptr);
    DeviceStateGLES& s = recorded.state;
    GLApiGLES& api = recorded.api;
    const SwitchedSets sets(s);
    SwitchedSets::Apply(s, sets.alpha);
    const std::vector<GLCall> toAdditive = {{"glBlendFuncSeparate", {GL_ONE, GL_ONE, GL_ONE, GL_ONE}},
                                            {"glDepthFunc", {GL_LESS}},
                                            {"glDepthMask", {0}},
                                            {"glCullFace", {GL_BACK}},
                                            {"glPolygonOffset", {1000, 1000}},
                                            {"glEnable", {GL_POLYGON_OFFSET_FILL}}};
    const std::vector<GLCall> alphaFactors = {
        {"glBlendFuncSeparate",
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}};
    auto join = [](std::vector<GLCall> a, const std::vector<GLCall>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<GLCall> toAlpha = join(alphaFactors, {{"glDepthFunc", {GL_LEQUAL}},
                                                            {"glDepthMask", {1}},
                                                            {"glCullFace", {GL_FRONT}},
                                                            {"glPolygonOffset", {0, 0}},
                                                            {"glDisable", {GL_POLYGON_OFFSET_FILL}}});
    const BlendStateGLES* opaque = CreateBlendStateGLES(s, Blend(1, 0));
    struct Step
    {
        const char* name;
        std::function<void()> run;
        std::vector<GLCall> expected;
    };
    const std::vector<Step> steps = {
        {"to additive", [&] { SwitchedSets::Apply(s, sets.additive); }, toAdditive},
        {"back to alpha", [&] { SwitchedSets::Apply(s, sets.alpha); }, toAlpha},
        {"to additive again", [&] { SwitchedSets::Apply(s, sets.additive); }, toAdditive},
        {"the additive set in force again", [&] { SwitchedSets::Apply(s, sets.additive); }, {}},
        {"the GL layer's setters directly",
         [&]
         {
             EnableCap(api, kCapAlphaToCoverage);
             SetCullMode(api, 1);
             DisableCap(api, kCapPolygonOffsetFill);
         },
         {{"glEnable", {GL_SAMPLE_ALPHA_TO_COVERAGE}},
          {"glCullFace", {GL_FRONT}},
          {"glDisable", {GL_POLYGON_OFFSET_FILL}}}},
        {"back to alpha: what GL already holds is filtered, what the setters changed is undone",
         [&] { SwitchedSets::Apply(s, sets.alpha); },
         join(alphaFactors, {{"glDisable", {GL_SAMPLE_ALPHA_TO_COVERAGE}},
                             {"glDepthFunc", {GL_LEQUAL}},
                             {"glDepthMask", {1}},
                             {"glPolygonOffset", {0, 0}}})},
        {"the setters find the switched state in their cache",
         [&]
         {
             EnableCap(api, kCapCullFace);
             SetCullMode(api, 1);
             DisableCap(api, kCapPolygonOffsetFill);
             EnableCap(api, kCapBlend);
             EnableCap(api, kCapDepthTest);
         },
         {}},
        {"to additive after the setters", [&] { SwitchedSets::Apply(s, sets.additive); }, toAdditive},
        {"alpha blending entered from another state than last time",
         [&]
         {
             SetBlendStateGLES(s, opaque);
             SetBlendStateGLES(s, sets.alpha.blend);
         },
         join({{"glDisable", {GL_BLEND}}, {"glEnable", {GL_BLEND}}},
              join(alphaFactors, {{"glBlendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD}}}))},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        Clear();
        step.run();
        EXPECT_EQ(Describe(GLRecorder::Get().calls), Describe(step.expected));
    }
}
