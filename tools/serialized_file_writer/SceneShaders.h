#pragma once
// The shaders of the first lit scene, GLSL ES programs in the stored form (ShaderAssetWriter):
// "Tovra/Lambert" (a "ForwardBase" pass: albedo x (ambient + main light colour x max(0, N.L) x
// shadow), in a realtime lightmap the lightmap in place of the ambient; a "ForwardAdd" pass adding
// albedo x light colour x max(0, N.L) x attenuation x shadow per extra light; a "ShadowCaster"
// pass; a "Meta" pass of its albedo and emission; the shadow factor is 1 without shadow keywords),
// "Tovra/LambertTextured" (both lit passes with the albedo "_Color" x "_MainTex" at the first
// texture coordinates), "Tovra/Transparent" (the colour blended by its alpha) and "Tovra/SkyboxFaces" (six passes, one
// flat colour per cube face). Each GLSL ES program has a Metal one beside it (MetalPrograms.h):
// each pass's vertex slot holds the GLSL variants and a Metal vertex program, its fragment slot the
// GLSL stub and the Metal fragment variants. Header only: tests and the tools write the same
// shaders.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/MetalPrograms.h"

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

// One program slot's sub-programs: (keywords, entry index) pairs.
struct SlotVariant
{
    std::vector<std::string> keywords;
    int entry;
};

inline std::string SlotBlock(const char* slot, const std::vector<SlotVariant>& variants)
{
    std::string text = std::string(" Program \"") + slot + "\" {";
    for (const SlotVariant& variant : variants)
    {
        text += " SubProgram {";
        if (!variant.keywords.empty())
        {
            text += " Keywords {";
            for (const std::string& keyword : variant.keywords)
                text += " \"" + keyword + "\"";
            text += " }";
        }
        text += " GpuProgramIndex " + std::to_string(variant.entry) + " }";
    }
    return text + " } ";
}

// The vertex and the fragment slot of a pass.
inline std::string ProgramSlots(const std::vector<SlotVariant>& vertex, const std::vector<SlotVariant>& fragment)
{
    return SlotBlock("vp", vertex) + SlotBlock("fp", fragment);
}

// The Metal programs of the lit passes: the world position and normal for the fragment.
inline const char kMetalLitVaryings[] = "  float3 worldNormal [[user(worldNormal)]];\n  float3 worldPos [[user(worldPos)]];\n";

inline metal_programs::Stage MetalLitVertex(bool textured = false)
{
    std::vector<metal_programs::Input> inputs = {{kShaderChannelNormal, "float3", "_glesNormal"}};
    std::string varyings = kMetalLitVaryings;
    std::string body = "  _mtl_o.worldPos = (_mtl_u._Object2World * _mtl_i._glesVertex).xyz;\n"
                       "  _mtl_o.worldNormal = (_mtl_u._Object2World * float4(_mtl_i._glesNormal, 0.0)).xyz;\n";
    if (textured)
    {
        inputs.push_back({kShaderChannelTexCoord0, "float4", "_glesMultiTexCoord0"});
        varyings += "  float2 surfaceUV [[user(surfaceUV)]];\n";
        body += "  _mtl_o.surfaceUV = _mtl_i._glesMultiTexCoord0.xy;\n";
    }
    return metal_programs::ClipVertex(inputs, {{"float4x4", "_Object2World"}}, varyings, body);
}

// How a lit fragment program finds its shadow factor: the uniforms and texture it reads and the
// statements computing "shadow".
struct MetalShadowFactor
{
    std::vector<metal_programs::Uniform> uniforms;
    std::vector<metal_programs::Texture> textures;
    std::string statements;
    // Reads the fragment's position (screen-space maps).
    bool fragmentPosition = false;
};

enum MetalShadowKind
{
    kMetalNoShadow,
    kMetalShadowDepth,
    kMetalShadowCube,
    kMetalShadowNative,
    kMetalShadowScreen,
};

