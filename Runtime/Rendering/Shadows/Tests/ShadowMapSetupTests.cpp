// Shadow-map set-up and projection on fixed cameras and lights: map sizes and budgets, cascade
// splits, the cascades' matrices and atlas cells, stable-fit snapping, point and spot projections,
// caster culling planes and per-cascade caster masks, receiver keywords and fade values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Rendering/Shadows/ShadowCullingPlanes.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowProjection.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// Quality and graphics settings for one test in their global slots.
class ShadowSettingsScope
{
public:
    ShadowSettingsScope(int projection, float distance, int cascades = 1, bool screenSpace = false)
    {
        m_Quality = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
        m_Quality->Reset();
        level().shadowProjection = projection;
        level().shadowDistance = distance;
        level().shadows = 2;
        level().shadowCascades = cascades;
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
        m_Graphics = NewObjectWithLabel<GraphicsSettings>(kMemBaseObject, kMemBaseObject);
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = screenSpace;
        SetGlobalManagerSlot(kGraphicsSettings, m_Graphics);
    }
    ~ShadowSettingsScope()
    {
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        SetGlobalManagerSlot(kGraphicsSettings, nullptr);
        DeleteObjectWithLabel(m_Quality, kMemBaseObject);
        DeleteObjectWithLabel(m_Graphics, kMemBaseObject);
    }
    QualitySetting& level() { return const_cast<QualitySetting&>(m_Quality->GetCurrent()); }

private:
    QualitySettings* m_Quality;
    GraphicsSettings* m_Graphics;
};

SharedLightData* MakeLight(int type, const Vector3f& position, const Quaternionf& rotation, float range = 10.0f)
{
    SharedLightData* light = SharedLightData::Create(kMemDefault);
    light->m_Type = type;
    light->m_Range = range;
    light->m_Shadows.m_Type = 1;
    light->m_LocalToWorld = Matrix4x4f::MakeTranslationRotation(position, rotation);
    light->m_WorldToLocal = Matrix4x4f::MakeInverseTranslationRotation(position, rotation);
    return light;
}

Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

Vector4f Transform4(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector4f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3),
                    m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3));
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

bool IsZero(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != 0.0f)
            return false;
    return true;
}

// A camera's culling results with a shadowed light and a header over given casters; the casters
// are filled in by hand, as the projection job's gathering would.
class ShadowProjectionFixture : public CullingCameraFixture
{
protected:
    void TearDown() override
    {
        for (ShadowMapJobHeader* header : m_Headers)
            header->Release();
        m_Headers.clear();
        for (SharedLightData* light : m_Lights)
            light->Release();
        m_Lights.clear();
        m_Results.reset();
        CullingCameraFixture::TearDown();
    }

    ShadowMapJobHeader& MakeHeader(Camera& camera, SharedLightData* light, const std::vector<AABB>& casters,
                                   const MinMaxAABB& receivers, int cascades, int size)
    {
        if (m_Results == nullptr)
        {
            m_Results = std::make_unique<CullResults>();
            m_Results->shadowCullData = CreateShadowCullData();
        }
        SetupShadowCullData(camera, camera.GetPosition(), nullptr, -1, m_Results->parameters,
                            *m_Results->shadowCullData);
        if (std::find(m_Lights.begin(), m_Lights.end(), light) == m_Lights.end())
            m_Lights.push_back(light);
        // Each header its own light record: jobs of earlier headers may still read theirs.
        m_Active.push_back(std::make_unique<ActiveLight>());
        m_Active.back()->light = light;
        m_Active.back()->type = light->m_Type;
        m_Receivers.push_back(std::make_unique<MinMaxAABB>(receivers));
        ShadowMapJobHeader* header = ShadowMapJobHeader::Create(*m_Results, *m_Active.back(), *m_Receivers.back());
        m_Headers.push_back(header);
        m_Casters.push_back(casters);
        header->width = size;
        header->height = cascades == 2 ? size / 2 : size;
        SetupShadowCascadeSplits(*header, *light, camera.GetOrthographic(), camera.GetNear());
        header->cascadeCount = cascades;
        const float fractions[5][5] = {{}, {0, 1}, {0, 0.3f, 1}, {}, {0, 0.1f, 0.25f, 0.5f, 1}};
        for (int i = 0; i <= cascades; ++i)
            header->splitFractions[i] = fractions[cascades][i];
        header->cameraFieldOfView = camera.GetFieldOfView();
        header->cameraAspect = camera.GetAspect();
        header->lightType = light->m_Type;
        header->lightPosition = light->m_LocalToWorld.GetPosition();
        header->lightForward = light->m_LocalToWorld.GetAxisZ();
        header->lightRange = light->m_Range;
        header->shadowType = light->m_Shadows.m_Type;
        header->shadowBias = light->m_Shadows.m_Bias;
        header->shadowNormalBias = light->m_Shadows.m_NormalBias;
        for (const AABB& box : m_Casters.back())
        {
            header->casters.push_back(ShadowCasterRecord{&box, 0.0f, 0, 1u, 0, 0});
            header->casterBounds.Encapsulate(box.m_Center - box.m_Extent);
            header->casterBounds.Encapsulate(box.m_Center + box.m_Extent);
        }
        return *header;
    }

    std::unique_ptr<CullResults> m_Results;
    std::vector<std::unique_ptr<ActiveLight>> m_Active;
    std::vector<SharedLightData*> m_Lights;
    std::vector<ShadowMapJobHeader*> m_Headers;
    std::vector<std::vector<AABB>> m_Casters;
    std::vector<std::unique_ptr<MinMaxAABB>> m_Receivers;
};

// The projection job after its gathering step.
void ProjectDirectional(ShadowMapJobHeader& header)
{
    ComputeShadowProjectionOfCasters(header);
}
} // namespace

