// When a camera renders its depth and depth-normals textures, in which order, under which names,
// and the soft-particles keyword, on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietDepthTextureConsole(int, const char*, va_list)
{
    return 0;
}

std::vector<int>* s_DepthEvents = nullptr;
void RecordDepthEvent(Camera&, int event)
{
    if (s_DepthEvents != nullptr)
        s_DepthEvents->push_back(event);
}

class CameraDepthTextures : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietDepthTextureConsole);
        StartRenderTextureScene(&m_Device, true, kSceneCapsDepthTextures);
        InstallSceneScriptMapper();
        ASSERT_NE(AddHidden(hidden_shaders::DepthNormalsShader(), "Hidden/Camera-DepthNormalTexture"), nullptr);
        m_Quality = Produce<QualitySettings>();
        m_Quality->Reset();
        m_Objects.push_back(m_Quality);
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
        s_DepthEvents = &m_Events;
        GetCameraRenderServices().commandBufferEvent = RecordDepthEvent;
    }
    void TearDown() override
    {
        s_DepthEvents = nullptr;
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        RestoreScriptMapper();
        StopRenderTextureScene();
        SetConsoleCallback(nullptr);
    }

    bool SoftParticlesOn() const
    {
        return GetPassRenderContext()->keywords.IsEnabled(GetShaderKeywordIndex("SOFTPARTICLES_ON"));
    }
    int32_t GlobalTextureID(const char* name) const
    {
        const ShaderPropertySheet& sheet = GetPassRenderContext()->properties;
        const int offset = sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropTexture);
        return offset < 0 ? -1 : sheet.GetTextureEntry(offset).textureID;
    }

    RecordingGfxDevice m_Device;
    QualitySettings* m_Quality = nullptr;
    std::vector<int> m_Events;
};
} // namespace

TEST_F(CameraDepthTextures, WhichTexturesEachCameraRendersAndTheSoftParticlesKeyword)
{
    const struct
    {
        const char* what;
        uint32_t mode;
        bool orthographic;
        int path;
        bool deferredDepth;
        std::vector<int> events;
        bool softParticles;
    } cases[] = {
        {"forward, nothing asked", 0, false, 1, false, {}, false},
        {"forward depth", 1, false, 1, false, {0, 1}, true},
        {"forward depth-normals", 2, false, 1, false, {2, 3}, false},
        {"forward both: depth first", 3, false, 1, false, {0, 1, 2, 3}, true},
        {"orthographic depth: never soft particles", 1, true, 1, false, {0, 1}, false},
        {"deferred drops depth-normals, adds depth", 2, false, 3, false, {0, 1}, true},
        {"deferred with device depth: nothing", 3, false, 3, true, {}, true},
    };
    RenderTexture* target = MakeTarget(64, 48);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetGraphicsCaps().hasDeferredShading = c.path == 3;
        GetGraphicsCaps().hasDeferredDepth = c.deferredDepth;
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
        camera->SetTargetTexture(target->GetInstanceID());
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        camera->SetDepthTextureMode(c.mode);
        ASSERT_EQ(camera->CalculateRenderingPath(), c.path);
        // As a render does: the temporaries take the current camera's size.
        GetRenderManager()->SetCurrentCamera(camera);
        m_Events.clear();
        CullResults results;
        camera->UpdateDepthTextures(results);
        EXPECT_EQ(m_Events, c.events);
        EXPECT_EQ(SoftParticlesOn(), c.softParticles);
        const bool depth = std::find(c.events.begin(), c.events.end(), 0) != c.events.end();
        const bool normals = std::find(c.events.begin(), c.events.end(), 2) != c.events.end();
        EXPECT_EQ(camera->GetDepthTexture() != nullptr, depth);
        EXPECT_EQ(camera->GetDepthNormalsTexture() != nullptr, normals);
        camera->ReleaseDepthTextures();
        EXPECT_EQ(camera->GetDepthTexture(), nullptr);
        EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    }
    // Soft particles need a quality level that has them.
    SetGlobalManagerSlot(kQualitySettings, nullptr);
    GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().hasDeferredDepth = false;
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetDepthTextureMode(1);
    GetRenderManager()->SetCurrentCamera(camera);
    CullResults results;
    camera->UpdateDepthTextures(results);
    EXPECT_FALSE(SoftParticlesOn());
    camera->ReleaseDepthTextures();
}

