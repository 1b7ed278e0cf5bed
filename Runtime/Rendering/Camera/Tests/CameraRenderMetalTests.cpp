// Cameras drawing on the Metal device over the kit, whose GPU shows each draw to an observer with
// everything it reads: the lit quads' passes with their programs' constants, the clearing quad of
// the built-in clear shader, and shaders with no Metal program drawing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/LitQuadsSceneTestSupport.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "tools/serialized_file_writer/InternalShaders.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace
{
// The offsets the programs' constant buffers give their uniforms.
int32_t OffsetOf(const metal_programs::Stage& stage, const char* name)
{
    const metal_programs::Layout layout = metal_programs::LayoutOf(stage.uniforms);
    for (size_t i = 0; i < stage.uniforms.size(); ++i)
        if (std::string(stage.uniforms[i].name) == name) return layout.offsets[i];
    return -1;
}

std::vector<float> FloatsAt(const mtl::MTLDrawBufferBinding& binding, int32_t offset, int count)
{
    std::vector<float> values(size_t(count), 0.0f);
    if (binding.bytes() == nullptr || offset < 0 || size_t(offset + 4 * count) > binding.length()) return values;
    for (int i = 0; i < count; ++i) values[size_t(i)] = FloatAt(binding.bytes(), size_t(offset + 4 * i));
    return values;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& expected, float tolerance, const std::string& what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance * std::max(1.0f, std::fabs(expected[i]))) << what << " [" << i << "]";
}

std::vector<float> Elements(const Matrix4x4f& m)
{
    return std::vector<float>(m.m_Data, m.m_Data + 16);
}

// The projection as the Metal device keeps it: clip depth from 0 to 1, the third row the mean of
// the third and the fourth.
Matrix4x4f MetalDepthRange(const Matrix4x4f& projection)
{
    Matrix4x4f converted = projection;
    for (int c = 0; c < 4; ++c) converted.Get(2, c) = 0.5f * (projection.Get(2, c) + projection.Get(3, c));
    return converted;
}

class CameraRenderOnMetal : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        m_Shell = std::make_unique<MetalTestShell>(128, 96);
        // As on a machine that never ran OpenGL: the Metal device leaves the flag as it found it.
        GetGraphicsCaps().usesOpenGLDepthRange = false;
        StartCameraScene(&m_Shell->Device());
    }
    void TearDown() override
    {
        if (MetalCurrentCommandBuffer() != nullptr) m_Shell->EndFrame();
        // Shaders give their programs back to the device.
        if (m_BuiltinResources)
        {
            GetBuiltinResourceManager().DestroyAllResources();
            CleanupPersistentManager();
        }
        StopCameraScene();
        m_Shell.reset();
    }

    // The built-in resources with the clear shader the tools write, at its resource identifier.
    // (The error shader stays out: its runtime shader would outlive this test's device.)
    Shader* LoadBuiltinClearShader()
    {
        CreateFileSystem();
        InitPathNamePersistentManager();
        GetBuiltinResourceManager().InitializeResources();
        m_BuiltinResources = true;
        const int clear = GetBuiltinResourceManager().GetResourceInstanceID(Shader::kClassID, "Internal-Clear.shader");
        return clear != 0 ? LoadGlslPassShader(internal_shaders::ClearShader(), clear) : nullptr;
    }

    std::unique_ptr<MetalTestShell> m_Shell;
    bool m_BuiltinResources = false;
};

