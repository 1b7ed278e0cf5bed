// Cameras drawing a lit scene into render textures on the OpenGL ES device over Mesa: the pixels
// at chosen points of each mesh are the Lambert formula at the surface point seen through that
// pixel (found from the camera's matrices), the background is the sky face the view ray meets or
// the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ExpectedShading.h"
#include "Runtime/Rendering/Camera/Tests/LitQuadsSceneTestSupport.h"
#include "Runtime/Rendering/Camera/Tests/ShadowSceneTestSupport.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietCameraMesaConsole(int, const char*, va_list)
{
    return 0;
}

// Which face of the sky cube a direction meets: +z, -z, +x, -x, +y, -y.
int SkyFace(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (az >= ax && az >= ay)
        return d.z > 0 ? 0 : 1;
    if (ax >= ay)
        return d.x > 0 ? 2 : 3;
    return d.y > 0 ? 4 : 5;
}

class CameraRenderOnMesa : public ::testing::Test, public CameraSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietCameraMesaConsole);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartCameraScene(m_Mesa->device);
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            StopCameraScene();
            m_Mesa.reset();
        }
        SetConsoleCallback(nullptr);
    }

    // Through the current device: the threaded fixture's client waits for its worker's answer.
    ShadedColor ReadPixel(RenderTexture* target, int x, int y) { return ReadShadedPixel(GetGfxDevice(), target, x, y); }

    // The lit quads with a yellow quad only the second camera draws: the main camera into a 128x96
    // target with the sky behind, the second into a 64x48 one cleared to a solid colour.
    struct LitSceneCameras
    {
        LitQuadsScene scene;
        Camera* camera = nullptr;
        Camera* overview = nullptr;
        RenderTexture* target = nullptr;
        RenderTexture* second = nullptr;
        ColorRGBAf clearColor{0.25f, 0.5f, 0.75f, 1.0f};
    };
    void MakeLitSceneCameras(LitSceneCameras& out, bool oneQuadMaterial = false)
    {
        Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
        Shader* sky = LoadSceneShader(scene_shaders::SkyboxShader());
        ASSERT_NE(lambert, nullptr);
        ASSERT_NE(sky, nullptr);
        ASSERT_TRUE(lambert->IsSupported());
        ASSERT_TRUE(sky->IsSupported());
        m_Settings->m_SkyboxMaterial.SetInstanceID(MakeColorMaterial(sky, ColorRGBAf(1, 1, 1, 1))->GetInstanceID());

        out.scene = MakeLitQuadsScene(*this, lambert, 0, oneQuadMaterial);
        // In front of the green quad, on a layer the main camera does not draw.
        MakeMeshObject(out.scene.quad, MakeColorMaterial(lambert, ColorRGBAf(1, 1, 0, 1)), Vector3f(0.0f, 1.4f, -1.0f),
                       Quaternionf(), 8);
        out.target = MakeTarget(128, 96);
        out.camera = MakeSceneCamera(LitQuadsScene::kCameraPosition);
        out.camera->SetTargetTexture(out.target->GetInstanceID());
        out.camera->SetCullingMask(~(1u << 8));
        out.camera->SetClearFlags(Camera::kClearSkybox);
        out.second = MakeTarget(64, 48);
        out.overview = MakeSceneCamera(Vector3f(0, 3.0f, -12.0f));
        out.overview->SetTargetTexture(out.second->GetInstanceID());
        out.overview->SetClearFlags(Camera::kClearSolidColor);
        out.overview->SetBackgroundColor(out.clearColor);
    }
    void RenderLitSceneCameras(const LitSceneCameras& cameras)
    {
        cameras.camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        cameras.overview->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    }
    // Each surface at its probes is the Lambert formula with the sun, the ambient and the point
    // light; above the quads the sky's +z face; the second camera's yellow quad and clear colour.
    void CheckLitSceneCameras(const LitSceneCameras& cameras)
    {
        const LitQuadsScene& scene = cameras.scene;
        const ShadedColor ambient = ShadedColorOf(m_Settings->m_AmbientSkyColor);
        auto checkSurface = [&](const Camera& seenBy, RenderTexture* into, const LitQuadsScene::Surface& surface) {
            for (const Vector3f& probe : surface.probes)
            {
                int x = 0, y = 0;
                Vector3f p;
                ASSERT_TRUE(PixelOnPlane(seenBy, probe, surface.planePoint, surface.normal, x, y, p));
                const double sunTerm = std::max(0.0f, Dot(surface.normal, scene.toSun));
                const ShadedColor base =
                    Stored(surface.albedo * (ambient + ShadedColorOf(LitQuadsScene::kSunColor) * sunTerm));
                const Vector3f toLight = LitQuadsScene::kPointPosition - p;
                const double pointTerm = std::max(0.0f, Dot(surface.normal, Normalize(toLight)));
                const double attenuation = ExpectedPointAttenuation(SqrMagnitude(toLight), LitQuadsScene::kPointRange);
                const ShadedColor added =
                    Stored(surface.albedo * ShadedColorOf(LitQuadsScene::kPointColor) * (pointTerm * attenuation));
                ExpectShadedColorNear(ReadPixel(into, x, y), Saturate(base + added), 3.0 / 255.0,
                                std::string(surface.name) + " at pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        };
        for (const LitQuadsScene::Surface& surface : scene.surfaces)
            checkSurface(*cameras.camera, cameras.target, surface);
        for (const int x : {4, 64, 123})
        {
            const Ray ray = cameras.camera->ScreenPointToRay(Vector2f(float(x) + 0.5f, 92.5f));
            const float* face = scene_shaders::kSkyFaceColors[SkyFace(ray.direction)];
            ExpectShadedColorNear(ReadPixel(cameras.target, x, 92), {face[0], face[1], face[2]}, 2.0 / 255.0,
                            "sky at column " + std::to_string(x));
        }
        checkSurface(*cameras.overview, cameras.second,
                     {"yellow", {1.0, 1.0, 0.0}, Vector3f(0, 1.4f, -1.0f), Vector3f(0, 0, -1), {Vector3f(0.3f, 1.5f, -1.0f)}});
        checkSurface(*cameras.overview, cameras.second, scene.surfaces[1]);
        ExpectShadedColorNear(ReadPixel(cameras.second, 32, 46), ShadedColorOf(cameras.clearColor), 1.0 / 255.0,
                              "second camera's clear");
    }
};

} // namespace

TEST_F(CameraRenderOnMesa, LitSceneSkyAndSecondCameraMatchTheLambertFormula)
{
    LitSceneCameras cameras;
    MakeLitSceneCameras(cameras);
    if (HasFatalFailure()) return;
    RenderLitSceneCameras(cameras);
    CheckLitSceneCameras(cameras);
}

// The point light's additive draws of quads sharing a material follow one another and share one
// applied pass: each quad still gets its own place, turn and distance to the light.
TEST_F(CameraRenderOnMesa, QuadsOfOneMaterialEachMatchTheLambertFormula)
{
    LitSceneCameras cameras;
    MakeLitSceneCameras(cameras, true);
    if (HasFatalFailure()) return;
    RenderLitSceneCameras(cameras);
    CheckLitSceneCameras(cameras);
}

TEST_F(CameraRenderOnMesa, TransparentQuadsBlendBackToFrontOverAnOpaqueOne)
{
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    Shader* transparent = LoadSceneShader(scene_shaders::TransparentShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(transparent, nullptr);
    const ShadedColor albedo{0.8, 0.5, 0.3};
    const ColorRGBAf nearColor(0.1f, 0.9f, 0.2f, 0.5f), farColor(0.2f, 0.3f, 1.0f, 0.6f);
    // Listed nearest first, so only the sort puts the far quad under the near one.
    MakeMeshObject(MakeFacingQuad(1.2f, 1.2f), MakeColorMaterial(transparent, nearColor), Vector3f(0.3f, 0, 0));
    MakeMeshObject(MakeFacingQuad(1.2f, 1.2f), MakeColorMaterial(transparent, farColor), Vector3f(-0.3f, 0, 1));
    MakeMeshObject(MakeFacingQuad(4.0f, 4.0f),
                   MakeColorMaterial(lambert, ColorRGBAf(float(albedo.r), float(albedo.g), float(albedo.b), 1.0f)),
                   Vector3f(0, 0, 2));
    // Outside the view: behind the camera and far to the side, on the same material.
    MakeMeshObject(MakeFacingQuad(1.2f, 1.2f), MakeColorMaterial(transparent, ColorRGBAf(1, 0, 0, 1)),
                   Vector3f(0, 0, -9));
    MakeMeshObject(MakeFacingQuad(1.2f, 1.2f), MakeColorMaterial(transparent, ColorRGBAf(1, 0, 0, 1)),
                   Vector3f(40, 0, 1));

    RenderTexture* target = MakeTarget(128, 96);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -5.0f));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    const ColorRGBAf clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    camera->SetBackgroundColor(clearColor);
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");

    const ShadedColor opaque = Stored(albedo * ShadedColorOf(m_Settings->m_AmbientSkyColor));
    auto blend = [](const ColorRGBAf& source, const ShadedColor& destination) {
        return Stored(ShadedColorOf(source) * double(source.a) + destination * (1.0 - double(source.a)));
    };
    auto pixelOf = [&](const Vector3f& world, int& x, int& y) {
        const Vector3f s = camera->WorldToScreenPoint(world);
        x = int(std::floor(s.x));
        y = int(std::floor(s.y));
    };
    int x = 0, y = 0;
    // Where both overlap (x 0 to 0.3 on the near quad's plane), the far colour lies under the near one.
    pixelOf(Vector3f(0.05f, 0.0f, 0.0f), x, y);
    ExpectShadedColorNear(ReadPixel(target, x, y), blend(nearColor, blend(farColor, opaque)), 3.0 / 255.0, "overlap");
    pixelOf(Vector3f(0.8f, 0.3f, 0.0f), x, y);
    ExpectShadedColorNear(ReadPixel(target, x, y), blend(nearColor, opaque), 3.0 / 255.0, "near alone");
    pixelOf(Vector3f(-0.85f, -0.4f, 1.0f), x, y);
    ExpectShadedColorNear(ReadPixel(target, x, y), blend(farColor, opaque), 3.0 / 255.0, "far alone");
    // Elsewhere only the opaque quad and the clear colour: nothing of the red quads outside the view.
    pixelOf(Vector3f(1.6f, 1.6f, 2.0f), x, y);
    ExpectShadedColorNear(ReadPixel(target, x, y), opaque, 2.0 / 255.0, "opaque quad");
    ExpectShadedColorNear(ReadPixel(target, 1, 1), ShadedColorOf(clearColor), 1.0 / 255.0, "clear colour");
}

