#pragma once
// The built-in text shader "Font.shader" (local identifier 10101, "GUI/Text Shader"): the vertex
// colour with its alpha times the alpha of "_MainTex" (a font texture holds coverage in alpha),
// blended SrcAlpha OneMinusSrcAlpha over the target, no depth test or write, no culling. A GLSL ES
// program in the stored form. Header only: the tools and the tests write the same shader.
#include "tools/serialized_file_writer/EffectShaders.h"

namespace font_shader
{
inline constexpr long long kFontShaderIdentifier = 10101;

inline ShaderAssetSource FontShader()
{
    return effect_shaders::EffectShader("Font.shader", "GUI/Text Shader",
                                        "Properties { _MainTex (\"Font Texture\", 2D) = \"white\" {} }",
                                        "ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha",
                                        "uniform sampler2D _MainTex;\n"
                                        "varying lowp vec4 xlv_COLOR;\n"
                                        "varying highp vec2 xlv_TEXCOORD0;\n"
                                        "void main() {\n"
                                        "  gl_FragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a);\n"
                                        "}\n");
}
} // namespace font_shader
