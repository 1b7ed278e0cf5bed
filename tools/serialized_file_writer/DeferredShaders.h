#pragma once
// The deferred shading shaders, GLSL ES programs in the stored form (ShaderAssetWriter):
// "Hidden/Internal-DeferredShading" (pass 0 adds one light from the G-buffer into the light
// target; pass 1 decodes that target into the camera target for low-dynamic-range cameras),
// "Hidden/Internal-DeferredReflections" (probe reflections into their own target, then added to
// the light target), "Tovra/LambertDeferred" ("Tovra/Lambert" with a "Deferred" pass writing
// albedo, normal and albedo x ambient into the four G-buffer targets), and for the legacy
// deferred lighting path "Hidden/Internal-PrePassLighting" and "Tovra/LambertLegacyDeferred". Low dynamic range keeps light as exp2(-light)
// so multiplying blends add it up; high dynamic range adds linear light. Header only: tests and
// the tools write the same shaders.
#include <string>

#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace deferred_shaders
{
// Light attenuation as the forward "ForwardAdd" pass computes it, so both paths agree.
// `albedo` false: the legacy light buffer, light alone (the objects' final passes apply albedo).
// `shadowFactor` defines ShadowFactor(world position) (SceneShaders.h; the screen-space one here
// shares this program's "_ScreenParams").
inline const char kScreenShadowFactor[] =
    "uniform sampler2D _ShadowMapTexture;\n"
    "float ShadowFactor(vec3 p) { return texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r; }\n";

inline std::string LightProgram(const char* lightDefine, bool hdr, bool albedo = true,
                                const char* shadowFactor = scene_shaders::kNoShadowFactor)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n") +
           lightDefine + (hdr ? "#define DEFERRED_HDR 1\n" : "") +
           (albedo ? "uniform sampler2D _CameraGBufferTexture0;\n"
                     "uniform sampler2D _CameraGBufferTexture2;\n"
                     "#define NORMALS _CameraGBufferTexture2\n"
                     "#define ALBEDO(uv) texture2D(_CameraGBufferTexture0, uv).rgb\n"
                   : "uniform sampler2D _CameraNormalsTexture;\n"
                     "#define NORMALS _CameraNormalsTexture\n"
                     "#define ALBEDO(uv) vec3(1.0)\n") +
           "uniform highp sampler2D _CameraDepthTexture;\n"
           "uniform vec4 _LightPos;\n"
           "uniform vec4 _LightDir;\n"
           "uniform vec4 _LightColor;\n"
           "uniform vec4 _ScreenParams;\n"
           "uniform mat4 tovra_CameraInvProjection;\n"
           "uniform mat4 _CameraToWorld;\n" +
           shadowFactor +
           "void main() {\n"
           "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
           "  float z = texture2D(_CameraDepthTexture, uv).r;\n"
           "  vec4 v = tovra_CameraInvProjection * vec4(uv * 2.0 - 1.0, z * 2.0 - 1.0, 1.0);\n"
           "  v /= v.w;\n"
           "  vec3 world = (_CameraToWorld * vec4(v.x, v.y, -v.z, 1.0)).xyz;\n"
           "  vec3 albedo = ALBEDO(uv);\n"
           "  vec3 n = normalize(texture2D(NORMALS, uv).rgb * 2.0 - 1.0);\n"
           "#ifdef DIRECTIONAL_LIGHT\n"
           "  vec3 toLight = -_LightDir.xyz;\n"
           "  float atten = 1.0;\n"
           "#else\n"
           "  vec3 toLight = _LightPos.xyz - world;\n"
           "  float q = dot(toLight, toLight) * _LightPos.w;\n"
           "  float atten = q > 1.0 ? 0.0 : (1.0 / (1.0 + 25.0 * q)) * (q < 0.64 ? 1.0 : 1.0 - (q - 0.64) / 0.36);\n"
           "#ifdef SPOT_LIGHT\n"
           "  atten *= dot(normalize(-toLight), _LightDir.xyz) > 0.0 ? 1.0 : 0.0;\n"
           "#endif\n"
           "#endif\n"
           "  vec3 light = albedo * _LightColor.rgb * max(0.0, dot(n, normalize(toLight))) * atten * ShadowFactor(world);\n"
           "#ifdef DEFERRED_HDR\n"
           "  gl_FragColor = vec4(light, 0.0);\n"
           "#else\n"
           "  gl_FragColor = vec4(exp2(-light), 1.0);\n"
           "#endif\n"
           "}\n"
           "#endif\n";
}

