#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/GpuProgramParamBlob.h"
#include "Runtime/Shaders/ProgramBuild.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/SubProgramItems.h"

namespace
{
using ShaderLang::ParserSubProgram;
typedef std::unique_ptr<ParserSubProgram> RecordPtr;

// Every field of the entry filled.
ParserSubProgram FullRecord()
{
    ParserSubProgram record;
    record.gpuProgramType = 6;
    const std::string program = "void main() {}";
    record.programData.assign(program.begin(), program.end());
    record.SetKeywords({"FOG_EXP2", "MY_KEYWORD"});
    record.bindings.Bind(0, 0, false, nullptr);
    record.bindings.Bind(3, 4, false, nullptr);
    record.AddValueParameter(ShaderLang::kParamFloat, 0, 4, "_Color");
    record.AddMatrixParameter(ShaderLang::kParamFloat, 4, "tovra_ObjectToWorld", 4);
    record.AddConstantBuffer("PerDraw", 40);
    record.AddValueParameter(ShaderLang::kParamHalf, 16, 2, "_Tiling");
    record.AddMatrixParameter(ShaderLang::kParamHalf, 32, "_Rotation", 3);
    record.AddTextureParameter(0, "_MainTex", 2, 0);
    record.AddTextureParameter(1, "_Cube", 4, -1);
    record.AddConstantBufferBinding("PerDraw", 1);
    record.AddBufferParameter(3, "_Particles");
    return record;
}

RecordPtr Read(const std::vector<uint8_t>& bytes, size_t length)
{
    // Exactly the bytes given, so a read past them lands outside the allocation.
    std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + long(length));
    return RecordPtr(ReadCompiledSubProgram(copy.data(), copy.data() + copy.size()));
}

TEST(CompiledSubProgram, WrittenEntryReadsBackFieldByField)
{
    const std::vector<uint8_t> bytes = WriteCompiledSubProgram(FullRecord());
    EXPECT_EQ(GetProgramKindFromBlob(bytes.data(), bytes.data() + bytes.size()), 6u);
    RecordPtr record = Read(bytes, bytes.size());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gpuProgramType, 6);
    EXPECT_EQ(record->blobIndex, -1);
    EXPECT_EQ(std::string(record->programData.begin(), record->programData.end()), "void main() {}");
    EXPECT_EQ(KeywordSetToString(record->keywords), "FOG_EXP2 MY_KEYWORD");
    EXPECT_EQ(record->bindings.channels[0], 0);
    EXPECT_EQ(record->bindings.channels[4], 3);
    EXPECT_EQ(record->bindings.targetMask, 0x11u);
    EXPECT_EQ(record->bindings.sourceMask, 0x9u);

    ASSERT_EQ(record->valueParams.size(), 1u);
    EXPECT_EQ(record->valueParams[0].name, "_Color");
    EXPECT_EQ(record->valueParams[0].count, 4);
    ASSERT_EQ(record->matrixParams.size(), 1u);
    EXPECT_EQ(record->matrixParams[0].index, 4);
    EXPECT_EQ(record->matrixParams[0].rows, 4);
    ASSERT_EQ(record->constantBuffers.size(), 1u);
    const ParserSubProgram::ConstantBuffer& buffer = record->constantBuffers[0];
    EXPECT_EQ(buffer.name, "PerDraw");
    EXPECT_EQ(buffer.size, 40);
    ASSERT_EQ(buffer.valueParams.size(), 1u);
    EXPECT_EQ(buffer.valueParams[0].type, ShaderLang::kParamHalf);
    EXPECT_EQ(buffer.valueParams[0].index, 16);
    EXPECT_EQ(buffer.valueParams[0].count, 2);
    ASSERT_EQ(buffer.matrixParams.size(), 1u);
    EXPECT_EQ(buffer.matrixParams[0].rows, 3);

    ASSERT_EQ(record->textureParams.size(), 2u);
    EXPECT_EQ(record->textureParams[0].dimension, 2);
    EXPECT_EQ(record->textureParams[0].samplerIndex, 0);
    EXPECT_EQ(record->textureParams[1].textureIndex, 1);
    EXPECT_EQ(record->textureParams[1].dimension, 4);
    EXPECT_EQ(record->textureParams[1].samplerIndex, -1);
    ASSERT_EQ(record->constantBufferBindings.size(), 1u);
    EXPECT_EQ(record->constantBufferBindings[0].bindIndex, 1);
    ASSERT_EQ(record->bufferParams.size(), 1u);
    EXPECT_EQ(record->bufferParams[0].name, "_Particles");
    EXPECT_EQ(record->bufferParams[0].index, 3);

    // The landed parameter-set reader takes the same entry.
    GpuProgramParamSet* set = ParseGpuProgramParamSet(bytes.data(), bytes.data() + bytes.size());
    EXPECT_NE(set, nullptr);
    DestroyGpuProgramParamSet(set);
}

