#pragma once
// Metal shading-language programs in the stored form, one stage each (program types 23 vertex and
// 24 fragment): the text declares what the compiled entry lists. Vertex inputs are attributes
// numbered by their mesh channel (position 0, normal 1, colour 2, texture coordinates 3 ...);
// the uniforms form the constant buffer at buffer index 0, laid out as Metal lays out a structure
// (float 4 bytes, float4 16 and float4x4 64, each on its own size's alignment up to 16); texture
// i is sampled with sampler i. The entry function is "xlatMtlMain". Header only: tests and the
// tools write the same programs.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

namespace metal_programs
{
constexpr int32_t kVertexProgramType = 23;
constexpr int32_t kFragmentProgramType = 24;

struct Input
{
    int channel;
    const char* type;
    const char* name;
};

struct Uniform
{
    // "float", "float4" or "float4x4".
    const char* type;
    const char* name;
};

struct Texture
{
    // "texture2d<half>", "texturecube<float>", "depth2d<float>".
    const char* type;
    const char* name;
    int32_t dimension;
};

struct Stage
{
    int32_t programType;
    std::vector<Input> inputs;
    std::vector<Uniform> uniforms;
    std::vector<Texture> textures;
    // Members of the structure the vertex function writes and the fragment function reads
    // (besides the position), as Metal text.
    std::string varyings;
    // The function's statements: it reads _mtl_i and _mtl_u and writes _mtl_o.
    std::string body;
};

// Where each uniform lies in the constant buffer, and the buffer's size (a multiple of 16).
struct Layout
{
    std::vector<int32_t> offsets;
    int32_t size = 0;
};

inline Layout LayoutOf(const std::vector<Uniform>& uniforms)
{
    Layout layout;
    int32_t at = 0;
    for (const Uniform& u : uniforms)
    {
        const std::string type = u.type;
        const int32_t size = type == "float4x4" ? 64 : type == "float4" ? 16 : 4;
        const int32_t alignment = size > 16 ? 16 : size;
        at = (at + alignment - 1) / alignment * alignment;
        layout.offsets.push_back(at);
        at += size;
    }
    layout.size = (at + 15) / 16 * 16;
    return layout;
}

inline std::string Text(const Stage& stage)
{
    const bool vertex = stage.programType == kVertexProgramType;
    std::string text = "#include <metal_stdlib>\nusing namespace metal;\n";
    if (vertex)
    {
        text += "struct xlatMtlShaderInput {\n";
        for (const Input& input : stage.inputs)
            text += std::string("  ") + input.type + " " + input.name + " [[attribute(" + std::to_string(input.channel) + ")]];\n";
        text += "};\nstruct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n" + stage.varyings + "};\n";
    }
    else
    {
        if (!stage.varyings.empty()) text += "struct xlatMtlShaderInput {\n" + stage.varyings + "};\n";
        text += "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n";
    }
    if (!stage.uniforms.empty())
    {
        text += "struct xlatMtlShaderUniform {\n";
        for (const Uniform& u : stage.uniforms) text += std::string("  ") + u.type + " " + u.name + ";\n";
        text += "};\n";
    }
    std::vector<std::string> parameters;
    if (vertex ? !stage.inputs.empty() : !stage.varyings.empty())
        parameters.push_back("xlatMtlShaderInput _mtl_i [[stage_in]]");
    if (!stage.uniforms.empty()) parameters.push_back("constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]");
    for (size_t i = 0; i < stage.textures.size(); ++i)
    {
        const Texture& t = stage.textures[i];
        parameters.push_back(std::string(t.type) + " " + t.name + " [[texture(" + std::to_string(i) + ")]]");
        parameters.push_back(std::string("sampler _mtlsmp_") + t.name + " [[sampler(" + std::to_string(i) + ")]]");
    }
    text += std::string(vertex ? "vertex" : "fragment") + " xlatMtlShaderOutput xlatMtlMain (";
    for (size_t i = 0; i < parameters.size(); ++i) text += (i == 0 ? "" : ",\n    ") + parameters[i];
    text += ")\n{\n  xlatMtlShaderOutput _mtl_o;\n" + stage.body + "  return _mtl_o;\n}\n";
    return text;
}

// The compiled entry of the stage, for the given keywords.
inline std::vector<uint8_t> Entry(const Stage& stage, const std::vector<std::string>& keywords = {})
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = stage.programType;
    const std::string text = Text(stage);
    record.programData.assign(text.begin(), text.end());
    if (!keywords.empty()) record.SetKeywords(keywords);
    for (const Input& input : stage.inputs) record.bindings.Bind(input.channel, kVertexCompAttrib0 + input.channel, false, nullptr);
    if (!stage.uniforms.empty())
    {
        const Layout layout = LayoutOf(stage.uniforms);
        record.AddConstantBuffer("$Globals", layout.size);
        for (size_t i = 0; i < stage.uniforms.size(); ++i)
        {
            const std::string type = stage.uniforms[i].type;
            if (type == "float4x4")
                record.AddMatrixParameter(ShaderLang::kParamFloat, layout.offsets[i], stage.uniforms[i].name, 4);
            else
                record.AddValueParameter(ShaderLang::kParamFloat, layout.offsets[i], type == "float4" ? 4 : 1,
                                         stage.uniforms[i].name);
        }
    }
    for (size_t i = 0; i < stage.textures.size(); ++i)
        record.AddTextureParameter(int32_t(i), stage.textures[i].name, stage.textures[i].dimension, int32_t(i));
    return WriteCompiledSubProgram(record);
}

// A vertex program writing the clip position from "glstate_matrix_mvp", with the further inputs,
// uniforms, varyings and statements given.
inline Stage ClipVertex(std::vector<Input> inputs = {}, std::vector<Uniform> uniforms = {}, std::string varyings = "",
                        std::string body = "")
{
    Stage stage;
    stage.programType = kVertexProgramType;
    stage.inputs = {{0, "float4", "_glesVertex"}};
    stage.inputs.insert(stage.inputs.end(), inputs.begin(), inputs.end());
    stage.uniforms = {{"float4x4", "glstate_matrix_mvp"}};
    stage.uniforms.insert(stage.uniforms.end(), uniforms.begin(), uniforms.end());
    stage.varyings = std::move(varyings);
    stage.body = "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n" + body;
    return stage;
}

inline Stage Fragment(std::vector<Uniform> uniforms, std::string body, std::string varyings = "",
                      std::vector<Texture> textures = {})
{
    Stage stage;
    stage.programType = kFragmentProgramType;
    stage.uniforms = std::move(uniforms);
    stage.varyings = std::move(varyings);
    stage.textures = std::move(textures);
    stage.body = std::move(body);
    return stage;
}
} // namespace metal_programs
