#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
// Quality settings with the given shadow projection and distance in the global slot.
class ShadowQualityScope
{
public:
    ShadowQualityScope(int projection, float distance, int shadows = 2)
    {
        m_Quality = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
        m_Quality->Reset();
        QualitySetting& level = const_cast<QualitySetting&>(m_Quality->GetCurrent());
        level.shadowProjection = projection;
        level.shadowDistance = distance;
        level.shadows = shadows;
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
    }
    ~ShadowQualityScope()
    {
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        DeleteObjectWithLabel(m_Quality, kMemBaseObject);
    }

private:
    QualitySettings* m_Quality;
};

using ShadowCulling = CullingCameraFixture;

bool SameCullingMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0;
}

TEST_F(ShadowCulling, StableFitSphereSitsAheadOfTheCamera)
{
    struct Case
    {
        bool orthographic;
        float fov, fraction;
    } const cases[] = {{false, 60.0f, 0.4f * (1.0f - 60.0f / 180.0f)},
                       {false, 180.0f, 0.0f},
                       {false, 200.0f, 0.0f},
                       {false, -30.0f, 0.4f},
                       {true, 60.0f, 0.4f}};
    ShadowQualityScope quality(1, 40.0f);
    for (const Case& c : cases)
    {
        Camera* camera = MakeCullingCamera(Vector3f(1, 2, 3));
        camera->SetOrthographic(c.orthographic);
        camera->SetFieldOfView(c.fov);
        EXPECT_NEAR(ShadowSphereOffsetFraction(*camera), c.fraction, 1e-6f) << c.fov;
    }
    Camera* camera = MakeCullingCamera(Vector3f(1, 2, 3));
    camera->SetFieldOfView(60.0f);
    EXPECT_NEAR(ShadowSphereOffsetFraction(*camera), 0.2667f, 1e-4f);
    Vector3f centre;
    float radius = 1e15f;
    ASSERT_EQ(CalculateShadowCullingSphere(*camera, centre, radius), 1);
    const Vector3f forward = -camera->GetCameraToWorldMatrix().GetAxisZ();
    const float f = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_NEAR(Magnitude(centre - (Vector3f(1, 2, 3) + forward * (f * 40.0f))), 0.0f, 1e-4f);
    EXPECT_NEAR(radius, (1.0f - f) * 40.0f, 1e-4f);
}

TEST_F(ShadowCulling, CloseFitUsesNoSphere)
{
    ShadowQualityScope quality(0, 40.0f);
    Camera* camera = MakeCullingCamera();
    Vector3f centre(7, 7, 7);
    float radius = 5.0f;
    EXPECT_EQ(CalculateShadowCullingSphere(*camera, centre, radius), 0);
    EXPECT_EQ(radius, 5.0f);
    SceneCullingParameters parameters;
    ShadowCullData data;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, parameters, data);
    EXPECT_FALSE(data.useSphereCulling);
    EXPECT_EQ(data.shadowCullRadius, 1e15f);
    EXPECT_EQ(data.shadowDistance, 40.0f);
    EXPECT_NEAR(data.shadowDistanceRatio, 40.0f / camera->GetFar(), 1e-6f);
}

// A scene of shadow casters for one light: the renderers differ in layer and shadow flag.
struct CasterScene
{
    explicit CasterScene(uint32_t seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f), size(0.2f, 3.0f);
        for (int i = 0; i < 3000; ++i)
        {
            auto renderer = std::make_unique<SceneTestRenderer>();
            renderer->m_CastShadows = random() % 5 != 0;
            SceneNode node;
            node.renderer = renderer.get();
            node.layer = int(random() % 8);
            nodes.push_back(node);
            const float e = size(random);
            // Drawn one by one: the order of a call's arguments differs between compilers. The
            // scene is the one drawn z first.
            const float z = spread(random), y = spread(random), x = spread(random);
            bounds.push_back(AABB(Vector3f(x, y, z), Vector3f(e, e, e)));
            renderers.push_back(std::move(renderer));
        }
    }
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
};