TEST(CompiledSubProgram, EveryCutShortEntryIsRefused)
{
    const std::vector<uint8_t> bytes = WriteCompiledSubProgram(FullRecord());
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(Read(bytes, length), nullptr) << "cut at " << length;
    EXPECT_NE(Read(bytes, bytes.size()), nullptr);
}

TEST(CompiledSubProgram, DamagedCountsAndTagsAreRefused)
{
    const std::vector<uint8_t> good = WriteCompiledSubProgram(FullRecord());
    const auto withWord = [&good](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    // Words: 0 tag, 1 type, 2-4 ignored, 5 keyword count.
    EXPECT_EQ(Read(withWord(0, 0x0C02C8A7), good.size()), nullptr);
    EXPECT_EQ(Read(withWord(20, 0xFFFFFFFFu), good.size()), nullptr);
    EXPECT_EQ(Read(withWord(24, 0x7FFFFFFFu), good.size()), nullptr); // first keyword's length
    std::vector<uint8_t> tag = {0xA6, 0xC8, 0x02, 0x0C, 23, 0, 0, 0};
    EXPECT_EQ(GetProgramKindFromBlob(tag.data(), tag.data() + 8), 23u);
    EXPECT_EQ(GetProgramKindFromBlob(tag.data(), tag.data() + 7), 0u);
    tag[0] = 0;
    EXPECT_EQ(GetProgramKindFromBlob(tag.data(), tag.data() + 8), 0u);
}

TEST(SubProgramPlatforms, FilterPerRendererKind)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const std::vector<std::string> saved = caps.shaderPlatformNames;
    caps.shaderPlatformNames = {"gles3", "glcore"};
    struct Case
    {
        int renderer;
        const char* text;
        bool skipped;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, "gles3 ", false},
        {kGfxRendererOpenGLES3x, "gles ", true},
        {kGfxRendererOpenGLES3x, "GLES3", true}, // case-sensitive
        {kGfxRendererOpenGLES3x, nullptr, false},
        {kGfxRendererOpenGLES20, "d3d11 glcore", false},
        {kGfxRendererOpenGLCore, "metal", true},
        {kGfxRendererMetal, "gles", false},
        {kGfxRendererNull, "d3d9", false},
        {kGfxRendererOpenGL, "opengl", false},
        {kGfxRendererOpenGL, "gles3", true},
        {1, "d3d9", false},
        {2, "d3d9", true},
        {14, "xboxone", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSubProgramForOtherRenderer(c.renderer, c.text), c.skipped)
            << c.renderer << " " << (c.text ? c.text : "(null)");
    caps.shaderPlatformNames = saved;
}

TEST(SubProgramChannels, ValidationTable)
{
    struct Case
    {
        int source, target;
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, true},  {5, -1, true}, {7, 12, true}, {2, 27, true}, {1, 2, true},   {2, 1, true},
        {3, 3, true},  {7, 11, true}, {1, 4, false}, {0, 1, false}, {8, 4, false},  {2, 3, false},
        {3, 2, false}, {-1, 0, false}, {0, 28, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(ValidateChannelBinding(c.source, c.target, &errors), c.accepted) << c.source << "->" << c.target;
        EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u);
    }
    ShaderErrors errors;
    VertexChannelBindings bindings;
    bindings.Bind(ShaderChannelFromName("normal"), kVertexCompTexCoord0, true, &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Invalid channel binding (1 to 4)");
    EXPECT_EQ(errors[0].line, 0);
    EXPECT_EQ(bindings.targetMask, 0u);
    bindings.Bind(ShaderChannelFromName("Color"), kVertexCompColor, true, &errors);
    EXPECT_EQ(bindings.channels[kVertexCompColor], 2);
    EXPECT_EQ(bindings.sourceMask, 0x4u);
    EXPECT_EQ(ShaderChannelFromName("TANGENT"), 7);
    EXPECT_EQ(ShaderChannelFromName("texcoord4"), -1);

    VertexChannelBindings merged;
    merged.Bind(0, 0, false, nullptr);
    merged.Merge(bindings);
    EXPECT_EQ(merged.targetMask, 0x3u);
    EXPECT_EQ(merged.sourceMask, 0x5u);
}

