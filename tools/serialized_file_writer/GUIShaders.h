#pragma once
// The immediate-mode GUI's built-in shaders, GLSL ES programs in the stored form. Each takes
// position, colour and one texture coordinate, multiplies by "_Color" and blends by alpha:
// - "Hidden/Internal-GUITextureClip": the texel of "_MainTex" x colour, its alpha faded by
//   "_GUIClipTexture" at the content point through "_GUIClipTextureMatrix";
// - "Hidden/Internal-GUITextureClipText": the same for an alpha-only font texture: the colour
//   with its alpha times the texel's alpha;
// - "Hidden/Internal-GUITextureBlit": the texel x colour, not clipped.
// Header only: the tools and the tests write the same shaders.
#include <string>

#include "tools/serialized_file_writer/EffectShaders.h"

namespace gui_shaders
{
inline constexpr long long kGUIClipShaderIdentifier = 9000;
inline constexpr long long kGUIClipTextShaderIdentifier = 9001;
inline constexpr long long kGUIBlitShaderIdentifier = 9003;

// The clip point is taken after the view matrix: text is placed by it.
inline const char kClippedVertex[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute vec4 _glesColor;\n"
    "attribute vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "uniform highp mat4 glstate_matrix_modelview0;\n"
    "uniform highp mat4 _GUIClipTextureMatrix;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "varying highp vec2 xlv_TEXCOORD1;\n"
    "void main() {\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  xlv_COLOR = _glesColor;\n"
    "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
    "  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;\n"
    "}\n"
    "#endif\n";

inline const char kState[] = "ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha";
inline const char kProperties[] = "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }";

// The colour the fragment program makes as c from the texel, then faded by the clip texture.
inline ShaderAssetSource ClippedShader(const std::string& resourceName, const std::string& shaderName,
                                       const std::string& colour)
{
    return effect_shaders::EffectShader(resourceName, shaderName, kProperties, kState,
                                        "uniform sampler2D _MainTex;\n"
                                        "uniform sampler2D _GUIClipTexture;\n"
                                        "uniform lowp vec4 _Color;\n"
                                        "varying lowp vec4 xlv_COLOR;\n"
                                        "varying highp vec2 xlv_TEXCOORD0;\n"
                                        "varying highp vec2 xlv_TEXCOORD1;\n"
                                        "void main() {\n"
                                        "  lowp vec4 texel = texture2D(_MainTex, xlv_TEXCOORD0);\n" +
                                            colour +
                                            "  c.a *= texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;\n"
                                            "  gl_FragColor = c;\n"
                                            "}\n",
                                        kClippedVertex);
}

inline ShaderAssetSource GUIClipShader()
{
    return ClippedShader("Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip",
                         "  lowp vec4 c = texel * xlv_COLOR * _Color;\n");
}

inline ShaderAssetSource GUIClipTextShader()
{
    return ClippedShader("Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText",
                         "  lowp vec4 c = xlv_COLOR * _Color;\n  c.a *= texel.a;\n");
}

inline ShaderAssetSource GUIBlitShader()
{
    return effect_shaders::EffectShader(
        "Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", kProperties, kState,
        "uniform sampler2D _MainTex;\n"
        "uniform lowp vec4 _Color;\n"
        "varying lowp vec4 xlv_COLOR;\n"
        "varying highp vec2 xlv_TEXCOORD0;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color; }\n");
}
} // namespace gui_shaders
