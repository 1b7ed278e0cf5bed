#pragma once
// The shaders the shader system asks for by name: "Internal-ErrorShader.shader" (opaque magenta)
// and "Internal-Clear.shader" (the vertex colour; one pass per clear flags 0 to 7: 1 colour, 2
// depth, 4 stencil, each always passing and writing only what its flags clear; the quad carries no
// stencil value, so stencil clears to 0). Each pass runs a GLSL ES program (entries 0 and 1) or a
// Metal one (entries 2 and 3). Header only: the tools and the device tests write the same shaders.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/MetalPrograms.h"

namespace internal_shaders
{
inline const char kErrorProgram[] = "#ifdef VERTEX\n"
                                    "attribute vec4 _glesVertex;\n"
                                    "uniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
                                    "#endif\n";

inline const char kClearProgram[] = "#ifdef VERTEX\n"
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

// The GLSL program (type 5: every OpenGL ES level takes it) with the position and the further
// (vertex channel, attribute) bindings, and its "glstate_matrix_mvp".
inline std::vector<uint8_t> GlslEntry(const char* glsl, std::vector<std::pair<int, int>> channels = {})
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    const std::string text = glsl;
    record.programData.assign(text.begin(), text.end());
    record.bindings.Bind(0, 0, false, nullptr);
    for (const auto& [channel, attribute] : channels)
        record.bindings.Bind(channel, attribute, false, nullptr);
    record.AddMatrixParameter(ShaderLang::kParamFloat, 0, "glstate_matrix_mvp", 4);
    return WriteCompiledSubProgram(record);
}

// A GLSL program is linked whole from the vertex slot; the fragment slot holds an empty one.
inline std::vector<uint8_t> GlslFragmentStub()
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    return WriteCompiledSubProgram(record);
}

// One pass per state given, each with both kinds of program.
inline std::string ShaderText(const char* name, const std::vector<std::string>& passStates)
{
    std::string text = std::string("Shader \"") + name + "\" {\nSubShader {\n";
    for (const std::string& state : passStates)
        text += "Pass {\n" + state +
                "Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { GpuProgramIndex 2 } }\n"
                "Program \"fp\" { SubProgram { GpuProgramIndex 1 } SubProgram { GpuProgramIndex 3 } }\n}\n";
    return text + "}\nFallback Off\n}\n";
}

inline ShaderAssetSource ErrorShader()
{
    ShaderAssetSource error;
    error.name = "Internal-ErrorShader.shader";
    error.text = ShaderText("Hidden/InternalErrorShader", {""});
    error.entries = {GlslEntry(kErrorProgram), GlslFragmentStub(), metal_programs::Entry(metal_programs::ClipVertex()),
                     metal_programs::Entry(
                         metal_programs::Fragment({}, "  _mtl_o._glesFragData_0 = half4(1.0, 0.0, 1.0, 1.0);\n"))};
    return error;
}

inline ShaderAssetSource ClearShader()
{
    std::vector<std::string> states;
    for (int flags = 0; flags < 8; ++flags)
        states.push_back(std::string("ZTest Always Cull Off\n") + ((flags & 1) != 0 ? "" : "ColorMask 0\n") +
                         ((flags & 2) != 0 ? "ZWrite On\n" : "ZWrite Off\n") +
                         ((flags & 4) != 0 ? "Stencil { Ref 0 Comp Always Pass Replace }\n" : ""));
    const char varyings[] = "  half4 xlv_COLOR [[user(xlv_COLOR)]];\n";
    ShaderAssetSource clear;
    clear.name = "Internal-Clear.shader";
    clear.text = ShaderText("Hidden/Internal-Clear", states);
    clear.entries = {GlslEntry(kClearProgram, {{2, 1}}), GlslFragmentStub(),
                     metal_programs::Entry(metal_programs::ClipVertex({{2, "float4", "_glesColor"}}, {}, varyings,
                                                                      "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);\n")),
                     metal_programs::Entry(
                         metal_programs::Fragment({}, "  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;\n", varyings))};
    return clear;
}
} // namespace internal_shaders
