#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderSystemServices.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
using namespace ShaderLang;

int SilencePassApplyConsole(int, const char*, va_list)
{
    return 0;
}

// Keeps what the last program binding received, beside the recorded call names.
class PassApplyRecordingDevice : public RecordingGfxDevice
{
public:
    PassApplyRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES3x) {}
    void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const GpuProgramPropertySources& sources) override
    {
        RecordingGfxDevice::SetShadersMainThread(programs, parameters, sources);
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            bound[stage] = programs[stage];
    }
    GpuProgram* bound[kShaderStageCount] = {};
};

const char kPrograms[] = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

class PassApplyTest : public testing::Test
{
protected:
    PassApplyTest() : savedCaps(GetGraphicsCaps())
    {
        EnsureClassRegistry();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().maxMRTs = 1;
        GetGraphicsCaps().hasSeparateBlend = true;
        SetGfxDevice(&device);
        SetConsoleCallback(&SilencePassApplyConsole);
    }
    ~PassApplyTest() override
    {
        // Shaders sharing the error runtime shader go before it does.
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            if (*it != errorShader) Object::DeleteObjectNow(*it);
        Shader::CleanupShaderAsset();
        if (errorShader != nullptr)
        {
            Shader::SetErrorShader(nullptr);
            Object::DeleteObjectNow(errorShader);
        }
        SetConsoleCallback(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }

    Shader* FromText(const std::string& text)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shaders.push_back(shader);
        shader->SetScriptText(text);
        return shader;
    }

    // A one-pass shader with the given state.
    Shader* PassShader(const std::string& name, const std::string& state,
                       const std::string& properties = std::string())
    {
        return FromText("Shader \"" + name + "\" { " + properties + " SubShader { Pass { " + state + " " +
                        kPrograms + " } } }");
    }

    static Pass* FirstPass(Shader* shader) { return shader->GetRuntimeShader()->subShaders[0]->passes[0]; }

    void InstallErrorShader()
    {
        errorShader = FromText("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Program \"vp\" { "
                               "SubProgram { \"error vertex\" } } Program \"fp\" { SubProgram { \"error "
                               "fragment\" } } } } }");
        ASSERT_TRUE(errorShader->IsSupported());
        Shader::SetErrorShader(errorShader);
        ASSERT_EQ(Shader::GetErrorRuntimeShader(), errorShader->GetRuntimeShader());
    }

    // The set-pass calls of the device since the last clear, creation calls left out.
    std::vector<std::string> SetCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : device.GetCalls())
            if (call.rfind("Set", 0) == 0 && call.rfind("SetGpuProgramName", 0) != 0) calls.push_back(call);
        return calls;
    }

    size_t StateCreations()
    {
        return device.CountCalls("CreateBlendState") + device.CountCalls("CreateDepthState") +
               device.CountCalls("CreateRasterState") + device.CountCalls("CreateStencilState");
    }

    PassApplyRecordingDevice device;
    GraphicsCaps savedCaps;
    std::vector<Shader*> shaders;
    Shader* errorShader = nullptr;
    PassRenderContext context;
};

TEST_F(PassApplyTest, MainThreadDeviceGetsProgramsThenFourStatesInOrder)
{
    Shader* shader = PassShader("Order", "Blend SrcAlpha OneMinusSrcAlpha ZTest Greater Cull Front "
                                         "Stencil { Ref 3 Comp Equal Pass Replace }");
    ASSERT_TRUE(shader->IsSupported());
    Pass* pass = FirstPass(shader);
    const PassDeviceStates* states = pass->state.FindDeviceStates(0);
    ASSERT_NE(states, nullptr);

    device.ClearCalls();
    EXPECT_EQ(pass->ApplyPass(0, nullptr, context, shader),
              pass->state.programs[1]->GetVariant(0)->output.FindChannelAssigns());
    const std::string depth = "SetDepthState " + std::to_string(int(states->depth->sourceState.depthFunc));
    EXPECT_EQ(SetCalls(), (std::vector<std::string>{"SetShadersMainThread", "SetBlendState 15", depth,
                                                    "SetRasterState 1 0 0", "SetStencilState 3"}));
    EXPECT_EQ(device.bound[kShaderStageVertex], pass->state.programs[1]->GetVariant(0)->gpuProgram);
    EXPECT_EQ(device.bound[kShaderStageFragment], pass->state.programs[2]->GetVariant(0)->gpuProgram);

    // Stencil disabled in the context: only the reference is kept. No state is made again.
    context.stencilEnabled = false;
    device.ClearCalls();
    pass->ApplyPass(0, nullptr, context, shader);
    EXPECT_EQ(SetCalls().back(), "SetStencilReferenceOnly 3");
    EXPECT_EQ(device.GetStencilReference(), 3);
    EXPECT_EQ(StateCreations(), 0u);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 v"), 0u);
}

