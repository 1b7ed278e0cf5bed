#pragma once
// The game's unit shader ("Game/Unit"): unlit, its colour "_MainTex" at the first texture
// coordinates times "_TintColor", its alpha further times "_Fade", blended over what lies behind.
#include <string>

#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace unit_shader
{
inline constexpr const char kProgram[] = "#ifdef VERTEX\n"
                                         "attribute vec4 _glesVertex;\n"
                                         "attribute vec3 _glesNormal;\n"
                                         "attribute vec4 _glesMultiTexCoord0;\n"
                                         "uniform highp mat4 glstate_matrix_mvp;\n"
                                         "varying highp vec2 surfaceUV;\n"
                                         "void main() {\n"
                                         "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                         "  surfaceUV = _glesMultiTexCoord0.xy;\n"
                                         "}\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "precision highp float;\n"
                                         "uniform sampler2D _MainTex;\n"
                                         "uniform vec4 _TintColor;\n"
                                         "uniform float _Fade;\n"
                                         "varying vec2 surfaceUV;\n"
                                         "void main() {\n"
                                         "  vec4 c = texture2D(_MainTex, surfaceUV) * _TintColor;\n"
                                         "  gl_FragColor = vec4(c.rgb, c.a * _Fade);\n"
                                         "}\n"
                                         "#endif\n";

inline ShaderAssetSource Source(const char* name)
{
    ShaderAssetSource source;
    source.name = name;
    source.text = std::string("Shader \"") + name +
                  "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} "
                  "_TintColor (\"Tint\", Color) = (1,1,1,1) _Fade (\"Fade\", Float) = 1 } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                  "Pass { Cull Back Blend SrcAlpha OneMinusSrcAlpha" +
                  scene_shaders::ProgramBlock(0) + "} } }";
    source.entries = {scene_shaders::TexturedGlslEntry(kProgram), scene_shaders::GlslEntry("", false)};
    return source;
}
} // namespace unit_shader