TEST_F(CameraRenderOnMetal, TheLitQuadsDrawTheirForwardPassesWithTheirValues)
{
    ConsoleCapture console;
    MetalDrawLog log;
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_TRUE(lambert->IsSupported());
    const LitQuadsScene scene = MakeLitQuadsScene(*this, lambert);
    Camera* camera = MakeSceneCamera(LitQuadsScene::kCameraPosition);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    m_Shell->StartFrame();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const Matrix4x4f viewProjection = MetalDepthRange(camera->GetProjectionMatrix()) * camera->GetWorldToCameraMatrix();
    m_Shell->EndFrame();
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
    EXPECT_EQ(console.Get().find("WARNING"), std::string::npos) << console.Get();
    EXPECT_EQ(console.Get().find("rror"), std::string::npos) << console.Get();

    const metal_programs::Stage vertex = scene_shaders::MetalLitVertex();
    const metal_programs::Stage base = scene_shaders::MetalLitFragment(false);
    const metal_programs::Stage add = scene_shaders::MetalLitFragment(true);
    // Ground, red, green and blue: where each object stands.
    const Quaternionf turned = SceneAxisAngle(Vector3f(0, 1, 0), 30.0f);
    const Matrix4x4f worlds[4] = {Matrix4x4f(), Matrix4x4f::MakeTranslation(Vector3f(-2.4f, 1.4f, 0.0f)),
                                  Matrix4x4f::MakeTranslation(Vector3f(0.0f, 1.4f, 1.0f)),
                                  Matrix4x4f::MakeTranslationRotation(Vector3f(2.4f, 1.4f, 0.0f), turned)};
    const float w = 0.8f;
    const Vector3f quadCorners[4] = {Vector3f(-w, -w, 0), Vector3f(-w, w, 0), Vector3f(w, w, 0), Vector3f(w, -w, 0)};
    const Vector3f groundCorners[4] = {Vector3f(-12, 0, -10), Vector3f(-12, 0, 25), Vector3f(12, 0, 25),
                                       Vector3f(12, 0, -10)};
    const Vector3f& sun = scene.toSun;
    const ColorRGBAf& sunColour = LitQuadsScene::kSunColor;
    const ColorRGBAf& pointColour = LitQuadsScene::kPointColor;
    const Vector3f& point = LitQuadsScene::kPointPosition;
    for (size_t s = 0; s < scene.surfaces.size(); ++s)
    {
        const LitQuadsScene::Surface& surface = scene.surfaces[s];
        const std::vector<float> albedo = {float(surface.albedo.r), float(surface.albedo.g), float(surface.albedo.b), 1.0f};
        std::vector<const mtl::MTLDrawRecord*> draws;
        for (const mtl::MTLDrawRecord& draw : log.draws)
        {
            const auto fragment = draw.fragmentBuffers.find(0);
            if (fragment != draw.fragmentBuffers.end() && FloatsAt(fragment->second, OffsetOf(base, "_Color"), 4) == albedo)
                draws.push_back(&draw);
        }
        ASSERT_EQ(draws.size(), 2u) << surface.name << ": its ForwardBase and its ForwardAdd draw";
        const mtl::MTLDrawRecord& baseDraw = *draws[0];
        const mtl::MTLDrawRecord& addDraw = *draws[1];
        const mtl::MTLRenderPipelineDescriptor& basePipeline = baseDraw.pipeline->descriptor();
        const mtl::MTLRenderPipelineDescriptor& addPipeline = addDraw.pipeline->descriptor();
        EXPECT_EQ(basePipeline.fragmentFunction->functionType(), mtl::MTLFunctionTypeFragment) << surface.name;
        EXPECT_FALSE(basePipeline.colorAttachments[0]->blendingEnabled) << surface.name << ": ForwardBase first";
        ASSERT_TRUE(addPipeline.colorAttachments[0]->blendingEnabled) << surface.name;
        EXPECT_EQ(addPipeline.colorAttachments[0]->sourceRGBBlendFactor, mtl::MTLBlendFactorOne) << surface.name;
        EXPECT_EQ(addPipeline.colorAttachments[0]->destinationRGBBlendFactor, mtl::MTLBlendFactorOne) << surface.name;
        EXPECT_FALSE(addDraw.depthStencil->descriptor().depthWriteEnabled) << surface.name << ": ZWrite Off";

        // The sun in the base pass, the ambient; the point light in the added one.
        const mtl::MTLDrawBufferBinding& baseValues = baseDraw.fragmentBuffers.at(0);
        ExpectNear(FloatsAt(baseValues, OffsetOf(base, "_WorldSpaceLightPos0"), 4), {sun.x, sun.y, sun.z, 0.0f}, 1e-5f,
                   std::string(surface.name) + " sun direction");
        ExpectNear(FloatsAt(baseValues, OffsetOf(base, "_LightColor0"), 3), {sunColour.r, sunColour.g, sunColour.b}, 1e-5f,
                   std::string(surface.name) + " sun colour");
        ExpectNear(FloatsAt(baseValues, OffsetOf(base, "tovra_AmbientSky"), 3), {0.15f, 0.12f, 0.1f}, 1e-5f,
                   std::string(surface.name) + " ambient");
        const mtl::MTLDrawBufferBinding& addValues = addDraw.fragmentBuffers.at(0);
        ExpectNear(FloatsAt(addValues, OffsetOf(add, "_WorldSpaceLightPos0"), 4), {point.x, point.y, point.z, 1.0f}, 1e-5f,
                   std::string(surface.name) + " point position");
        ExpectNear(FloatsAt(addValues, OffsetOf(add, "_LightColor0"), 3), {pointColour.r, pointColour.g, pointColour.b},
                   1e-5f, std::string(surface.name) + " point colour");
        // Light space: the light at its origin, its range one unit away.
        Matrix4x4f lightMatrix;
        std::memcpy(lightMatrix.m_Data, FloatsAt(addValues, OffsetOf(add, "_LightMatrix0"), 16).data(), 64);
        ExpectNear({lightMatrix.MultiplyPoint3(point).x, lightMatrix.MultiplyPoint3(point).y, lightMatrix.MultiplyPoint3(point).z},
                   {0, 0, 0}, 1e-5f, std::string(surface.name) + " light matrix at the light");
        EXPECT_NEAR(Magnitude(lightMatrix.MultiplyPoint3(point + Vector3f(0, LitQuadsScene::kPointRange, 0))), 1.0f, 1e-5f);

        for (const mtl::MTLDrawRecord* draw : {&baseDraw, &addDraw})
        {
            const mtl::MTLDrawBufferBinding& constants = draw->vertexBuffers.at(0);
            ExpectNear(FloatsAt(constants, OffsetOf(vertex, "glstate_matrix_mvp"), 16), Elements(viewProjection * worlds[s]),
                       1e-4f, std::string(surface.name) + " glstate_matrix_mvp");
            ExpectNear(FloatsAt(constants, OffsetOf(vertex, "_Object2World"), 16), Elements(worlds[s]), 1e-5f,
                       std::string(surface.name) + " _Object2World");
            const Vector3f* corners = s == 0 ? groundCorners : quadCorners;
            ASSERT_EQ(draw->vertices.size(), 6u) << surface.name;
            for (size_t v = 0; v < draw->vertices.size(); ++v)
            {
                const float* position = draw->Attribute(v, 0);
                ASSERT_NE(position, nullptr);
                const Vector3f& corner = corners[draw->vertices[v]];
                EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{corner.x, corner.y, corner.z, 1.0f}))
                    << surface.name << " vertex " << v;
                const float* normal = draw->Attribute(v, 1);
                ASSERT_NE(normal, nullptr);
                EXPECT_NEAR(normal[1], s == 0 ? 1.0f : 0.0f, 1e-6f) << surface.name;
            }
        }
    }
}

