#pragma once
// Meta-pass shaders of the GI tests on Mesa, the quad their renderers draw, and the scene they
// draw in.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

namespace gi_test
{
// Albedo: "_MainTex" at the first coordinates times "_Color"; emission: "_EmissionColor". The
// position is the second coordinates through the realtime lightmap's scale-offset.
inline constexpr char kMetaProgram[] = "#ifdef VERTEX\n"
                            "attribute vec4 _glesVertex;\n"
                            "attribute vec4 _glesMultiTexCoord0;\n"
                            "attribute vec4 _glesMultiTexCoord1;\n"
                            "uniform highp mat4 glstate_matrix_mvp;\n"
                            "uniform highp vec4 tovra_DynamicLightmapST;\n"
                            "varying highp vec2 uv;\n"
                            "void main() {\n"
                            "  vec2 p = _glesMultiTexCoord1.xy * tovra_DynamicLightmapST.xy + tovra_DynamicLightmapST.zw;\n"
                            "  gl_Position = glstate_matrix_mvp * vec4(p, 0.0, 1.0);\n"
                            "  uv = _glesMultiTexCoord0.xy;\n"
                            "}\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n"
                            "precision highp float;\n"
                            "uniform sampler2D _MainTex;\n"
                            "uniform vec4 _Color;\n"
                            "uniform vec4 _EmissionColor;\n"
                            "uniform vec4 tovra_MetaFragmentControl;\n"
                            "varying highp vec2 uv;\n"
                            "void main() {\n"
                            "  vec3 albedo = texture2D(_MainTex, uv).rgb * _Color.rgb;\n"
                            "  gl_FragColor = tovra_MetaFragmentControl.x > 0.5 ? vec4(albedo, 1.0)\n"
                            "                                                    : vec4(_EmissionColor.rgb, 1.0);\n"
                            "}\n"
                            "#endif\n";

// The same with the albedo "_Color" alone.
inline const std::string& ColourMetaProgram()
{
    static const std::string program = [] {
        std::string text = kMetaProgram;
        const std::string sampled = "texture2D(_MainTex, uv).rgb * ";
        text.erase(text.find(sampled), sampled.size());
        return text;
    }();
    return program;
}

inline ShaderAssetSource MetaShader(const char* name, const char* program = kMetaProgram)
{
    return GlslPassShader(name, "Tags { \"LightMode\"=\"Meta\" } ZTest Always ZWrite Off Cull Off", program,
                          "Properties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Tex\", 2D) = \"white\" {} "
                          "_EmissionColor (\"Emission\", Color) = (0,0,0,1) }",
                          {{kShaderChannelVertex, kVertexCompVertex},
                           {kShaderChannelTexCoord0, kVertexCompTexCoord0},
                           {kShaderChannelTexCoord1, kVertexCompTexCoord0 + 1}});
}

// A pass for the forward loop only: no meta pass.
inline ShaderAssetSource PlainShader()
{
    return GlslPassShader("Test/NoMeta", "ZTest Always Cull Off", kMetaProgram,
                          "Properties { _Color (\"Color\", Color) = (1,1,1,1) }",
                          {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelTexCoord0, kVertexCompTexCoord0},
                           {kShaderChannelTexCoord1, kVertexCompTexCoord0 + 1}});
}

// A unit quad whose first and second texture coordinates both run over the unit square.
inline Mesh* MakeUnitLightmapQuad(CameraSceneFixture& scene)
{
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    Mesh* mesh = scene.MakeQuadMesh(corners, Vector3f(0, 0, -1));
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetUv(0, uv, 2, 4);
    mesh->SetUv(1, uv, 2, 4);
    return mesh;
}

// A camera scene with pooled render textures on the OpenGL ES device over Mesa (skipped without a
// GL context).
class GIMesaSceneTest : public ::testing::Test, public CameraSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        EnsureGISceneEngine();
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartRenderTextureScene(m_Mesa->device, false);
    }
    void TearDown() override
    {
        if (m_Mesa == nullptr) return;
        // The default material is made on first use with the shader found then: none outlives a case.
        Object::DeleteObjectNow(Material::GetDefaultMaterial());
        StopRenderTextureScene();
        m_Mesa.reset();
    }
};
} // namespace gi_test
