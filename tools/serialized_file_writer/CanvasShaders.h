#pragma once
// The built-in "UI/Default" shader of canvas batches, a GLSL ES program in the stored form
// (ShaderAssetWriter): the texel of "_MainTex" plus "_TextureSampleAdd" (white for alpha-only
// textures), times the vertex colour; with "_UseClipRect" set, nothing outside "_ClipRect"
// (x min, y min, x max, y max in canvas space). Blended by its alpha; the depth test comes from the
// global "tovra_GUIZTestMode" (always for overlays, less-or-equal through cameras). Its stencil test
// and colour mask are bound to properties ("_Stencil", "_StencilComp", "_StencilOp",
// "_StencilReadMask", "_StencilWriteMask", "_ColorMask"; by default always passing, writing colour),
// which the UI library's stencil masks set on copies of the material.
// Header only: the tools and the tests write the same shader.
#include <string>

#include "tools/serialized_file_writer/EffectShaders.h"

namespace canvas_shaders
{
// Built-in resource file identifier.
inline constexpr long long kCanvasDefaultShaderIdentifier = 10770;

// The vertex and fragment program; with `alphaClip` (the "TOVRA_UI_ALPHACLIP" variant) a fragment of
// alpha below 0.001 is discarded, so a stencil mask writes no bit where its graphic is transparent.
inline std::string CanvasDefaultProgram(bool alphaClip)
{
    return std::string("#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "attribute vec4 _glesColor;\n"
                       "attribute vec4 _glesMultiTexCoord0;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "varying lowp vec4 xlv_COLOR;\n"
                       "varying highp vec2 xlv_TEXCOORD0;\n"
                       "varying highp vec2 xlv_CANVAS;\n"
                       "void main() {\n"
                       "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                       "  xlv_COLOR = _glesColor;\n"
                       "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                       "  xlv_CANVAS = _glesVertex.xy;\n"
                       "}\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\n"
                       "uniform sampler2D _MainTex;\n"
                       "uniform vec4 _TextureSampleAdd;\n"
                       "uniform float _UseClipRect;\n"
                       "uniform vec4 _ClipRect;\n"
                       "varying lowp vec4 xlv_COLOR;\n"
                       "varying highp vec2 xlv_TEXCOORD0;\n"
                       "varying highp vec2 xlv_CANVAS;\n"
                       "void main() {\n"
                       "  vec4 colour = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;\n"
                       "  if (_UseClipRect > 0.5) {\n"
                       "    vec2 inside = step(_ClipRect.xy, xlv_CANVAS) * step(xlv_CANVAS, _ClipRect.zw);\n"
                       "    colour.a *= inside.x * inside.y;\n"
                       "  }\n") +
           (alphaClip ? "  if (colour.a < 0.001) discard;\n" : "") +
           "  gl_FragColor = colour;\n"
           "}\n"
           "#endif\n";
}

inline ShaderAssetSource CanvasDefaultShader()
{
    ShaderAssetSource source;
    source.name = "UI-Default.shader";
    source.text = "Shader \"UI/Default\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} "
                  "_StencilComp (\"Stencil Comparison\", Float) = 8 _Stencil (\"Stencil ID\", Float) = 0 "
                  "_StencilOp (\"Stencil Operation\", Float) = 0 _StencilWriteMask (\"Stencil Write Mask\", Float) = 255 "
                  "_StencilReadMask (\"Stencil Read Mask\", Float) = 255 _ColorMask (\"Color Mask\", Float) = 15 "
                  "_UseUIAlphaClip (\"Use Alpha Clip\", Float) = 0 } "
                  "SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { "
                  "Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] "
                  "WriteMask [_StencilWriteMask] } "
                  "ZTest [tovra_GUIZTestMode] ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha ColorMask [_ColorMask] "
                  "Program \"vp\" { SubProgram { GpuProgramIndex 0 } "
                  "SubProgram { Keywords { \"TOVRA_UI_ALPHACLIP\" } GpuProgramIndex 2 } } "
                  "Program \"fp\" { SubProgram { GpuProgramIndex 1 } } } } Fallback Off }";
    ShaderLang::ParserSubProgram clipped;
    clipped.gpuProgramType = 5;
    const std::string clippedProgram = CanvasDefaultProgram(true);
    clipped.programData.assign(clippedProgram.begin(), clippedProgram.end());
    clipped.SetKeywords({"TOVRA_UI_ALPHACLIP"});
    clipped.bindings.Bind(0, 0, false, nullptr);
    clipped.bindings.Bind(2, 1, false, nullptr);
    clipped.bindings.Bind(3, 4, false, nullptr);
    source.entries = {effect_shaders::ColouredTexturedEntry(CanvasDefaultProgram(false)),
                      effect_shaders::ColouredTexturedEntry(""), WriteCompiledSubProgram(clipped)};
    return source;
}
} // namespace canvas_shaders
