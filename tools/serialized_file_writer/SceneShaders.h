#pragma once
// The shaders of the first lit scene, GLSL ES programs in the stored form (ShaderAssetWriter):
// "Tovra/Lambert" (a "ForwardBase" pass: albedo x (ambient + main light colour x max(0, N.L) x
// shadow); a "ForwardAdd" pass adding albedo x light colour x max(0, N.L) x attenuation x shadow
// per extra light; a "ShadowCaster" pass; the shadow factor is 1 without shadow keywords),
// "Tovra/LambertTextured" (both lit passes with the albedo "_Color" x "_MainTex" at the first
// texture coordinates), "Tovra/Transparent" (the colour blended by its alpha) and "Tovra/SkyboxFaces" (six passes, one
// flat colour per cube face). Header only: tests and the tools write the same shaders.
#include <cstring>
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

// Vertex channel 0 (position) and 1 (normal) to their components. A variant's keyword travels in
// its compiled entry: the variant is chosen by the keywords of the record read from the blob.
inline std::vector<uint8_t> GlslEntry(const std::string& glsl, bool normals, const std::vector<std::string>& keywords)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5; // OpenGL ES 2.0 style GLSL, taken at every OpenGL ES level
    record.programData.assign(glsl.begin(), glsl.end());
    if (!keywords.empty())
        record.SetKeywords(keywords);
    if (!glsl.empty())
    {
        record.bindings.Bind(0, 0, false, nullptr);
        if (normals)
            record.bindings.Bind(1, 2, false, nullptr);
    }
    return WriteCompiledSubProgram(record);
}

inline std::vector<uint8_t> GlslEntry(const std::string& glsl, bool normals, const char* keyword = nullptr)
{
    return GlslEntry(glsl, normals, keyword != nullptr ? std::vector<std::string>{keyword} : std::vector<std::string>{});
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

// The shadow factor of a receiver: 1 lit, "_LightShadowData".x in shadow. Depth maps (directional
// and spot lights) compare the map's depth; cube maps (point lights) hold the distance to the light
// over its range; screen-space maps hold the factor itself.
inline const char kShadowDepthFactor[] =
    "uniform highp mat4 _World2Shadow;\n"
    "uniform highp sampler2D _ShadowMapTexture;\n"
    "uniform vec4 _LightShadowData;\n"
    "float ShadowFactor(vec3 p) {\n"
    "  vec4 sc = _World2Shadow * vec4(p, 1.0);\n"
    "  vec3 c = sc.xyz / sc.w;\n"
    "  float d = texture2D(_ShadowMapTexture, c.xy).r;\n"
    "  return c.z - 0.001 > d ? _LightShadowData.x : 1.0;\n"
    "}\n";
inline const char kShadowCubeFactor[] =
    "uniform highp samplerCube _ShadowMapTexture;\n"
    "uniform vec4 _LightPositionRange;\n"
    "uniform vec4 _LightShadowData;\n"
    "float ShadowFactor(vec3 p) {\n"
    "  vec3 v = p - _LightPositionRange.xyz;\n"
    "  float d = textureCube(_ShadowMapTexture, v).r;\n"
    "  return length(v) * _LightPositionRange.w - 0.01 > d ? _LightShadowData.x : 1.0;\n"
    "}\n";
// A depth map that compares itself (SHADOWS_NATIVE): a comparison sampler gives 1 where lit,
// filtered across neighbouring texels for soft shadows (GLSL ES 3.00, Glsl300).
inline const char kShadowNativeFactor[] =
    "uniform highp mat4 _World2Shadow;\n"
    "uniform highp sampler2DShadow _ShadowMapTexture;\n"
    "uniform vec4 _LightShadowData;\n"
    "float ShadowFactor(vec3 p) {\n"
    "  vec4 sc = _World2Shadow * vec4(p, 1.0);\n"
    "  vec3 c = sc.xyz / sc.w;\n"
    "  return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, vec3(c.xy, c.z - 0.001)));\n"
    "}\n";
inline const char kShadowScreenFactor[] =
    "uniform sampler2D _ShadowMapTexture;\n"
    "uniform vec4 _ScreenParams;\n"
    "float ShadowFactor(vec3 p) { return texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r; }\n";
inline const char kNoShadowFactor[] = "float ShadowFactor(vec3 p) { return 1.0; }\n";

inline std::string LambertBaseProgram(const char* shadowFactor = kNoShadowFactor)
{
    return std::string(kLitVertex) + "#ifdef FRAGMENT\n"
                                     "precision highp float;\n"
                                     "uniform vec4 _Color;\n"
                                     "uniform vec4 _WorldSpaceLightPos0;\n"
                                     "uniform vec4 _LightColor0;\n"
                                     "uniform vec4 tovra_AmbientSky;\n"
                                     "varying vec3 worldNormal;\n"
                                     "varying vec3 worldPos;\n" +
           shadowFactor +
           "void main() {\n"
           "  vec3 n = normalize(worldNormal);\n"
           "  float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz))) * ShadowFactor(worldPos);\n"
           "  gl_FragColor = vec4(_Color.rgb * (tovra_AmbientSky.rgb + _LightColor0.rgb * d), 1.0);\n"
           "}\n"
           "#endif\n";
}

// Point lights: 1 / (1 + 25 d^2 / r^2), faded to 0 between 0.64 and 1 of the squared range.
inline std::string LambertAddProgram(const char* shadowFactor = kNoShadowFactor)
{
    return std::string(kLitVertex) +
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform vec4 _Color;\n"
           "uniform vec4 _WorldSpaceLightPos0;\n"
           "uniform vec4 _LightColor0;\n"
           "uniform mat4 _LightMatrix0;\n"
           "varying vec3 worldNormal;\n"
           "varying vec3 worldPos;\n" +
           shadowFactor +
           "void main() {\n"
           "  vec3 n = normalize(worldNormal);\n"
           "  vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;\n"
           "  float d = max(0.0, dot(n, normalize(toLight)));\n"
           "  vec3 lc = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;\n"
           "  float q = _WorldSpaceLightPos0.w == 0.0 ? 0.0 : dot(lc, lc);\n"
           "  float atten = q > 1.0 ? 0.0 : (1.0 / (1.0 + 25.0 * q)) * (q < 0.64 ? 1.0 : 1.0 - (q - 0.64) / 0.36);\n"
           "  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d * atten * ShadowFactor(worldPos), 0.0);\n"
           "}\n"
           "#endif\n";
}

// Depth alone, or for point lights the distance to the light over its range.
inline std::string ShadowCasterProgram(bool cube)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "uniform highp mat4 _Object2World;\n"
                       "varying highp vec3 worldPos;\n"
                       "void main() {\n"
                       "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                       "  worldPos = (_Object2World * _glesVertex).xyz;\n"
                       "}\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n"
                       "uniform vec4 _LightPositionRange;\n"
                       "varying vec3 worldPos;\n"
                       "void main() {\n") +
           (cube ? "  gl_FragColor = vec4(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);\n"
                 : "  gl_FragColor = vec4(0.0);\n") +
           "}\n"
           "#endif\n";
}

