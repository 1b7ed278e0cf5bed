#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderQueues.h"
#include "Runtime/Shaders/ShaderRuntimeBuild.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

namespace
{
using namespace ShaderLang;

TEST(ShaderQueues, ParseQueueName)
{
    const struct
    {
        const char* text;
        bool parsed;
        int queue;
    } cases[] = {
        {"Background", true, 1000},
        {"GEOMETRY", true, 2000},
        {"AlphaTest", true, 2450},
        {"AlphaTest+50", true, 2500},
        {"Transparent+1", true, 3001},
        {"geometry-10", true, 1990},
        {"Geometry 5", true, 2005},
        {"Overlay+3x", true, 4003},
        {"Overlay+", false, -7},
        {"Opaque", false, -7},
        {"", false, -7},
        {"Geometry+99999999999", true, INT_MAX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int queue = -7;
        EXPECT_EQ(ParseQueueName(c.text, queue), c.parsed);
        EXPECT_EQ(queue, c.queue);
    }
}

Pass* TaggedPass(const char* lightMode)
{
    Pass* pass = new Pass(kPassNormal);
    if (lightMode != nullptr) pass->tags[kTagLightMode] = GetTagId(lightMode);
    pass->ParseTags();
    return pass;
}

TEST(ShaderPass, LightModeFromTags)
{
    const struct
    {
        const char* value;
        int lightMode;
        bool logged;
    } cases[] = {{nullptr, kLightModeAlways, false},
                 {"ForwardBase", kLightModeForwardBase, false},
                 {"FORWARDADD", kLightModeForwardAdd, false},
                 {"shadowcaster", kLightModeShadowCaster, false},
                 {"Meta", kLightModeMeta, false},
                 {"Forward", kLightModeAlways, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value ? c.value : "none");
        LogCapture log;
        Pass* pass = TaggedPass(c.value);
        EXPECT_EQ(pass->state.lightMode, c.lightMode);
        EXPECT_EQ(log.Count(std::string("Invalid lightMode: ") + (c.value ? c.value : "")), c.logged ? 1 : 0);
        pass->Release();
    }

    Pass* pass = new Pass(kPassNormal);
    pass->tags[kTagRequireOptions] = GetTagId("SoftVegetation");
    pass->ParseTags();
    EXPECT_EQ(pass->needsSoftVegetation, 1);
    pass->Release();
}

SubShader* MakeSubShader(std::vector<const char*> lightModes, int lod = 0)
{
    SubShader* subShader = new SubShader();
    for (const char* mode : lightModes)
        subShader->AddPass(TaggedPass(mode));
    subShader->lod = lod;
    return subShader;
}

TEST(RuntimeShader, PathChoiceBothWaysRound)
{
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({"ForwardBase", "ForwardAdd"}), MakeSubShader({"Deferred"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.pathSubShader[kPathForward], 0);
        EXPECT_EQ(shader.pathSubShader[kPathDeferred], -1);
        EXPECT_EQ(shader.subShaders[0]->hasForwardAddPass, 1);
        EXPECT_EQ(shader.hasLitPass, 1);
    }
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({"Deferred"}), MakeSubShader({"ForwardBase"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.pathSubShader[kPathDeferred], 0);
        EXPECT_EQ(shader.pathSubShader[kPathForward], 1);
        EXPECT_EQ(shader.activeSubShader, 0);
    }
    {
        // A pass for no path serves vertex-lit and forward; a shadow caster is found by its tag.
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr, "ShadowCaster"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.subShaders[0]->pathMask, (1 << kPathVertexLit) | (1 << kPathForward));
        EXPECT_EQ(shader.pathSubShader[kPathVertexLit], 0);
        EXPECT_EQ(shader.pathSubShader[kPathForward], 0);
        EXPECT_EQ(shader.subShaders[0]->shadowCasterPass, 1);
        int index = -1;
        EXPECT_EQ(shader.FindShadowCasterPass(index), shader.subShaders[0]->passes[1]);
        EXPECT_EQ(index, 1);
    }
}

TEST(RuntimeShader, LodLimit)
{
    RuntimeShader shader;
    shader.subShaders = {MakeSubShader({"ForwardBase"}, 300), MakeSubShader({"ForwardBase"}, 100)};
    shader.maximumLOD = 200;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 1);
    EXPECT_EQ(shader.pathSubShader[kPathForward], 1);