TEST(ShadowMapSize, FollowsTheLightTypeTable)
{
    struct Case
    {
        int type;
        float width, height;
        Rectf rect;
        int shift;
        bool large;
        int maxRT, maxCube;
        int expected;
    } const cases[] = {
        {kLightDirectional, 1920, 1080, Rectf(0, 0, 1, 1), 0, false, 16384, 16384, 2048},
        {kLightDirectional, 1920, 1080, Rectf(0, 0, 1, 1), 0, true, 16384, 16384, 4096},
        {kLightDirectional, 1920, 1080, Rectf(0, 0, 1, 1), 0, true, 1024, 16384, 1024},
        {kLightDirectional, 200, 100, Rectf(0, 0, 1, 1), 0, false, 16384, 16384, 1024}, // NP2(760)
        {kLightDirectional, 200, 100, Rectf(0, 0, 1, 1), 3, false, 16384, 16384, 128},
        {kLightDirectional, 4, 4, Rectf(0, 0, 1, 1), 3, false, 16384, 16384, 32},
        {kLightSpot, 1920, 1080, Rectf(0, 0, 0.5f, 0.25f), 0, false, 16384, 16384, 1024},
        {kLightSpot, 1920, 1080, Rectf(0, 0, 0.5f, 0.25f), 0, true, 16384, 16384, 2048},
        {kLightSpot, 1920, 1080, Rectf(0, 0, 0.05f, 0.05f), 1, true, 16384, 16384, 128}, // NP2(192) >> 1
        {kLightPoint, 1920, 1080, Rectf(0, 0, 0.5f, 0.25f), 0, false, 16384, 16384, 512},
        {kLightPoint, 1920, 1080, Rectf(0, 0, 0.5f, 0.25f), 0, true, 16384, 256, 256},
        {kLightPoint, 1920, 1080, Rectf(0, 0, 0, 0), 0, true, 16384, 16384, 16},
        {kLightArea, 1920, 1080, Rectf(0, 0, 1, 1), 0, true, 16384, 16384, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateShadowMapSize(c.type, c.width, c.height, c.rect, c.shift, c.large, c.maxRT, c.maxCube),
                  c.expected)
            << "type " << c.type << " " << c.width << "x" << c.height << " shift " << c.shift;
}

TEST(ShadowMapSize, HalvesToTheMemoryBudgetAndRefusesBelowFiveTexels)
{
    // A depth-format map: its own bytes plus a 16-bit depth buffer per texel.
    const int perTexel = GetRenderTextureFormatBytesPerPixel(kShadowMapFormatDefault) + 2;
    const int kb1024 = 1024 * 1024 * perTexel / 1024;
    struct Case
    {
        int width, height, budget;
        bool fits;
        int expectedWidth, expectedHeight;
    } const cases[] = {
        {1024, 1024, kb1024 + 1, true, 1024, 1024},
        {1024, 1024, kb1024, true, 512, 512},
        // Exactly the budget does not fit: one more halving.
        {1024, 1024, kb1024 / 16, true, 128, 128},
        // Never fits: halves until a side was below 10 before the last halving.
        {1024, 1024, 0, false, 4, 4},
        {2048, 1024, 0, false, 8, 4},
        {16, 16, 0, false, 4, 4},
        {12, 12, 0, false, 3, 3},
    };
    for (const Case& c : cases)
    {
        int width = c.width, height = c.height;
        EXPECT_EQ(FitShadowMapToMemoryBudget(width, height, kShadowMapFormatDefault, false, c.budget), c.fits)
            << c.width << "x" << c.height << " budget " << c.budget;
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height << " budget " << c.budget;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height << " budget " << c.budget;
    }
    // A cube map costs six faces.
    int width = 64, height = 64;
    const int cubeKB = 64 * 64 * (GetRenderTextureFormatBytesPerPixel(14) * 6 + 2) / 1024;
    EXPECT_TRUE(FitShadowMapToMemoryBudget(width, height, 14, true, cubeKB));
    EXPECT_EQ(width, 32);
}

using ShadowSplits = ShadowProjectionFixture;

TEST_F(ShadowSplits, DivideTheShadowRangeByTheQualityLevel)
{
    struct Case
    {
        int cascades;
        bool screenSpace;
        bool orthographic;
        int lightType;
        int expectedCount;
        float expectedFractions[5];
    } const cases[] = {
        {4, true, false, kLightDirectional, 4, {0, 0.1f, 0.2f, 0.4f, 1}},
        {2, true, false, kLightDirectional, 2, {0, 0.3f, 1, 1.01f, 1.0201f}},
        // Three cascades take fractions 1 and 2 as the header holds them: zero.
        {3, true, false, kLightDirectional, 3, {0, 0, 0, 1, 1.01f}},
        {4, false, false, kLightDirectional, 1, {0, 1, 1.01f, 1.0201f, 1.030301f}},
        {4, true, true, kLightDirectional, 1, {0, 1, 1.01f, 1.0201f, 1.030301f}},
        {4, true, false, kLightSpot, 1, {0, 1, 1.01f, 1.0201f, 1.030301f}},
    };
    for (const Case& c : cases)
    {
        ShadowSettingsScope settings(1, 50.0f, c.cascades, c.screenSpace);
        settings.level().shadowCascade2Split = 0.3f;
        settings.level().shadowCascade4Split = Vector3f(0.1f, 0.2f, 0.4f);
        Camera* camera = MakeCullingCamera(Vector3f(0, 0, 0));
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(0.5f);
        camera->SetFar(100.0f);
        SharedLightData* light = MakeLight(c.lightType, Vector3f(0, 5, 0), Quaternionf());
        CullResults results;
        results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, results.parameters, *results.shadowCullData);
        ActiveLight active;
        active.light = light;
        MinMaxAABB receivers(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        ShadowMapJobHeader* header = ShadowMapJobHeader::Create(results, active, receivers);
        SetupShadowCascadeSplits(*header, *light, c.orthographic, camera->GetNear());
        EXPECT_EQ(header->cascadeCount, c.expectedCount) << c.cascades;
        EXPECT_EQ(header->resolutionShift, 3 - GetShadowResolutionLevel(*light));
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(header->splitFractions[i], c.expectedFractions[i], 1e-5f) << c.cascades << " at " << i;
            const float expected = i <= c.expectedCount ? 0.5f + 49.5f * c.expectedFractions[i]
                                                        : header->splitDistances[i - 1] * 1.01f;
            EXPECT_NEAR(header->splitDistances[i], expected, 1e-3f) << c.cascades << " at " << i;
        }
        header->Release();
        light->Release();
    }
    // A shadow distance of 0: the splits run from the near plane to 0.
    ShadowSettingsScope settings(1, 0.0f, 1, false);
    Camera* camera = MakeCullingCamera(Vector3f(0, 0, 0));
    camera->SetNear(0.3f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 5, 0), Quaternionf());
    CullResults results;
    results.shadowCullData = CreateShadowCullData();
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, results.parameters, *results.shadowCullData);
    ActiveLight active;
    active.light = light;
    MinMaxAABB receivers(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ShadowMapJobHeader* header = ShadowMapJobHeader::Create(results, active, receivers);
    SetupShadowCascadeSplits(*header, *light, false, camera->GetNear());
    EXPECT_FLOAT_EQ(header->splitDistances[0], 0.3f);
    EXPECT_FLOAT_EQ(header->splitDistances[1], 0.0f);
    header->Release();
    light->Release();
}

