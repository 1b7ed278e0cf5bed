#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

// Registered here, in the file with the concurrency suite, so the thread-checked build of that
// suite alone sets the engine up too.
namespace
{
::testing::Environment* const gLightsEnvironment =
    ::testing::AddGlobalTestEnvironment(new LightsTestEnvironment);
} // namespace

namespace
{
// A camera at the origin looking along +z: 90 degrees, square, near 0.5, far 100.
LightCullingParameters CameraAlongZ(float shadowDistance = 50.0f)
{
    LightCullingParameters p;
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(2, 2) = -1.0f;
    p.worldToClip = Matrix4x4f::MakePerspective(90.0f, 1.0f, 0.5f, 100.0f) * view;
    ExtractFrustumPlanes(p.worldToClip, p.cullingPlanes);
    p.cullingPlaneCount = kPlaneFrustumCount;
    p.cameraPosition = Vector3f(0, 0, 0);
    p.cameraForward = Vector3f(0, 0, 1);
    p.nearDistance = 0.5f;
    p.farDistance = 100.0f;
    p.shadowDistance = shadowDistance;
    return p;
}

// A job system with the given number of workers for the span of a test.
class LightJobWorkers
{
public:
    explicit LightJobWorkers(int workers) : m_Processors(workers + 1)
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
    ~LightJobWorkers() { DestroyJobSystem(); }

private:
    ScopedProcessorCount m_Processors;
};

// ---- the reference: the rules written out plainly over the lights in list order ----------------

struct ExpectedLight
{
    const SharedLightData* light;
    bool onScreen;
    bool fading;
    float fade;
};

struct ExpectedLights
{
    std::vector<ExpectedLight> lights;
    int hasMain = 0, dir = 0, spot = 0, point = 0, fadingSpot = 0, fadingPoint = 0, dirShadows = 0;
};

float Brightness(const SharedLightData& d)
{
    const float b = d.m_Intensity * (0.3f * d.m_Color.r + 0.59f * d.m_Color.g + 0.11f * d.m_Color.b);
    return d.m_Shadows.m_Type != 0 ? 16.0f * b : b;
}

bool Usable(const SharedLightData& d, uint32_t mask)
{
    if (d.m_Type == 3 || (d.m_ActuallyLightmapped && d.m_Lightmapping != 1) ||
        !(d.m_CullingMask.m_Bits & mask) || d.m_Intensity < 0.001f)
        return false;
    if (d.m_Type == 2) return d.m_Range >= 1e-8f;
    if (d.m_Type == 0) return d.m_Range >= 0.001f && d.m_SpotAngle >= 0.001f;
    return true;
}

ExpectedLights Reference(const LightCullingParameters& p, const std::vector<Light*>& lights)
{
    ExpectedLights out;
    std::vector<const SharedLightData*> dirs, spots[2];
    struct Visible
    {
        const SharedLightData* light;
        float fade;
        bool onScreen;
    };
    std::vector<Visible> onScreen[2], fadeBand[2], noRect[2];
    for (Light* light : lights)
    {
        const SharedLightData& d = light->GetLightData();
        if (!light->IsInList() || !Usable(d, p.cullingMask)) continue;
        if (d.m_Type == 1)
        {
            dirs.push_back(&d);
            continue;
        }
        const int t = d.m_Type == 0 ? 0 : 1;
        const float half = d.m_SpotAngle * 0.5f * float(M_PI) / 180.0f;
        const float r = t == 0 ? d.m_Range / std::cos(half) : d.m_Range;
        const Vector3f c = d.m_LocalToWorld.GetPosition();
        float outside = 0.0f;
        bool any = false;
        for (int i = 0; i < p.cullingPlaneCount; ++i)
        {
            const float v = Dot(p.cullingPlanes[i].normal, c) + p.cullingPlanes[i].distance;
            if (v < 0.0f && (!any || -v < outside))
            {
                outside = -v;
                any = true;
            }
        }
        if (r > outside)
        {
            Rectf rect;
            if (!ComputeLightScreenRect(p, d, rect))
                noRect[t].push_back({&d, 1.0f, false});
            else if (rect.width > 0.00001f && rect.height > 0.00001f)
            {
                // A spot light whose cone lies wholly beyond the far plane is kept but not on screen.
                bool beyond = false;
                if (t == 0)
                {
                    const float h = d.m_Range * std::tan(half);
                    const Vector3f f = d.m_LocalToWorld.GetAxisZ(), x = d.m_LocalToWorld.GetAxisX(),
                                   y = d.m_LocalToWorld.GetAxisY();
                    float nearest = c.z;
                    for (int sx = -1; sx <= 1; sx += 2)
                        for (int sy = -1; sy <= 1; sy += 2)
                            nearest = std::min(nearest, (c + f * d.m_Range + x * (h * sx) + y * (h * sy)).z);
                    beyond = std::max(nearest, c.z - r) > p.farDistance;
                }
                onScreen[t].push_back({&d, 1.0f, !beyond});
            }
        }
        else if (outside < 2.0f * r)
            fadeBand[t].push_back({&d, 1.0f - (outside - r) / r, false});
    }
    int main = -1;
    for (size_t i = 0; i < dirs.size(); ++i)
        if (dirs[i]->m_RenderMode != 2 &&
            (main < 0 || Brightness(*dirs[i]) > Brightness(*dirs[size_t(main)])))
            main = int(i);
    out.hasMain = main >= 0;
    if (main >= 0) out.lights.push_back({dirs[size_t(main)], true, false, 1.0f});
    for (size_t i = 0; i < dirs.size(); ++i)
    {
        out.dirShadows |= dirs[i]->m_Shadows.m_Type != 0;
        if (int(i) != main) out.lights.push_back({dirs[i], true, false, 1.0f});
    }
    out.dir = int(out.lights.size());
    for (int t = 0; t < 2; ++t)
        for (const Visible& v : onScreen[t])
            out.lights.push_back({v.light, v.onScreen, false, 1.0f});
    for (int t = 0; t < 2; ++t)
    {
        for (const Visible& v : fadeBand[t])
            out.lights.push_back({v.light, false, true, v.fade});
        for (const Visible& v : noRect[t])
            out.lights.push_back({v.light, false, true, 1.0f});
    }
    out.spot = int(onScreen[0].size());
    out.point = int(onScreen[1].size());
    out.fadingSpot = int(fadeBand[0].size() + noRect[0].size());
    out.fadingPoint = int(fadeBand[1].size() + noRect[1].size());
    return out;
}

void ExpectMatchesReference(const ActiveLights& actual, const ExpectedLights& expected)
{
    ASSERT_EQ(actual.lights.size(), expected.lights.size());
    EXPECT_EQ(actual.hasMainLight, expected.hasMain);
    EXPECT_EQ(actual.numDirLights, expected.dir);
    EXPECT_EQ(actual.numOnScreenSpotLights, expected.spot);
    EXPECT_EQ(actual.numOnScreenPointLights, expected.point);
    EXPECT_EQ(actual.numFadingSpotLights, expected.fadingSpot);
    EXPECT_EQ(actual.numFadingPointLights, expected.fadingPoint);
    EXPECT_EQ(actual.hasDirectionalShadows, expected.dirShadows);
    for (size_t i = 0; i < expected.lights.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_EQ(actual.lights[i].light, expected.lights[i].light);
        EXPECT_EQ(actual.lights[i].isOnScreen != 0, expected.lights[i].onScreen);
        EXPECT_EQ(actual.lights[i].isFading != 0, expected.lights[i].fading);
        EXPECT_NEAR(actual.lights[i].fade, expected.lights[i].fade, 1e-5f);
    }
}
} // namespace

