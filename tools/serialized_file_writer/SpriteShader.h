#pragma once
// The built-in "Sprites-Default.shader": its program draws "_MainTex" times the vertex colour
// (the renderer's tint), premultiplied by its alpha for a One, OneMinusSrcAlpha blend. OpenGL ES
// 2.0 style GLSL (program type 5, entries 0 and 1) and Metal (entries 2 and 3). Header only: the
// sprite tests parse the text and draw with the same program.
#include <cstdint>
#include <vector>

#include "tools/serialized_file_writer/MetalPrograms.h"

inline const char kSpritesDefaultShaderText[] =
    "Shader \"Sprites/Default\" {\n"
    "Properties {\n"
    " _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
    "}\n"
    "SubShader {\n"
    "Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" "
    "\"PreviewType\"=\"Plane\" \"CanUseSpriteAtlas\"=\"True\" }\n"
    "Pass {\n"
    "Cull Off Lighting Off ZWrite Off Blend One OneMinusSrcAlpha\n"
    "Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { GpuProgramIndex 2 } }\n"
    "Program \"fp\" { SubProgram { GpuProgramIndex 1 } SubProgram { GpuProgramIndex 3 } }\n}\n}\nFallback Off\n}\n";

inline const char kSpritesDefaultProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute lowp vec4 _glesColor;\n"
    "attribute highp vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "void main() {\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  xlv_COLOR = _glesColor;\n"
    "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "void main() {\n"
    "  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n"
    "  gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
    "}\n"
    "#endif\n";

inline const char kSpritesDefaultMetalVaryings[] = "  half4 xlv_COLOR [[user(xlv_COLOR)]];\n"
                                                   "  float2 xlv_TEXCOORD0 [[user(xlv_TEXCOORD0)]];\n";

// Entries 2 and 3: the Metal vertex and fragment programs.
inline std::vector<std::vector<uint8_t>> SpritesDefaultMetalEntries()
{
    const metal_programs::Stage vertex = metal_programs::ClipVertex(
        {{kShaderChannelColor, "float4", "_glesColor"}, {kShaderChannelTexCoord0, "float4", "_glesMultiTexCoord0"}}, {},
        kSpritesDefaultMetalVaryings,
        "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);\n  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;\n");
    const metal_programs::Stage fragment = metal_programs::Fragment(
        {},
        "  half4 c = (_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0) * _mtl_i.xlv_COLOR);\n"
        "  _mtl_o._glesFragData_0 = half4((c.xyz * c.w), c.w);\n",
        kSpritesDefaultMetalVaryings, {{"texture2d<half>", "_MainTex", 2}});
    return {metal_programs::Entry(vertex), metal_programs::Entry(fragment)};
}