inline MetalShadowFactor MetalShadow(MetalShadowKind kind)
{
    const std::string project = "  float4 sc = (_mtl_u._World2Shadow * float4(_mtl_i.worldPos, 1.0));\n"
                                "  float3 c = (sc.xyz / sc.w);\n";
    switch (kind)
    {
    case kMetalShadowDepth:
        return {{{"float4x4", "_World2Shadow"}, {"float4", "_LightShadowData"}},
                {{"depth2d<float>", "_ShadowMapTexture", 2}},
                project + "  float stored = _ShadowMapTexture.sample(_mtlsmp__ShadowMapTexture, c.xy);\n"
                          "  float shadow = ((c.z - 0.001) > stored) ? _mtl_u._LightShadowData.x : 1.0;\n"};
    case kMetalShadowCube:
        return {{{"float4", "_LightPositionRange"}, {"float4", "_LightShadowData"}},
                {{"texturecube<float>", "_ShadowMapTexture", 4}},
                "  float3 v = (_mtl_i.worldPos - _mtl_u._LightPositionRange.xyz);\n"
                "  float stored = _ShadowMapTexture.sample(_mtlsmp__ShadowMapTexture, v).x;\n"
                "  float shadow = ((length(v) * _mtl_u._LightPositionRange.w - 0.01) > stored) ? _mtl_u._LightShadowData.x : 1.0;\n"};
    case kMetalShadowNative:
        return {{{"float4x4", "_World2Shadow"}, {"float4", "_LightShadowData"}},
                {{"depth2d<float>", "_ShadowMapTexture", 2}},
                project + "  float shadow = mix(_mtl_u._LightShadowData.x, 1.0, "
                          "_ShadowMapTexture.sample_compare(_mtlsmp__ShadowMapTexture, c.xy, c.z - 0.001));\n"};
    case kMetalShadowScreen:
        return {{{"float4", "_ScreenParams"}},
                {{"texture2d<float>", "_ShadowMapTexture", 2}},
                "  float shadow = _ShadowMapTexture.sample(_mtlsmp__ShadowMapTexture, "
                "(_mtl_i._glesFragCoord.xy / _mtl_u._ScreenParams.xy)).x;\n",
                true};
    default: return {{}, {}, "  float shadow = 1.0;\n"};
    }
}

// The albedo of a lit fragment: "_Color", times "_MainTex" when textured.
inline std::string MetalAlbedo(bool textured)
{
    return textured ? "  float3 albedo = (_mtl_u._Color.xyz * float3(_MainTex.sample(_mtlsmp__MainTex, _mtl_i.surfaceUV).xyz));\n"
                    : "  float3 albedo = _mtl_u._Color.xyz;\n";
}

inline metal_programs::Stage MetalLitFragment(bool add, MetalShadowKind kind = kMetalNoShadow, bool textured = false)
{
    const MetalShadowFactor shadow = MetalShadow(kind);
    std::vector<metal_programs::Uniform> uniforms = {
        {"float4", "_Color"}, {"float4", "_WorldSpaceLightPos0"}, {"float4", "_LightColor0"}};
    uniforms.push_back(add ? metal_programs::Uniform{"float4x4", "_LightMatrix0"}
                           : metal_programs::Uniform{"float4", "tovra_AmbientSky"});
    uniforms.insert(uniforms.end(), shadow.uniforms.begin(), shadow.uniforms.end());
    std::vector<metal_programs::Texture> textures = shadow.textures;
    if (textured) textures.insert(textures.begin(), {"texture2d<half>", "_MainTex", 2});
    std::string varyings = kMetalLitVaryings;
    if (textured) varyings += "  float2 surfaceUV [[user(surfaceUV)]];\n";
    if (shadow.fragmentPosition) varyings += "  float4 _glesFragCoord [[position]];\n";
    std::string body = "  float3 n = normalize(_mtl_i.worldNormal);\n" + shadow.statements + MetalAlbedo(textured);
    if (!add)
        body += "  float d = (max(0.0, dot(n, normalize(_mtl_u._WorldSpaceLightPos0.xyz))) * shadow);\n"
                "  _mtl_o._glesFragData_0 = half4(float4((albedo * (_mtl_u.tovra_AmbientSky.xyz + (_mtl_u._LightColor0.xyz * d))), 1.0));\n";
    else
        body += "  float3 toLight = (_mtl_u._WorldSpaceLightPos0.xyz - (_mtl_i.worldPos * _mtl_u._WorldSpaceLightPos0.w));\n"
                "  float d = max(0.0, dot(n, normalize(toLight)));\n"
                "  float3 lc = (_mtl_u._LightMatrix0 * float4(_mtl_i.worldPos, 1.0)).xyz;\n"
                "  float q = (_mtl_u._WorldSpaceLightPos0.w == 0.0) ? 0.0 : dot(lc, lc);\n"
                "  float atten = (q > 1.0) ? 0.0 : ((1.0 / (1.0 + (25.0 * q))) * ((q < 0.64) ? 1.0 : (1.0 - ((q - 0.64) / 0.36))));\n"
                "  _mtl_o._glesFragData_0 = half4(float4((albedo * _mtl_u._LightColor0.xyz * d * atten * shadow), 0.0));\n";
    return metal_programs::Fragment(uniforms, body, varyings, textures);
}