// The light target holds exp2(-light): back to linear light.
inline const char kFinalProgram[] = "#ifdef VERTEX\n"
                                    "attribute vec4 _glesVertex;\n"
                                    "uniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "precision highp float;\n"
                                    "uniform sampler2D _LightBuffer;\n"
                                    "uniform vec4 _ScreenParams;\n"
                                    "void main() {\n"
                                    "  vec3 encoded = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n"
                                    "  gl_FragColor = vec4(-log2(max(encoded, vec3(1.0 / 1024.0))), 1.0);\n"
                                    "}\n"
                                    "#endif\n";

// The light variants of one pass: each light type unshadowed and with the shadow its receivers
// read (point: cube map; directional: the collected screen-space texture; spot: depth map), with
// `hdrKeyword` adding "TOVRA_HDR_ON" to the keywords of the `hdr` programs.
inline std::vector<std::pair<std::vector<std::string>, int>> AddLightVariants(ShaderAssetSource& source, bool hdr,
                                                                              bool albedo, bool hdrKeyword)
{
    std::vector<std::pair<std::vector<std::string>, int>> variants;
    const struct
    {
        const char* keyword;
        const char* define;
        const char* shadowKeyword;
        const char* shadowFactor;
    } lights[] = {{"POINT", "", "SHADOWS_CUBE", scene_shaders::kShadowCubeFactor},
                  {"DIRECTIONAL", "#define DIRECTIONAL_LIGHT 1\n", "SHADOWS_SCREEN", kScreenShadowFactor},
                  {"SPOT", "#define SPOT_LIGHT 1\n", "SHADOWS_DEPTH", scene_shaders::kShadowDepthFactor}};
    for (const auto& light : lights)
        for (const bool shadowed : {false, true})
        {
            std::vector<std::string> keywords;
            if (light.define[0] != '\0')
                keywords.push_back(light.keyword);
            if (shadowed)
                keywords.push_back(light.shadowKeyword);
            if (hdr && hdrKeyword)
                keywords.push_back("TOVRA_HDR_ON");
            variants.push_back({keywords, int(source.entries.size())});
            source.entries.push_back(scene_shaders::GlslEntry(
                LightProgram(light.define, hdr, albedo, shadowed ? light.shadowFactor : scene_shaders::kNoShadowFactor),
                false, keywords));
        }
    return variants;
}

inline ShaderAssetSource DeferredShadingShader()
{
    using scene_shaders::GlslEntry;
    ShaderAssetSource source;
    source.name = "Hidden/Internal-DeferredShading";
    source.entries.push_back(GlslEntry("", false));
    std::vector<std::pair<std::vector<std::string>, int>> variants;
    for (const bool hdr : {false, true})
        for (auto& variant : AddLightVariants(source, hdr, true, true))
            variants.push_back(std::move(variant));
    const int finalEntry = int(source.entries.size());
    source.entries.push_back(GlslEntry(kFinalProgram, false));
    source.text = "Shader \"Hidden/Internal-DeferredShading\" { Properties { _SrcBlend (\"Src\", Float) = 1 "
                  "_DstBlend (\"Dst\", Float) = 1 "
                  "_StencilNonBackground (\"Stencil\", Float) = 128 } SubShader { "
                  "Pass { ZWrite Off Blend [_SrcBlend] [_DstBlend]" +
                  scene_shaders::VariantProgramBlock(variants, 0) + "} Pass { ZTest Always Cull Off ZWrite Off "
                  "Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }" +
                  scene_shaders::VariantProgramBlock({{{}, finalEntry}}, 0) + "} } Fallback Off }";
    return source;
}

// Pass 0: the probe's cubemap along the view ray reflected about the G-buffer normal, times the
// specular colour, inside the probe's box (alpha 0 outside). Pass 1: the reflections target added
// into the light target, encoded as the lights are.
inline std::string ReflectionProgram()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform sampler2D _CameraGBufferTexture1;\n"
           "uniform sampler2D _CameraGBufferTexture2;\n"
           "uniform highp sampler2D _CameraDepthTexture;\n"
           "uniform samplerCube tovra_SpecCube0;\n"
           "uniform vec4 tovra_SpecCube0_BoxMax;\n"
           "uniform vec4 tovra_SpecCube0_BoxMin;\n"
           "uniform vec4 tovra_SpecCube0_HDR;\n"
           "uniform vec4 _ScreenParams;\n"
           "uniform vec4 _WorldSpaceCameraPos;\n"
           "uniform mat4 tovra_CameraInvProjection;\n"
           "uniform mat4 _CameraToWorld;\n"
           "void main() {\n"
           "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
           "  float z = texture2D(_CameraDepthTexture, uv).r;\n"
           "  vec4 v = tovra_CameraInvProjection * vec4(uv * 2.0 - 1.0, z * 2.0 - 1.0, 1.0);\n"
           "  v /= v.w;\n"
           "  vec3 world = (_CameraToWorld * vec4(v.x, v.y, -v.z, 1.0)).xyz;\n"
           "  vec3 n = normalize(texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);\n"
           "  vec3 r = reflect(normalize(world - _WorldSpaceCameraPos.xyz), n);\n"
           "  vec3 specular = texture2D(_CameraGBufferTexture1, uv).rgb;\n"
           "  vec3 c = textureCube(tovra_SpecCube0, r).rgb * tovra_SpecCube0_HDR.x * specular;\n"
           "  bool inside = all(greaterThanEqual(world, tovra_SpecCube0_BoxMin.xyz)) &&\n"
           "                all(lessThanEqual(world, tovra_SpecCube0_BoxMax.xyz));\n"
           "  gl_FragColor = vec4(c, inside ? 1.0 : 0.0);\n"
           "}\n"
           "#endif\n";
}