TEST(ShadowMapHeader, EmptyReceiversAndMissingCastersGetNoMap)
{
    CullResults results;
    results.shadowCullData = CreateShadowCullData();
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 5, 0), Quaternionf());
    ActiveLight active;
    active.light = light;
    const MinMaxAABB empty(Vector3f(kInf, kInf, kInf), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_EQ(PrepareShadowMap(results, active, empty), nullptr);
    const MinMaxAABB halfEmpty(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_EQ(PrepareShadowMap(results, active, halfEmpty), nullptr);
    light->Release();
}

using ShadowCascades = ShadowProjectionFixture;

TEST_F(ShadowCascades, FourCascadesFillTheAtlasQuadrants)
{
    ShadowSettingsScope settings(1, 40.0f, 4, true);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, 0));
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 10, 0), AxisAngle(Vector3f(1, 0, 0), 60.0f));
    const std::vector<AABB> casters = {AABB(Vector3f(0, 1, 10), Vector3f(1, 1, 1)),
                                       AABB(Vector3f(3, 1, 30), Vector3f(2, 1, 2))};
    ShadowMapJobHeader& header = MakeHeader(*camera, light, casters,
                                            MinMaxAABB(Vector3f(-50, 0, -5), Vector3f(50, 0.1f, 60)), 4, 1024);
    ProjectDirectional(header);
    ASSERT_EQ(header.cascadeCounter, 4);
    EXPECT_EQ(header.atlasColumns, 2);
    EXPECT_EQ(header.atlasRows, 2);
    EXPECT_EQ(header.cellWidth, 512);
    for (int i = 0; i < 4; ++i)
    {
        const ShadowCascadeInfo& cascade = header.cascades[i];
        ASSERT_EQ(cascade.valid, 1) << i;
        // The cascade's sphere centre lands in the middle of its cell (within a few texels).
        const Vector4f uv = Transform4(header.worldToShadow[i], cascade.sphereCenter);
        const int column = i % 2, row = i / 2;
        EXPECT_NEAR(uv.x / uv.w, 0.25f + 0.5f * column, 4.0f / 1024) << i;
        EXPECT_NEAR(uv.y / uv.w, 0.25f + 0.5f * row, 4.0f / 1024) << i;
        // The sphere's edge across the light stays inside the cell.
        const Vector3f edge = cascade.sphereCenter + light->m_LocalToWorld.GetAxisX() * cascade.sphereRadius;
        const Vector4f e = Transform4(header.worldToShadow[i], edge);
        EXPECT_GT(e.x / e.w, 0.5f * column) << i;
        EXPECT_LT(e.x / e.w, 0.5f * (column + 1)) << i;
        // The matrix is the cascade's own with the cell's scale and offset.
        const Matrix4x4f expected = ShadowAtlasMatrix(row, column, 2, 2) * cascade.worldToShadow;
        EXPECT_TRUE(SameMatrix(header.worldToShadow[i], expected)) << i;
        EXPECT_FLOAT_EQ(header.splitSpheres[i].w, cascade.sphereRadius * cascade.sphereRadius);
        // Farther cascades cover more ground per texel.
        if (i > 0)
        {
            EXPECT_GT(cascade.texelSizeX, header.cascades[i - 1].texelSizeX);
        }
    }
}

TEST_F(ShadowCascades, SingleCascadeMatrixWorkedByHand)
{
    // Close fit, light straight down: the map spans the receiver part of the view slice.
    ShadowSettingsScope settings(0, 20.0f, 1, false);
    settings.level().shadowNearPlaneOffset = 0.0f;
    Camera* camera = MakeCullingCamera(Vector3f(0, 5, 0));
    camera->SetNear(1.0f);
    camera->SetFar(20.0f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 10, 0), AxisAngle(Vector3f(1, 0, 0), 90.0f));
    // Caster and receiver boxes together span y from -1 to 4.
    const std::vector<AABB> casters = {AABB(Vector3f(0, 3, 8), Vector3f(1, 1, 1))};
    const MinMaxAABB receivers(Vector3f(-30, -1, -30), Vector3f(30, 0.0f, 30));
    ShadowMapJobHeader& header = MakeHeader(*camera, light, casters, receivers, 1, 512);
    ProjectDirectional(header);
    const ShadowCascadeInfo& cascade = header.cascades[0];
    ASSERT_EQ(cascade.valid, 1);
    // Half depth 2.5 around y 1.5: the eye 1.1 x 2.5 above, near 0.1 x 2.5, far 2.2 x 2.5.
    const float n = 0.25f, f = 5.5f, eyeY = 1.5f + 2.75f;
    EXPECT_NEAR(cascade.nearPlane, n, 1e-4f);
    EXPECT_NEAR(cascade.farPlane, f, 1e-4f);
    const Vector3f eye = cascade.lightToWorld.GetPosition();
    EXPECT_NEAR(eye.y, eyeY, 1e-3f);
    // The ground point below the eye, at view depth eyeY: the orthographic GL depth mapped to 0..1.
    const Vector4f ground = Transform4(header.worldToShadow[0], Vector3f(eye.x, 0.0f, eye.z));
    const float d = eyeY;
    const float ndc = (2.0f * d - f - n) / (f - n);
    EXPECT_NEAR(ground.z / ground.w, ndc * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(ground.x / ground.w, 0.5f, 1e-4f);
    EXPECT_NEAR(ground.y / ground.w, 0.5f, 1e-4f);
    // Width: the ground seen within the shadow distance is widest at its far end, 20 units out:
    // 2 x 20 x tan(30 degrees) x aspect.
    const float halfHeight = 20.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const float expectedWidth = 2.0f * halfHeight * camera->GetAspect();
    EXPECT_NEAR(cascade.texelSizeX * 512.0f, expectedWidth, 0.05f * expectedWidth);
}

TEST_F(ShadowCascades, ASidewaysMoveUnderATexelKeepsTheStableFitMatrix)
{
    ShadowSettingsScope settings(1, 30.0f, 1, false);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 10, 0), AxisAngle(Vector3f(1, 0, 0), 70.0f));
    const std::vector<AABB> casters = {AABB(Vector3f(0, 1, 10), Vector3f(1, 1, 1))};
    const MinMaxAABB receivers(Vector3f(-50, 0, -50), Vector3f(50, 0.1f, 50));
    auto project = [&](float x) {
        Camera* camera = MakeCullingCamera(Vector3f(x, 2, 0));
        ShadowMapJobHeader& header = MakeHeader(*camera, light, casters, receivers, 1, 1024);
        ProjectDirectional(header);
        return header.cascades[0];
    };
    const ShadowCascadeInfo first = project(0.0f);
    ASSERT_EQ(first.valid, 1);
    const float texel = first.texelSizeX;
    // A quarter texel either way: at most one of the two crosses a texel boundary.
    const ShadowCascadeInfo left = project(-0.25f * texel), right = project(0.25f * texel);
    EXPECT_TRUE(SameMatrix(left.worldToShadow, first.worldToShadow) ||
                SameMatrix(right.worldToShadow, first.worldToShadow));
    // Three texels always move it, by whole texels.
    const ShadowCascadeInfo moved = project(3.0f * texel);
    EXPECT_FALSE(SameMatrix(moved.worldToShadow, first.worldToShadow));
    const float shift = Dot(moved.lightToWorld.GetPosition() - first.lightToWorld.GetPosition(),
                            light->m_LocalToWorld.GetAxisX());
    EXPECT_NEAR(shift / texel, std::round(shift / texel), 1e-2f);
}

