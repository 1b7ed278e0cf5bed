// The first lit scene drawn with deferred shading on the OpenGL ES device over Mesa: at chosen
// points of each mesh the pixel is the Lambert formula at the surface point seen through it, the
// same the forward path gives; objects without a deferred pass and transparent ones are drawn by
// the forward loop afterwards; a light that leaves a layer out does not light that layer; a
// shadowed light leaves the ground behind an occluder with the ambient term alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ExpectedShading.h"
#include "Runtime/Rendering/Camera/Tests/LitQuadsSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ShadowSceneTestSupport.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/DeferredShadingLoop.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietDeferredMesaConsole(int, const char*, va_list)
{
    return 0;
}

class DeferredShadingOnMesa : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietDeferredMesaConsole);
        m_SavedCaps = GetGraphicsCaps();
        m_Mesa = std::make_unique<GLESDeviceSurfaces>();
        if (m_Mesa->device == nullptr)
        {
            m_Mesa.reset();
            SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
        }
        StartCameraScene(m_Mesa->device);
        if (GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            m_OwnsPool = true;
        }
        InstallMaterialShaderServices();
        InstallDeferredShadingLoop();
        m_Graphics = Produce<GraphicsSettings>();
        m_Graphics->Reset();
        SetGlobalManagerSlot(kGraphicsSettings, m_Graphics);
        // Deferred cameras draw into an intermediate target copied into theirs at the end.
        InstallSceneScriptMapper();
        ForgetBlitCopyMaterial();
        AddHidden(hidden_shaders::BlitCopyShader(), "Hidden/BlitCopy");
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            ForgetDeferredShadingMaterial();
            if (m_Mapper->FindShader("Hidden/BlitCopy") != nullptr)
                m_Objects.push_back(GetBlitCopyMaterial());
            ForgetBlitCopyMaterial();
            RestoreScriptMapper();
            SetGlobalManagerSlot(kGraphicsSettings, nullptr);
            Object::DeleteObjectNow(m_Graphics);
            GetRenderLoopServices().deferredShadingLoop = nullptr;
            GetRenderLoopServices().legacyDeferredLoop = nullptr;
            // The pool's targets go while the device still exists.
            if (m_OwnsPool)
                CleanupRenderBufferManager();
            m_OwnsPool = false;
            StopCameraScene();
            m_Mesa.reset();
        }
        GetGraphicsCaps() = m_SavedCaps;
        SetConsoleCallback(nullptr);
    }

    ShadedColor ReadPixel(RenderTexture* target, int x, int y) { return ReadShadedPixel(*m_Mesa->device, target, x, y); }

    void CheckFirstScene(int path, bool hdr = false);
    struct ShadowCase;
    void CheckShadowedLight(const ShadowCase& c);

    std::unique_ptr<GLESDeviceSurfaces> m_Mesa;
    GraphicsSettings* m_Graphics = nullptr;
    bool m_OwnsPool = false;
    GraphicsCaps m_SavedCaps;
};

struct DeferredSurface
{
    LitQuadsScene::Surface surface;
    bool pointLit;
};
} // namespace