// Culls the casters of one light of the given type seen by `camera`; answers the casters.
std::set<int> CullCasters(Camera& camera, const CasterScene& scene, SharedLightData* light, uint32_t cameraMask,
                          const float* layerDistances)
{
    CullResults results;
    SceneCullingParameters& parameters = results.parameters;
    camera.CalculateCullingParameters(parameters);
    parameters.cullingMask = cameraMask;
    parameters.cullLights = true;
    parameters.layerCullMode = kLayerCullNone;
    parameters.nodeLists.lists[kDynamicNodeList] =
        SceneNodeList{scene.nodes.data(), scene.bounds.data(), int(scene.nodes.size())};
    camera.SetLayerCullDistances(layerDistances);
    results.shadowCullData = CreateShadowCullData();
    SetupShadowCullData(camera, camera.GetPosition(), nullptr, -1, parameters, *results.shadowCullData);
    ActiveLight active;
    // The active lights hold a reference of their own.
    light->AddRef();
    active.light = light;
    active.isOnScreen = 1;
    active.isShadowCandidate = 1;
    active.type = light->m_Type;
    results.activeLights.lights.push_back(active);
    results.lightShadowCasters.reserve(1);
    results.AllocateLightShadowCasters(0, 1);
    EXPECT_EQ(results.lightShadowCasters.size(), light->m_Shadows.m_Type != 0 ? 1u : 0u);
    if (results.lightShadowCasters.empty()) return {};
    if (light->m_Type == kLightDirectional)
        CullDirectionalShadowCasters(1, parameters, results);
    else
        CullLocalShadowCasters(0, 1, parameters, results);
    results.WaitForJobs();
    const IndexList casters = results.lightShadowCasters[0].GetCasters(kDynamicNodeList);
    return std::set<int>(casters.indices, casters.indices + casters.GetUsableSize());
}

SharedLightData* MakeShadowLight(int type, const Vector3f& position, const Quaternionf& rotation)
{
    SharedLightData* light = SharedLightData::Create(kMemDefault);
    light->m_Type = type;
    light->m_Range = 45.0f;
    light->m_SpotAngle = 60.0f;
    light->m_SpotCotangent = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    light->m_Shadows.m_Type = 1;
    light->m_CullingMask = BitField(0xFFu & ~(1u << 3)); // layer 3 casts nothing from this light
    light->m_LocalToWorld = Matrix4x4f::MakeTranslationRotation(position, rotation);
    light->m_WorldToLocal = Matrix4x4f::MakeInverseTranslationRotation(position, rotation);
    return light;
}

class ShadowCastersConcurrency : public CullingCameraFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(ShadowCastersConcurrency, CastersAgreeWithABruteForceSearch)
{
    const int type = GetParam();
    ShadowQualityScope quality(1, 50.0f);
    Camera* camera = MakeCullingCamera(Vector3f(0, 0, -40));
    camera->SetFar(200.0f);
    CasterScene scene(uint32_t(17 + type));
    // Straight down for the directional light; the spot looks along +z from the camera's side.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265f / 2.0f);
    SharedLightData* light = MakeShadowLight(type, Vector3f(0, 0, -10), type == kLightDirectional ? down : Quaternionf());
    float distances[32] = {};
    distances[6] = 30.0f; // layer 6 ends 30 units along the view axis
    const uint32_t cameraMask = ~(1u << 5); // the camera does not see layer 5

    std::set<int> casters;
    for (int workers : {0, 2, 8})
    {
        ScopedProcessorCount processors(workers + 1);
        CreateJobSystem();
        const std::set<int> found = CullCasters(*camera, scene, light, cameraMask, distances);
        DestroyJobSystem();
        if (workers > 0)
        {
            EXPECT_EQ(found, casters) << workers << " workers";
        }
        casters = found;
    }