TEST_F(PassApplyTest, UndeclaredStatePropertiesMakeStatesOncePerValueKey)
{
    Shader* shader = PassShader("Keyed", "Blend [_Src] [_Dst] Stencil { Ref [_Ref] Comp Always }");
    ASSERT_TRUE(shader->IsSupported());
    Pass* pass = FirstPass(shader);
    ASSERT_TRUE(pass->state.needsPerDrawKey);

    ShaderPropertySheet material(kMemMaterial);
    material.SetFloat(ShaderPropertyID::GetID("_Src"), 12.7f);
    material.SetFloat(ShaderPropertyID::GetID("_Dst"), 0.0f);
    context.properties.SetFloat(ShaderPropertyID::GetID("_Ref"), 5.0f);

    const auto apply = [&]()
    {
        device.ClearCalls();
        pass->ApplyPass(0, &material, context, shader);
        return StateCreations();
    };
    EXPECT_EQ(apply(), 4u);
    EXPECT_EQ(SetCalls().back(), "SetStencilState 5");
    const int key = pass->state.HashPropertyValues(&material, &context.properties);
    const PassDeviceStates* states = pass->state.FindDeviceStates(key);
    ASSERT_EQ(states->key, key);
    // A factor beyond the last one is the last one.
    EXPECT_EQ(states->blend->sourceState.srcBlend, 10);
    EXPECT_EQ(apply(), 0u);

    material.SetFloat(ShaderPropertyID::GetID("_Dst"), 1.0f);
    EXPECT_EQ(apply(), 4u);
    EXPECT_EQ(pass->state.deviceStates.size(), 3u);
    material.SetFloat(ShaderPropertyID::GetID("_Dst"), 0.0f);
    EXPECT_EQ(apply(), 0u);

    // Declared as floats: the material's key picks the states; an unknown key gets the load-time ones.
    Shader* declared = PassShader("Declared", "Blend [_Src] [_Dst]",
                                  "Properties { _Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 0 }");
    Pass* declaredPass = FirstPass(declared);
    EXPECT_FALSE(declaredPass->state.needsPerDrawKey);
    declared->GetRuntimeShader()->CreateDeviceStates(77, &material, &context.properties);
    device.ClearCalls();
    declaredPass->ApplyPass(77, &material, context, declared);
    EXPECT_EQ(StateCreations(), 0u);
    EXPECT_EQ(declaredPass->state.FindDeviceStates(77)->blend->sourceState.srcBlend, 10);
    EXPECT_EQ(declaredPass->state.FindDeviceStates(12345), &declaredPass->state.deviceStates[0]);
}

TEST_F(PassApplyTest, FailedVariantIsChosenAgainWithoutItsKeywords)
{
    Shader* shader =
        FromText("Shader \"Retry\" { SubShader { Pass { Program \"vp\" { SubProgram { \"plain\" } "
                 "SubProgram { Keywords { \"FANCY\" } \"broken fancy\" } } "
                 "Program \"fp\" { SubProgram { \"f\" } } } } }");
    ASSERT_TRUE(shader->IsSupported());
    device.SetFailingProgramText("broken");
    Pass* pass = FirstPass(shader);
    context.keywords.Enable(GetShaderKeywordIndex("FANCY"));

    device.ClearCalls();
    pass->ApplyPass(0, nullptr, context, shader);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 broken fancy"), 1u);
    const Program& vertex = *pass->state.programs[1];
    ASSERT_EQ(vertex.GetVariantCount(), 1);
    EXPECT_EQ(device.bound[kShaderStageVertex], vertex.GetVariant(0)->gpuProgram);
    EXPECT_FALSE(pass->state.broken);
    ASSERT_FALSE(pass->state.failedKeywordSets.empty());
    EXPECT_TRUE(pass->state.failedKeywordSets[0].IsEnabled(GetShaderKeywordIndex("FANCY")));

    // Nothing is queued: the shader keeps its own runtime shader next frame.
    Shader::ProcessPendingChanges();
    EXPECT_TRUE(shader->IsSupported());
    device.ClearCalls();
    pass->ApplyPass(0, nullptr, context, shader);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 broken fancy"), 0u);
}