inline std::string ReflectionCompositeProgram(bool hdr)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n"
                       "uniform sampler2D _CameraReflectionsTexture;\n"
                       "uniform vec4 _ScreenParams;\n"
                       "void main() {\n"
                       "  vec3 c = texture2D(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n") +
           (hdr ? "  gl_FragColor = vec4(c, 0.0);\n" : "  gl_FragColor = vec4(exp2(-c), 1.0);\n") +
           "}\n"
           "#endif\n";
}

inline ShaderAssetSource DeferredReflectionsShader()
{
    using scene_shaders::GlslEntry;
    ShaderAssetSource source;
    source.name = "Hidden/Internal-DeferredReflections";
    source.entries = {GlslEntry("", false), GlslEntry(ReflectionProgram(), false),
                      GlslEntry(ReflectionCompositeProgram(false), false),
                      GlslEntry(ReflectionCompositeProgram(true), false, "TOVRA_HDR_ON")};
    source.text = "Shader \"Hidden/Internal-DeferredReflections\" { Properties { _SrcBlend (\"Src\", Float) = 1 "
                  "_DstBlend (\"Dst\", Float) = 0 } SubShader { Pass { ZWrite Off Blend [_SrcBlend] [_DstBlend]" +
                  scene_shaders::VariantProgramBlock({{{}, 1}}, 0) + "} Pass { ZTest Always Cull Off ZWrite Off Blend [_SrcBlend] [_DstBlend]" +
                  scene_shaders::VariantProgramBlock({{{}, 2}, {{"TOVRA_HDR_ON"}, 3}}, 0) + "} } Fallback Off }";
    return source;
}

inline std::string GBufferProgram(bool hdr)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "attribute vec3 _glesNormal;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "uniform highp mat4 _Object2World;\n"
                       "varying highp vec3 worldNormal;\n"
                       "void main() {\n"
                       "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                       "  worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;\n"
                       "}\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "#extension GL_EXT_draw_buffers : require\n"
                       "precision highp float;\n"
                       "uniform vec4 _Color;\n"
                       "uniform vec4 tovra_Ambient;\n"
                       "varying vec3 worldNormal;\n"
                       "void main() {\n"
                       "  vec3 n = normalize(worldNormal);\n"
                       "  if (!gl_FrontFacing) n = -n;\n"
                       "  vec3 ambient = _Color.rgb * tovra_Ambient.rgb;\n"
                       "  gl_FragData[0] = vec4(_Color.rgb, 1.0);\n"
                       "  gl_FragData[1] = vec4(0.0);\n"
                       "  gl_FragData[2] = vec4(n * 0.5 + 0.5, 1.0);\n") +
           (hdr ? "  gl_FragData[3] = vec4(ambient, 0.0);\n" : "  gl_FragData[3] = vec4(exp2(-ambient), 1.0);\n") +
           "}\n"
           "#endif\n";
}

// "Hidden/Internal-PrePassLighting": the legacy light buffer; pass 0 for low dynamic range
// (exp2(-light), multiplied in), pass 1 for high dynamic range (light added).
inline ShaderAssetSource LegacyLightingShader()
{
    using scene_shaders::GlslEntry;
    ShaderAssetSource source;
    source.name = "Hidden/Internal-PrePassLighting";
    source.entries.push_back(GlslEntry("", false));
    std::string passes;
    for (const bool hdr : {false, true})
    {
        // Each pass is chosen by dynamic range itself: its variants carry no HDR keyword.
        const auto variants = AddLightVariants(source, hdr, false, false);
        passes += std::string(" Pass { ZWrite Off ") + (hdr ? "Blend One One" : "Blend DstColor Zero") +
                  scene_shaders::VariantProgramBlock(variants, 0) + "}";
    }
    source.text = "Shader \"Hidden/Internal-PrePassLighting\" { SubShader {" + passes + " } Fallback Off }";
    return source;
}