class ActiveLightsFixture : public LightSceneFixture
{
protected:
    Light* Directional(float intensity, bool shadows = false, int renderMode = 0)
    {
        Light* light = MakeLight(kLightDirectional);
        SharedLightData& d = light->GetWritableLightData();
        d.m_Shadows.m_Type = shadows ? 1 : 0;
        d.m_RenderMode = renderMode;
        light->SetIntensity(intensity);
        return light;
    }
    Light* Point(const Vector3f& position, float range, float intensity = 1.0f)
    {
        Light* light = MakeLight(kLightPoint, position);
        light->GetWritableLightData().m_Range = range;
        light->SetIntensity(intensity);
        return light;
    }
};

TEST_F(ActiveLightsFixture, RandomLayoutsMatchTheReferenceWithAnyWorkerCount)
{
    for (int workers : {0, 2, 8})
    {
        LightJobWorkers jobs(workers);
        std::mt19937 random(1234 + workers);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int layout = 0; layout < 12; ++layout)
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, layout " << layout);
            const int count = layout == 0 ? 0 : int(random() % 60);
            std::vector<Light*> lights;
            for (int i = 0; i < count; ++i)
            {
                const float pick = unit(random);
                const int type = pick < 0.15f ? kLightDirectional : pick < 0.55f ? kLightSpot : kLightPoint;
                const Vector3f position(120 * unit(random) - 60, 120 * unit(random) - 60,
                                        180 * unit(random) - 40);
                const Quaternionf rotation = AxisAngleToQuaternion(
                    NormalizeSafe(Vector3f(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f)),
                    6.2831853f * unit(random));
                Light* light = MakeLight(type, position, rotation, unit(random) > 0.1f);
                SharedLightData& d = light->GetWritableLightData();
                d.m_Range = 0.5f + 40 * unit(random);
                d.m_SpotAngle = 5.0f + 170.0f * unit(random);
                d.m_Shadows.m_Type = unit(random) < 0.3f ? 1 : 0;
                d.m_RenderMode = int(random() % 3);
                d.m_CullingMask = BitField(unit(random) < 0.1f ? 0x2u : ~0u);
                d.m_Color = ColorRGBAf(unit(random), unit(random), unit(random), 1);
                light->SetIntensity(unit(random) < 0.1f ? 0.0005f : 2 * unit(random));
                lights.push_back(light);
            }
            LightCullingParameters p = CameraAlongZ();
            p.cullingMask = ~0x2u;
            ActiveLights actual;
            CullActiveLights(p, actual);
            ExpectMatchesReference(actual, Reference(p, lights));
            for (GameObject* gameObject : m_GameObjects)
                DestroyLightObject(gameObject);
            m_GameObjects.clear();
        }
    }
}