// A program slot with keyword variants: (keywords, entry index) pairs; the fragment slot holds one
// empty program (GLSL programs link whole from the vertex slot).
inline std::string VariantProgramBlock(const std::vector<std::pair<std::vector<std::string>, int>>& variants,
                                       int stubEntry)
{
    std::string text = " Program \"vp\" {";
    for (const auto& [keywords, entry] : variants)
    {
        text += " SubProgram {";
        if (!keywords.empty())
        {
            text += " Keywords {";
            for (const std::string& keyword : keywords)
                text += " \"" + keyword + "\"";
            text += " }";
        }
        text += " GpuProgramIndex " + std::to_string(entry) + " }";
    }
    return text + " } Program \"fp\" { SubProgram { GpuProgramIndex " + std::to_string(stubEntry) + " } } ";
}

// A GLSL ES 1.00 program of this file in GLSL ES 3.00, whose comparison samplers need no extension.
inline std::string Glsl300(const std::string& program)
{
    auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    const size_t split = program.find("#ifdef FRAGMENT\n");
    const std::string vertex = replaceAll(replaceAll(program.substr(0, split), "attribute ", "in "), "varying ", "out ");
    std::string fragment = program.substr(split);
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"varying ", "in "},
                                   {"texture2D(", "texture("},
                                   {"textureCube(", "texture("},
                                   {"gl_FragColor", "fragColor"}})
        fragment = replaceAll(fragment, from, to);
    const std::string precision = "precision highp float;\n";
    fragment.insert(fragment.find(precision) + precision.size(), "out vec4 fragColor;\n");
    return "#version 300 es\n" + vertex + fragment;
}