inline std::string PrepassBaseProgram()
{
    return "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "attribute vec3 _glesNormal;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "uniform highp mat4 _Object2World;\n"
           "varying highp vec3 worldNormal;\n"
           "void main() {\n"
           "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
           "  worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;\n"
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "varying vec3 worldNormal;\n"
           "void main() {\n"
           "  vec3 n = normalize(worldNormal);\n"
           "  if (!gl_FrontFacing) n = -n;\n"
           "  gl_FragColor = vec4(n * 0.5 + 0.5, 0.0);\n"
           "}\n"
           "#endif\n";
}

// albedo x (ambient + the light buffer's light at the pixel).
inline std::string PrepassFinalProgram(bool hdr)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n"
                       "uniform vec4 _Color;\n"
                       "uniform vec4 tovra_Ambient;\n"
                       "uniform vec4 _ScreenParams;\n"
                       "uniform sampler2D _LightBuffer;\n"
                       "void main() {\n"
                       "  vec3 stored = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n") +
           (hdr ? "  vec3 light = stored;\n" : "  vec3 light = -log2(max(stored, vec3(1.0 / 1024.0)));\n") +
           "  gl_FragColor = vec4(_Color.rgb * (tovra_Ambient.rgb + light), 1.0);\n"
           "}\n"
           "#endif\n";
}

// "Tovra/Lambert" with the legacy path's "PrepassBase" and "PrepassFinal" passes.
inline ShaderAssetSource LambertLegacyDeferredShader()
{
    ShaderAssetSource source = scene_shaders::LambertShader();
    source.name = "Tovra/LambertLegacyDeferred";
    const int base = int(source.entries.size());
    source.entries.push_back(scene_shaders::GlslEntry(PrepassBaseProgram(), true));
    source.entries.push_back(scene_shaders::GlslEntry(PrepassFinalProgram(false), false));
    source.entries.push_back(scene_shaders::GlslEntry(PrepassFinalProgram(true), false, "TOVRA_HDR_ON"));
    const std::string passes =
        " Pass { Tags { \"LightMode\"=\"PrepassBase\" } Cull Off" +
        scene_shaders::VariantProgramBlock({{{}, base}}, 1) + "} Pass { Tags { \"LightMode\"=\"PrepassFinal\" } Cull Off" +
        scene_shaders::VariantProgramBlock({{{}, base + 1}, {{"TOVRA_HDR_ON"}, base + 2}}, 1) + "}";
    source.text.replace(source.text.find("Shader \"Tovra/Lambert\""), 22, "Shader \"Tovra/LambertLegacyDeferred\"");
    source.text.insert(source.text.rfind("} }"), passes + " ");
    return source;
}

// "Tovra/Lambert" and a "Deferred" pass in the same sub-shader: the forward path keeps drawing
// it as before, the deferred path writes its G-buffer.
inline ShaderAssetSource LambertDeferredShader()
{
    ShaderAssetSource source = scene_shaders::LambertShader();
    source.name = "Tovra/LambertDeferred";
    const int ldr = int(source.entries.size());
    source.entries.push_back(scene_shaders::GlslEntry(GBufferProgram(false), true));
    source.entries.push_back(scene_shaders::GlslEntry(GBufferProgram(true), true, "TOVRA_HDR_ON"));
    const std::string pass = " Pass { Tags { \"LightMode\"=\"Deferred\" } Cull Off" +
                             scene_shaders::VariantProgramBlock({{{}, ldr}, {{"TOVRA_HDR_ON"}, ldr + 1}}, 1) + "}";
    source.text.replace(source.text.find("Shader \"Tovra/Lambert\""), 22, "Shader \"Tovra/LambertDeferred\"");
    // Before the sub-shader's closing brace.
    const size_t end = source.text.rfind("} }");
    source.text.insert(end, pass + " ");
    return source;
}

// The render-path shaders the built-in resources store, under the local identifiers graphics
// settings refer to them by ("m_Deferred", "m_DeferredReflections", "m_LegacyDeferred").
enum
{
    kDeferredShadingShaderIdentifier = 203,
    kDeferredReflectionsShaderIdentifier = 204,
    kLegacyLightingShaderIdentifier = 205,
};
inline std::vector<hidden_shaders::StoredHiddenShader> AllStoredDeferredShaders()
{
    return {{kDeferredShadingShaderIdentifier, "Internal-DeferredShading.shader", DeferredShadingShader()},
            {kDeferredReflectionsShaderIdentifier, "Internal-DeferredReflections.shader", DeferredReflectionsShader()},
            {kLegacyLightingShaderIdentifier, "Internal-PrePassLighting.shader", LegacyLightingShader()}};
}
} // namespace deferred_shaders