// Path 3 (deferred shading) or 2 (legacy deferred lighting); `hdr`: the light is summed unclamped
// in the device's HDR format and copied into the camera's target at the end.
void DeferredShadingOnMesa::CheckFirstScene(int path, bool hdr)
{
    const bool legacy = path == 2;
    // The OpenGL ES 3 device offers both paths; shaders keep their "Deferred" passes only then.
    ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderPath3);
    Shader* deferred = LoadSceneShader(legacy ? deferred_shaders::LegacyLightingShader()
                                              : deferred_shaders::DeferredShadingShader());
    Shader* lambert = LoadSceneShader(legacy ? deferred_shaders::LambertLegacyDeferredShader()
                                             : deferred_shaders::LambertDeferredShader());
    Shader* forwardOnly = LoadSceneShader(scene_shaders::LambertShader());
    Shader* transparent = LoadSceneShader(scene_shaders::TransparentShader());
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(forwardOnly, nullptr);
    ASSERT_NE(transparent, nullptr);
    ASSERT_TRUE(deferred->IsSupported());
    ASSERT_TRUE(lambert->IsSupported());
    ASSERT_TRUE(deferred->IsSupported());
    (legacy ? m_Graphics->m_LegacyDeferred : m_Graphics->m_Deferred).m_Shader.SetInstanceID(deferred->GetInstanceID());
    // Reflections run too; the scene's surfaces have no specular colour, so they add nothing.
    Shader* reflections = LoadSceneShader(deferred_shaders::DeferredReflectionsShader());
    ASSERT_NE(reflections, nullptr);
    ASSERT_TRUE(reflections->IsSupported());
    m_Graphics->m_DeferredReflections.m_Shader.SetInstanceID(reflections->GetInstanceID());

    // The green quad on layer 9, which the point light leaves out.
    const LitQuadsScene scene = MakeLitQuadsScene(*this, lambert, 9);
    scene.point->GetWritableLightData().m_CullingMask = BitField(~(1u << 9));
    // No deferred pass: drawn by the forward loop after lighting.
    const ShadedColor forwardAlbedo{0.5, 0.7, 0.6};
    MakeMeshObject(MakeFacingQuad(0.8f, 0.8f),
                   MakeColorMaterial(forwardOnly, ColorRGBAf(float(forwardAlbedo.r), float(forwardAlbedo.g),
                                                             float(forwardAlbedo.b), 1.0f)),
                   Vector3f(-4.2f, 2.6f, 0.0f));
    // Transparent, over the lower part of the red quad.
    const ColorRGBAf glass(0.1f, 0.2f, 0.9f, 0.5f);
    MakeMeshObject(MakeFacingQuad(0.6f, 0.6f), MakeColorMaterial(transparent, glass), Vector3f(-2.4f, 0.9f, -0.5f));

    RenderTexture* target = MakeTarget(128, 96);
    Camera* camera = MakeSceneCamera(LitQuadsScene::kCameraPosition);
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    const ColorRGBAf clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    camera->SetBackgroundColor(clearColor);
    camera->SetRenderingPath(path);
    ASSERT_EQ(camera->CalculateRenderingPath(), path);
    camera->SetHDR(hdr);
    ASSERT_EQ(camera->CalculateUsingHDR(), hdr);
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");

    const ShadedColor ambient = ShadedColorOf(m_Settings->m_AmbientSkyColor);
    auto lit = [&](const DeferredSurface& lighted, const Vector3f& p) {
        const LitQuadsScene::Surface& surface = lighted.surface;
        const double sunTerm = std::max(0.0f, Dot(surface.normal, scene.toSun));
        ShadedColor c = surface.albedo * (ambient + ShadedColorOf(LitQuadsScene::kSunColor) * sunTerm);
        if (lighted.pointLit)
        {
            const Vector3f toLight = LitQuadsScene::kPointPosition - p;
            const double pointTerm = std::max(0.0f, Dot(surface.normal, Normalize(toLight)));
            c = c + surface.albedo * ShadedColorOf(LitQuadsScene::kPointColor) *
                        (pointTerm * ExpectedPointAttenuation(SqrMagnitude(toLight), LitQuadsScene::kPointRange));
        }
        return Saturate(c);
    };
    std::vector<DeferredSurface> surfaces = {
        {scene.surfaces[0], true},
        {scene.surfaces[1], true},
        {scene.surfaces[2], false},
        {scene.surfaces[3], true},
        {{"forward-only", forwardAlbedo, Vector3f(-4.2f, 2.6f, 0), Vector3f(0, 0, -1), {Vector3f(-4.2f, 2.6f, 0)}}, true},
    };
    // The red quad's points clear of the transparent quad's edges.
    surfaces[1].surface.probes = {Vector3f(-2.4f, 1.6f, 0), Vector3f(-1.9f, 1.9f, 0)};
    surfaces[2].surface.name = "green (layer the point light leaves out)";
    for (const DeferredSurface& lighted : surfaces)
        for (const Vector3f& probe : lighted.surface.probes)
        {
            int x = 0, y = 0;
            Vector3f p;
            ASSERT_TRUE(PixelOnPlane(*camera, probe, lighted.surface.planePoint, lighted.surface.normal, x, y, p));
            ExpectShadedColorNear(ReadPixel(target, x, y), lit(lighted, p), 4.0 / 255.0,
                                    std::string(lighted.surface.name) + " at pixel " + std::to_string(x) + "," +
                                        std::to_string(y));
        }

    // The transparent quad blends over the lit red quad.
    {
        int x = 0, y = 0;
        Vector3f p;
        ASSERT_TRUE(PixelOnPlane(*camera, Vector3f(-2.4f, 0.9f, -0.5f), Vector3f(-2.4f, 1.4f, 0), Vector3f(0, 0, -1),
                                   x, y, p));
        const ShadedColor under = lit(surfaces[1], p);
        const ShadedColor expected = ShadedColorOf(glass) * double(glass.a) + under * (1.0 - double(glass.a));
        ExpectShadedColorNear(ReadPixel(target, x, y), expected, 4.0 / 255.0, "transparent over red");
    }
    // Above the ground and the quads the clear colour stays.
    ExpectShadedColorNear(ReadPixel(target, 64, 92), ShadedColorOf(clearColor), 1.0 / 255.0, "background");
}