namespace
{
// Quality settings with hard shadows for one test.
class MesaShadowQuality
{
public:
    // Hard and soft shadows; `screenSpace` collects directional shadows against the camera's depth.
    MesaShadowQuality(int projection, float distance, int cascades, bool screenSpace)
    {
        m_Quality = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
        ResetToShadowQuality(*m_Quality, projection, distance, cascades);
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
        m_Graphics = NewObjectWithLabel<GraphicsSettings>(kMemBaseObject, kMemBaseObject);
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = screenSpace;
        SetGlobalManagerSlot(kGraphicsSettings, m_Graphics);
    }
    ~MesaShadowQuality()
    {
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        SetGlobalManagerSlot(kGraphicsSettings, nullptr);
        DeleteObjectWithLabel(m_Quality, kMemBaseObject);
        DeleteObjectWithLabel(m_Graphics, kMemBaseObject);
    }

private:
    QualitySettings* m_Quality;
    GraphicsSettings* m_Graphics;
};

struct ScreenPoint
{
    double x, y;
};

// The convex hull of screen points, counter-clockwise.
std::vector<ScreenPoint> ConvexHull(std::vector<ScreenPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const ScreenPoint& a, const ScreenPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<ScreenPoint> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// Positive inside the hull: the distance to its nearest edge; negative outside.
double SignedDistance(const std::vector<ScreenPoint>& hull, const ScreenPoint& p)
{
    double inside = 1e30, outside = 0.0;
    bool isInside = true;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const ScreenPoint& a = hull[i];
        const ScreenPoint& b = hull[(i + 1) % hull.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length = std::sqrt(ex * ex + ey * ey);
        const double side = (ex * (p.y - a.y) - ey * (p.x - a.x)) / length;
        if (side < 0)
            isInside = false;
        double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / (length * length);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double dx = a.x + ex * t - p.x, dy = a.y + ey * t - p.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        inside = std::min(inside, d);
        outside = outside == 0.0 ? d : std::min(outside, d);
    }
    return isInside ? inside : -outside;
}

struct ShadowLightCase
{
    const char* name;
    int type;
    Vector3f position;
    Quaternionf rotation;
    float range;
    int projection;
    int cascades = 1;
    bool screenSpace = false;
    int shadowType = 1;
};
} // namespace

class ShadowMapsOnMesa : public CameraRenderOnMesa
{
protected:
    void SetUp() override
    {
        CameraRenderOnMesa::SetUp();
        if (m_Mesa != nullptr && GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            m_OwnsPool = true;
        }
    }
    void TearDown() override
    {
        // The pool's shadow maps go while the device still exists.
        if (m_OwnsPool)
            CleanupRenderBufferManager();
        m_OwnsPool = false;
        CameraRenderOnMesa::TearDown();
    }