TEST_F(ActiveLightsFixture, MainDirectionalLight)
{
    struct Case
    {
        const char* what;
        float intensities[3];
        bool shadows[3];
        int renderModes[3];
        int expectMain; // index into the three lights, -1 for none
    };
    const Case cases[] = {
        {"equal brightness: the first", {1, 1, 3}, {false, false, false}, {0, 0, 2}, 0},
        {"a shadow caster at a quarter still wins", {0.25f, 1, 3}, {true, false, false}, {0, 0, 2}, 0},
        {"the brighter one", {0.5f, 1, 3}, {false, false, false}, {0, 0, 2}, 1},
        {"render mode 2 is never main", {1, 2, 3}, {false, false, false}, {0, 0, 2}, 1},
        {"only render mode 2: none", {1, 2, 3}, {false, false, false}, {2, 2, 2}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* lights[3];
        for (int i = 0; i < 3; ++i)
            lights[i] = Directional(c.intensities[i], c.shadows[i], c.renderModes[i]);
        ActiveLights active;
        CullActiveLights(CameraAlongZ(), active);
        ASSERT_EQ(active.lights.size(), 3u);
        EXPECT_EQ(active.numDirLights, 3);
        EXPECT_EQ(active.hasMainLight, c.expectMain >= 0 ? 1 : 0);
        std::vector<const SharedLightData*> order;
        if (c.expectMain >= 0) order.push_back(lights[c.expectMain]->GetSharedLightData());
        for (int i = 0; i < 3; ++i)
            if (i != c.expectMain) order.push_back(lights[i]->GetSharedLightData());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(active.lights[i].light, order[i]);
            EXPECT_EQ(active.lights[i].screenRect, Rectf(0, 0, 1, 1));
            EXPECT_EQ(active.lights[i].isShadowCandidate, 1);
        }
        EXPECT_EQ(FindMainDirectionalLight(true), c.expectMain >= 0 ? lights[c.expectMain] : nullptr);
        for (GameObject* gameObject : m_GameObjects)
            DestroyLightObject(gameObject);
        m_GameObjects.clear();
    }
}