    // Nothing qualifies: active 0 and no path.
    shader.maximumLOD = 50;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 0);
    EXPECT_EQ(shader.pathSubShader[kPathForward], -1);

    // Without its own limit the global one applies.
    shader.maximumLOD = -1;
    SetGlobalMaximumShaderLOD(150);
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 1);
    SetGlobalMaximumShaderLOD(INT_MAX);
}

TEST(RuntimeShader, QueueProjectorAndBatchingTags)
{
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr})};
        shader.subShaders[0]->tags = {{kTagQueue, GetTagId("AlphaTest+50")},
                                      {kTagIgnoreProjector, GetTagId("True")},
                                      {GetTagId("DisableBatching"), GetTagId("LodFading")}};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.queue, 2500);
        EXPECT_EQ(shader.GetSubShaderQueue(0), 2500);
        EXPECT_EQ(shader.ignoreProjector, 1);
        EXPECT_EQ(shader.batchingMode, kBatchingDisabledWhenLodFading);
        EXPECT_EQ(shader.GetTag(kTagQueue, true), GetTagId("AlphaTest+50"));
        EXPECT_EQ(shader.GetTag(kTagShadowSupport, false), -1);
    }
    {
        // An undefined queue is logged by the sub-shader and again for the shader.
        LogCapture log;
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr})};
        shader.subShaders[0]->tags = {{kTagQueue, GetTagId("Opaque")},
                                      {GetTagId("DisableBatching"), GetTagId("true")},
                                      {kTagForceNoShadowCasting, GetTagId("TRUE")}};
        shader.ChooseSubShaders();
        EXPECT_EQ(log.Count("Undefined Queue: 'Opaque'"), 2);
        EXPECT_EQ(shader.queue, 2000);
        EXPECT_EQ(shader.subShaders[0]->queue, -1);
        EXPECT_EQ(shader.GetSubShaderQueue(0), 2000);
        EXPECT_EQ(shader.batchingMode, kBatchingDisabled);
        EXPECT_EQ(shader.subShaders[0]->canCastShadows, 0);
    }
}

TEST(RuntimeShader, CopySharedSharesPasses)
{
    SubShader* original = MakeSubShader({"ForwardBase", "ShadowCaster"}, 250);
    original->tags[kTagQueue] = GetTagId("Transparent");
    original->Prepare();
    SubShader* copy = SubShader::CopyShared(*original);
    EXPECT_EQ(copy->passes[0], original->passes[0]);
    EXPECT_EQ(original->passes[0]->refCount, 2);
    EXPECT_EQ(copy->passCount, 2);
    EXPECT_EQ(copy->lod, 250);
    EXPECT_EQ(copy->tags, original->tags);
    EXPECT_EQ(copy->shadowCasterPass, 1);
    EXPECT_EQ(copy->pathMask, 0);
    EXPECT_EQ(copy->queue, -1);
    delete original;
    EXPECT_EQ(copy->passes[0]->refCount, 1);
    delete copy;
}

TEST(ShaderRuntimeBuild, SortedIntSetInsert)
{
    std::vector<int> list;
    const int values[] = {5, 1, 9, 5, 3};
    const std::pair<size_t, bool> expected[] = {{0, true}, {0, true}, {2, true}, {1, false}, {1, true}};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(SortedIntSetInsert(list, values[i]), expected[i]);
    EXPECT_EQ(list, (std::vector<int>{1, 3, 5, 9}));
}

