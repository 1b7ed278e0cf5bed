#pragma once
// The sample game's world-tiled shader ("Game/WorldTiled"): unlit and opaque, "_MainTex" read at
// the fourth texture coordinates, which a baker fills from world positions.
#include <string>
#include <vector>

#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace world_tile_shader
{
inline constexpr const char kName[] = "Game/WorldTiled";

inline constexpr const char kProgram[] = "#ifdef VERTEX\n"
                                         "attribute vec4 _glesVertex;\n"
                                         "attribute vec4 _glesMultiTexCoord3;\n"
                                         "uniform highp mat4 glstate_matrix_mvp;\n"
                                         "varying highp vec2 worldUV;\n"
                                         "void main() {\n"
                                         "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                         "  worldUV = _glesMultiTexCoord3.xy;\n"
                                         "}\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "precision highp float;\n"
                                         "uniform sampler2D _MainTex;\n"
                                         "varying highp vec2 worldUV;\n"
                                         "void main() {\n"
                                         "  gl_FragColor = texture2D(_MainTex, worldUV);\n"
                                         "}\n"
                                         "#endif\n";

// Positions and the fourth coordinate set.
inline std::vector<uint8_t> Entry()
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    const std::string glsl = kProgram;
    record.programData.assign(glsl.begin(), glsl.end());
    record.bindings.Bind(0, 0, false, nullptr);
    record.bindings.Bind(kShaderChannelTexCoord3, kVertexCompTexCoord0 + 3, false, nullptr);
    return WriteCompiledSubProgram(record);
}

inline ShaderAssetSource Source()
{
    ShaderAssetSource source;
    source.name = kName;
    source.text = std::string("Shader \"") + kName +
                  "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
                  "SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Cull Back" +
                  scene_shaders::ProgramBlock(0) + "} } }";
    source.entries = {Entry(), scene_shaders::GlslEntry("", false)};
    return source;
}
} // namespace world_tile_shader