TEST_F(ActiveLightsFixture, FadeBandAndDroppedLights)
{
    // The left plane of the 90-degree camera passes through (-20, 0, 20) with inward normal
    // (1, 0, 1) / sqrt 2; the lights below sit straight outside it.
    const float s = std::sqrt(0.5f);
    const Vector3f onPlane(-20, 0, 20), outward(-s, 0, -s);
    Light* inside = Point(Vector3f(0, 0, 20), 2.0f);
    Light* band = Point(onPlane + outward * 3.0f, 2.0f); // 1.5 radii outside
    Point(onPlane + outward * 4.0f, 2.0f);               // 2 radii outside: not listed
    Point(Vector3f(0, 0, 10), 2.0f, 0.0005f);            // too dim: not listed
    ActiveLights active;
    CullActiveLights(CameraAlongZ(), active);
    ASSERT_EQ(active.lights.size(), 2u);
    EXPECT_EQ(active.lights[0].light, inside->GetSharedLightData());
    EXPECT_EQ(active.lights[0].isOnScreen, 1);
    EXPECT_NEAR(active.lights[0].screenRect.x + active.lights[0].screenRect.width * 0.5f, 0.5f, 1e-5f);
    EXPECT_EQ(active.lights[1].light, band->GetSharedLightData());
    EXPECT_EQ(active.lights[1].isFading, 1);
    EXPECT_NEAR(active.lights[1].fade, 0.5f, 1e-4f);
    EXPECT_EQ(active.lights[1].screenRect, Rectf(0, 0, 0, 0));
    EXPECT_EQ(active.numOnScreenPointLights, 1);
    EXPECT_EQ(active.numFadingPointLights, 1);
    // The bounds of a point light are its sphere's box; depths give the plane crossings.
    EXPECT_EQ(active.lights[0].bounds.m_Extent, Vector3f(2, 2, 2));
    EXPECT_EQ(active.lights[0].crossesNearPlane, 0);
    EXPECT_EQ(active.lights[0].crossesFarPlane, 0);
    EXPECT_EQ(active.lightSpheres.size(), 3u); // the dim light is not gathered
}