class ShaderBuildPassTest : public ::testing::Test
{
protected:
    ShaderBuildPassTest()
        : device(kGfxRendererOpenGLES3x), savedDeferred(GetGraphicsCaps().supportsRenderPath3)
    {
        SetGfxDevice(&device);
    }
    ~ShaderBuildPassTest() override
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps().supportsRenderPath3 = savedDeferred;
    }

    // The first pass of the text built for the device; null when the build left it out.
    Pass* Build(const std::string& passBody)
    {
        ShaderErrors errors;
        const std::string text = "Shader \"B\" { SubShader { Pass { " + passBody + " } } }";
        std::unique_ptr<ParserShader> tree(ParseShaderText(text.data(), text.size(), 4, &errors));
        EXPECT_TRUE(tree);
        if (!tree) return nullptr;
        return BuildPass(*static_cast<const ParserPass*>(tree->subShaders.at(0)->passes.at(0)), nullptr);
    }

    RecordingGfxDevice device;
    bool savedDeferred;
};

// The pass state of the one pass of a parsed text.
struct BuiltPassState
{
    PassState state;
    std::vector<int> stateProperties;
};

void BuildFromText(const std::string& passBody, BuiltPassState& built)
{
    ShaderErrors errors;
    const std::string text = "Shader \"B\" { SubShader { Pass { " + passBody + " } } }";
    std::unique_ptr<ParserShader> tree(ParseShaderText(text.data(), text.size(), 4, &errors));
    ASSERT_TRUE(tree);
    const ParserPass& pass = *static_cast<const ParserPass*>(tree->subShaders.at(0)->passes.at(0));
    BuildPassState(built.state, pass.state, built.stateProperties);
}

std::pair<float, int> Value(const StateValue& v)
{
    return {v.value, v.propertyId};
}