TEST_F(CameraRenderOnMetal, AClearAfterADrawIsTheClearShadersQuad)
{
    // The resources file has no error shader; the materials' lookups of it say so.
    ConsoleCapture quiet;
    Shader* clear = LoadBuiltinClearShader();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->IsSupported());
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    MakeLitQuadsScene(*this, lambert);
    Camera* camera = MakeSceneCamera(LitQuadsScene::kCameraPosition);
    MetalDrawLog log;
    GfxDeviceMetal& device = m_Shell->Device();
    m_Shell->StartFrame();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    ASSERT_EQ(GetMetalDeviceState().passState, kMetalPassOpen);
    const size_t drawn = EncodedCommands(MetalCurrentCommandBuffer(), kSelectorDrawIndexed).size();
    ASSERT_GT(drawn, 0u);
    device.Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f), 1.0f, 0);
    device.Clear(2, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(EncodedCommands(MetalCurrentCommandBuffer(), kSelectorDrawIndexed).size(), drawn + 2);
    m_Shell->EndFrame();
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
    ASSERT_GE(log.draws.size(), 2u);
    for (int pass : {1, 2})
    {
        const mtl::MTLDrawRecord& quad = log.draws[log.draws.size() - 3 + size_t(pass)];
        const mtl::MTLRenderPipelineDescriptor& pipeline = quad.pipeline->descriptor();
        // The clear shader's programs: a position and a colour in, the colour out.
        EXPECT_EQ(pipeline.vertexFunction->attributes(), (std::vector<uint32_t>{0, 2})) << pass;
        EXPECT_TRUE(pipeline.fragmentFunction->buffers().empty()) << pass;
        ASSERT_NE(pipeline.colorAttachments[0], nullptr);
        // Pass 1 writes colour alone; pass 2 depth alone.
        EXPECT_EQ(pipeline.colorAttachments[0]->writeMask, pass == 1 ? 15u : 0u) << pass;
        ASSERT_NE(quad.depthStencil, nullptr);
        EXPECT_EQ(quad.depthStencil->descriptor().depthCompareFunction, mtl::MTLCompareFunctionAlways) << pass;
        EXPECT_EQ(quad.depthStencil->descriptor().depthWriteEnabled, pass == 2) << pass;
        EXPECT_EQ(quad.cullMode, mtl::MTLCullModeNone) << pass;
        ASSERT_EQ(quad.vertices.size(), 6u) << "a quad as two triangles";
        if (pass == 1)
            for (size_t v = 0; v < quad.vertices.size(); ++v)
            {
                const float* colour = quad.Attribute(v, 2);
                ASSERT_NE(colour, nullptr);
                ExpectNear(std::vector<float>(colour, colour + 4), {1.0f, 0.0f, 0.0f, 0.5f}, 1.0f / 255.0f, "quad colour");
            }
    }
}