    // A closed box of the given half size, outward normals, 24 vertices.
    Mesh* MakeCubeMesh(float h)
    {
        std::vector<Vector3f> vertices, normals;
        std::vector<uint16_t> indices;
        const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        for (int a = 0; a < 3; ++a)
            for (float sign : {1.0f, -1.0f})
            {
                const Vector3f n = axes[a] * sign, u = axes[(a + 1) % 3] * sign, v = axes[(a + 2) % 3];
                const uint16_t base = uint16_t(vertices.size());
                for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
                {
                    vertices.push_back((n + u * su + v * sv) * h);
                    normals.push_back(n);
                }
                for (uint16_t i : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(base + i));
            }
        return MakeLitMesh(vertices.data(), normals.data(), int(vertices.size()), indices.data(), int(indices.size()));
    }

    // Draws a cube above a plane lit by one shadowed light and checks every ground pixel at least
    // two pixels from the shadow's edges (and from the cube's own image): inside, the unlit term;
    // outside, the lit term.
    void CheckShadowOfCube(const ShadowLightCase& c)
    {
        SCOPED_TRACE(c.name);
        MesaShadowQuality quality(c.projection, 40.0f, c.cascades, c.screenSpace);
        InstallSceneScriptMapper();
        Shader* collect = AddHidden(hidden_shaders::CollectShadowsShader(), "Hidden/Internal-PrePassCollectShadows");
        ASSERT_NE(collect, nullptr);
        ASSERT_TRUE(collect->IsSupported());
        Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
        ASSERT_NE(lambert, nullptr);
        ASSERT_TRUE(lambert->IsSupported());
        MakeShadowReceivingGround(*this, lambert);
        const Vector3f cubeCenter(0.0f, 1.5f, 4.0f);
        const float half = 0.5f;
        MakeMeshObject(MakeCubeMesh(half), MakeColorMaterial(lambert, ColorRGBAf(0.8f, 0.3f, 0.3f, 1.0f)), cubeCenter);

        Light* light = MakeShadowedSceneLight(*this, c.type, c.position, c.rotation, c.range, c.shadowType);
        const SharedLightData& lit = light->GetLightData();
        const Vector3f forward = lit.m_LocalToWorld.GetAxisZ();
        const Vector3f lightPosition = lit.m_LocalToWorld.GetPosition();

        RenderTexture* target = MakeTarget(128, 96);
        Camera* camera = MakeShadowSceneCamera(*this, target);
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        // The collection material goes with the scene's shaders.
        ForgetShadowCollectionMaterial();
        RestoreScriptMapper();

        std::vector<ScreenPoint> shadowPoints, cubePoints;
        for (int k = 0; k < 8; ++k)
        {
            const Vector3f corner = cubeCenter + Vector3f(k & 1 ? half : -half, k & 2 ? half : -half,
                                                          k & 4 ? half : -half);
            const Vector3f s = camera->WorldToScreenPoint(ShadowOnGround(*light, corner));
            shadowPoints.push_back({s.x, s.y});
            const Vector3f q = camera->WorldToScreenPoint(corner);
            cubePoints.push_back({q.x, q.y});
        }
        const std::vector<ScreenPoint> shadow = ConvexHull(shadowPoints), cube = ConvexHull(cubePoints);

        const ShadedColor ambient = ShadedColorOf(m_Settings->m_AmbientSkyColor);
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 128; ++x)
            {
                const ScreenPoint centre{x + 0.5, y + 0.5};
                if (SignedDistance(cube, centre) > -2.0)
                    continue;
                const double d = SignedDistance(shadow, centre);
                if (std::fabs(d) < 2.0)
                    continue;
                const Ray ray = camera->ScreenPointToRay(Vector2f(float(centre.x), float(centre.y)));
                if (ray.direction.y > -1e-3f)
                    continue;
                const Vector3f p = ray.GetPoint(-ray.origin.y / ray.direction.y);
                if (!OnShadowReceivingGround(p, 1.0f))
                    continue;
                ShadedColor expectedLit, expectedShadow = Stored(kShadowGroundAlbedo * ambient);
                if (c.type == kLightDirectional)
                {
                    const double sun = GroundLightTerm(*light, c.range, p);
                    expectedLit = Stored(kShadowGroundAlbedo * (ambient + ShadedColorOf(kShadowLightColor) * sun));
                }
                else
                {
                    const Vector3f toLight = lightPosition - p;
                    const double sqr = SqrMagnitude(toLight);
                    // Well inside the spot's cone and the light's reach only.
                    if (c.type == kLightSpot && Dot(Normalize(-toLight), forward) < std::cos(40.0f * 3.14159265f / 180.0f))
                        continue;
                    if (sqr > 0.6 * c.range * c.range)
                        continue;
                    const double term = GroundLightTerm(*light, c.range, p);
                    const ShadedColor added = Stored(kShadowGroundAlbedo * ShadedColorOf(kShadowLightColor) * term);
                    expectedLit = Saturate(expectedShadow + added);
                }
                const bool inShadow = d > 0.0;
                (inShadow ? inside : outside)++;
                const ShadedColor expected = inShadow ? expectedShadow : expectedLit;
                const ShadedColor actual = ReadPixel(target, x, y);
                const bool close = std::fabs(actual.r - expected.r) <= 3.0 / 255.0 &&
                                   std::fabs(actual.g - expected.g) <= 3.0 / 255.0 &&
                                   std::fabs(actual.b - expected.b) <= 3.0 / 255.0;
                if (!close && ++wrong <= 5)
                    ADD_FAILURE() << (inShadow ? "shadowed" : "lit") << " pixel " << x << "," << y << " is "
                                  << actual.r << " " << actual.g << " " << actual.b << ", expected " << expected.r
                                  << " " << expected.g << " " << expected.b;
            }
        EXPECT_EQ(wrong, 0) << inside << " shadowed and " << outside << " lit pixels checked";
        EXPECT_GT(inside, 20);
        EXPECT_GT(outside, 100);
    }
};