TEST_F(ShaderBuildPassTest, ShadowCasterOffset)
{
    const struct
    {
        const char* body;
        std::pair<float, int> bias, slope;
    } cases[] = {
        {"Tags { \"LightMode\"=\"ShadowCaster\" } Offset 1, 1", {0.0f, -1}, {0.0f, -1}},
        {"Tags { \"LightMode\"=\"ShadowCaster\" } Offset 1, 2", {2.0f, -1}, {1.0f, -1}},
        {"Tags { \"LightMode\"=\"ShadowCaster\" } Offset 1, [_Units]",
         {0.0f, ShaderPropertyID::GetID("_Units").index},
         {1.0f, -1}},
        {"Tags { \"LightMode\"=\"ForwardBase\" } Offset 1, 1", {1.0f, -1}, {1.0f, -1}},
        {"Offset 1, 1", {1.0f, -1}, {1.0f, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        BuiltPassState built;
        BuildFromText(c.body, built);
        EXPECT_EQ(Value(built.state.rasterValues[kRasterDepthBias]), c.bias);
        EXPECT_EQ(Value(built.state.rasterValues[kRasterSlopeDepthBias]), c.slope);
    }
}

TEST_F(ShaderBuildPassTest, PassStateValues)
{
    BuiltPassState built;
    BuildFromText("Cull Front Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Sub, Max ColorMask RGB "
                  "AlphaToMask On ZWrite Off "
                  "ZTest [_ZTest] GpuProgramID 9 Stencil { Ref [_Ref] ReadMask 3 WriteMask [_WM] Comp Equal "
                  "Pass Replace "
                  "FailFront Zero ZFailBack IncrWrap }",
                  built);
    const PassState& s = built.state;
    const int ref = ShaderPropertyID::GetID("_Ref").index;
    EXPECT_EQ(Value(s.rasterValues[kRasterCull]), std::make_pair(1.0f, -1));
    const std::vector<std::pair<float, int>> blend = {{5, -1}, {10, -1}, {1, -1},  {0, -1},
                                                      {1, -1}, {4, -1},  {14, -1}, {1, -1}};
    for (int i = 0; i < kBlendValueCount; ++i)
        EXPECT_EQ(Value(s.blendValues[i]), blend[size_t(i)]) << i;
    EXPECT_EQ(Value(s.depthValues[kDepthWrite]), std::make_pair(0.0f, -1));
    EXPECT_EQ(Value(s.depthValues[kDepthTest]),
              std::make_pair(0.0f, ShaderPropertyID::GetID("_ZTest").index));
    EXPECT_EQ(Value(s.stencilReference), std::make_pair(0.0f, ref));
    EXPECT_EQ(built.stateProperties, std::vector<int>{ref});
    // Groups are stored compare first.
    const std::vector<std::pair<float, int>> stencil = {{3, -1}, {0, ShaderPropertyID::GetID("_WM").index},
                                                        {3, -1}, {2, -1},
                                                        {0, -1}, {0, -1},
                                                        {8, -1}, {0, -1},
                                                        {1, -1}, {0, -1},
                                                        {8, -1}, {0, -1},
                                                        {0, -1}, {6, -1}};
    for (int i = 0; i < kStencilValueCount; ++i)
        EXPECT_EQ(Value(s.stencilValues[i]), stencil[size_t(i)]) << i;
    EXPECT_EQ(s.gpuProgramId, 9);
}

TEST(ShaderRuntimeBuild, GrabPass)
{
    ParserGrabPass named;
    named.name = "GRAB";
    named.textureName = "_Behind";
    named.tags[kTagLightMode] = GetTagId("Always");
    Pass* pass = BuildGrabPass(named);
    EXPECT_EQ(pass->kind, kPassGrab);
    EXPECT_EQ(pass->name, "GRAB");
    EXPECT_EQ(pass->tags, named.tags);
    EXPECT_EQ(pass->grabTextureName, ShaderPropertyID::GetID("_Behind").index);
    pass->Release();

    Pass* shared = BuildGrabPass(ParserGrabPass());
    EXPECT_EQ(shared->grabTextureName, -1);
    shared->Release();
}

TEST_F(ShaderBuildPassTest, LightModeDefaultsAndDeferredPasses)
{
    Pass* lit = Build("Name \"lit\" Lighting On");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->name, "LIT");
    EXPECT_EQ(lit->tags.at(kTagLightMode), kTagVertex);
    lit->Release();

    Pass* tagged = Build("Lighting On Tags { \"LightMode\"=\"ForwardBase\" }");
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tags.at(kTagLightMode), GetTagId("ForwardBase"));
    tagged->Release();

    Pass* unlit = Build("");
    ASSERT_NE(unlit, nullptr);
    EXPECT_EQ(unlit->tags.count(kTagLightMode), 0u);
    unlit->Release();

    GetGraphicsCaps().supportsRenderPath3 = false;
    EXPECT_EQ(Build("Tags { \"LightMode\"=\"deferred\" }"), nullptr);
    GetGraphicsCaps().supportsRenderPath3 = true;
    Pass* deferred = Build("Tags { \"LightMode\"=\"Deferred\" }");
    ASSERT_NE(deferred, nullptr);
    deferred->Release();
}

TEST_F(ShaderBuildPassTest, ProgramsJoinTheirSlots)
{
    Pass* pass = Build("GpuProgramID 5 Program \"vp\" { SubProgram { \"vertex text\" } SubProgram { Keywords "
                       "{ \"SPOT\" } \"spot\" } } "
                       "Program \"fp\" { SubProgram { \"fragment text\" } }");
    ASSERT_NE(pass, nullptr);
    ASSERT_NE(pass->state.programs[1], nullptr);
    ASSERT_NE(pass->state.programs[2], nullptr);
    EXPECT_EQ(pass->state.programs[0], nullptr);
    EXPECT_EQ(pass->state.programs[1]->GetVariantCount(), 2);
    EXPECT_EQ(pass->state.programs[2]->GetVariantCount(), 1);
    // The pass holds the only reference.
    EXPECT_EQ(pass->state.programs[1]->GetRefCount(), 1);
    EXPECT_FALSE(pass->state.broken);
    EXPECT_EQ(pass->state.gpuProgramId, 5);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 vertex text"), 1u);
    pass->Release();
}