    Plane shadowFrustum[6];
    {
        SceneCullingParameters unused;
        ShadowCullData data;
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, unused, data);
        std::copy(data.shadowCullPlanes, data.shadowCullPlanes + 6, shadowFrustum);
    }
    const Vector3f lightPosition = light->m_LocalToWorld.GetPosition();
    const Vector3f lightAxis = light->m_LocalToWorld.GetAxisZ();
    int mustFind = 0;
    for (int i = 0; i < int(scene.nodes.size()); ++i)
    {
        const SceneNode& node = scene.nodes[size_t(i)];
        const AABB& box = scene.bounds[size_t(i)];
        const bool excluded = !node.renderer->m_CastShadows || node.layer == 3 || node.layer == 5 ||
                              (node.layer == 6 && box.m_Center.z - box.m_Extent.z + 40.0f > 30.0f);
        if (excluded)
        {
            EXPECT_EQ(casters.count(i), 0u) << "node " << i << " layer " << node.layer;
            continue;
        }
        bool reaches = false, cannotReach = false;
        // Sample the shadow the box centre throws away from the light: any point of it inside the
        // shadow volume means the box must cast.
        auto throwsIntoView = [&](const Vector3f& direction) {
            for (float t = 0.0f; t <= 200.0f; t += 0.5f)
                if (PlanesOutsideDistance(box.m_Center + direction * t, shadowFrustum, 6) == 0.0f)
                    return true;
            return false;
        };
        if (type == kLightDirectional)
        {
            reaches = throwsIntoView(lightAxis);
        }
        else if (type == kLightPoint)
        {
            const float d = Magnitude(box.m_Center - lightPosition);
            reaches = d < light->m_Range && d > 1e-3f && throwsIntoView((box.m_Center - lightPosition) / d);
            cannotReach = d > light->m_Range + Magnitude(box.m_Extent);
        }
        else
        {
            const Vector3f offset = box.m_Center - lightPosition;
            const float along = Dot(offset, lightAxis), d = Magnitude(offset);
            reaches = along > 0.5f && d < light->m_Range && along > d * std::cos(28.0f * 3.14159265f / 180.0f) &&
                      throwsIntoView(offset / d);
            // The spot's culling frustum is a square pyramid ending `range` along its axis.
            cannotReach = along < -Magnitude(box.m_Extent) || along > light->m_Range + Magnitude(box.m_Extent);
        }
        if (reaches)
        {
            ++mustFind;
            EXPECT_EQ(casters.count(i), 1u) << "node " << i;
        }
        if (cannotReach)
        {
            EXPECT_EQ(casters.count(i), 0u) << "node " << i;
        }
    }
    EXPECT_GT(mustFind, 3);
    light->Release();
}

INSTANTIATE_TEST_SUITE_P(LightTypes, ShadowCastersConcurrency,
                         ::testing::Values(int(kLightDirectional), int(kLightSpot), int(kLightPoint)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kLightDirectional ? "Directional"
                                                : info.param == kLightSpot      ? "Spot"
                                                                                : "Point");
                         });

TEST_F(ShadowCulling, ALightWithoutShadowsGetsNoCasterRecord)
{
    ShadowQualityScope quality(1, 50.0f);
    Camera* camera = MakeCullingCamera();
    CasterScene scene(3);
    SharedLightData* light = MakeShadowLight(kLightPoint, Vector3f(0, 0, 0), Quaternionf());
    light->m_Shadows.m_Type = 0;
    float distances[32] = {};
    EXPECT_TRUE(CullCasters(*camera, scene, light, ~0u, distances).empty());
    light->Release();
}

TEST_F(ShadowCulling, AnObliqueNearPlaneCullsWithAStandardFrustum)
{
    ShadowQualityScope quality(0, 100.0f);
    Camera* camera = MakeCullingCamera();
    SceneCullingParameters parameters;
    ShadowCullData standard;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, parameters, standard);
    EXPECT_TRUE(SameCullingMatrix(standard.cullingViewProjection, standard.cameraViewProjection));

    // Tilt the near plane: clip z follows a plane 5 units ahead, sloped in x.
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    const Vector4f clipPlane(0.3f, 0.0f, -1.0f, -5.0f);
    oblique.Get(2, 0) = clipPlane.x;
    oblique.Get(2, 1) = clipPlane.y;
    oblique.Get(2, 2) = clipPlane.z + 1.0f;
    oblique.Get(2, 3) = clipPlane.w;
    camera->SetProjectionMatrix(oblique);
    ShadowCullData tilted;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, parameters, tilted);
    EXPECT_FALSE(SameCullingMatrix(tilted.cullingViewProjection, tilted.cameraViewProjection));
    // A caster 2 units ahead lies behind the tilted near plane but inside the standard frustum.
    const Vector3f forward = -camera->GetCameraToWorldMatrix().GetAxisZ();
    const AABB nearBox(camera->GetPosition() + forward * 2.0f, Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(AABBInsidePlanes(nearBox, tilted.shadowCullPlanes, 6));
    camera->ResetProjectionMatrix();
}
} // namespace