// What the shadow maps and depth textures ask of the pool: a depth texture with no colour
// storage, the shadow map comparing by default (its receivers sample it through a shadow sampler).
TEST_F(ShadowMapsOnMesa, PooledDepthFormatsAreDepthTextures)
{
    struct Case
    {
        int format;
        GLint compareMode;
    };
    for (const Case& c : {Case{kRTFormatDepth, GL_NONE}, Case{kRTFormatShadowMap, GL_COMPARE_REF_TO_TEXTURE}})
    {
        SCOPED_TRACE(c.format);
        RenderTexture* texture =
            GetRenderBufferManager()->GetTempBuffer(64, 64, kDepthFormat16, c.format, 0, kTempBufferReadWriteDefault, 1);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->IsCreated());
        const auto* depth = static_cast<const RenderSurfaceGLES*>(texture->GetDepthSurface());
        const auto* colour = static_cast<const RenderSurfaceGLES*>(texture->GetColorSurface());
        ASSERT_NE(depth, nullptr);
        ASSERT_NE(colour, nullptr);
        EXPECT_NE(depth->glTexture, 0u) << "the depth is the texture receivers sample";
        EXPECT_EQ(colour->glTexture, 0u) << "no colour storage of a depth format";
        GLApiGLES& api = m_Mesa->device->GetApi();
        GLint mode = -1;
        api.glBindTexture(GL_TEXTURE_2D, depth->glTexture);
        api.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
        api.glBindTexture(GL_TEXTURE_2D, 0);
        m_Mesa->device->InvalidateState();
        EXPECT_EQ(mode, c.compareMode);
        GetRenderBufferManager()->ReleaseTempBuffer(texture);
    }
}