TEST_F(PassApplyTest, PassWithoutUsableVariantDrawsTheErrorShaderThenIsReplacedNextFrame)
{
    InstallErrorShader();
    // The DOOM vertex variant is refused by the driver when first used. Its keywords are then
    // failed for every program of the pass, which leaves the fragment program without a variant.
    device.SetFailingProgramText("doomed");
    Shader* shader =
        FromText("Shader \"Doomed\" { SubShader { Pass { Program \"vp\" { SubProgram { \"good\" } "
                 "SubProgram { Keywords { \"DOOM\" } \"doomed\" } } "
                 "Program \"fp\" { SubProgram { Keywords { \"DOOM\" } \"f\" } } } } }");
    ASSERT_TRUE(shader->IsSupported());
    Pass* pass = FirstPass(shader);
    context.keywords.Enable(GetShaderKeywordIndex("DOOM"));
    Pass* errorPass = FirstPass(errorShader);

    pass->ApplyPass(0, nullptr, context, shader);
    EXPECT_TRUE(pass->state.broken);
    EXPECT_EQ(device.bound[kShaderStageVertex], errorPass->state.programs[1]->GetVariant(0)->gpuProgram);
    EXPECT_EQ(device.bound[kShaderStageFragment], errorPass->state.programs[2]->GetVariant(0)->gpuProgram);
    // The repair waits for the frame's pending lists.
    EXPECT_NE(shader->GetRuntimeShader(), Shader::GetErrorRuntimeShader());

    Shader::ProcessPendingChanges();
    EXPECT_FALSE(shader->IsSupported());
    ASSERT_EQ(shader->GetRuntimeShader(), Shader::GetErrorRuntimeShader());
    device.ClearCalls();
    FirstPass(shader)->ApplyPass(0, nullptr, context, shader);
    EXPECT_EQ(device.bound[kShaderStageVertex], errorPass->state.programs[1]->GetVariant(0)->gpuProgram);
    EXPECT_EQ(SetCalls().front(), "SetShadersMainThread");
}

TEST_F(PassApplyTest, VariantHashFollowsPassAndKeywords)
{
    Shader* shader = PassShader("Hash", "");
    Shader* other = PassShader("Other", "");
    Pass* pass = FirstPass(shader);
    ShaderKeywordSet none, some;
    some.Enable(3);
    const uint32_t plain = pass->ComputeVariantHash(none, nullptr, &context.properties);
    EXPECT_EQ(pass->ComputeVariantHash(none, nullptr, &context.properties), plain);
    EXPECT_NE(pass->ComputeVariantHash(some, nullptr, &context.properties), plain);
    EXPECT_NE(FirstPass(other)->ComputeVariantHash(none, nullptr, &context.properties), plain);
}

TEST_F(PassApplyTest, ShaderSystemServicesAnswerForParsedShaders)
{
    ShaderSystemServices* services = GetShaderSystemServices();
    ASSERT_NE(services, nullptr);
    Shader* shader =
        FromText("Shader \"Svc\" { SubShader { LOD 150 Pass { Tags { \"LightMode\"=\"ShadowCaster\" } " +
                 std::string(kPrograms) + " } GrabPass { } } }");
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(services->GetSubShaderCount(*shader), 1);
    EXPECT_EQ(services->GetSubShaderLOD(*shader, 0), 150);
    EXPECT_EQ(services->GetPassCount(*shader, 0), 2);
    EXPECT_EQ(services->GetPassType(*shader, 0, 0), kLightModeShadowCaster);
    EXPECT_FALSE(services->IsPassDisabled(*shader, 0, 0));
    EXPECT_TRUE(services->IsPassDisabled(*shader, 0, 1));
    EXPECT_TRUE(services->IsPassDisabled(*shader, 3, 0));
    EXPECT_EQ(services->GetShaderKeywordIndex("FANCY"), GetShaderKeywordIndex("FANCY"));

    PassRenderContext* global = GetPassRenderContext();
    if (global != nullptr)
    {
        device.ClearCalls();
        services->ApplyPass(*shader, 0, 0);
        EXPECT_EQ(SetCalls().front(), "SetShadersMainThread");
    }
}