// Screen-space shadows collect a directional light's map against the camera's depth: a camera
// that asks for no depth texture still renders one when such a light is collected.
TEST_F(CameraDepthTextures, ScreenSpaceShadowsAskForTheDepthTexture)
{
    const struct
    {
        const char* what;
        bool screenSpace;
        bool directionalShadows;
        int qualityShadows;
        bool oblique;
        bool replacement;
        int path;
        bool depth;
    } cases[] = {
        {"collected directional shadows", true, true, 1, false, false, 1, true},
        {"screen-space shadows off", false, true, 1, false, false, 1, false},
        {"no shadowed directional light", true, false, 1, false, false, 1, false},
        {"shadows off in the quality level", true, true, 0, false, false, 1, false},
        {"oblique near plane", true, true, 1, true, false, 1, false},
        {"replacement shader", true, true, 1, false, true, 1, false},
        {"deferred with device depth publishes its own", true, true, 1, false, false, 3, false},
    };
    GraphicsSettings* graphics = Produce<GraphicsSettings>();
    m_Objects.push_back(graphics);
    SetGlobalManagerSlot(kGraphicsSettings, graphics);
    GetGraphicsCaps().hasNativeDepthTexture = true;
    GetGraphicsCaps().hasDeferredDepth = true;
    QualitySetting& level = const_cast<QualitySetting&>(m_Quality->GetCurrent());
    level.shadowDistance = 40.0f;
    Shader* replacement = LoadSceneShader(hidden_shaders::DepthNormalsShader());
    RenderTexture* target = MakeTarget(64, 48);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        graphics->m_ShaderSettings.useScreenSpaceShadows = c.screenSpace;
        level.shadows = c.qualityShadows;
        GetGraphicsCaps().hasDeferredShading = c.path == 3;
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
        camera->SetTargetTexture(target->GetInstanceID());
        camera->SetRenderingPath(c.path);
        camera->SetDepthTextureMode(0);
        if (c.oblique)
        {
            Matrix4x4f projection = camera->GetProjectionMatrix();
            projection.Get(2, 0) = 0.25f;
            camera->SetProjectionMatrix(projection);
        }
        EXPECT_EQ(camera->UsesScreenSpaceShadows(), c.qualityShadows != 0 && !c.oblique);
        GetRenderManager()->SetCurrentCamera(camera);
        m_Events.clear();
        CullResults results;
        results.activeLights.hasDirectionalShadows = c.directionalShadows ? 1 : 0;
        results.replacementShader = c.replacement ? replacement : nullptr;
        camera->UpdateDepthTextures(results);
        EXPECT_EQ(camera->GetDepthTexture() != nullptr, c.depth);
        const std::vector<int> expectedEvents = c.depth ? std::vector<int>{0, 1} : std::vector<int>();
        EXPECT_EQ(m_Events, expectedEvents);
        camera->ReleaseDepthTextures();
    }
    GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().hasDeferredDepth = false;
    SetGlobalManagerSlot(kGraphicsSettings, nullptr);
}

TEST_F(CameraDepthTextures, TexturesTheDeviceCannotCreateAreLeftOutAndTheTargetIsNotTouched)
{
    RenderTexture* target = MakeTarget(64, 48);
    ASSERT_TRUE(target->Create());
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetDepthTextureMode(3);
    GetRenderManager()->SetCurrentCamera(camera);
    const int32_t publishedBefore = GlobalTextureID("_CameraDepthTexture");
    m_Device.SetFailSurfaceCreation(true);
    m_Device.GetCalls().clear();
    m_Events.clear();
    CullResults results;
    camera->UpdateDepthTextures(results);
    m_Device.SetFailSurfaceCreation(false);

    EXPECT_TRUE(m_Events.empty()) << "no depth or depth-normals pass";
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(GlobalTextureID("_CameraDepthTexture"), publishedBefore);
    for (const std::string& call : m_Device.GetCalls())
        EXPECT_NE(call.rfind("Clear", 0), 0u) << "cleared some other target: " << call;
    EXPECT_TRUE(GetRenderBufferManager()->GetTakenBuffers().empty()) << "the failed temporaries go back";
}