TEST_F(CameraRenderOnMetal, TheErrorShaderRunsItsMetalPrograms)
{
    Shader* error = LoadSceneShader(internal_shaders::ErrorShader());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->IsSupported());
}

TEST_F(CameraRenderOnMetal, AShaderWithOnlyGlslProgramsIsUnsupportedAndDrawsNothing)
{
    ConsoleCapture console;
    MetalDrawLog log;
    Shader* glslOnly = LoadSceneShader(GlslPassShader("Tests/GlslOnly", "Tags { \"LightMode\"=\"ForwardBase\" }",
                                                      "void main() {}"));
    ASSERT_NE(glslOnly, nullptr);
    EXPECT_FALSE(glslOnly->IsSupported());
    EXPECT_NE(console.Get().find("WARNING: Shader Unsupported: 'Tests/GlslOnly' - Pass '' has no vertex shader\n"),
              std::string::npos)
        << console.Get();
    EXPECT_NE(console.Get().find("WARNING: Shader Unsupported: 'Tests/GlslOnly' - All passes removed\n"), std::string::npos);
    EXPECT_NE(console.Get().find("WARNING: Shader Unsupported: 'Tests/GlslOnly' - Setting to default shader.\n"),
              std::string::npos);
    MakeMeshObject(MakeFacingQuad(1.0f, 1.0f), MakeColorMaterial(glslOnly, ColorRGBAf(1, 0, 0, 1)), Vector3f(0, 0, 2));
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    m_Shell->StartFrame();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    m_Shell->EndFrame();
    EXPECT_TRUE(log.draws.empty());
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
}
} // namespace