TEST_F(ShaderBuildPassTest, DeviceStatesOncePerKey)
{
    BuiltPassState built;
    BuildFromText("Blend [_Src] One ZTest [_ZT] Cull Off ColorMask [_Mask]", built);
    PassState& s = built.state;
    ASSERT_EQ(s.deviceStates.size(), 1u);
    EXPECT_EQ(device.CountCalls("CreateBlendState"), 1u);

    // Property values resolve from the material first, then the global sheet, clamped to range.
    ShaderPropertySheet material(kMemShader), global(kMemShader);
    material.SetFloat(ShaderPropertyID::GetID("_Src"), 12.7f);
    global.SetFloat(ShaderPropertyID::GetID("_Src"), 3.0f);
    global.SetFloat(ShaderPropertyID::GetID("_ZT"), -4.0f);
    global.SetFloat(ShaderPropertyID::GetID("_Mask"), 7.9f);
    s.CreateDeviceStates(42, &material, &global);
    s.CreateDeviceStates(42, nullptr, nullptr);
    ASSERT_EQ(s.deviceStates.size(), 2u);
    EXPECT_EQ(device.CountCalls("CreateBlendState"), 2u);
    const PassDeviceStates* states = s.FindDeviceStates(42);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->blend->sourceState.srcBlend, 10);
    EXPECT_EQ(states->blend->sourceState.srcBlendAlpha, 10);
    EXPECT_EQ(states->blend->sourceState.dstBlend, 1);
    EXPECT_EQ(states->blend->sourceState.renderTargetWriteMask, 7u);
    EXPECT_EQ(states->depth->sourceState.depthFunc, 0);
    EXPECT_EQ(states->raster->sourceState.cullMode, 0);
    // Unresolved names read as 0; an unknown key falls back to the states made at load.
    EXPECT_EQ(s.FindDeviceStates(0)->blend->sourceState.srcBlend, 0);
    EXPECT_EQ(s.FindDeviceStates(7), s.FindDeviceStates(0));
}

TEST_F(ShaderBuildPassTest, StencilByCullMode)
{
    const struct
    {
        const char* body;
        bool enabled;
        int frontCompare, frontPass, backCompare, backPass;
    } cases[] = {
        {"Stencil { Comp Equal Pass Replace }", true, 3, 2, 8, 0},
        {"Cull Off Stencil { Comp Equal Pass Replace }", true, 3, 2, 3, 2},
        {"Cull Front Stencil { Comp Equal Pass Replace }", true, 8, 0, 3, 2},
        {"Stencil { Comp Equal Pass Replace CompBack Less PassBack Invert }", true, 3, 2, 2, 5},
        {"Stencil { Ref 3 ReadMask 1 Comp Always Pass Keep }", false, 8, 0, 8, 0},
        {"Stencil { CompFront Greater }", true, 5, 0, 8, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        BuiltPassState built;
        BuildFromText(c.body, built);
        const GfxStencilState& st = built.state.FindDeviceStates(0)->stencil->sourceState;
        EXPECT_EQ(st.stencilEnable, c.enabled);
        EXPECT_EQ(st.stencilFuncFront, c.frontCompare);
        EXPECT_EQ(st.stencilPassOpFront, c.frontPass);
        EXPECT_EQ(st.stencilFuncBack, c.backCompare);
        EXPECT_EQ(st.stencilPassOpBack, c.backPass);
    }
    BuiltPassState masks;
    BuildFromText("Stencil { ReadMask 257 WriteMask -1 }", masks);
    EXPECT_EQ(masks.state.FindDeviceStates(0)->stencil->sourceState.readMask, 1);
    EXPECT_EQ(masks.state.FindDeviceStates(0)->stencil->sourceState.writeMask, 255);
}

std::string& ConsoleText()
{
    static std::string text;
    return text;
}

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    ConsoleText() += buffer;
    return 0;
}