TEST(SubProgramItemsTest, TextItemsFillTheRecord)
{
    ShaderLang::ParserProgramList list;
    {
        SubProgramItems items(list, kGfxRendererMetal);
        items.Begin(nullptr);
        items.Value(ShaderLang::kParamFloat, 0, "_A", 4);
        items.Value(ShaderLang::kParamFloat, 1, "_B", 2);
        items.Matrix(ShaderLang::kParamFloat, 2.9, "_M", 4);
        items.ConstBuffer("CB", 40);
        items.Value(ShaderLang::kParamInt, 3, "_InBuffer", 1);
        items.Matrix(ShaderLang::kParamHalf, 4, "_InBufferM", 3);
        items.SetTexture("_First", 2);
        items.SetTexture("_Second", 4);
        items.SetTexture(5, "_Third", 2);
        items.GpuProgramIndex(7.8);
        items.End();
    }
    ASSERT_EQ(list.size(), 1u);
    const ParserSubProgram& record = *list[0];
    ASSERT_EQ(record.valueParams.size(), 2u);
    EXPECT_EQ(record.valueParams[0].count, 4);
    EXPECT_EQ(record.valueParams[1].count, 2);
    ASSERT_EQ(record.matrixParams.size(), 1u);
    EXPECT_EQ(record.matrixParams[0].index, 2); // numbers are truncated
    EXPECT_EQ(record.matrixParams[0].rows, 4);
    ASSERT_EQ(record.constantBuffers.size(), 1u);
    EXPECT_EQ(record.constantBuffers[0].valueParams.size(), 1u);
    EXPECT_EQ(record.constantBuffers[0].matrixParams.size(), 1u);
    ASSERT_EQ(record.textureParams.size(), 3u);
    EXPECT_EQ(record.textureParams[0].textureIndex, 0);
    EXPECT_EQ(record.textureParams[0].samplerIndex, 0);
    EXPECT_EQ(record.textureParams[1].textureIndex, 1);
    EXPECT_EQ(record.textureParams[1].samplerIndex, 1);
    EXPECT_EQ(record.textureParams[2].samplerIndex, 5);
    EXPECT_EQ(record.blobIndex, 7);
    ShaderLang::DeleteProgramList(list);
}

TEST(SubProgramItemsTest, SubProgramsForOtherDevicesAreDroppedWithTheirItems)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const std::vector<std::string> saved = caps.shaderPlatformNames;
    caps.shaderPlatformNames = {"gles3"};
    ShaderLang::ParserProgramList list;
    {
        SubProgramItems items(list, kGfxRendererOpenGLES3x);
        items.Begin("d3d11 ");
        EXPECT_EQ(items.Current(), nullptr);
        items.ProgramString("hlsl");
        items.Keywords({"DROPPED_WITH_ITS_BLOCK"});
        items.End();
        items.Begin("gles3 ");
        items.ProgramString("glsl");
        items.End();
        items.Begin(nullptr);
        items.End();
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::string(list[0]->programData.begin(), list[0]->programData.end()), "glsl");
    ShaderLang::DeleteProgramList(list);
    caps.shaderPlatformNames = saved;
}

// A shader asset with a blob of compiled entries.
class BlobShader : public SubProgramBlobSource
{
public:
    bool GetSubProgramData(uint32_t index, const uint8_t*& data, size_t& size) override
    {
        if (index >= entries.size()) return false;
        data = entries[index].data();
        size = entries[index].size();
        return true;
    }
    std::string GetShaderName() const override { return "Custom/Blobbed"; }
    int GetInstanceID() const override { return 77; }