TEST_F(ShadowCascades, InvalidCascadesKeepTheirSlotAndCopyTheFirstValidMatrix)
{
    // Close fit with receivers only near the camera: the two far cascades see none of them.
    ShadowSettingsScope settings(0, 40.0f, 4, true);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, 0));
    camera->SetNear(0.3f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 10, 0), AxisAngle(Vector3f(1, 0, 0), 90.0f));
    const std::vector<AABB> casters = {AABB(Vector3f(0, 1, 3), Vector3f(0.5f, 0.5f, 0.5f))};
    const MinMaxAABB receivers(Vector3f(-2, 0, 0), Vector3f(2, 0.1f, 6));
    ShadowMapJobHeader& header = MakeHeader(*camera, light, casters, receivers, 4, 1024);
    ProjectDirectional(header);
    EXPECT_EQ(header.cascadeCounter, 4);
    EXPECT_EQ(header.cascades[0].valid, 1);
    EXPECT_EQ(header.cascades[3].valid, 0);
    for (int i = 0; i < 4; ++i)
        if (header.cascades[i].valid == 0)
        {
            EXPECT_TRUE(SameMatrix(header.worldToShadow[i], header.worldToShadow[0])) << i;
        }

    // A shadow distance at the near plane: nothing valid, every matrix zero.
    ShadowSettingsScope atNear(1, 0.3f, 4, true);
    ShadowMapJobHeader& none = MakeHeader(*camera, light, casters, receivers, 4, 1024);
    ProjectDirectional(none);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(none.cascades[i].valid, 0) << i;
        EXPECT_TRUE(IsZero(none.worldToShadow[i])) << i;
    }
}

TEST_F(ShadowCascades, PointAndSpotProjections)
{
    ShadowSettingsScope settings(1, 40.0f);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, 0));
    struct Case
    {
        float range, nearPlane, expectedNear, expectedFar;
    } const cases[] = {{5.0f, 0.2f, 0.2f, 5.05f}, {100.0f, 0.2f, 0.2f, 101.0f}, {5.0f, 0.01f, 0.05f, 5.05f}};
    for (const Case& c : cases)
    {
        SharedLightData* light = MakeLight(kLightPoint, Vector3f(1, 2, 3), Quaternionf(), c.range);
        light->m_Shadows.m_NearPlane = c.nearPlane;
        ShadowMapJobHeader& header = MakeHeader(*camera, light, {AABB(Vector3f(1, 0, 3), Vector3f(1, 1, 1))},
                                                MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1, 64);
        ProjectDirectional(header);
        for (int face = 0; face < 6; ++face)
        {
            const Matrix4x4f& p = header.cubeFaceProjections[face];
            const float m22 = p.Get(2, 2), m23 = p.Get(2, 3);
            EXPECT_NEAR(m23 / (m22 - 1.0f), c.expectedNear, 1e-4f * c.expectedFar) << face;
            EXPECT_NEAR(m23 / (m22 + 1.0f), c.expectedFar, 1e-4f * c.expectedFar) << face;
            // The face looks along its direction: a point one unit out is straight ahead.
            const Vector3f ahead = header.lightPosition + header.cubeFaceDirections[face];
            const Vector3f view = header.cubeFaceViews[face].MultiplyPoint3(ahead);
            EXPECT_NEAR(view.x, 0.0f, 1e-5f) << face;
            EXPECT_NEAR(view.y, 0.0f, 1e-5f) << face;
            EXPECT_NEAR(view.z, -1.0f, 1e-5f) << face;
        }
        // The six directions are the six axes.
        Vector3f sum(0, 0, 0);
        for (const Vector3f& d : header.cubeFaceDirections)
            sum += Vector3f(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z));
        EXPECT_EQ(sum, Vector3f(2, 2, 2));
    }

    // A spot light looking down +z: its axis maps to the map's centre.
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 5, 0), Quaternionf(), 20.0f);
    spot->m_SpotCotangent = 1.0f;
    ShadowMapJobHeader& header = MakeHeader(*camera, spot, {AABB(Vector3f(0, 5, 5), Vector3f(1, 1, 1))},
                                            MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1, 64);
    ProjectDirectional(header);
    const Vector4f centre = Transform4(header.worldToShadow[0], Vector3f(0, 5, 10));
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-5f);
    // 45 degrees off the axis (cotangent 1) is the map's edge.
    const Vector4f edge = Transform4(header.worldToShadow[0], Vector3f(10, 5, 10));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
}

namespace
{
struct FrustumFixtureData
{
    Plane planes[6];
    Matrix4x4f inverse;
    Vector3f eye;
};

FrustumFixtureData PerspectiveFrustum(bool orthographic = false)
{
    FrustumFixtureData data;
    const Matrix4x4f projection = orthographic ? Matrix4x4f::MakeOrtho(-4, 4, -3, 3, 1.0f, 30.0f)
                                               : Matrix4x4f::MakePerspective(60.0f, 4.0f / 3.0f, 1.0f, 30.0f);
    // Looking along +z from the origin.
    const Matrix4x4f view = Matrix4x4f::MakeScale(Vector3f(1, 1, -1));
    const Matrix4x4f viewProjection = projection * view;
    ExtractFrustumPlanes(viewProjection, data.planes);
    InvertMatrixGeneral(viewProjection, data.inverse);
    data.eye = Vector3f(0, 0, 0);
    return data;
}

bool InsideAll(const ShadowCullingPlanes& planes, const Vector3f& p)
{
    for (int i = 0; i < planes.count; ++i)
        if (planes.planes[i].GetDistanceToPoint(p) < -1e-3f)
            return false;
    return true;
}
} // namespace

TEST(ShadowCasterPlanes, DirectionalLightAlongTheViewGivesFivePlanes)
{
    const FrustumFixtureData f = PerspectiveFrustum();
    const uint8_t none[6] = {};
    ShadowCullingPlanes planes;
    CalculateShadowCasterCullingPlanes(false, f.planes, f.inverse, f.eye, 1.0f, 1.0f, kLightDirectional,
                                       Vector3f(0, 0, 1), planes, none);
    ASSERT_EQ(planes.count, 5);
    // The far plane itself, then one plane per far edge, each leaning away from the view.
    EXPECT_NEAR(planes.planes[0].normal.z, -1.0f, 1e-5f);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(planes.planes[i].normal.z, 0.0f, 1e-5f) << i;
    // Everything that can shade the view is inside: points of the frustum and points behind the
    // camera that the light carries into it; a point beside the frustum is outside.
    EXPECT_TRUE(InsideAll(planes, Vector3f(0, 0, 10)));
    EXPECT_TRUE(InsideAll(planes, Vector3f(1, 1, -50)));
    EXPECT_FALSE(InsideAll(planes, Vector3f(40, 0, 10)));
    EXPECT_FALSE(InsideAll(planes, Vector3f(0, 0, 31)));
}