class ShaderUnsupportedPassTest : public ShaderBuildPassTest
{
protected:
    ShaderUnsupportedPassTest()
    {
        ConsoleText().clear();
        SetConsoleCallback(&CaptureConsole);
        GetGraphicsCaps().supportsRenderPath3 = true;
    }
    ~ShaderUnsupportedPassTest() override { SetConsoleCallback(nullptr); }

    // Each pass body is a normal pass of one sub-shader; "-" leaves out its fragment program.
    SubShader* Build(std::vector<std::string> passBodies)
    {
        std::string text = "Shader \"Unsupported/Case\" { SubShader {";
        for (const std::string& body : passBodies)
        {
            const bool full = body.empty() || body[0] != '-';
            text += " Pass { " + (full ? body : body.substr(1)) + " Program \"vp\" { SubProgram { \"v\" } }";
            if (full) text += " Program \"fp\" { SubProgram { \"f\" } }";
            text += " }";
        }
        text += " } }";
        ShaderErrors errors;
        std::unique_ptr<ParserShader> tree(ParseShaderText(text.data(), text.size(), 4, &errors));
        EXPECT_TRUE(tree);
        SubShader* subShader = new SubShader();
        for (const ParserBasePass* parsed : tree->subShaders.at(0)->passes)
        {
            Pass* pass = BuildPass(*static_cast<const ParserPass*>(parsed), nullptr);
            EXPECT_NE(pass, nullptr);
            if (pass != nullptr) subShader->AddPass(pass);
        }
        return subShader;
    }

    static std::vector<std::string> Names(const SubShader& s)
    {
        std::vector<std::string> names;
        for (const Pass* pass : s.passes)
            names.push_back(pass->name);
        return names;
    }
};

TEST_F(ShaderUnsupportedPassTest, PathLosesAllItsPasses)
{
    // The base pass lacks its fragment program: the forward add pass goes with it.
    std::unique_ptr<SubShader> forward(Build({"-Name \"base\" Tags { \"LightMode\"=\"ForwardBase\" }",
                                              "Name \"add\" Tags { \"LightMode\"=\"ForwardAdd\" }",
                                              "Name \"deferred\" Tags { \"LightMode\"=\"Deferred\" }"}));
    EXPECT_TRUE(forward->RemoveUnsupportedPasses());
    EXPECT_EQ(Names(*forward), std::vector<std::string>{"DEFERRED"});
    EXPECT_EQ(forward->passCount, 1);
    EXPECT_EQ(ConsoleText(),
              "WARNING: Shader Unsupported: 'Unsupported/Case' - Pass 'BASE' has no fragment shader\n");

    ConsoleText().clear();
    std::unique_ptr<SubShader> emptied(
        Build({"-Tags { \"LightMode\"=\"ForwardBase\" }", "Tags { \"LightMode\"=\"ForwardAdd\" }"}));
    EXPECT_FALSE(emptied->RemoveUnsupportedPasses());
    EXPECT_EQ(emptied->passCount, 0);
    EXPECT_NE(ConsoleText().find("WARNING: Shader Unsupported: 'Unsupported/Case' - All passes removed\n"),
              std::string::npos);
}

TEST_F(ShaderUnsupportedPassTest, VertexLitPassDropsTheSubShader)
{
    const char* const cases[] = {"-Tags { \"LightMode\"=\"Vertex\" }", "-", "-Lighting On"};
    for (const char* body : cases)
    {
        SCOPED_TRACE(body);
        ConsoleText().clear();
        std::unique_ptr<SubShader> subShader(Build({"Tags { \"LightMode\"=\"ForwardBase\" }", body}));
        EXPECT_FALSE(subShader->RemoveUnsupportedPasses());
        EXPECT_EQ(subShader->passCount, 2);
        EXPECT_EQ(ConsoleText().find("All passes removed"), std::string::npos);
    }
}

