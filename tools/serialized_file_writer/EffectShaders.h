#pragma once
// The built-in shaders of halos, lens flares and GUI textures, GLSL ES programs in the stored form
// (ShaderAssetWriter). Each draws vertices of position, colour and one texture coordinate:
// - "Hidden/Internal-Halo": colour x the alpha of the global "_HaloFalloff", added to the target;
// - "Hidden/Internal-Flare": colour x the texel of "_FlareTexture", added to the target;
// - "Hidden/Internal-GUITexture": 2 x colour x the texel of "_MainTex" (scaled and offset by
//   "_MainTex_ST"), so the default grey shows the texture as it is; blended by its alpha.
// Header only: the tools and the tests write the same shaders.
#include <string>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"

namespace effect_shaders
{
// Built-in resource file identifiers and names.
inline constexpr long long kFlareShaderIdentifier = 102;
inline constexpr long long kHaloShaderIdentifier = 105;
inline constexpr long long kGUITextureShaderIdentifier = 9002;

// Position, colour and texture coordinate 0 bound to their vertex components.
inline std::vector<uint8_t> ColouredTexturedEntry(const std::string& glsl)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5; // OpenGL ES 2.0 style GLSL, taken at every OpenGL ES level
    record.programData.assign(glsl.begin(), glsl.end());
    if (!glsl.empty())
    {
        record.bindings.Bind(0, 0, false, nullptr); // position
        record.bindings.Bind(2, 1, false, nullptr); // colour
        record.bindings.Bind(3, 4, false, nullptr); // texture coordinate 0
    }
    return WriteCompiledSubProgram(record);
}

inline const char kColouredTexturedVertex[] = "#ifdef VERTEX\n"
                                              "attribute vec4 _glesVertex;\n"
                                              "attribute vec4 _glesColor;\n"
                                              "attribute vec4 _glesMultiTexCoord0;\n"
                                              "uniform highp mat4 glstate_matrix_mvp;\n"
                                              "varying lowp vec4 xlv_COLOR;\n"
                                              "varying highp vec2 xlv_TEXCOORD0;\n"
                                              "void main() {\n"
                                              "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                              "  xlv_COLOR = _glesColor;\n"
                                              "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                                              "}\n"
                                              "#endif\n";

inline ShaderAssetSource EffectShader(const std::string& resourceName, const std::string& shaderName,
                                      const std::string& properties, const std::string& state,
                                      const std::string& fragment, const std::string& vertex = kColouredTexturedVertex)
{
    ShaderAssetSource source;
    source.name = resourceName;
    source.text = "Shader \"" + shaderName + "\" { " + properties +
                  " SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { " + state +
                  " Program \"vp\" { SubProgram { GpuProgramIndex 0 } } "
                  "Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } } Fallback Off }";
    source.entries = {ColouredTexturedEntry(vertex + "#ifdef FRAGMENT\n"
                                                     "precision mediump float;\n" +
                                            fragment + "#endif\n"),
                      ColouredTexturedEntry("")};
    return source;
}

inline ShaderAssetSource HaloShader()
{
    return EffectShader("Internal-Halo.shader", "Hidden/Internal-Halo", "",
                        "ZWrite Off Cull Off Blend One One",
                        "uniform sampler2D _HaloFalloff;\n"
                        "varying lowp vec4 xlv_COLOR;\n"
                        "varying highp vec2 xlv_TEXCOORD0;\n"
                        "void main() { gl_FragColor = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a; }\n");
}

inline ShaderAssetSource FlareShader()
{
    // "_FlareTexture" is a global set per flare texture: a material property would hide it.
    return EffectShader("Internal-Flare.shader", "Hidden/Internal-Flare", "",
                        "ZTest Always ZWrite Off Cull Off Blend One One",
                        "uniform sampler2D _FlareTexture;\n"
                        "varying lowp vec4 xlv_COLOR;\n"
                        "varying highp vec2 xlv_TEXCOORD0;\n"
                        "void main() { gl_FragColor = xlv_COLOR * texture2D(_FlareTexture, xlv_TEXCOORD0); }\n");
}

inline ShaderAssetSource GUITextureShader()
{
    return EffectShader("Internal-GUITexture.shader", "Hidden/Internal-GUITexture",
                        "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }",
                        "ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha",
                        "uniform sampler2D _MainTex;\n"
                        "uniform highp vec4 _MainTex_ST;\n"
                        "varying lowp vec4 xlv_COLOR;\n"
                        "varying highp vec2 xlv_TEXCOORD0;\n"
                        "void main() {\n"
                        "  gl_FragColor = 2.0 * xlv_COLOR * texture2D(_MainTex, xlv_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw);\n"
                        "}\n");
}
} // namespace effect_shaders