// The lights throw the cube's shadow sideways (+x), beside the cube as the camera sees it.
TEST_F(ShadowMapsOnMesa, DirectionalLightCloseFit)
{
    CheckShadowOfCube({"directional, close fit", kLightDirectional, Vector3f(0, 8, 0),
                       SceneAxisAngle(Vector3f(0, 1, 0), 90.0f) * SceneAxisAngle(Vector3f(1, 0, 0), 45.0f), 10.0f, 0});
}

TEST_F(ShadowMapsOnMesa, DirectionalLightStableFit)
{
    CheckShadowOfCube({"directional, stable fit", kLightDirectional, Vector3f(0, 8, 0),
                       SceneAxisAngle(Vector3f(0, 1, 0), 100.0f) * SceneAxisAngle(Vector3f(1, 0, 0), 50.0f), 10.0f, 1});
}

// Four cascades collected in screen space: the camera renders its depth texture for the collection,
// and the ground's shadow spans the first cascades.
TEST_F(ShadowMapsOnMesa, DirectionalLightFourCascadesInScreenSpace)
{
    ShadowLightCase c{"directional, four cascades", kLightDirectional, Vector3f(0, 8, 0),
                      SceneAxisAngle(Vector3f(0, 1, 0), 90.0f) * SceneAxisAngle(Vector3f(1, 0, 0), 45.0f), 10.0f, 1};
    c.cascades = 4;
    c.screenSpace = true;
    CheckShadowOfCube(c);
}

