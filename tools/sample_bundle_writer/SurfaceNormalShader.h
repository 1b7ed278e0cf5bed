#pragma once
// The sample game's normal-view shader ("Game/SurfaceNormal"): unlit and opaque, back faces culled,
// each fragment the colour n / 2 + 1/2 of its world normal n, renormalised.
#include <string>

#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace surface_normal_shader
{
inline constexpr const char kName[] = "Game/SurfaceNormal";

inline constexpr const char kProgram[] = "#ifdef VERTEX\n"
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
                                         "varying highp vec3 worldNormal;\n"
                                         "void main() {\n"
                                         "  gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);\n"
                                         "}\n"
                                         "#endif\n";

inline ShaderAssetSource Source()
{
    ShaderAssetSource source;
    source.name = kName;
    source.text = std::string("Shader \"") + kName +
                  "\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Cull Back" +
                  scene_shaders::ProgramBlock(0) + "} } }";
    source.entries = {scene_shaders::GlslEntry(kProgram, true), scene_shaders::GlslEntry("", false)};
    return source;
}
} // namespace surface_normal_shader