TEST(ShadowCasterPlanes, ParallelEdgesAndLightsOnAPlane)
{
    // An orthographic view along the light: its side edges run along the light and give nothing.
    const FrustumFixtureData ortho = PerspectiveFrustum(true);
    Plane plane;
    EXPECT_FALSE(MakeSilhouettePlane(true, ortho.planes, ortho.inverse, ortho.eye, 1.0f, 1.0f, 0, 2, 5,
                                     kLightDirectional, Vector3f(0, 0, 1), plane));
    EXPECT_TRUE(MakeSilhouettePlane(true, ortho.planes, ortho.inverse, ortho.eye, 1.0f, 1.0f, 0, 2, 5,
                                    kLightDirectional, Vector3f(1, 0, 0), plane));

    const FrustumFixtureData f = PerspectiveFrustum();
    const uint8_t none[6] = {};
    // A point light just behind the left plane: the plane is kept, moved through the light.
    const Plane& left = f.planes[0];
    const Vector3f onLeft = Vector3f(0, 0, 10) - left.normal * (left.GetDistanceToPoint(Vector3f(0, 0, 10)) + 0.005f);
    ShadowCullingPlanes planes;
    CalculateShadowCasterCullingPlanes(false, f.planes, f.inverse, f.eye, 1.0f, 1.0f, kLightPoint, onLeft, planes, none);
    bool foundLeft = false;
    for (int i = 0; i < planes.count; ++i)
        if (Dot(planes.planes[i].normal, left.normal) > 0.9999f)
        {
            foundLeft = true;
            EXPECT_NEAR(planes.planes[i].GetDistanceToPoint(onLeft), 0.0f, 1e-4f);
        }
    EXPECT_TRUE(foundLeft);
    // 0.02 behind: the plane itself is left out (planes through its edges and the light remain).
    const Vector3f behind = onLeft - left.normal * 0.015f;
    CalculateShadowCasterCullingPlanes(false, f.planes, f.inverse, f.eye, 1.0f, 1.0f, kLightPoint, behind, planes, none);
    for (int i = 0; i < planes.count; ++i)
        EXPECT_FALSE(Dot(planes.planes[i].normal, left.normal) > 0.99999f &&
                     std::fabs(planes.planes[i].distance - left.distance) < 1e-3f)
            << i;
}

TEST(ShadowCasterPlanes, NeverMoreThanTenAndNeverCutAVisibleCaster)
{
    const FrustumFixtureData f = PerspectiveFrustum();
    const uint8_t none[6] = {};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f), unit(-1.0f, 1.0f);
    int reachedTen = 0;
    for (int round = 0; round < 400; ++round)
    {
        const bool directional = round % 2 == 0;
        Vector3f vector(unit(random), unit(random), unit(random));
        if (directional)
            vector = Normalize(vector);
        else
            vector = Vector3f(spread(random), spread(random), spread(random));
        ShadowCullingPlanes planes;
        CalculateShadowCasterCullingPlanes(false, f.planes, f.inverse, f.eye, 1.0f, 1.0f,
                                           directional ? kLightDirectional : kLightPoint, vector, planes, none);
        ASSERT_LE(planes.count, 10);
        reachedTen += planes.count == 10 ? 1 : 0;
        // Points of the view frustum itself always pass.
        for (int k = 0; k < 20; ++k)
        {
            const float z = 1.5f + (unit(random) + 1.0f) * 14.0f;
            const Vector3f p(unit(random) * z * 0.7f * 0.57f, unit(random) * z * 0.57f * 0.9f, z);
            EXPECT_TRUE(InsideAll(planes, p)) << "round " << round;
        }
    }
    EXPECT_GT(reachedTen, 0);
}

TEST_F(ShadowCascades, CastersPerCascadeAgreeWithABruteForceSearch)
{
    ShadowSettingsScope settings(1, 60.0f, 4, true);
    Camera* camera = MakeCullingCamera(Vector3f(0, 3, 0));
    camera->SetNear(0.3f);
    camera->SetFar(200.0f);
    const Quaternionf rotation = AxisAngle(Vector3f(0, 1, 0), 30.0f) * AxisAngle(Vector3f(1, 0, 0), 50.0f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 20, 0), rotation);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-50.0f, 50.0f), ahead(-10.0f, 80.0f), size(0.2f, 2.0f);
    std::vector<AABB> casters;
    for (int i = 0; i < 800; ++i)
    {
        const float e = size(random);
        casters.push_back(AABB(Vector3f(spread(random), std::fabs(spread(random)) * 0.2f, ahead(random)),
                               Vector3f(e, e, e)));
    }
    ShadowMapJobHeader& header = MakeHeader(*camera, light, casters,
                                            MinMaxAABB(Vector3f(-60, 0, -20), Vector3f(60, 0.1f, 90)), 4, 2048);
    ProjectDirectional(header);
    const Vector3f right = light->m_LocalToWorld.GetAxisX(), up = light->m_LocalToWorld.GetAxisY();
    const Vector3f forward = light->m_LocalToWorld.GetAxisZ();
    const ShadowCullData& shadow = header.shadowCullData;
    int mustKeep = 0, mustDrop = 0;
    for (int k = 0; k < 4; ++k)
    {
        const ShadowCascadeInfo& cascade = header.cascades[k];
        ASSERT_EQ(cascade.valid, 1) << k;
        // The cascade's slice: the shadow frustum cut at its split distances.
        Plane slice[6];
        for (int p = 0; p < 6; ++p)
            slice[p] = shadow.shadowCullPlanes[p];
        slice[4].distance -= cascade.splitNear - camera->GetNear();
        slice[5].distance += cascade.splitFar - shadow.shadowDistance;
        for (size_t i = 0; i < header.casters.size(); ++i)
        {
            const AABB& box = *header.casters[i].bounds;
            const bool bit = (header.casters[i].cascadeMask & (1u << k)) != 0;
            const float dx = Dot(box.m_Center - cascade.sphereCenter, right);
            const float dy = Dot(box.m_Center - cascade.sphereCenter, up);
            const float across = std::sqrt(dx * dx + dy * dy);
            // A centre whose shadow line enters the slice inside the sphere's column must be kept.
            bool throwsIn = false;
            for (float t = 0.0f; t <= 150.0f && !throwsIn; t += 0.25f)
            {
                const Vector3f p = box.m_Center + forward * t;
                throwsIn = PlanesOutsideDistance(p, slice, 6) == 0.0f &&
                           SqrMagnitude(p - cascade.sphereCenter) < cascade.sphereRadius * cascade.sphereRadius;
            }
            if (throwsIn)
            {
                ++mustKeep;
                EXPECT_TRUE(bit) << "caster " << i << " cascade " << k;
            }
            if (across > cascade.sphereRadius + Magnitude(box.m_Extent) + 1e-3f)
            {
                ++mustDrop;
                EXPECT_FALSE(bit) << "caster " << i << " cascade " << k;
            }
        }
    }
    EXPECT_GT(mustKeep, 20);
    EXPECT_GT(mustDrop, 20);
}