// The caster's depth alone, or for point lights the distance to the light over its range.
inline metal_programs::Stage MetalCasterVertex()
{
    return metal_programs::ClipVertex({}, {{"float4x4", "_Object2World"}}, "  float3 worldPos [[user(worldPos)]];\n",
                                      "  _mtl_o.worldPos = (_mtl_u._Object2World * _mtl_i._glesVertex).xyz;\n");
}

inline metal_programs::Stage MetalCasterFragment(bool cube)
{
    if (!cube) return metal_programs::Fragment({}, "  _mtl_o._glesFragData_0 = half4(0.0);\n");
    return metal_programs::Fragment(
        {{"float4", "_LightPositionRange"}},
        "  _mtl_o._glesFragData_0 = half4(float4((length((_mtl_i.worldPos - _mtl_u._LightPositionRange.xyz)) * _mtl_u._LightPositionRange.w)));\n",
        "  float3 worldPos [[user(worldPos)]];\n");
}

// The meta pass's Metal programs (the GLSL one's formulas).
inline metal_programs::Stage MetalMetaVertex()
{
    return metal_programs::ClipVertex(
        {{4, "float4", "_glesMultiTexCoord1"}}, {{"float4", "tovra_DynamicLightmapST"}}, "",
        "  float2 p = ((_mtl_i._glesMultiTexCoord1.xy * _mtl_u.tovra_DynamicLightmapST.xy) + _mtl_u.tovra_DynamicLightmapST.zw);\n"
        "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * float4(p, 0.0, 1.0));\n");
}

inline metal_programs::Stage MetalMetaFragment()
{
    return metal_programs::Fragment(
        {{"float4", "_Color"}, {"float4", "_EmissionColor"}, {"float4", "tovra_MetaFragmentControl"},
         {"float", "tovra_MaxOutputValue"}},
        "  float4 c = float4(0.0);\n"
        "  if (_mtl_u.tovra_MetaFragmentControl.x > 0.5) {\n"
        "    c = float4(clamp(_mtl_u._Color.xyz, 0.0, _mtl_u.tovra_MaxOutputValue), 1.0);\n"
        "  } else if (_mtl_u.tovra_MetaFragmentControl.y > 0.5) {\n"
        "    float3 e = max(_mtl_u._EmissionColor.xyz, float3(0.0));\n"
        "    float m = (ceil((clamp((max(max(e.x, e.y), e.z) / 97.0), 0.0, 1.0) * 255.0)) / 255.0);\n"
        "    c = (m > 0.0) ? float4(clamp((e / (97.0 * m)), 0.0, 1.0), m) : float4(0.0);\n"
        "  }\n"
        "  _mtl_o._glesFragData_0 = half4(c);\n");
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

// The "ForwardBase" program of a renderer in a realtime lightmap (DYNAMICLIGHTMAP_ON): albedo x
// main light x max(0, N.L) plus the lightmap texel at the second texture coordinates through
// "tovra_DynamicLightmapST", RGBM-decoded as (r, g, b) x (x a)^y by "tovra_DynamicLightmap_HDR"
// (the lightmap holds the ambient, the bounced light and the emission already).
inline std::string LambertRealtimeGIProgram()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "attribute vec3 _glesNormal;\n"
           "attribute vec4 _glesMultiTexCoord1;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "uniform highp mat4 _Object2World;\n"
           "uniform highp vec4 tovra_DynamicLightmapST;\n"
           "varying highp vec3 worldNormal;\n"
           "varying highp vec2 lightmapUV;\n"
           "void main() {\n"
           "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
           "  worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;\n"
           "  lightmapUV = _glesMultiTexCoord1.xy * tovra_DynamicLightmapST.xy + tovra_DynamicLightmapST.zw;\n"
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform vec4 _Color;\n"
           "uniform vec4 _WorldSpaceLightPos0;\n"
           "uniform vec4 _LightColor0;\n"
           "uniform sampler2D tovra_DynamicLightmap;\n"
           "uniform vec4 tovra_DynamicLightmap_HDR;\n"
           "varying vec3 worldNormal;\n"
           "varying vec2 lightmapUV;\n"
           "void main() {\n"
           "  vec3 n = normalize(worldNormal);\n"
           "  float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));\n"
           "  vec4 rgbm = texture2D(tovra_DynamicLightmap, lightmapUV);\n"
           "  vec3 gi = pow(tovra_DynamicLightmap_HDR.x * rgbm.a * rgbm.rgb, vec3(tovra_DynamicLightmap_HDR.y));\n"
           "  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d + gi, 1.0);\n"
           "}\n"
           "#endif\n";
}

