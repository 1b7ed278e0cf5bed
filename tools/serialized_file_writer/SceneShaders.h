#pragma once
// The shaders of the first lit scene, GLSL ES programs in the stored form (ShaderAssetWriter):
// "Tovra/Lambert" (a "ForwardBase" pass: albedo x (ambient + main light colour x max(0, N.L)); a
// "ForwardAdd" pass adding albedo x light colour x max(0, N.L) x attenuation per extra light),
// "Tovra/Transparent" (the colour blended by its alpha) and "Tovra/SkyboxFaces" (six passes, one
// flat colour per cube face). Header only: tests and the tools write the same shaders.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"

namespace scene_shaders
{
// Per face of the sky cube (+z, -z, +x, -x, +y, -y), what its pass draws.
inline const float kSkyFaceColors[6][3] = {{0.4f, 0.6f, 0.9f}, {0.1f, 0.1f, 0.3f}, {0.9f, 0.5f, 0.3f},
                                            {0.3f, 0.9f, 0.5f}, {0.7f, 0.8f, 1.0f}, {0.2f, 0.15f, 0.1f}};

// Vertex channel 0 (position) and 1 (normal) to their components.
inline std::vector<uint8_t> GlslEntry(const std::string& glsl, bool normals)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5; // OpenGL ES 2.0 style GLSL, taken at every OpenGL ES level
    record.programData.assign(glsl.begin(), glsl.end());
    if (!glsl.empty())
    {
        record.bindings.Bind(0, 0, false, nullptr);
        if (normals)
            record.bindings.Bind(1, 2, false, nullptr);
    }
    return WriteCompiledSubProgram(record);
}

inline std::string ProgramBlock(int vertexEntry)
{
    return " Program \"vp\" { SubProgram { GpuProgramIndex " + std::to_string(vertexEntry) +
           " } } Program \"fp\" { SubProgram { GpuProgramIndex " + std::to_string(vertexEntry + 1) + " } } ";
}

inline const char kLitVertex[] = "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "attribute vec3 _glesNormal;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "uniform highp mat4 _Object2World;\n"
                                 "varying highp vec3 worldNormal;\n"
                                 "varying highp vec3 worldPos;\n"
                                 "void main() {\n"
                                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                 "  worldPos = (_Object2World * _glesVertex).xyz;\n"
                                 "  worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;\n"
                                 "}\n"
                                 "#endif\n";

inline std::string LambertBaseProgram()
{
    return std::string(kLitVertex) + "#ifdef FRAGMENT\n"
                                     "precision highp float;\n"
                                     "uniform vec4 _Color;\n"
                                     "uniform vec4 _WorldSpaceLightPos0;\n"
                                     "uniform vec4 _LightColor0;\n"
                                     "uniform vec4 tovra_AmbientSky;\n"
                                     "varying vec3 worldNormal;\n"
                                     "varying vec3 worldPos;\n"
                                     "void main() {\n"
                                     "  vec3 n = normalize(worldNormal);\n"
                                     "  float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));\n"
                                     "  gl_FragColor = vec4(_Color.rgb * (tovra_AmbientSky.rgb + _LightColor0.rgb * d), 1.0);\n"
                                     "}\n"
                                     "#endif\n";
}

// Point lights: 1 / (1 + 25 d^2 / r^2), faded to 0 between 0.64 and 1 of the squared range.
inline std::string LambertAddProgram()
{
    return std::string(kLitVertex) +
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform vec4 _Color;\n"
           "uniform vec4 _WorldSpaceLightPos0;\n"
           "uniform vec4 _LightColor0;\n"
           "uniform mat4 _LightMatrix0;\n"
           "varying vec3 worldNormal;\n"
           "varying vec3 worldPos;\n"
           "void main() {\n"
           "  vec3 n = normalize(worldNormal);\n"
           "  vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;\n"
           "  float d = max(0.0, dot(n, normalize(toLight)));\n"
           "  vec3 lc = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;\n"
           "  float q = _WorldSpaceLightPos0.w == 0.0 ? 0.0 : dot(lc, lc);\n"
           "  float atten = q > 1.0 ? 0.0 : (1.0 / (1.0 + 25.0 * q)) * (q < 0.64 ? 1.0 : 1.0 - (q - 0.64) / 0.36);\n"
           "  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d * atten, 0.0);\n"
           "}\n"
           "#endif\n";
}

inline ShaderAssetSource LambertShader()
{
    ShaderAssetSource source;
    source.name = "Tovra/Lambert";
    source.text = "Shader \"Tovra/Lambert\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                  "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off" +
                  ProgramBlock(0) +
                  "} Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Off ZWrite Off Blend One One" +
                  ProgramBlock(2) + "} } }";
    source.entries = {GlslEntry(LambertBaseProgram(), true), GlslEntry("", false),
                      GlslEntry(LambertAddProgram(), true), GlslEntry("", false)};
    return source;
}

inline ShaderAssetSource TransparentShader()
{
    const char program[] = "#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\n"
                           "uniform highp mat4 glstate_matrix_mvp;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "precision highp float;\n"
                           "uniform vec4 _Color;\n"
                           "void main() { gl_FragColor = _Color; }\n"
                           "#endif\n";
    ShaderAssetSource source;
    source.name = "Tovra/Transparent";
    source.text = "Shader \"Tovra/Transparent\" { Properties { _Color (\"Color\", Color) = (1,1,1,0.5) } "
                  "SubShader { Tags { \"Queue\"=\"Transparent\" } "
                  "Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" +
                  ProgramBlock(0) + "} } }";
    source.entries = {GlslEntry(program, false), GlslEntry("", false)};
    return source;
}

inline std::string SkyFaceProgram(int face)
{
    const float* c = kSkyFaceColors[face];
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n"
                       "void main() { gl_FragColor = vec4(") +
           std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ", 1.0); }\n"
           "#endif\n";
}

// Six passes: one flat colour per face; with `passes` 1 only the first, drawn on the sky sphere.
inline ShaderAssetSource SkyboxShader(int passes = 6)
{
    ShaderAssetSource source;
    source.name = passes == 6 ? "Tovra/SkyboxFaces" : "Tovra/SkyboxFlat";
    source.text = "Shader \"" + source.name + "\" { SubShader { Tags { \"Queue\"=\"Background\" } ";
    for (int face = 0; face < passes; ++face)
    {
        source.text += "Pass { Cull Off ZWrite Off" + ProgramBlock(face * 2) + "} ";
        source.entries.push_back(GlslEntry(SkyFaceProgram(face), false));
        source.entries.push_back(GlslEntry("", false));
    }
    source.text += "} }";
    return source;
}
} // namespace scene_shaders