TEST_F(ActiveLightsFixture, BakedLightsKeepTheirRectangleOnlyAsShadowCandidates)
{
    struct Case
    {
        const char* what;
        float z;
        float shadowDistance;
        bool expectCandidate;
    };
    const Case cases[] = {
        {"within the shadow distance", 10.0f, 50.0f, true},
        {"beyond the shadow distance", 80.0f, 50.0f, false},
        {"no shadows at all", 10.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* light = Point(Vector3f(0, 0, c.z), 2.0f);
        SharedLightData& d = light->GetWritableLightData();
        d.m_ActuallyLightmapped = 1;
        d.m_Lightmapping = 1;
        ActiveLights active;
        CullActiveLights(CameraAlongZ(c.shadowDistance), active);
        ASSERT_EQ(active.lights.size(), 1u);
        const ActiveLight& record = active.lights[0];
        EXPECT_EQ(record.lightmapState, 1);
        EXPECT_EQ(record.isShadowCandidate != 0, c.expectCandidate);
        EXPECT_EQ(record.isOnScreen != 0, c.expectCandidate);
        EXPECT_EQ(record.screenRect.width > 0.0f, c.expectCandidate);

        // Baked into lightmaps only: not a realtime light at all.
        d.m_Lightmapping = 2;
        CullActiveLights(CameraAlongZ(c.shadowDistance), active);
        EXPECT_TRUE(active.lights.empty());
        for (GameObject* gameObject : m_GameObjects)
            DestroyLightObject(gameObject);
        m_GameObjects.clear();
    }
}

TEST_F(ActiveLightsFixture, ShadowCullingSphereLimitsCandidates)
{
    Light* near = Point(Vector3f(0, 0, 10), 2.0f);
    Light* far = Point(Vector3f(0, 0, 30), 2.0f);
    LightCullingParameters p = CameraAlongZ();
    p.useShadowCullingSphere = true;
    p.shadowCullingSphere = Sphere(Vector3f(0, 0, 5), 5.0f);
    ActiveLights active;
    CullActiveLights(p, active);
    ASSERT_EQ(active.lights.size(), 2u);
    EXPECT_EQ(active.lights[0].light, near->GetSharedLightData());
    EXPECT_EQ(active.lights[0].isShadowCandidate, 1);
    EXPECT_EQ(active.lights[1].light, far->GetSharedLightData());
    EXPECT_EQ(active.lights[1].isShadowCandidate, 0);
}

TEST_F(ActiveLightsFixture, SpotLightBoundsAndCrossings)
{
    // A spot light at the camera looking along +z reaches from the near plane to depth 10.
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    spot->GetWritableLightData().m_Range = 10.0f;
    spot->GetWritableLightData().m_SpotAngle = 90.0f;
    spot->RefreshLight();
    ActiveLights active;
    CullActiveLights(CameraAlongZ(), active);
    ASSERT_EQ(active.lights.size(), 1u);
    const ActiveLight& record = active.lights[0];
    EXPECT_EQ(active.numOnScreenSpotLights, 1);
    EXPECT_EQ(record.crossesNearPlane, 1);
    EXPECT_EQ(record.crossesFarPlane, 0);
    EXPECT_NEAR(record.bounds.m_Center.z, 5.0f, 1e-4f);
    EXPECT_NEAR(record.bounds.m_Extent.x, 10.0f, 1e-4f);
    // Its cone covers the whole 90-degree view.
    EXPECT_NEAR(record.screenRect.width, 1.0f, 1e-4f);
    EXPECT_NEAR(record.screenRect.height, 1.0f, 1e-4f);
}

TEST_F(ActiveLightsFixture, AnUnsupportedTypeIsLoggedAndSkipped)
{
    Light* strange = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    strange->GetWritableLightData().m_Type = 7;
    LogCapture log;
    ActiveLights active;
    CullActiveLights(CameraAlongZ(), active);
    EXPECT_TRUE(active.lights.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unsupported light type"});
}

TEST_F(ActiveLightsFixture, AFewLightsAreTestedOnTheCallingThread)
{
    LightJobWorkers jobs(4);
    Point(Vector3f(0, 0, 20), 2.0f);
    Point(Vector3f(1, 0, 30), 2.0f);
    Point(Vector3f(0, 0, -20), 2.0f);
    const LightCullingParameters p = CameraAlongZ();
    GatheredLights gathered;
    GatherLights(p, gathered);
    LightVisibility visibility;
    JobGroupHandle fence;
    ScheduleLightVisibility(p, gathered, visibility, fence);
    // Done on return: the two lights in front of the camera, nothing left to wait for.
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(visibility.visible.size(), 2u);
}

// Jobs read the blocks they were handed while the main thread changes the lights: every change
// lands in a private copy, so the culled records keep the values of their blocks.
using LightBlocksConcurrency = ActiveLightsFixture;

TEST_F(LightBlocksConcurrency, LightChangesDuringVisibilityJobs)
{
    LightJobWorkers jobs(4);
    std::vector<Light*> lights;
    for (int i = 0; i < 48; ++i)
        lights.push_back(
            Point(Vector3f(float(i % 8) - 4.0f, float(i / 8) - 3.0f, 20.0f), 1.0f + float(i % 3)));
    const LightCullingParameters p = CameraAlongZ();
    for (int round = 0; round < 20; ++round)
    {
        GatheredLights gathered;
        GatherLights(p, gathered);
        LightVisibility visibility;
        JobGroupHandle fence;
        ScheduleLightVisibility(p, gathered, visibility, fence);
        std::vector<float> rangesBefore;
        for (SharedLightData* d : gathered.spotAndPoint)
            rangesBefore.push_back(d->m_Range);
        for (Light* light : lights)
        {
            light->SetColor(ColorRGBAf(0.1f * float(round % 10), 0.5f, 0.5f, 1));
            light->SetIntensity(1.0f + 0.01f * float(round));
            TransformOfLight(*light).SetPosition(Vector3f(0, 0, 20.0f + float(round)));
            light->GetWritableLightData().m_Range = 2.0f + float(round);
        }
        WaitForJobGroup(fence);
        ActiveLights active;
        AddSpotAndPointLights(p, gathered, visibility, active);
        EXPECT_EQ(int(active.lights.size()), 48);
        for (size_t i = 0; i < gathered.spotAndPoint.size(); ++i)
        {
            EXPECT_EQ(gathered.spotAndPoint[i]->m_Range, rangesBefore[i]);
            EXPECT_NE(gathered.spotAndPoint[i], lights[i]->GetSharedLightData());
        }
        for (Light* light : lights)
            EXPECT_EQ(light->GetSharedLightData()->GetRefCount(), 1);
    }
}

namespace
{
// Occlusion data that hides the lights at even indices and passes shadow casters first.
class LightOcclusionKitDouble : public IOcclusionKit
{
public:
    int GetStaticObjectCount(const OcclusionKitTome*) override { return 0; }
    int GetStaticObjectUserID(const OcclusionKitTome*, int) override { return -1; }
    void CullLights(const OcclusionKitTome*, const Sphere*, const unsigned char* castsShadows, int* indices,
                    int& count) override
    {
        std::vector<int> casters, others;
        for (int i = 0; i < count; ++i)
            if (indices[i] % 2 == 1) (castsShadows[indices[i]] ? casters : others).push_back(indices[i]);
        count = 0;
        for (int index : casters)
            indices[count++] = index;
        for (int index : others)
            indices[count++] = index;
        ++calls;
    }
    int calls = 0;
};
} // namespace

TEST_F(ActiveLightsFixture, OcclusionDataCullsTheVisibleLights)
{
    LightOcclusionKitDouble kit;
    SetOcclusionKitModule(&kit);
    std::vector<Light*> lights;
    for (int i = 0; i < 6; ++i)
    {
        lights.push_back(Point(Vector3f(float(i) - 3.0f, 0, 20), 1.0f));
        lights.back()->GetWritableLightData().m_Shadows.m_Type = i == 5 ? 1 : 0;
    }
    LightCullingParameters p = CameraAlongZ();
    ActiveLights active;
    CullActiveLights(p, active); // no occlusion data for this camera: the kit is not asked
    EXPECT_EQ(active.lights.size(), 6u);
    EXPECT_EQ(kit.calls, 0);

    int tome = 0;
    p.occlusionData = reinterpret_cast<const OcclusionKitTome*>(&tome);
    CullActiveLights(p, active);
    SetOcclusionKitModule(nullptr);
    ASSERT_EQ(active.lights.size(), 3u);
    EXPECT_EQ(kit.calls, 1);
    EXPECT_EQ(active.lights[0].light, lights[5]->GetSharedLightData());
    EXPECT_EQ(active.lights[1].light, lights[1]->GetSharedLightData());
    EXPECT_EQ(active.lights[2].light, lights[3]->GetSharedLightData());
}