TEST_F(ShaderUnsupportedPassTest, BlendNeedsItsCapabilities)
{
    const struct
    {
        const char* blend;
        bool separate, subtract, minMax, advanced;
        bool supported;
    } cases[] = {
        {"Blend SrcAlpha OneMinusSrcAlpha", false, false, false, false, true},
        {"Blend DstColor SrcColor", false, false, false, false, true},
        {"Blend One Zero, Zero One", false, false, false, false, false},
        {"Blend One Zero, Zero One", true, false, false, false, true},
        {"BlendOp RevSub", false, false, false, false, false},
        {"BlendOp RevSub", false, true, false, false, true},
        {"BlendOp Max", false, true, false, false, false},
        {"BlendOp Max", false, false, true, false, true},
        {"BlendOp LogicalXor", true, true, true, true, false},
        {"BlendOp Multiply", true, true, true, false, false},
        {"BlendOp Multiply", true, true, true, true, true},
        {"BlendOp Multiply, Add", true, true, true, true, false},
        {"BlendOp Add, Multiply", true, true, true, true, false},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blend);
        caps.hasSeparateBlend = c.separate;
        caps.hasBlendSubtract = c.subtract;
        caps.hasBlendMinMax = c.minMax;
        caps.hasAdvancedBlend = c.advanced;
        std::unique_ptr<SubShader> subShader(Build({c.blend}));
        EXPECT_EQ(subShader->passes[0]->IsSupported(), c.supported);
    }
    caps = saved;
}

TEST_F(ShaderUnsupportedPassTest, RuntimeShaderDropsUnusableSubShaders)
{
    RuntimeShader shader;
    shader.subShaders = {Build({"-"}), Build({""}), Build({"-Tags { \"LightMode\"=\"ShadowCaster\" }"})};
    SubShader* usable = shader.subShaders[1];
    shader.RemoveUnsupportedSubShaders();
    EXPECT_EQ(shader.subShaders, std::vector<SubShader*>{usable});
}

TEST_F(ShaderBuildPassTest, StateAndProgramProperties)
{
    BuiltPassState built;
    BuildFromText("Blend [_Src] [_Dst] ZWrite [_ZW] Cull [_Src] Stencil { Ref [_Ref] Comp [_Cmp] }", built);
    const int src = ShaderPropertyID::GetID("_Src").index;
    const int dst = ShaderPropertyID::GetID("_Dst").index;
    const int zw = ShaderPropertyID::GetID("_ZW").index;
    const int cmp = ShaderPropertyID::GetID("_Cmp").index;
    EXPECT_EQ(built.stateProperties, std::vector<int>{ShaderPropertyID::GetID("_Ref").index});

    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(ShaderPropertyID::GetID("_Src"), 1.0f);
    defaults.SetFloat(ShaderPropertyID::GetID("_Dst"), 0.0f);
    defaults.SetFloat(ShaderPropertyID::GetID("_ZW"), 1.0f);
    std::vector<int> shaderWide = {dst, 12345};
    built.state.CollectStateProperties(defaults, shaderWide);
    EXPECT_EQ(built.state.stateProperties, (std::vector<int>{src, dst, zw, cmp}));
    EXPECT_EQ(shaderWide, (std::vector<int>{dst, 12345, src, zw, cmp}));
    // "_Cmp" is no declared float: the states are keyed per draw.
    EXPECT_TRUE(built.state.needsPerDrawKey);

    BuiltPassState declared;
    BuildFromText("Blend [_Src] [_Dst]", declared);
    std::vector<int> none;
    declared.state.CollectStateProperties(defaults, none);
    EXPECT_FALSE(declared.state.needsPerDrawKey);
}