TEST(ShaderPropertyLookup, SourcesAndDefaultsByKind)
{
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.GetVector(7) = {1.5f, 2.5f, 3.5f, 4.5f};
    builtins.GetMatrix(2).Get(0, 3) = 9.0f;
    builtins.textures[4] = {321, 0, 3, -1};
    const int builtinVector = int(ShaderPropertyID::kBuiltinVector | 7u);
    const int builtinMatrix = int(ShaderPropertyID::kBuiltinMatrix | 2u);
    const int builtinTexture = int(ShaderPropertyID::kBuiltinTexture | 4u);

    ShaderPropertySheet material(kMemMaterial), global(kMemMaterial);
    const ShaderPropertyID both = ShaderPropertyID::GetID("_LookupBoth");
    const ShaderPropertyID onlyGlobal = ShaderPropertyID::GetID("_LookupGlobal");
    material.SetFloat(both, 1.0f);
    global.SetFloat(both, 2.0f);
    global.SetFloat(onlyGlobal, 3.0f);
    material.SetVector(both, Vector4f(1, 2, 3, 4));

    const struct
    {
        const char* name;
        int id;
        float value;
        int source;
    } floats[] = {
        {"material first", both.index, 1.0f, kPropertySourceMaterial},
        {"global next", onlyGlobal.index, 3.0f, kPropertySourceGlobal},
        {"built-in x", builtinVector, 1.5f, kPropertySourceBuiltin},
        {"no name", -1, 0.0f, kPropertySourceNoName},
        {"missing", ShaderPropertyID::GetID("_LookupMissing").index, 0.0f, kPropertySourceNotFound},
        {"matrix id as float", builtinMatrix, 0.0f, kPropertySourceNotFound},
    };
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.name);
        int source = -9, offset = -9;
        EXPECT_EQ(LookupShaderFloat(&material, &global, c.id, &source, &offset), c.value);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(offset >= 0, c.source <= kPropertySourceBuiltin);
    }

    int source = -1;
    const Vector4f v = LookupShaderVector(&material, &global, both.index, &source);
    EXPECT_EQ(v.w, 4.0f);
    EXPECT_EQ(source, kPropertySourceMaterial);
    EXPECT_EQ(LookupShaderVector(nullptr, &global, builtinVector, &source).z, 3.5f);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(LookupShaderVector(nullptr, nullptr, onlyGlobal.index, &source).x, 0.0f);
    EXPECT_EQ(source, kPropertySourceNotFound);

    EXPECT_EQ(LookupShaderMatrix(nullptr, nullptr, builtinMatrix, &source).Get(0, 3), 9.0f);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    const Matrix4x4f missing = LookupShaderMatrix(&material, &global, both.index, &source);
    EXPECT_EQ(source, kPropertySourceNotFound);
    EXPECT_EQ(missing.Get(0, 0), 1.0f);
    EXPECT_EQ(missing.Get(0, 3), 0.0f);

    // Textures: a built-in slot only for its dimension or "any"; a sheet entry without a texture
    // falls back to the built-in its declaration names.
    EXPECT_EQ(LookupShaderTexture(nullptr, nullptr, builtinTexture, 3, &source).textureID, 321);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(
        LookupShaderTexture(nullptr, nullptr, builtinTexture, kShaderTextureDimensionAny, &source).textureID,
        321);
    EXPECT_EQ(LookupShaderTexture(nullptr, nullptr, builtinTexture, 2, &source).textureID,
              GetDefaultTextureEntry(2).textureID);
    EXPECT_EQ(source, kPropertySourceNotFound);
    const ShaderPropertyID declaredTexture = ShaderPropertyID::GetID("_LookupTex");
    ShaderTextureDescription description;
    description.declaredDimension = 3;
    description.defaultTextureName = builtinTexture;
    material.GetOrCreateTextureEntry(declaredTexture, &description);
    EXPECT_EQ(LookupShaderTexture(&material, &global, declaredTexture.index, 3, &source).textureID, 321);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    material.SetTextureFromID(declaredTexture, 55, 3);
    EXPECT_EQ(LookupShaderTexture(&material, &global, declaredTexture.index, 3, &source).textureID, 55);
    EXPECT_EQ(source, kPropertySourceMaterial);
    EXPECT_EQ(LookupShaderTexture(&material, &global, declaredTexture.index, 4, &source).textureID,
              GetDefaultTextureEntry(4).textureID);
    EXPECT_EQ(source, kPropertySourceNotFound);

    EXPECT_EQ(LookupShaderBuffer(&material, &global, both.index, &source), 0u);
    EXPECT_EQ(source, kPropertySourceNotFound);
    SetGfxDevice(nullptr);
}
} // namespace