TEST_F(CameraDepthTextures, TexturesArePublishedUnderTheirNamesAndGoBackAfterTheRender)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(MakeTarget(128, 96)->GetInstanceID());
    camera->SetDepthTextureMode(3);
    RenderTexture* depth = nullptr;
    RenderTexture* normals = nullptr;
    CameraNotificationCounts::onPostRender = [&](Camera& c) {
        depth = c.GetDepthTexture();
        normals = c.GetDepthNormalsTexture();
    };
    m_Events.clear();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    CameraNotificationCounts::onPostRender = nullptr;
    ASSERT_GE(m_Events.size(), 4u);
    EXPECT_EQ(std::vector<int>(m_Events.begin(), m_Events.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_STREQ(normals->GetName(), "Camera DepthNormalsTexture");
    EXPECT_EQ(depth->GetColorFormat(), int(kRTFormatDepth));
    EXPECT_EQ(normals->GetColorFormat(), int(kRTFormatARGB32));
    EXPECT_EQ(depth->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(depth->GetWidth(), 128);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr) << "released at the end of the render";
    const std::set<int32_t>& taken = GetRenderBufferManager()->GetTakenBuffers();
    EXPECT_EQ(taken.count(depth->GetInstanceID()), 0u);
    EXPECT_EQ(taken.count(normals->GetInstanceID()), 0u);
    // The "_Last" names keep naming them for later cameras.
    EXPECT_EQ(GlobalTextureID("_LastCameraDepthTexture"), depth->GetTextureID());
    EXPECT_EQ(GlobalTextureID("_LastCameraDepthNormalsTexture"), normals->GetTextureID());
}

namespace
{
// Only a shadow-caster pass: what the depth pass draws. Where depth render textures are colour
// textures, the window depth is packed into the four 8-bit channels. With CUTOUT defined it cuts
// itself out where its material's _Cutoff is above one half.
const char kCasterProgram[] = "#ifdef VERTEX\n"
                              "attribute vec4 _glesVertex;\n"
                              "uniform highp mat4 glstate_matrix_mvp;\n"
                              "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "precision highp float;\n"
                              "uniform highp float _Cutoff;\n"
                              "void main() {\n"
                              "#ifdef CUTOUT\n"
                              "  if (_Cutoff > 0.5) discard;\n"
                              "#endif\n"
                              "  vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * gl_FragCoord.z);\n"
                              "  gl_FragColor = e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);\n"
                              "}\n"
                              "#endif\n";
// The camera depth texture turned into linear 0..1 depth through _ZBufferParams.
const char kLinearDepthProgram[] = "#ifdef VERTEX\n"
                                   "attribute vec4 _glesVertex;\n"
                                   "attribute vec4 _glesMultiTexCoord0;\n"
                                   "uniform highp mat4 glstate_matrix_mvp;\n"
                                   "varying highp vec2 uv;\n"
                                   "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                                   "uv = _glesMultiTexCoord0.xy; }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "precision highp float;\n"
                                   "uniform highp sampler2D _CameraDepthTexture;\n"
                                   "uniform highp vec4 _ZBufferParams;\n"
                                   "varying highp vec2 uv;\n"
                                   "void main() {\n"
                                   "  vec4 t = texture2D(_CameraDepthTexture, uv);\n"
                                   "#ifdef PACKED\n"
                                   "  float z = dot(t, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n"
                                   "#else\n"
                                   "  float z = t.r;\n"
                                   "#endif\n"
                                   "  gl_FragColor = vec4(1.0 / (_ZBufferParams.x * z + _ZBufferParams.y), 0.0, 0.0, 1.0);\n"
                                   "}\n"
                                   "#endif\n";

class CameraDepthTextureOnMesa : public ::testing::Test, public CameraSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietDepthTextureConsole);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartRenderTextureScene(m_Mesa->device, false);
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            CameraNotificationCounts::onPostRender = nullptr;
            StopRenderTextureScene();
            m_Mesa.reset();
        }
        SetConsoleCallback(nullptr);
    }

    // The material that turns the camera depth texture into linear depth (a device without depth
    // render textures gives colour ones: the caster's packed depth is read).
    Material* MakeLinearDepthMaterial()
    {
        const std::string program =
            std::string(GetGraphicsCaps().hasDepthRenderTexture ? "" : "#define PACKED\n") + kLinearDepthProgram;
        Shader* linear = LoadSceneShader(GlslPassShader("Test/LinearDepth", "ZTest Always ZWrite Off Cull Off",
                                                        program.c_str(), "",
                                                        {{kShaderChannelVertex, kVertexCompVertex},
                                                         {kShaderChannelTexCoord0, kVertexCompTexCoord0}}));
        if (linear == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(linear, 0);
        m_Objects.push_back(material);
        return material;
    }

    // Renders a depth-texture camera at the origin looking along +z into a 64x48 target and makes
    // current the linear depth its depth texture held; false when it had none.
    bool RenderLinearDepth(Material* linearMaterial, float farClip)
    {
        RenderTexture* target = MakeTarget(64, 48);
        RenderTexture* linearOut = MakeTarget(64, 48);
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
        camera->SetTargetTexture(target->GetInstanceID());
        camera->SetNear(0.5f);
        camera->SetFar(farClip);
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetDepthTextureMode(1);
        bool sawDepth = false;
        CameraNotificationCounts::onPostRender = [&](Camera& c) {
            sawDepth = c.GetDepthTexture() != nullptr;
            Graphics::BlitMaterial(nullptr, linearOut, linearMaterial, -1, true, -1, Vector2f(1, 1),
                                   Vector2f(0, 0));
        };
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        CameraNotificationCounts::onPostRender = nullptr;
        RenderTexture::SetActive(linearOut);
        return sawDepth;
    }

    double ReadLinearDepth(int x, int y)
    {
        uint8_t bytes[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
        return bytes[0] / 255.0;
    }

};
} // namespace

