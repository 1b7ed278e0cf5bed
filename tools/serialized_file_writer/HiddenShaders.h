#pragma once
// The hidden shaders of image filters, depth-normals and cube processing, GLSL ES programs in the
// stored form (ShaderAssetWriter). Header only: tests and the tools write the same shaders.
//   "Hidden/BlitCopy": _MainTex (scaled and offset by _MainTex_ST) copied.
//   "Hidden/Camera-DepthNormalTexture": for "RenderType"="Opaque", the view-space normal in xy
//     (stereographic: n.xy / (1 - n.z) scaled by 1 / 1.7777, then * 0.5 + 0.5) and the linear
//     0..1 depth in zw (two 8-bit parts: z = frac-free high part, w = the remainder x 255).
//   "Hidden/Internal-CombineDepthNormals": the same encoding from the deferred G-buffer and depth.
//   "Hidden/CubeCopy": samples the cube _MainTex at mip _Level along the quad's direction.
//   "Hidden/CubeBlend": mix(_TexA, _TexB, _value) at mip _Level.
//   "Hidden/CubeBlur": the average of 2 x _Radius + 1 samples per axis, _Texel x _Scale apart,
//     across the face around the direction, at mip _Level.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"

namespace hidden_shaders
{
// Channel to vertex-component pairs: position, normal and the first texture coordinate.
inline std::vector<uint8_t> HiddenGlslEntry(const std::string& glsl, bool normals)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5; // OpenGL ES 2.0 style GLSL, taken at every OpenGL ES level
    record.programData.assign(glsl.begin(), glsl.end());
    if (!glsl.empty())
    {
        record.bindings.Bind(0, 0, false, nullptr);
        if (normals)
            record.bindings.Bind(1, 2, false, nullptr);
        else
            record.bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);
    }
    return WriteCompiledSubProgram(record);
}

inline ShaderAssetSource HiddenShader(const std::string& name, const std::string& properties,
                                      const std::string& subShaderHead, const std::string& program, bool normals)
{
    ShaderAssetSource source;
    source.name = name;
    source.text = "Shader \"" + name + "\" { " + properties + " SubShader { " + subShaderHead +
                  " Pass { ZTest Always ZWrite Off Cull Off "
                  "Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
                  "Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } } Fallback Off }";
    source.entries = {HiddenGlslEntry(program, normals), HiddenGlslEntry("", false)};
    return source;
}

// The cube shaders sample at an explicit mip, which GLSL ES 1.0 has only through an extension that
// OpenGL ES 3 contexts need not offer: they are GLSL ES 3.0 programs.
inline const char kCubeQuadVertex[] = "#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in vec4 _glesVertex;\n"
                                      "in vec4 _glesMultiTexCoord0;\n"
                                      "uniform highp mat4 glstate_matrix_mvp;\n"
                                      "out highp vec3 uvw;\n"
                                      "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                                      "uvw = _glesMultiTexCoord0.xyz; }\n"
                                      "#endif\n";

inline ShaderAssetSource BlitCopyShader()
{
    return HiddenShader("Hidden/BlitCopy", "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }", "",
                        "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "attribute vec4 _glesMultiTexCoord0;\n"
                        "uniform highp mat4 glstate_matrix_mvp;\n"
                        "uniform highp vec4 _MainTex_ST;\n"
                        "varying highp vec2 uv;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                        "uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "uniform sampler2D _MainTex;\n"
                        "varying highp vec2 uv;\n"
                        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n"
                        "#endif\n",
                        false);
}

inline ShaderAssetSource DepthNormalsShader()
{
    ShaderAssetSource source = HiddenShader(
        "Hidden/Camera-DepthNormalTexture", "", "Tags { \"RenderType\"=\"Opaque\" }",
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec3 _glesNormal;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 glstate_matrix_modelview0;\n"
        "uniform highp vec4 _ProjectionParams;\n"
        "varying highp vec4 nz;\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "  nz.xyz = (glstate_matrix_modelview0 * vec4(_glesNormal, 0.0)).xyz;\n"
        "  nz.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "precision highp float;\n"
        "varying highp vec4 nz;\n"
        "void main() {\n"
        "  vec3 n = normalize(nz.xyz);\n"
        "  vec2 e = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
        "  float d = clamp(nz.w, 0.0, 1.0);\n"
        "  float high = floor(d * 255.0) / 255.0;\n"
        "  gl_FragColor = vec4(e, high, (d - high) * 255.0);\n"
        "}\n"
        "#endif\n",
        true);
    // Its one pass writes depth too, so nearer surfaces win.
    const std::string from = "ZTest Always ZWrite Off Cull Off";
    source.text.replace(source.text.find(from), from.size(), "ZTest LEqual ZWrite On Cull Back");
    return source;
}