// The meta pass: the second texture coordinates through "tovra_DynamicLightmapST" fill the GI
// target. "tovra_MetaFragmentControl".x asks for the albedo ("_Color" clamped to
// "tovra_MaxOutputValue", alpha 1), else y for the emission ("_EmissionColor" as RGBM of range 97,
// the multiplier rounded up to a whole byte so that it never clips).
inline std::string LambertMetaProgram()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "attribute vec4 _glesMultiTexCoord1;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "uniform highp vec4 tovra_DynamicLightmapST;\n"
           "void main() {\n"
           "  vec2 p = _glesMultiTexCoord1.xy * tovra_DynamicLightmapST.xy + tovra_DynamicLightmapST.zw;\n"
           "  gl_Position = glstate_matrix_mvp * vec4(p, 0.0, 1.0);\n"
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform vec4 _Color;\n"
           "uniform vec4 _EmissionColor;\n"
           "uniform vec4 tovra_MetaFragmentControl;\n"
           "uniform float tovra_MaxOutputValue;\n"
           "void main() {\n"
           "  if (tovra_MetaFragmentControl.x > 0.5) {\n"
           "    gl_FragColor = vec4(clamp(_Color.rgb, 0.0, tovra_MaxOutputValue), 1.0);\n"
           "  } else if (tovra_MetaFragmentControl.y > 0.5) {\n"
           "    vec3 e = max(_EmissionColor.rgb, vec3(0.0));\n"
           "    float m = ceil(clamp(max(max(e.r, e.g), e.b) / 97.0, 0.0, 1.0) * 255.0) / 255.0;\n"
           "    gl_FragColor = m > 0.0 ? vec4(clamp(e / (97.0 * m), 0.0, 1.0), m) : vec4(0.0);\n"
           "  } else {\n"
           "    gl_FragColor = vec4(0.0);\n"
           "  }\n"
           "}\n"
           "#endif\n";
}

// Positions and the second texture coordinates (the realtime lightmap's), with normals when asked.
inline std::vector<uint8_t> LightmapUVGlslEntry(const std::string& glsl, bool normals, const char* keyword = nullptr)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    record.programData.assign(glsl.begin(), glsl.end());
    if (keyword != nullptr)
        record.SetKeywords({keyword});
    record.bindings.Bind(0, 0, false, nullptr);
    if (normals)
        record.bindings.Bind(1, 2, false, nullptr);
    record.bindings.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0 + 1, false, nullptr);
    return WriteCompiledSubProgram(record);
}