// A soft light's map compares itself; two pixels away from the edge the values are the hard ones.
TEST_F(ShadowMapsOnMesa, SoftDirectionalLightInScreenSpace)
{
    ShadowLightCase c{"directional, soft, one cascade in screen space", kLightDirectional, Vector3f(0, 8, 0),
                      SceneAxisAngle(Vector3f(0, 1, 0), 90.0f) * SceneAxisAngle(Vector3f(1, 0, 0), 45.0f), 10.0f, 1};
    c.screenSpace = true;
    c.shadowType = 2;
    CheckShadowOfCube(c);
}

TEST_F(ShadowMapsOnMesa, SpotLight)
{
    CheckShadowOfCube({"spot", kLightSpot, Vector3f(-2.5f, 5.0f, 4.0f), SceneAxisAngle(Vector3f(1, 0, 0), 90.0f),
                       14.0f, 1});
}

TEST_F(ShadowMapsOnMesa, PointLight)
{
    CheckShadowOfCube({"point", kLightPoint, Vector3f(-2.0f, 3.5f, 4.0f), Quaternionf(), 12.0f, 1});
}

// Soft lights: the spot light's map compares itself and its receivers read it through the
// comparison-sampler variant; the point light's cube map holds distances either way. Two pixels
// away from the edge the values are the hard ones.
TEST_F(ShadowMapsOnMesa, SoftSpotAndPointLights)
{
    ShadowLightCase cases[] = {
        {"spot, soft", kLightSpot, Vector3f(-2.5f, 5.0f, 4.0f), SceneAxisAngle(Vector3f(1, 0, 0), 90.0f), 14.0f, 1},
        {"point, soft", kLightPoint, Vector3f(-2.0f, 3.5f, 4.0f), Quaternionf(), 12.0f, 1},
    };
    for (ShadowLightCase& c : cases)
    {
        c.shadowType = 2;
        CheckShadowOfCube(c);
        StopCameraScene();
        StartCameraScene(m_Mesa->device);
    }
}