TEST(ShadowReceivers, LightShadowDataAndFade)
{
    const Vector4f data = ComputeLightShadowData(100.0f, 1.0f, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(data.x, 0.0f);
    EXPECT_FLOAT_EQ(data.y, 2.0f);
    EXPECT_FLOAT_EQ(data.z, 0.1f);
    EXPECT_FLOAT_EQ(data.w, -4.0f);
    // The fade reaches full shadow at 40 and none at 50.
    EXPECT_FLOAT_EQ(40.0f * data.z + data.w, 0.0f);
    EXPECT_FLOAT_EQ(50.0f * data.z + data.w, 1.0f);
    const Vector4f noFade = ComputeLightShadowData(100.0f, 0.25f, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(noFade.x, 0.75f);
    EXPECT_TRUE(std::isinf(noFade.y));
    EXPECT_EQ(noFade.z, 0.0f);
    EXPECT_EQ(noFade.w, 1.0f);
}

TEST(ShadowReceivers, KeywordTable)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedNative = caps.hasNativeShadowMap;
    struct Case
    {
        int lightType, shadowType, screen;
        bool soft, native, screenSpaceSetting;
        int projection;
        std::vector<int> on;
    } const cases[] = {
        // A hard map without the collection does not compare, so its receivers read depths.
        {kLightDirectional, 1, 0, true, true, false, 1, {6, 10}},
        {kLightSpot, 1, 0, false, true, false, 1, {6}},
        {kLightSpot, 2, 0, false, true, false, 1, {6, 11}},
        {kLightDirectional, 2, 0, true, false, false, 0, {6, 9}},
        {kLightDirectional, 2, 0, false, false, false, 0, {6}},
        {kLightDirectional, 2, 1, true, true, false, 1, {7, 9, 10, 11}},
        // With screen-space shadows the screen variant never samples natively; depth ones still do.
        {kLightDirectional, 1, 1, false, true, true, 1, {7, 10}},
        {kLightSpot, 1, 0, false, true, true, 1, {6, 11}},
        {kLightPoint, 2, 0, true, true, false, 1, {8, 9}},
        {kLightPoint, 0, 0, false, false, false, 1, {8}},
    };
    for (const Case& c : cases)
    {
        ShadowSettingsScope settings(c.projection, 40.0f, 1, c.screenSpaceSetting);
        caps.hasNativeShadowMap = c.native;
        ShaderKeywordSet keywords;
        SetShadowsOffKeyword(keywords);
        keywords.Enable(kKeywordShadowsSingleCascade);
        SetShadowKeywords(keywords, c.lightType, c.shadowType, c.screen, c.soft);
        std::vector<int> on;
        for (int k = 5; k <= 11; ++k)
            if (keywords.IsEnabled(k))
                on.push_back(k);
        EXPECT_EQ(on, c.on) << "light " << c.lightType << " shadows " << c.shadowType << " screen " << c.screen;
        // The cascade keyword is left to the cascade set-up.
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsSingleCascade));
        SetShadowsOffKeyword(keywords);
        for (int k = 6; k <= 12; ++k)
            EXPECT_FALSE(keywords.IsEnabled(k));
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsOff));
    }
    caps.hasNativeShadowMap = savedNative;
}

TEST(ShadowReceivers, AvailabilityFollowsQualityAndDistance)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.hasRenderToTexture = caps.hasNativeDepthTexture = true;
    caps.supportsRenderTextureFormat[3] = true;
    caps.maxRenderTextureSize = 4096;
    {
        ShadowSettingsScope settings(1, 40.0f);
        EXPECT_TRUE(ShadowsAvailable(kLightDirectional));
        EXPECT_TRUE(SoftShadowsAvailable());
        settings.level().shadowDistance = 0.0f;
        EXPECT_FALSE(ShadowsAvailable(kLightDirectional));
        EXPECT_TRUE(ShadowsAvailable(kLightSpot));
        EXPECT_FALSE(SoftShadowsAvailable());
        settings.level().shadowDistance = 40.0f;
        settings.level().shadows = 1;
        EXPECT_TRUE(ShadowsAvailable(kLightPoint));
        EXPECT_FALSE(SoftShadowsAvailable());
        settings.level().shadows = 0;
        EXPECT_FALSE(ShadowsAvailable(kLightPoint));
    }
    caps.hasNativeDepthTexture = false;
    {
        ShadowSettingsScope settings(1, 40.0f);
        EXPECT_FALSE(ShadowsAvailable(kLightSpot));
    }
    caps = saved;
}

namespace
{
Vector4f CurrentShadowBias()
{
    int index = -1;
    if (!FindBuiltinVector("tovra_LightShadowBias", index))
        return Vector4f(-1, -1, -1, -1);
    const BuiltinVector& v = GetGfxDevice().GetBuiltinParamValues().GetVector(index);
    return Vector4f(v.x, v.y, v.z, v.w);
}

// The shadow bias as each caster's pass is applied and as it is drawn.
struct ShadowBiasLog
{
    static inline std::vector<Vector4f>* applied = nullptr;
    static inline std::vector<Vector4f>* drawn = nullptr;
};

class BiasRecordingDevice : public RecordingGfxDevice
{
public:
    void SetShadersMainThread(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const GpuProgramPropertySources& sources) override
    {
        if (ShadowBiasLog::applied != nullptr)
            ShadowBiasLog::applied->push_back(CurrentShadowBias());
        RecordingGfxDevice::SetShadersMainThread(programs, parameters, sources);
    }
};

// Queued nodes report their draws to the recording device.
void RecordQueuedDraw(const RenderNodeQueue&, int nodeIndex, const ChannelAssigns&, int)
{
    static_cast<RecordingGfxDevice&>(GetGfxDevice()).Record("DrawNode " + std::to_string(nodeIndex));
    if (ShadowBiasLog::drawn != nullptr)
        ShadowBiasLog::drawn->push_back(CurrentShadowBias());
}
void RecordQueuedRun(const RenderNodeQueue&, const RenderNodeBatchItem* items, int count, const ChannelAssigns&, bool)
{
    for (int i = 0; i < count; ++i)
    {
        static_cast<RecordingGfxDevice&>(GetGfxDevice()).Record("DrawNode " + std::to_string(items[i].nodeIndex));
        if (ShadowBiasLog::drawn != nullptr)
            ShadowBiasLog::drawn->push_back(CurrentShadowBias());
    }
}

class RecordedShadowPasses : public ShadowProjectionFixture
{
protected:
    void SetUp() override
    {
        ShadowProjectionFixture::SetUp();
        m_Shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        m_Shader->SetScriptText("Shader \"Test/ShadowCasterOnly\" { SubShader { Pass { Tags { \"LightMode\"="
                                "\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { "
                                "SubProgram { \"f\" } } } } }");
        EXPECT_TRUE(m_Shader->IsSupported());
        for (uint32_t key : {7u, 9u})
        {
            SharedMaterialData* data = SharedMaterialData::Create();
            data->shader = m_Shader;
            data->stateKey = key;
            m_Materials.push_back(data);
        }
    }
    void TearDown() override
    {
        // The shader goes while the device is still there.
        for (SharedMaterialData* data : m_Materials)
            data->Release();
        m_Materials.clear();
        if (m_Shader != nullptr)
            Object::DeleteObjectNow(m_Shader);
        m_Shader = nullptr;
        ShadowProjectionFixture::TearDown();
    }

    // One queued node and one part per caster; `twoSided` marks casters drawn without culling.
    void QueueCasters(ShadowMapJobHeader& header, const std::vector<bool>& twoSided, const std::vector<int>& materials)
    {
        for (size_t i = 0; i < header.casters.size(); ++i)
        {
            const int n = header.renderNodes.AddNode();
            RenderNode& node = header.renderNodes.GetNode(n);
            std::memset(static_cast<void*>(&node), 0, sizeof(RenderNode));
            node.worldMatrix = Matrix4x4f();
            node.meshHandle = uint32_t(100 + i);
            node.customDataOffset = -1;
            node.flags = twoSided[i] ? kRenderNodeTwoSidedShadows : 0;
            node.drawCallback = RecordQueuedDraw;
            node.drawBatchedCallback = RecordQueuedRun;
            header.casters[i].nodeIndex = n;
            header.casters[i].firstPart = int(header.casterParts.size());
            header.casterParts.push_back(ShadowCasterPart{0, 0, m_Shader, m_Materials[size_t(materials[i])]});
            header.casters[i].endPart = int(header.casterParts.size());
        }
    }