    std::vector<std::vector<uint8_t>> entries;
};

class ProgramBuildTest : public ::testing::Test
{
protected:
    ProgramBuildTest() : device(kGfxRendererOpenGLES3x), saved(GetGraphicsCaps().hasNativeShadowMap)
    {
        SetGfxDevice(&device);
    }
    ~ProgramBuildTest() override
    {
        ShaderLang::DeleteProgramList(list);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().hasNativeShadowMap = saved;
    }

    ParserSubProgram* Add(const std::string& program, std::vector<std::string> keywords = {})
    {
        ParserSubProgram* record = new ParserSubProgram();
        record->programData.assign(program.begin(), program.end());
        record->SetKeywords(keywords);
        list.push_back(record);
        return record;
    }

    RecordingGfxDevice device;
    bool saved;
    ShaderLang::ParserProgramList list;
};

TEST_F(ProgramBuildTest, FirstVariantIsCreatedAtOnceAndParametersRegistered)
{
    ParserSubProgram* first = Add("first", {"FOG_EXP2"});
    first->AddValueParameter(ShaderLang::kParamFloat, 0, 4, "_Color");
    first->AddConstantBuffer("PerDraw", 40);
    first->AddValueParameter(ShaderLang::kParamFloat, 0, 4, "_InBuffer");
    first->AddMatrixParameter(ShaderLang::kParamFloat, 16, "_InBufferM", 4);
    first->AddConstantBuffer("Aligned", 32);
    first->AddConstantBufferBinding("PerDraw", 2);
    first->AddConstantBufferBinding("PerDraw", 3);
    first->AddTextureParameter(0, "_MainTex", 2, 0);
    first->AddBufferParameter(1, "_Data");
    Add("second");

    ShaderStatePropertyList state = {ShaderPropertyID::GetID("_MainTex").index};
    ShaderLang::Program* program = ShaderLang::BuildProgram(list, 1, 0, &state, nullptr);
    ASSERT_EQ(program->GetVariantCount(), 2);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 first"), 1u);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 second"), 0u);

    const int perDraw = ShaderPropertyID::GetID("PerDraw").index;
    EXPECT_EQ(device.CountCalls("UpdateConstantBuffer " + std::to_string(perDraw) + " 48"), 1u);
    const GpuProgramParameters& parameters = program->GetVariant(0)->output.GetParameters();
    ASSERT_EQ(parameters.GetConstantBuffers().size(), 2u);
    EXPECT_EQ(parameters.GetConstantBuffers()[0].size, 48);
    EXPECT_EQ(parameters.GetConstantBuffers()[0].bindIndex, 3); // the last binding of that name
    EXPECT_EQ(parameters.GetConstantBuffers()[1].size, 32);
    EXPECT_EQ(parameters.GetConstantBuffers()[1].bindIndex, -1);
    ASSERT_EQ(parameters.GetValueParams().size(), 1u);
    EXPECT_EQ(parameters.GetValueParams()[0].name, ShaderPropertyID::GetID("_Color"));
    const auto& inBuffer = parameters.GetConstantBuffers()[0].valueParams;
    ASSERT_EQ(inBuffer.size(), 2u);
    EXPECT_TRUE(inBuffer[1].isMatrix || inBuffer[0].isMatrix);
    EXPECT_EQ(inBuffer[0].isMatrix ? inBuffer[0].colCount : inBuffer[1].colCount, 4);
    EXPECT_EQ(parameters.GetTextureParams().size(), 1u);
    EXPECT_EQ(parameters.GetBufferParams().size(), 2u) << "placed at its index, a filler before it";
    EXPECT_EQ(parameters.GetBufferParams()[0].name.index, -1);
    // Every ordinary name the variant reads joins the pass's sorted set.
    std::vector<int32_t> names = {ShaderPropertyID::GetID("_Color").index, ShaderPropertyID::GetID("_InBuffer").index,
                                  ShaderPropertyID::GetID("_InBufferM").index, ShaderPropertyID::GetID("_MainTex").index,
                                  ShaderPropertyID::GetID("_Data").index};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(state, names);

    // No "Bind" line: positions still feed component 0.
    const ChannelAssigns& input = program->GetVariant(1)->output.GetChannelAssigns();
    EXPECT_EQ(input.channels[0], 0);
    EXPECT_EQ(input.targetMask, 1u);
    program->Release();
}