// Receives shadows in both passes (depth maps, read or compared by a comparison sampler,
// point-light cube maps and the screen-space texture) and casts them with its "ShadowCaster" pass.
inline ShaderAssetSource LambertShader()
{
    ShaderAssetSource source;
    source.name = "Tovra/Lambert";
    source.text = "Shader \"Tovra/Lambert\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                  "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Back" +
                  VariantProgramBlock({{{}, 0},
                                       {{"SHADOWS_DEPTH"}, 4},
                                       {{"SHADOWS_SCREEN"}, 5},
                                       {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 10}},
                                      1) +
                  "} Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Back ZWrite Off Blend One One" +
                  VariantProgramBlock({{{}, 2},
                                       {{"SHADOWS_DEPTH"}, 6},
                                       {{"SHADOWS_CUBE"}, 7},
                                       {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 11}},
                                      3) +
                  "} Pass { Tags { \"LightMode\"=\"ShadowCaster\" }" +
                  VariantProgramBlock({{{}, 8}, {{"SHADOWS_CUBE"}, 9}}, 1) + "} } }";
    const std::vector<std::string> native = {"SHADOWS_DEPTH", "SHADOWS_NATIVE"};
    source.entries = {GlslEntry(LambertBaseProgram(), true),
                      GlslEntry("", false),
                      GlslEntry(LambertAddProgram(), true),
                      GlslEntry("", false),
                      GlslEntry(LambertBaseProgram(kShadowDepthFactor), true, "SHADOWS_DEPTH"),
                      GlslEntry(LambertBaseProgram(kShadowScreenFactor), true, "SHADOWS_SCREEN"),
                      GlslEntry(LambertAddProgram(kShadowDepthFactor), true, "SHADOWS_DEPTH"),
                      GlslEntry(LambertAddProgram(kShadowCubeFactor), true, "SHADOWS_CUBE"),
                      GlslEntry(ShadowCasterProgram(false), false),
                      GlslEntry(ShadowCasterProgram(true), false, "SHADOWS_CUBE"),
                      GlslEntry(Glsl300(LambertBaseProgram(kShadowNativeFactor)), true, native),
                      GlslEntry(Glsl300(LambertAddProgram(kShadowNativeFactor)), true, native)};
    return source;
}

// The Lambert passes' programs with the albedo "_Color" x "_MainTex" (texture coordinates 0 in
// attribute 3).
inline std::string TexturedLitProgram(const std::string& lit)
{
    std::string program = lit;
    auto insertAfter = [&program](const std::string& anchor, const std::string& text, size_t from) {
        const size_t at = program.find(anchor, from);
        if (at != std::string::npos) program.insert(at + anchor.size(), text);
        return at;
    };
    insertAfter("attribute vec3 _glesNormal;\n",
                "attribute vec4 _glesMultiTexCoord0;\nvarying highp vec2 surfaceUV;\n", 0);
    insertAfter("  gl_Position = glstate_matrix_mvp * _glesVertex;\n", "  surfaceUV = _glesMultiTexCoord0.xy;\n", 0);
    const size_t fragment = program.find("#ifdef FRAGMENT\n");
    insertAfter("uniform vec4 _Color;\n", "uniform sampler2D _MainTex;\nvarying vec2 surfaceUV;\n", fragment);
    const size_t body = program.find("void main()", fragment);
    for (size_t at = program.find("_Color.rgb", body); at != std::string::npos; at = program.find("_Color.rgb", at + 1))
    {
        const std::string albedo = "(_Color.rgb * texture2D(_MainTex, surfaceUV).rgb)";
        program.replace(at, std::strlen("_Color.rgb"), albedo);
        at += albedo.size() - 1;
    }
    return program;
}

inline std::vector<uint8_t> TexturedGlslEntry(const std::string& glsl)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    record.programData.assign(glsl.begin(), glsl.end());
    record.bindings.Bind(0, 0, false, nullptr);
    record.bindings.Bind(1, 2, false, nullptr);
    record.bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);
    return WriteCompiledSubProgram(record);
}

// No shadows: a "ForwardBase" and a "ForwardAdd" pass.
inline ShaderAssetSource TexturedLambertShader()
{
    ShaderAssetSource source;
    source.name = "Tovra/LambertTextured";
    source.text = "Shader \"Tovra/LambertTextured\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
                  "_MainTex (\"Albedo\", 2D) = \"white\" {} } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                  "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off" +
                  ProgramBlock(0) +
                  "} Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Off ZWrite Off Blend One One" +
                  ProgramBlock(2) + "} } }";
    source.entries = {TexturedGlslEntry(TexturedLitProgram(LambertBaseProgram())), GlslEntry("", false),
                      TexturedGlslEntry(TexturedLitProgram(LambertAddProgram())), GlslEntry("", false)};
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