TEST_F(DeferredShadingOnMesa, ShadingMatchesTheLambertFormulaWithForwardLeftoversAndLayerExcludedLight)
{
    CheckFirstScene(3);
}

TEST_F(DeferredShadingOnMesa, LegacyLightingMatchesTheLambertFormulaWithForwardLeftoversAndLayerExcludedLight)
{
    CheckFirstScene(2);
}

// The OpenGL ES 3 device renders and blends half floats: HDR deferred shading has no final pass.
TEST_F(DeferredShadingOnMesa, HighDynamicRangeShadingMatchesTheLambertFormula)
{
    ASSERT_TRUE(GetGraphicsCaps().hasDeferredHDR);
    CheckFirstScene(3, true);
}

TEST_F(DeferredShadingOnMesa, HighDynamicRangeLegacyLightingMatchesTheLambertFormula)
{
    CheckFirstScene(2, true);
}

struct DeferredShadingOnMesa::ShadowCase
{
    const char* name;
    int path;
    int lightType;
    Vector3f position;
    Quaternionf rotation;
    float range;
    bool screenSpace;
};

// A square occluder above the ground, lit by one shadow-casting light of full strength: where the
// light's ray through the occluder's centre meets the ground only the ambient term is left; a
// ground point clear of the shadow gets the Lambert term.
void DeferredShadingOnMesa::CheckShadowedLight(const ShadowCase& c)
{
    SCOPED_TRACE(c.name);
    QualitySettings* quality = Produce<QualitySettings>();
    ResetToShadowQuality(*quality, 1, 40.0f, 1);
    m_Objects.push_back(quality);
    // Put back on every way out: the settings go with the scene's objects.
    struct QualitySlot
    {
        Object* saved = GetGlobalManagerSlot(kQualitySettings);
        ~QualitySlot()
        {
            SetGlobalManagerSlot(kQualitySettings, saved);
            ForgetShadowCollectionMaterial();
        }
    } qualitySlot;
    SetGlobalManagerSlot(kQualitySettings, quality);
    m_Graphics->m_ShaderSettings.useScreenSpaceShadows = c.screenSpace;
    ForgetShadowCollectionMaterial();
    ASSERT_NE(AddHidden(hidden_shaders::CollectShadowsShader(), "Hidden/Internal-PrePassCollectShadows"), nullptr);

    const bool legacy = c.path == 2;
    Shader* deferred = LoadSceneShader(legacy ? deferred_shaders::LegacyLightingShader()
                                              : deferred_shaders::DeferredShadingShader());
    Shader* lambert = LoadSceneShader(legacy ? deferred_shaders::LambertLegacyDeferredShader()
                                             : deferred_shaders::LambertDeferredShader());
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(lambert, nullptr);
    ASSERT_TRUE(deferred->IsSupported());
    ASSERT_TRUE(lambert->IsSupported());
    (legacy ? m_Graphics->m_LegacyDeferred : m_Graphics->m_Deferred).m_Shader.SetInstanceID(deferred->GetInstanceID());

    MakeShadowReceivingGround(*this, lambert);
    // Facing up, towards the light.
    const Vector3f occluderCenter(0.0f, 1.5f, 4.0f);
    const float half = 0.6f;
    MakeMeshObject(MakeFacingQuad(2.0f * half, 2.0f * half),
                   MakeColorMaterial(lambert, ColorRGBAf(0.8f, 0.3f, 0.3f, 1.0f)), occluderCenter,
                   SceneAxisAngle(Vector3f(1, 0, 0), 90.0f));

    Light* light = MakeShadowedSceneLight(*this, c.lightType, c.position, c.rotation, c.range);

    RenderTexture* target = MakeTarget(128, 96);
    Camera* camera = MakeShadowSceneCamera(*this, target);
    camera->SetRenderingPath(c.path);
    ASSERT_EQ(camera->CalculateRenderingPath(), c.path);
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");

    const Vector3f shadowed = ShadowOnGround(*light, occluderCenter);
    const Vector3f clear(2.5f, 0.0f, 3.0f);
    const ShadedColor ambient = ShadedColorOf(m_Settings->m_AmbientSkyColor);
    const struct
    {
        const char* what;
        Vector3f point;
        bool inShadow;
    } probes[] = {{"in the shadow", shadowed, true}, {"clear of the shadow", clear, false}};
    for (const auto& probe : probes)
    {
        int x = 0, y = 0;
        Vector3f p;
        ASSERT_TRUE(PixelOnPlane(*camera, probe.point, Vector3f(0, 0, 0), Vector3f(0, 1, 0), x, y, p));
        const double term = probe.inShadow ? 0.0 : GroundLightTerm(*light, c.range, p);
        const ShadedColor expected = Saturate(kShadowGroundAlbedo * (ambient + ShadedColorOf(kShadowLightColor) * term));
        ExpectShadedColorNear(ReadPixel(target, x, y), expected, 4.0 / 255.0,
                                std::string(probe.what) + " at pixel " + std::to_string(x) + "," + std::to_string(y));
    }
}