    // The draws between consecutive clears or viewports, in order.
    std::vector<std::string> Sections(const char* separator)
    {
        std::vector<std::string> sections;
        for (const std::string& call : m_Device.GetCalls())
        {
            if (call.rfind(separator, 0) == 0)
                sections.push_back("");
            else if (call.rfind("DrawNode ", 0) == 0 && !sections.empty())
                sections.back() += call.substr(9) + " ";
        }
        return sections;
    }

    Shader* m_Shader = nullptr;
    std::vector<SharedMaterialData*> m_Materials;
};

} // namespace

TEST_F(RecordedShadowPasses, PointLightDrawsSixFacesCulledByTheirSidePlanes)
{
    ShadowSettingsScope settings(1, 40.0f);
    ASSERT_NE(m_Shader, nullptr);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, -5));
    SharedLightData* light = MakeLight(kLightPoint, Vector3f(0, 2, 0), Quaternionf(), 10.0f);
    light->m_Shadows.m_Bias = 0.05f;
    // One caster beside the light on +x, one below it.
    ShadowMapJobHeader& header =
        MakeHeader(*camera, light, {AABB(Vector3f(4, 2, 0), Vector3f(0.5f, 0.5f, 0.5f)),
                                    AABB(Vector3f(0, -2, 0), Vector3f(0.5f, 0.5f, 0.5f))},
                   MinMaxAABB(Vector3f(-5, -5, -5), Vector3f(5, 5, 5)), 1, 64);
    QueueCasters(header, {false, false}, {0, 1});
    ProjectDirectional(header);
    GetGraphicsCaps().isGLES = true;
    m_Device.ClearCalls();
    ExecuteShadowMapCommand(&header);
    const std::vector<std::string> faces = Sections("Clear ");
    ASSERT_EQ(faces.size(), 6u);
    // +X, -X, +Y, -Y, +Z, -Z.
    EXPECT_EQ(faces[0], "0 ");
    EXPECT_EQ(faces[1], "");
    EXPECT_EQ(faces[2], "");
    EXPECT_EQ(faces[3], "1 ");
    EXPECT_EQ(faces[4], "");
    EXPECT_EQ(faces[5], "");
    EXPECT_EQ(m_Device.CountCalls("SetCullingInverted 1"), 1u);
    EXPECT_EQ(m_Device.CountCalls("Clear 7 1 1 1 1 1 0"), 6u);
    // The queue is released after the command.
    EXPECT_EQ(header.renderNodes.GetNodeCount(), 0);
    GetGraphicsCaps().isGLES = false;
}

TEST_F(RecordedShadowPasses, CascadeViewportsBordersAndInvalidCells)
{
    ShadowSettingsScope settings(0, 40.0f, 4, true);
    ASSERT_NE(m_Shader, nullptr);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, 0));
    camera->SetNear(0.3f);
    SharedLightData* light = MakeLight(kLightDirectional, Vector3f(0, 10, 0), AxisAngle(Vector3f(1, 0, 0), 90.0f));
    light->m_Shadows.m_Bias = 0.05f;
    light->m_Shadows.m_NormalBias = 0.4f;
    // Receivers near the camera only: the last two cascades are invalid.
    const MinMaxAABB receivers(Vector3f(-2, 0, 0), Vector3f(2, 0.1f, 6));
    ShadowMapJobHeader& four = MakeHeader(*camera, light, {AABB(Vector3f(0, 1, 3), Vector3f(0.5f, 0.5f, 0.5f))},
                                          receivers, 4, 1024);
    QueueCasters(four, {false}, {0});
    ProjectDirectional(four);
    ASSERT_EQ(four.cascades[1].valid, 1);
    ASSERT_EQ(four.cascades[3].valid, 0);
    m_Device.ClearCalls();
    ExecuteShadowMapCommand(&four);
    EXPECT_EQ(m_Device.CountCalls("Clear 7 1 1 1 1 1 0"), 1u);
    std::vector<std::string> viewports;
    bool cleared = false;
    for (const std::string& call : m_Device.GetCalls())
    {
        cleared = cleared || call.rfind("Clear ", 0) == 0;
        if (cleared && call.rfind("SetViewport", 0) == 0)
            viewports.push_back(call);
    }
    // Only valid cells are drawn, each whole; the others stay as cleared.
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        if (four.cascades[i].valid != 0)
            expected.push_back("SetViewport " + std::to_string((i % 2) * 512) + " " + std::to_string((i / 2) * 512) +
                               " 512 512");
    EXPECT_EQ(viewports, expected);
    // One cascade keeps a one-texel border.
    ShadowSettingsScope single(1, 40.0f, 1, false);
    ShadowMapJobHeader& one = MakeHeader(*camera, light, {AABB(Vector3f(0, 1, 3), Vector3f(0.5f, 0.5f, 0.5f))},
                                         receivers, 1, 256);
    QueueCasters(one, {false}, {0});
    ProjectDirectional(one);
    m_Device.ClearCalls();
    ExecuteShadowMapCommand(&one);
    EXPECT_EQ(m_Device.CountCalls("SetViewport 1 1 254 254"), 1u);
    EXPECT_EQ(m_Device.CountCalls("DrawNode 0"), 1u);
}

TEST_F(RecordedShadowPasses, TwoSidedCastersTurnCullingOffUntilAOneSidedOne)
{
    ShadowSettingsScope settings(1, 40.0f);
    ASSERT_NE(m_Shader, nullptr);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, -5));
    SharedLightData* light = MakeLight(kLightSpot, Vector3f(0, 6, 0), AxisAngle(Vector3f(1, 0, 0), 90.0f), 20.0f);
    light->m_Shadows.m_Bias = 0.05f;
    // Material keys order the draws: the two-sided caster's key sorts after both one-sided ones.
    ShadowMapJobHeader& header =
        MakeHeader(*camera, light, {AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f)),
                                    AABB(Vector3f(1, 1, 0), Vector3f(0.5f, 0.5f, 0.5f)),
                                    AABB(Vector3f(2, 1, 0), Vector3f(0.5f, 0.5f, 0.5f))},
                   MinMaxAABB(Vector3f(-5, 0, -5), Vector3f(5, 0.1f, 5)), 1, 256);
    QueueCasters(header, {true, false, false}, {0, 0, 1});
    ProjectDirectional(header);
    GetGraphicsCaps().isGLES = false;
    m_Device.ClearCalls();
    ExecuteShadowMapCommand(&header);
    std::vector<std::string> culls;
    for (const std::string& call : m_Device.GetCalls())
        if (call.rfind("SetForceCullMode", 0) == 0 || call.rfind("DrawNode", 0) == 0)
            culls.push_back(call);
    const std::vector<std::string> expected = {"DrawNode 1",         "DrawNode 2",         "SetForceCullMode 0",
                                               "DrawNode 0",         "SetForceCullMode -1"};
    EXPECT_EQ(culls, expected);
}