// Every side face of the cube map: the shadow thrown to -x, away from and toward the camera.
TEST_F(ShadowMapsOnMesa, PointLightCubeFaces)
{
    const ShadowLightCase cases[] = {
        {"point, shadow to -x", kLightPoint, Vector3f(2.0f, 3.5f, 4.0f), Quaternionf(), 12.0f, 1},
        {"point, shadow to +z", kLightPoint, Vector3f(0.5f, 3.5f, 2.0f), Quaternionf(), 12.0f, 1},
        {"point, shadow to -z", kLightPoint, Vector3f(-0.5f, 3.5f, 6.5f), Quaternionf(), 12.0f, 1},
    };
    for (const ShadowLightCase& c : cases)
    {
        CheckShadowOfCube(c);
        StopCameraScene();
        StartCameraScene(m_Mesa->device);
    }
}

namespace
{
// The OpenGL ES device on Mesa behind a threaded client: the cameras record on this thread and the
// render worker draws.
class ThreadedCameraRenderConcurrency : public CameraRenderOnMesa
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietCameraMesaConsole);
        GfxThreadableDevice* real = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
        SKIP_WITHOUT_MESA_DEVICE(real);
        m_Client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
        ASSERT_TRUE(m_Client->StartWorker(real));
        StartCameraScene(m_Client);
    }
    void TearDown() override
    {
        if (m_Client != nullptr)
        {
            StopCameraScene();
            // The worker destroys the real device as it goes.
            DeleteObjectWithLabel(m_Client, kMemGfxDevice);
            m_Client = nullptr;
            ShutdownShellRendering();
        }
        SetConsoleCallback(nullptr);
    }

    GfxDeviceClient* m_Client = nullptr;
};
} // namespace

TEST_F(ThreadedCameraRenderConcurrency, ThirtyFramesOfTheLitSceneMatchTheLambertFormula)
{
    LitSceneCameras cameras;
    MakeLitSceneCameras(cameras);
    if (HasFatalFailure()) return;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_Client->BeginFrame();
        RenderLitSceneCameras(cameras);
        m_Client->EndFrame();
        m_Client->PresentFrame();
    }
    CheckLitSceneCameras(cameras);
    // The read-backs waited for the worker, which had presented every frame before them.
    EXPECT_TRUE(m_Client->IsValidState());
    EXPECT_EQ(m_Client->GetWorker()->GetPresentedCount(), 30u);
    EXPECT_EQ(m_Client->GetPresentCount(), 30u);
}

#if TOVRA_THREAD_SANITIZER
// Mesa's threads and its own locking are not ours to check: its libraries are left out.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libglapi.so.0\n"
           "called_from_lib:libEGL_mesa.so.0\n"
           "race:swrast_dri.so\n"
           "race:libglapi.so.0\n"
           "race:libEGL_mesa.so.0\n"
           "race:libGLdispatch.so.0\n"
           "deadlock:swrast_dri.so\n";
}
#endif