// The caster pass culls back faces: the planes face the camera by their winding, as scene meshes do.
TEST_F(CameraDepthTextureOnMesa, DepthTextureHoldsTheLinearDepthOfThePlanes)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    Shader* caster = LoadSceneShader(GlslPassShader("Test/DepthCaster", "Tags { \"LightMode\"=\"ShadowCaster\" }",
                                                    kCasterProgram));
    Material* linearMaterial = MakeLinearDepthMaterial();
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(linearMaterial, nullptr);

    // Two planes facing the camera: the left half at depth 3, the right half at depth 6 (far 10).
    const float nearDepth = 3.0f, farDepth = 6.0f, farClip = 10.0f;
    MakeMeshObject(MakeFacingQuad(8.0f, 8.0f), MakeColorMaterial(caster, ColorRGBAf(1, 1, 1, 1)),
                   Vector3f(-4.0f, 0, nearDepth));
    MakeMeshObject(MakeFacingQuad(20.0f, 20.0f), MakeColorMaterial(caster, ColorRGBAf(1, 1, 1, 1)),
                   Vector3f(0, 0, farDepth));
    ASSERT_TRUE(RenderLinearDepth(linearMaterial, farClip));
    // Camera at the origin looking along +z: a plane at depth d reads d / far.
    EXPECT_NEAR(ReadLinearDepth(8, 24), nearDepth / farClip, 2.0 / 255) << "left: the near plane";
    EXPECT_NEAR(ReadLinearDepth(56, 24), farDepth / farClip, 2.0 / 255) << "right: the far plane";
}

// The depth pass applies each object's own material: a plane whose material cuts it out leaves the
// plane behind it in the depth texture.
TEST_F(CameraDepthTextureOnMesa, DepthPassDrawsWithEachObjectsMaterialProperties)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    const std::string cutout = std::string("#define CUTOUT\n") + kCasterProgram;
    Shader* caster = LoadSceneShader(GlslPassShader("Test/CutoutCaster", "Tags { \"LightMode\"=\"ShadowCaster\" }",
                                                    cutout.c_str()));
    Material* linearMaterial = MakeLinearDepthMaterial();
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(linearMaterial, nullptr);

    // Near planes at depth 3 on both halves, the left one cut out; a far plane at depth 6 behind.
    const float nearDepth = 3.0f, farDepth = 6.0f, farClip = 10.0f;
    Material* cutOut = MakeColorMaterial(caster, ColorRGBAf(1, 1, 1, 1));
    cutOut->SetFloat(ShaderPropertyID::GetID("_Cutoff"), 1.0f);
    Material* kept = MakeColorMaterial(caster, ColorRGBAf(1, 1, 1, 1));
    kept->SetFloat(ShaderPropertyID::GetID("_Cutoff"), 0.0f);
    MakeMeshObject(MakeFacingQuad(8.0f, 8.0f), cutOut, Vector3f(-4.0f, 0, nearDepth));
    MakeMeshObject(MakeFacingQuad(8.0f, 8.0f), kept, Vector3f(4.0f, 0, nearDepth));
    MakeMeshObject(MakeFacingQuad(20.0f, 20.0f), kept, Vector3f(0, 0, farDepth));
    ASSERT_TRUE(RenderLinearDepth(linearMaterial, farClip));
    EXPECT_NEAR(ReadLinearDepth(8, 24), farDepth / farClip, 2.0 / 255) << "left: cut out, the far plane shows";
    EXPECT_NEAR(ReadLinearDepth(56, 24), nearDepth / farClip, 2.0 / 255) << "right: the kept near plane";
}