inline ShaderAssetSource CubeCopyShader()
{
    return HiddenShader("Hidden/CubeCopy",
                        "Properties { _MainTex (\"Cube\", Cube) = \"grey\" {} _Level (\"Level\", Float) = 0 }", "",
                        std::string(kCubeQuadVertex) + "#ifdef FRAGMENT\n"
                                                       "precision highp float;\n"
                                                       "uniform lowp samplerCube _MainTex;\n"
                                                       "uniform float _Level;\n"
                                                       "in vec3 uvw;\n"
                                                       "out vec4 fragColor;\n"
                                                       "void main() { fragColor = textureLod(_MainTex, uvw, _Level); }\n"
                                                       "#endif\n",
                        false);
}

inline ShaderAssetSource CubeBlendShader()
{
    return HiddenShader(
        "Hidden/CubeBlend",
        "Properties { _TexA (\"A\", Cube) = \"grey\" {} _TexB (\"B\", Cube) = \"grey\" {} _value (\"Value\", Float) "
        "= 0.5 _Level (\"Level\", Float) = 0 }",
        "",
        std::string(kCubeQuadVertex) + "#ifdef FRAGMENT\n"
                                       "precision highp float;\n"
                                       "uniform lowp samplerCube _TexA;\n"
                                       "uniform lowp samplerCube _TexB;\n"
                                       "uniform float _value;\n"
                                       "uniform float _Level;\n"
                                       "in vec3 uvw;\n"
                                       "out vec4 fragColor;\n"
                                       "void main() { fragColor = mix(textureLod(_TexA, uvw, _Level), "
                                       "textureLod(_TexB, uvw, _Level), _value); }\n"
                                       "#endif\n",
        false);
}

inline ShaderAssetSource CubeBlurShader()
{
    return HiddenShader(
        "Hidden/CubeBlur",
        "Properties { _MainTex (\"Cube\", Cube) = \"grey\" {} _Texel (\"Texel\", Float) = 0.0078125 _Scale "
        "(\"Scale\", Float) = 1 _Radius (\"Radius\", Float) = 3 _Level (\"Level\", Float) = 0 }",
        "",
        std::string(kCubeQuadVertex) +
            "#ifdef FRAGMENT\n"
            "precision highp float;\n"
            "uniform lowp samplerCube _MainTex;\n"
            "uniform float _Texel;\n"
            "uniform float _Scale;\n"
            "uniform float _Radius;\n"
            "uniform float _Level;\n"
            "in vec3 uvw;\n"
            "out vec4 fragColor;\n"
            "void main() {\n"
            "  vec3 d = uvw / max(max(abs(uvw.x), abs(uvw.y)), abs(uvw.z));\n"
            "  vec3 a = abs(d.x) >= 1.0 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);\n"
            "  vec3 b = abs(d.z) >= 1.0 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);\n"
            "  if (abs(d.y) >= 1.0) b = vec3(0.0, 0.0, 1.0);\n"
            "  vec4 sum = vec4(0.0);\n"
            "  float count = 0.0;\n"
            "  for (int i = -3; i <= 3; ++i)\n"
            "    for (int j = -3; j <= 3; ++j) {\n"
            "      if (abs(float(i)) > _Radius || abs(float(j)) > _Radius) continue;\n"
            "      vec3 s = d + (a * float(i) + b * float(j)) * _Texel * _Scale * 2.0;\n"
            "      sum += textureLod(_MainTex, s, _Level);\n"
            "      count += 1.0;\n"
            "    }\n"
            "  fragColor = sum / count;\n"
            "}\n"
            "#endif\n",
        false);
}

// The deferred paths' depth-normals: the G-buffer's world normal turned into view space and the
// depth texture's linear 0..1 depth, encoded as "Hidden/Camera-DepthNormalTexture" encodes them.
inline ShaderAssetSource CombineDepthNormalsShader()
{
    return HiddenShader("Hidden/Internal-CombineDepthNormals", "", "",
                        "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "uniform highp mat4 glstate_matrix_mvp;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "precision highp float;\n"
                        "uniform highp sampler2D _CameraDepthTexture;\n"
                        "uniform sampler2D _CameraGBufferTexture2;\n"
                        "uniform vec4 _ScreenParams;\n"
                        "uniform vec4 _ZBufferParams;\n"
                        "uniform mat4 tovra_MatrixV;\n"
                        "void main() {\n"
                        "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
                        "  vec3 world = texture2D(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0;\n"
                        "  vec3 n = normalize((tovra_MatrixV * vec4(world, 0.0)).xyz);\n"
                        "  vec2 e = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
                        "  float z = texture2D(_CameraDepthTexture, uv).r;\n"
                        "  float d = clamp(1.0 / (_ZBufferParams.x * z + _ZBufferParams.y), 0.0, 1.0);\n"
                        "  float high = floor(d * 255.0) / 255.0;\n"
                        "  gl_FragColor = vec4(e, high, (d - high) * 255.0);\n"
                        "}\n"
                        "#endif\n",
                        false);
}