TEST(ShaderTimeValues, TimeVectorsAndDeltaClamps)
{
    BuiltinShaderParamValues values;
    values.Init();
    WriteShaderTimeValues(values, 10.0f, 0.001f, 0.5f);
    const auto vec = [&](const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        const BuiltinVector& v = values.GetVector(index);
        return std::vector<float>{v.x, v.y, v.z, v.w};
    };
    EXPECT_EQ(vec("_Time"), (std::vector<float>{0.5f, 10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(vec("_SinTime"),
              (std::vector<float>{std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f)}));
    EXPECT_EQ(vec("_CosTime")[3], std::cos(10.0f));
    EXPECT_FLOAT_EQ(vec("_PiTime")[0], 10.0f - 3.0f * 3.14159265f);
    // The delta times clamp to 0.005-0.2 before their reciprocals are taken.
    EXPECT_EQ(vec("tovra_DeltaTime"), (std::vector<float>{0.005f, 1.0f / 0.005f, 0.2f, 1.0f / 0.2f}));
}

TEST(ShaderTimeValues, ColorSpaceConstantsBitExact)
{
    BuiltinShaderParamValues values;
    values.Init();
    const auto vec = [&](const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        const BuiltinVector& v = values.GetVector(index);
        return std::vector<float>{v.x, v.y, v.z, v.w};
    };
    WriteShaderColorSpaceValues(values, true);
    EXPECT_EQ(vec("tovra_ColorSpaceDielectricSpec"),
              (std::vector<float>{0.039999984f, 0.039999984f, 0.039999984f, 0.96000004f}));
    EXPECT_NE(vec("tovra_ColorSpaceDielectricSpec")[0], 0.04f);
    EXPECT_EQ(vec("tovra_ColorSpaceGrey"), (std::vector<float>{0.21404114f, 0.21404114f, 0.21404114f, 0.5f}));
    EXPECT_EQ(vec("tovra_ColorSpaceDouble")[3], 2.0f);
    EXPECT_EQ(vec("tovra_ColorSpaceLuminance"),
              (std::vector<float>{0.0396819152f, 0.458021790f, 0.00609653955f, 1.0f}));
    WriteShaderColorSpaceValues(values, false);
    EXPECT_EQ(vec("tovra_ColorSpaceDielectricSpec"),
              (std::vector<float>{0.2209163f, 0.2209163f, 0.2209163f, 0.7790837f}));
    EXPECT_EQ(vec("tovra_ColorSpaceLuminance"), (std::vector<float>{0.22f, 0.707f, 0.071f, 0.0f}));
}
} // namespace

namespace
{
TEST(ShaderPassKey, HashPropertyValuesFollowsTheValues)
{
    PassState state;
    ShaderPropertySheet material(kMemShader);
    EXPECT_EQ(state.HashPropertyValues(&material, nullptr), 0);

    const ShaderPropertyID src = ShaderPropertyID::GetID("_KeySrc");
    const ShaderPropertyID dst = ShaderPropertyID::GetID("_KeyDst");
    state.stateProperties = {src.index, dst.index};
    material.SetFloat(src, 5.0f);
    material.SetFloat(dst, 10.0f);
    const int key = state.HashPropertyValues(&material, nullptr);
    EXPECT_EQ(state.HashPropertyValues(&material, nullptr), key);
    material.SetFloat(dst, 1.0f);
    const int changed = state.HashPropertyValues(&material, nullptr);
    EXPECT_NE(changed, key);
    // The same values in the global sheet give the same key.
    ShaderPropertySheet global(kMemShader);
    global.SetFloat(src, 5.0f);
    global.SetFloat(dst, 1.0f);
    EXPECT_EQ(state.HashPropertyValues(nullptr, &global), changed);

    // More values than the stack scratch holds.
    state.stateProperties.assign(600, src.index);
    const int many = state.HashPropertyValues(&material, nullptr);
    material.SetFloat(src, 6.0f);
    EXPECT_NE(state.HashPropertyValues(&material, nullptr), many);
}
} // namespace
