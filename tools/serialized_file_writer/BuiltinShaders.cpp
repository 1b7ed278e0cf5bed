#include "tools/serialized_file_writer/BuiltinShaders.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tools/serialized_file_writer/CanvasShaders.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/EffectShaders.h"
#include "tools/serialized_file_writer/GUIShaders.h"
#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/ParticleShader.h"
#include "tools/serialized_file_writer/SampleMaterials.h"
#include "tools/serialized_file_writer/SpriteShader.h"

namespace
{
const SInt64 kSpritesDefaultShaderIdentifier = 10753;
const SInt64 kSpritesDefaultMaterialIdentifier = 10754;

const char kErrorProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
    "#endif\n";

const char kClearProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute lowp vec4 _glesColor;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "void main() { gl_FragColor = xlv_COLOR; }\n"
    "#endif\n";

// OpenGL ES 2.0 style GLSL (type 5): the OpenGL ES device takes it at every level it runs at.
constexpr int32_t kGlslESProgramType = 5;

// Attribute bindings beyond the position: (vertex channel, attribute) pairs.
std::vector<uint8_t> Entry(const char* glsl, std::initializer_list<std::pair<int, int>> channels = {})
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = kGlslESProgramType;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(glsl);
    record.programData.assign(text, text + std::char_traits<char>::length(glsl));
    record.bindings.Bind(0, 0, false, nullptr);
    for (const auto& [channel, attribute] : channels)
        record.bindings.Bind(channel, attribute, false, nullptr);
    record.AddMatrixParameter(ShaderLang::kParamFloat, 0, "glstate_matrix_mvp", 4);
    return WriteCompiledSubProgram(record);
}

// A GLSL program is linked whole from the vertex slot; the fragment slot holds an empty one.
std::vector<uint8_t> FragmentStub()
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = kGlslESProgramType;
    return WriteCompiledSubProgram(record);
}

// A material of this file named name, drawing with the shader at shaderPathID with an empty
// "_MainTex" (and a white "_Color" when asked), as the engine stores a new one.
void AddShaderMaterial(SerializedFileWriter& writer, const char* name, SInt64 shaderPathID, SInt64 materialPathID,
                       bool withColor)
{
    sample_materials::StoredMaterial material;
    material.name = name;
    material.keywords.clear();
    material.lightmapFlags = 4;
    material.customRenderQueue = -1;
    const SInt32 kShaderInstance = 1;
    material.shader.SetInstanceID(kShaderInstance);
    sample_materials::AddSavedTexEnv(material, "_MainTex", Vector2f(1, 1), Vector2f(0, 0));
    if (withColor) sample_materials::AddSavedColor(material, "_Color", ColorRGBAf(1, 1, 1, 1));
    LocalFileReferences references({{kShaderInstance, shaderPathID}});
    sample_materials::AddSampleMaterial(writer, materialPathID, material, kTransferFileReferences);
}

std::string PassText(const char* name, const char* state)
{
    return std::string("Shader \"") + name + "\" {\nSubShader {\nPass {\n" + state +
           "Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
           "Program \"fp\" { SubProgram { GpuProgramIndex 1 } }\n}\n}\nFallback Off\n}\n";
}
} // namespace

bool AddBuiltinShaders(SerializedFileWriter& writer)
{
    InitShaderKeywords();
    ShaderAssetSource error;
    error.name = "Internal-ErrorShader.shader";
    error.text = PassText("Hidden/InternalErrorShader", "");
    error.entries = {Entry(kErrorProgram), FragmentStub()};
    ShaderAssetSource clear;
    clear.name = "Internal-Clear.shader";
    clear.text = PassText("Hidden/Internal-Clear", "ZTest Always Cull Off\n");
    clear.entries = {Entry(kClearProgram, {{2, 1}}), FragmentStub()};
    ShaderAssetSource collect = hidden_shaders::CollectShadowsShader();
    ShaderAssetSource sprite;
    sprite.name = "Sprites-Default.shader";
    sprite.text = kSpritesDefaultShaderText;
    sprite.entries = {Entry(kSpritesDefaultProgram, {{kShaderChannelColor, kVertexCompColor}, {kShaderChannelTexCoord0, kVertexCompTexCoord0}}), FragmentStub()};
    bool written =
        AddShaderAsset(writer, 17, error) && AddShaderAsset(writer, 68, clear) && AddShaderAsset(writer, 64, collect) &&
        AddShaderAsset(writer, kSpritesDefaultShaderIdentifier, sprite) &&
        AddShaderAsset(writer, effect_shaders::kFlareShaderIdentifier, effect_shaders::FlareShader()) &&
        AddShaderAsset(writer, effect_shaders::kHaloShaderIdentifier, effect_shaders::HaloShader()) &&
        AddShaderAsset(writer, effect_shaders::kGUITextureShaderIdentifier, effect_shaders::GUITextureShader()) &&
        AddShaderAsset(writer, canvas_shaders::kCanvasDefaultShaderIdentifier, canvas_shaders::CanvasDefaultShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIClipShaderIdentifier, gui_shaders::GUIClipShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIClipTextShaderIdentifier, gui_shaders::GUIClipTextShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIBlitShaderIdentifier, gui_shaders::GUIBlitShader());
    std::vector<hidden_shaders::StoredHiddenShader> stored = hidden_shaders::AllHiddenShaders();
    for (hidden_shaders::StoredHiddenShader& deferred : deferred_shaders::AllStoredDeferredShaders())
        stored.push_back(std::move(deferred));
    for (hidden_shaders::StoredHiddenShader& hidden : stored)
    {
        hidden.source.name = hidden.fileName;
        written = written && AddShaderAsset(writer, hidden.localIdentifier, hidden.source);
    }
    // "Sprites-Default.mat": each sprite renderer supplies its sprite's texture.
    if (written)
        AddShaderMaterial(writer, "Sprites-Default", kSpritesDefaultShaderIdentifier, kSpritesDefaultMaterialIdentifier,
                          true);
    CleanupShaderKeywords();
    return written;
}

bool AddParticleBlendShader(SerializedFileWriter& writer, SInt64 shaderPathID, SInt64 materialPathID)
{
    InitShaderKeywords();
    ShaderAssetSource shader;
    shader.name = "ParticleBlend.shader";
    shader.text = kParticleBlendShaderText;
    shader.entries = {Entry(kParticleBlendProgram, {{kShaderChannelColor, kVertexCompColor},
                                                    {kShaderChannelTexCoord0, kVertexCompTexCoord0}}),
                      FragmentStub()};
    const bool written = AddShaderAsset(writer, shaderPathID, shader);
    CleanupShaderKeywords();
    if (!written) return false;
    AddShaderMaterial(writer, "ParticleBlend", shaderPathID, materialPathID, false);
    return true;
}