TEST_F(ProgramBuildTest, NativeShadowVariantsNeedTheCapability)
{
    Add("plain");
    Add("native", {"SHADOWS_NATIVE"});
    GetGraphicsCaps().hasNativeShadowMap = false;
    ShaderLang::Program* program = ShaderLang::BuildProgram(list, 0, 0, nullptr, nullptr);
    EXPECT_EQ(program->GetVariantCount(), 1);
    program->Release();

    GetGraphicsCaps().hasNativeShadowMap = true;
    program = ShaderLang::BuildProgram(list, 0, 0, nullptr, nullptr);
    EXPECT_EQ(program->GetVariantCount(), 2);
    program->Release();

    RecordingGfxDevice nullDevice(kGfxRendererNull);
    SetGfxDevice(&nullDevice);
    GetGraphicsCaps().hasNativeShadowMap = false;
    program = ShaderLang::BuildProgram(list, 0, 0, nullptr, nullptr);
    EXPECT_EQ(program->GetVariantCount(), 2);
    program->Release();
    SetGfxDevice(&device);
}

TEST_F(ProgramBuildTest, CompiledEntriesComeFromTheBlob)
{
    BlobShader shader;
    ParserSubProgram compiled = FullRecord();
    compiled.gpuProgramType = 0;
    shader.entries.push_back(WriteCompiledSubProgram(compiled));
    std::vector<uint8_t> damaged = shader.entries[0];
    damaged.resize(damaged.size() - 1);
    shader.entries.push_back(damaged);
    ParserSubProgram metal = FullRecord();
    metal.gpuProgramType = 23;
    shader.entries.push_back(WriteCompiledSubProgram(metal));

    Add("")->blobIndex = 0;
    Add("inline fallback")->blobIndex = 1;
    Add("missing")->blobIndex = 9;
    Add("")->blobIndex = 2;

    std::unique_ptr<LogCapture> log(new LogCapture());
    ShaderLang::Program* program = ShaderLang::BuildProgram(list, 0, 0, nullptr, &shader);
    ASSERT_EQ(program->GetVariantCount(), 3); // the Metal-only entry is left out
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 void main() {}"), 1u);
    EXPECT_EQ(KeywordSetToString(program->GetVariant(0)->keywords), "FOG_EXP2 MY_KEYWORD");
    EXPECT_EQ(program->GetVariant(0)->output.GetChannelAssigns().channels[4], 3);
    EXPECT_EQ(log->Count("Failed to load GpuProgram from binary shader data in 'Custom/Blobbed'."), 1);
    EXPECT_EQ(log->Count("Failed to find expected binary shader data in 'Custom/Blobbed'."), 1);
    log.reset();
    EXPECT_EQ(std::string(program->GetVariant(1)->source.begin(), program->GetVariant(1)->source.end()),
              "inline fallback");
    program->Release();

    LogCapture unnamed;
    ShaderLang::ParserProgramList single = {new ParserSubProgram()};
    single[0]->blobIndex = 0;
    program = ShaderLang::BuildProgram(single, 0, 0, nullptr, nullptr);
    EXPECT_EQ(unnamed.Count("Failed to find expected binary shader data in '<unknown shader>'."), 1);
    program->Release();
    ShaderLang::DeleteProgramList(single);
}

TEST_F(ProgramBuildTest, ProgramTypesTheDeviceDoesNotRunAreLeftOut)
{
    // At ES 3.0 the ES 3.0 programs run; desktop ones and Metal ones do not.
    const int32_t savedLevel = GetGraphicsCaps().apiLevel;
    GetGraphicsCaps().apiLevel = 2;
    Add("metal")->gpuProgramType = 23;
    Add("gl")->gpuProgramType = 4;
    Add("desktop")->gpuProgramType = 6;
    ShaderLang::Program* program = ShaderLang::BuildProgram(list, 0, 0, nullptr, nullptr);
    EXPECT_EQ(program->GetVariantCount(), 1);
    EXPECT_EQ(program->GetVariant(0)->gpuProgramType, 4);
    program->Release();
    GetGraphicsCaps().apiLevel = savedLevel;
}
} // namespace