// The directional light throws the shadow sideways (+x); the spot light hangs beside the occluder.
static const Quaternionf kDeferredSlantedSun = SceneAxisAngle(Vector3f(0, 1, 0), 90.0f) * SceneAxisAngle(Vector3f(1, 0, 0), 45.0f);
static const Quaternionf kDeferredSpotDown = SceneAxisAngle(Vector3f(1, 0, 0), 90.0f);

TEST_F(DeferredShadingOnMesa, DirectionalShadowCollectedInScreenSpace)
{
    CheckShadowedLight({"directional, kept in the cache", 3, kLightDirectional, Vector3f(0, 8, 0), kDeferredSlantedSun,
                        10.0f, true});
}

// Without screen-space shadows the collected texture is not kept for the camera's other passes.
TEST_F(DeferredShadingOnMesa, DirectionalShadowNotKeptWithoutScreenSpaceShadows)
{
    CheckShadowedLight({"directional, given back", 3, kLightDirectional, Vector3f(0, 8, 0), kDeferredSlantedSun, 10.0f,
                        false});
}

TEST_F(DeferredShadingOnMesa, SpotShadow)
{
    CheckShadowedLight({"spot", 3, kLightSpot, Vector3f(1.0f, 5.0f, 4.0f), kDeferredSpotDown, 14.0f, false});
}

// The cube map of distances to the light.
TEST_F(DeferredShadingOnMesa, PointShadow)
{
    CheckShadowedLight({"point", 3, kLightPoint, Vector3f(1.0f, 5.0f, 4.0f), Quaternionf(), 14.0f, false});
}

TEST_F(DeferredShadingOnMesa, LegacyLightingPointShadow)
{
    CheckShadowedLight({"legacy, point", 2, kLightPoint, Vector3f(1.0f, 5.0f, 4.0f), Quaternionf(), 14.0f, false});
}

TEST_F(DeferredShadingOnMesa, LegacyLightingDirectionalShadow)
{
    CheckShadowedLight({"legacy, directional", 2, kLightDirectional, Vector3f(0, 8, 0), kDeferredSlantedSun, 10.0f,
                        true});
}

TEST_F(DeferredShadingOnMesa, LegacyLightingSpotShadow)
{
    CheckShadowedLight({"legacy, spot", 2, kLightSpot, Vector3f(1.0f, 5.0f, 4.0f), kDeferredSpotDown, 14.0f, false});
}