// What the casters' passes see of "tovra_LightShadowBias": spot and point lights twice the light's
// bias on devices clipping depth from -1 to 1, directional lights the bias through the cascade's
// depth scale and the normal bias in texels; particle renderers have no normal bias.
TEST_F(RecordedShadowPasses, BiasesPerLightTypeDeviceAndRenderer)
{
    const struct
    {
        const char* what;
        int type;
        bool minusOneToOne;
        int shadowType;
        bool screenSpace;
        int rendererType;
    } cases[] = {
        {"spot, OpenGL depth range", kLightSpot, true, 1, false, 0},
        {"spot, 0 to 1 depth", kLightSpot, false, 1, false, 0},
        {"point, OpenGL depth range", kLightPoint, true, 1, false, 0},
        {"directional, hard", kLightDirectional, true, 1, false, 0},
        {"directional, soft but not collected", kLightDirectional, true, 2, false, 0},
        {"directional, soft and collected in screen space", kLightDirectional, true, 2, true, 0},
        {"directional, particle renderer", kLightDirectional, true, 1, false, 8},
    };
    ASSERT_NE(m_Shader, nullptr);
    BiasRecordingDevice device;
    SetGfxDevice(&device);
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().shaderCapsLevel = 30;
    GetGraphicsCaps().hasNativeDepthTexture = true;
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, -5));
    camera->SetNear(0.3f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShadowSettingsScope settings(1, 40.0f, 1, c.screenSpace);
        GetGraphicsCaps().isGLES = c.minusOneToOne;
        const Quaternionf down = AxisAngle(Vector3f(1, 0, 0), 90.0f);
        SharedLightData* light = MakeLight(c.type, Vector3f(0, 6, 0), down, 20.0f);
        light->m_Shadows.m_Type = c.shadowType;
        light->m_Shadows.m_Bias = 0.05f;
        light->m_Shadows.m_NormalBias = 0.4f;
        ShadowMapJobHeader& header =
            MakeHeader(*camera, light, {AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f))},
                       MinMaxAABB(Vector3f(-3, 0, -3), Vector3f(3, 0.1f, 3)), 1, 256);
        QueueCasters(header, {false}, {0});
        header.renderNodes.GetNode(header.casters[0].nodeIndex).rendererType = c.rendererType;
        ProjectDirectional(header);
        std::vector<Vector4f> applied, drawn;
        ShadowBiasLog::applied = &applied;
        ShadowBiasLog::drawn = &drawn;
        ExecuteShadowMapCommand(&header);
        ShadowBiasLog::applied = ShadowBiasLog::drawn = nullptr;

        Vector4f expected(c.minusOneToOne ? 0.1f : 0.05f, 0, 0, 0);
        if (c.type == kLightDirectional)
        {
            ASSERT_EQ(header.cascades[0].valid, 1);
            // An orthographic projection over the cascade's depth range: scale -2 / (far - near).
            const float depthScale = header.cascades[0].projection.Get(2, 2);
            EXPECT_LT(depthScale, 0.0f);
            const float texel = std::max(header.cascades[0].texelSizeX, header.cascades[0].texelSizeY);
            EXPECT_GT(texel, 0.0f);
            const bool wider = c.shadowType == 2 && c.screenSpace;
            expected = Vector4f(-0.05f * depthScale, 1.0f, 0.4f * (wider ? 2.5f : 1.0f) * texel, 0.0f);
        }
        // A point light's one caster, right below it, is in the -y face only.
        ASSERT_EQ(applied.size(), 1u);
        ASSERT_EQ(drawn.size(), 1u);
        const Vector4f atApply(expected.x, expected.y, c.rendererType == 8 ? 0.0f : expected.z, expected.w);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(applied[0][k], atApply[k], 1e-6f) << "component " << k << " as the pass is applied";
            EXPECT_NEAR(drawn[0][k], expected[k], 1e-6f) << "component " << k << " put back after the pass";
        }
    }
    GetGraphicsCaps() = saved;
    SetGfxDevice(&m_Device);
}

namespace
{
void ProjectionOnWorker(void* header, uint32_t)
{
    ComputeShadowProjectionOfCasters(*static_cast<ShadowMapJobHeader*>(header));
    // A worker may hold a header a little longer than the main thread; whoever releases last frees it.
    static_cast<ShadowMapJobHeader*>(header)->Release();
}

class ShadowMapJobsConcurrency : public ShadowProjectionFixture
{
};
} // namespace

TEST_F(ShadowMapJobsConcurrency, ProjectionJobsMatchTheSerialResult)
{
    ShadowSettingsScope settings(1, 40.0f, 4, true);
    Camera* camera = MakeCullingCamera(Vector3f(0, 2, 0));
    camera->SetNear(0.3f);
    const std::vector<AABB> casters = {AABB(Vector3f(0, 1, 5), Vector3f(1, 1, 1)),
                                       AABB(Vector3f(-3, 1, 20), Vector3f(2, 1, 2)),
                                       AABB(Vector3f(4, 2, 32), Vector3f(1, 2, 1))};
    const MinMaxAABB receivers(Vector3f(-40, 0, -5), Vector3f(40, 0.1f, 60));
    const Quaternionf rotations[3] = {AxisAngle(Vector3f(1, 0, 0), 50.0f), AxisAngle(Vector3f(1, 0, 0), 80.0f),
                                      AxisAngle(Vector3f(0, 1, 0), 30.0f) * AxisAngle(Vector3f(1, 0, 0), 60.0f)};
    std::vector<SharedLightData*> lights;
    for (const Quaternionf& rotation : rotations)
        lights.push_back(MakeLight(kLightDirectional, Vector3f(0, 10, 0), rotation));

    std::vector<Matrix4x4f> serial;
    for (int workers : {0, 2, 8})
    {
        ScopedProcessorCount processors(workers + 1);
        CreateJobSystem();
        std::vector<ShadowMapJobHeader*> headers;
        for (int round = 0; round < 4; ++round)
            for (SharedLightData* light : lights)
            {
                ShadowMapJobHeader& header = MakeHeader(*camera, light, casters, receivers, 4, 1024);
                header.AddRef();
                EnqueueJob(header.jobFence, ProjectionOnWorker, &header);
                headers.push_back(&header);
            }
        std::vector<Matrix4x4f> found;
        for (ShadowMapJobHeader* header : headers)
        {
            WaitForJobGroup(header->jobFence);
            for (const Matrix4x4f& m : header->worldToShadow)
                found.push_back(m);
            for (const ShadowCasterRecord& caster : header->casters)
                found.push_back(Matrix4x4f::MakeScale(Vector3f(float(caster.cascadeMask), 1, 1)));
        }
        DestroyJobSystem();
        if (serial.empty())
            serial = found;
        ASSERT_EQ(found.size(), serial.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(SameMatrix(found[i], serial[i])) << workers << " workers, matrix " << i;
    }
}