// Receives shadows in both passes (depth maps, read or compared by a comparison sampler,
// point-light cube maps and the screen-space texture) and casts them with its "ShadowCaster" pass.
inline ShaderAssetSource LambertShader()
{
    ShaderAssetSource source;
    source.name = "Tovra/Lambert";
    source.text = "Shader \"Tovra/Lambert\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
                  "_EmissionColor (\"Emission\", Color) = (0,0,0,1) } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                  "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Back" +
                  ProgramSlots({{{}, 0}, {{"SHADOWS_DEPTH"}, 4}, {{"SHADOWS_SCREEN"}, 5}, {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 10}, {{"DYNAMICLIGHTMAP_ON"}, 24}, {{}, 12}},
                               {{{}, 1}, {{}, 13}, {{"SHADOWS_DEPTH"}, 14}, {{"SHADOWS_SCREEN"}, 15}, {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 16}}) +
                  "} Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Back ZWrite Off Blend One One" +
                  ProgramSlots({{{}, 2}, {{"SHADOWS_DEPTH"}, 6}, {{"SHADOWS_CUBE"}, 7}, {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 11}, {{}, 12}},
                               {{{}, 3}, {{}, 17}, {{"SHADOWS_DEPTH"}, 18}, {{"SHADOWS_CUBE"}, 19}, {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, 20}}) +
                  "} Pass { Tags { \"LightMode\"=\"ShadowCaster\" }" +
                  ProgramSlots({{{}, 8}, {{"SHADOWS_CUBE"}, 9}, {{}, 21}}, {{{}, 1}, {{}, 22}, {{"SHADOWS_CUBE"}, 23}}) +
                  "} Pass { Tags { \"LightMode\"=\"Meta\" } Cull Off ZTest Always ZWrite Off" +
                  ProgramSlots({{{}, 25}, {{}, 26}}, {{{}, 1}, {{}, 27}}) + "} } }";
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
                      GlslEntry(Glsl300(LambertAddProgram(kShadowNativeFactor)), true, native),
                      metal_programs::Entry(MetalLitVertex()),
                      metal_programs::Entry(MetalLitFragment(false)),
                      metal_programs::Entry(MetalLitFragment(false, kMetalShadowDepth), {"SHADOWS_DEPTH"}),
                      metal_programs::Entry(MetalLitFragment(false, kMetalShadowScreen), {"SHADOWS_SCREEN"}),
                      metal_programs::Entry(MetalLitFragment(false, kMetalShadowNative), native),
                      metal_programs::Entry(MetalLitFragment(true)),
                      metal_programs::Entry(MetalLitFragment(true, kMetalShadowDepth), {"SHADOWS_DEPTH"}),
                      metal_programs::Entry(MetalLitFragment(true, kMetalShadowCube), {"SHADOWS_CUBE"}),
                      metal_programs::Entry(MetalLitFragment(true, kMetalShadowNative), native),
                      metal_programs::Entry(MetalCasterVertex()),
                      metal_programs::Entry(MetalCasterFragment(false)),
                      metal_programs::Entry(MetalCasterFragment(true), {"SHADOWS_CUBE"}),
                      LightmapUVGlslEntry(LambertRealtimeGIProgram(), true, "DYNAMICLIGHTMAP_ON"),
                      LightmapUVGlslEntry(LambertMetaProgram(), false),
                      metal_programs::Entry(MetalMetaVertex()),
                      metal_programs::Entry(MetalMetaFragment())};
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
                  ProgramSlots({{{}, 0}, {{}, 4}}, {{{}, 1}, {{}, 5}}) +
                  "} Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Off ZWrite Off Blend One One" +
                  ProgramSlots({{{}, 2}, {{}, 4}}, {{{}, 3}, {{}, 6}}) + "} } }";
    source.entries = {TexturedGlslEntry(TexturedLitProgram(LambertBaseProgram())), GlslEntry("", false),
                      TexturedGlslEntry(TexturedLitProgram(LambertAddProgram())), GlslEntry("", false),
                      metal_programs::Entry(MetalLitVertex(true)),
                      metal_programs::Entry(MetalLitFragment(false, kMetalNoShadow, true)),
                      metal_programs::Entry(MetalLitFragment(true, kMetalNoShadow, true))};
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
                  ProgramSlots({{{}, 0}, {{}, 2}}, {{{}, 1}, {{}, 3}}) + "} } }";
    source.entries = {GlslEntry(program, false), GlslEntry("", false), metal_programs::Entry(metal_programs::ClipVertex()),
                      metal_programs::Entry(metal_programs::Fragment(
                          {{"float4", "_Color"}}, "  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);\n"))};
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
    // Entries per face: its GLSL program and stub, then its Metal fragment program; one Metal
    // vertex program at the end serves all.
    const int metalVertex = passes * 3;
    for (int face = 0; face < passes; ++face)
    {
        source.text += "Pass { Cull Off ZWrite Off" +
                       ProgramSlots({{{}, face * 3}, {{}, metalVertex}}, {{{}, face * 3 + 1}, {{}, face * 3 + 2}}) + "} ";
        source.entries.push_back(GlslEntry(SkyFaceProgram(face), false));
        source.entries.push_back(GlslEntry("", false));
        const float* c = kSkyFaceColors[face];
        source.entries.push_back(metal_programs::Entry(metal_programs::Fragment(
            {}, "  _mtl_o._glesFragData_0 = half4(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
                    std::to_string(c[2]) + ", 1.0);\n")));
    }
    source.entries.push_back(metal_programs::Entry(metal_programs::ClipVertex()));
    source.text += "} }";
    return source;
}
} // namespace scene_shaders