// The screen-space shadow collection: each pixel's view position from the camera's depth texture
// and the view ray to the far plane (in the normal), its cascade from the split distances, and the
// shadow factor (1 lit, "_LightShadowData".x shadowed) from the cascaded map. The ray is in the
// camera's own space (z forward), the space "_CameraToWorld" leaves from.
// With SHADOWS_NATIVE the map compares itself (a comparison sampler, 1 where lit); otherwise its
// depth is read and compared here.
inline std::string CollectShadowsProgram(bool native)
{
    return std::string("#version 300 es\n") + (native ? "#define NATIVE 1\n" : "") +
           "#ifdef VERTEX\n"
           "in vec4 _glesVertex;\n"
           "in vec3 _glesNormal;\n"
           "in vec4 _glesMultiTexCoord0;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "out highp vec3 ray;\n"
           "out highp vec2 uv;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; ray = _glesNormal; "
           "uv = _glesMultiTexCoord0.xy; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\n"
           "uniform highp sampler2D _CameraDepthTexture;\n"
           "#ifdef NATIVE\n"
           "uniform highp sampler2DShadow _ShadowMapTexture;\n"
           "#else\n"
           "uniform highp sampler2D _ShadowMapTexture;\n"
           "#endif\n"
           "uniform vec4 _ZBufferParams;\n"
           "uniform mat4 _CameraToWorld;\n"
           "uniform mat4 _World2Shadow;\n"
           "uniform mat4 _World2Shadow1;\n"
           "uniform mat4 _World2Shadow2;\n"
           "uniform mat4 _World2Shadow3;\n"
           "uniform vec4 _LightSplitsNear;\n"
           "uniform vec4 _LightSplitsFar;\n"
           "uniform vec4 _LightShadowData;\n"
           "in vec3 ray;\n"
           "in vec2 uv;\n"
           "out vec4 fragColor;\n"
           "void main() {\n"
           "  float z = texture(_CameraDepthTexture, uv).r;\n"
           "  vec3 view = ray * (1.0 / (_ZBufferParams.x * z + _ZBufferParams.y));\n"
           "  vec4 world = _CameraToWorld * vec4(view, 1.0);\n"
           "  vec4 w = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear)) * "
           "vec4(lessThan(vec4(view.z), _LightSplitsFar));\n"
           "  vec4 sc = (_World2Shadow * world) * w.x + (_World2Shadow1 * world) * w.y +\n"
           "            (_World2Shadow2 * world) * w.z + (_World2Shadow3 * world) * w.w;\n"
           "#ifdef NATIVE\n"
           "  float lit = texture(_ShadowMapTexture, vec3(sc.xy, sc.z - 0.001));\n"
           "#else\n"
           "  float lit = sc.z - 0.001 > texture(_ShadowMapTexture, sc.xy).r ? 0.0 : 1.0;\n"
           "#endif\n"
           "  fragColor = vec4(mix(_LightShadowData.x, 1.0, lit));\n"
           "}\n"
           "#endif\n";
}

// "Hidden/Internal-PrePassCollectShadows": the ray in the normal, the screen position in the first
// texture coordinate, drawn over the whole target.
inline ShaderAssetSource CollectShadowsShader()
{
    ShaderAssetSource source;
    source.name = "Internal-PrePassCollectShadows.shader";
    source.text = "Shader \"Hidden/Internal-PrePassCollectShadows\" {\nSubShader {\nPass {\n"
                  "ZTest Always Cull Off ZWrite Off\n"
                  "Program \"vp\" { SubProgram { GpuProgramIndex 0 } "
                  "SubProgram { Keywords { \"SHADOWS_NATIVE\" } GpuProgramIndex 2 } }\n"
                  "Program \"fp\" { SubProgram { GpuProgramIndex 1 } }\n}\n}\nFallback Off\n}\n";
    auto entry = [](bool native) {
        ShaderLang::ParserSubProgram record;
        record.gpuProgramType = 5;
        const std::string glsl = CollectShadowsProgram(native);
        record.programData.assign(glsl.begin(), glsl.end());
        if (native)
            record.SetKeywords({"SHADOWS_NATIVE"});
        record.bindings.Bind(0, 0, false, nullptr);
        record.bindings.Bind(1, 2, false, nullptr);
        record.bindings.Bind(3, 4, false, nullptr);
        record.AddMatrixParameter(ShaderLang::kParamFloat, 0, "glstate_matrix_mvp", 4);
        return WriteCompiledSubProgram(record);
    };
    source.entries = {entry(false), HiddenGlslEntry("", false), entry(true)};
    return source;
}

// Every hidden shader with the local identifier and file name the built-in resources store it under.
struct StoredHiddenShader
{
    int64_t localIdentifier;
    const char* fileName;
    ShaderAssetSource source;
};
inline std::vector<StoredHiddenShader> AllHiddenShaders()
{
    return {{66, "Internal-BlitCopy.shader", BlitCopyShader()},
            {62, "Camera-DepthNormalTexture.shader", DepthNormalsShader()},
            {65, "Internal-CombineDepthNormals.shader", CombineDepthNormalsShader()},
            {200, "Internal-CubeCopy.shader", CubeCopyShader()},
            {201, "Internal-CubeBlend.shader", CubeBlendShader()},
            {202, "Internal-CubeBlur.shader", CubeBlurShader()}};
}
} // namespace hidden_shaders
