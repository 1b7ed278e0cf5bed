#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"

namespace
{
using CameraCulling = CullingCameraFixture;

TEST_F(CameraCulling, RecursiveCullFromAPreCullScriptIsRefused)
{
    Camera* camera = MakeCullingCamera();
    CullResults inner;
    CullingPreCullHook::action = [&](Camera& c) { c.Cull(inner); };
    SceneLogCapture log;
    CullResults outer;
    camera->Cull(outer);
    EXPECT_EQ(log.Count("Recursive culling with the same camera is not possible."), 1);
    EXPECT_EQ(inner.culled, 0);
    EXPECT_EQ(outer.culled, 1);
    EXPECT_FALSE(camera->IsCulling());
    // The guard is down again: the next cull works.
    CullingPreCullHook::action = nullptr;
    CullResults again;
    camera->Cull(again);
    EXPECT_EQ(again.culled, 1);
}

TEST_F(CameraCulling, WhoIsNotifiedAndWhoIsCulled)
{
    struct Case
    {
        const char* name;
        bool disabled, invalid, disableInPreCull, explicitRender;
        int notified, culled;
    } const cases[] = {
        {"frame camera", false, false, false, false, 1, 1},
        {"invalid camera", false, true, false, false, 0, 0},
        {"invalid camera, explicit render", false, true, false, true, 0, 0},
        {"disabled camera", true, false, false, false, 1, 0},
        {"disabled camera, explicit render", true, false, false, true, 1, 1},
        {"pre-cull disables it", false, false, true, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        Camera* camera = MakeCullingCamera();
        if (c.invalid) camera->SetNear(camera->GetFar() + 1.0f);
        if (c.disabled) camera->SetEnabled(false);
        CullingPreCullHook::deliveries = 0;
        CullingPreCullHook::action = [&](Camera& cam) {
            if (c.disableInPreCull) cam.SetEnabled(false);
        };
        CullResults results;
        if (c.explicitRender)
            camera->CullWithReplacement(nullptr, "", results);
        else
            camera->Cull(results);
        EXPECT_EQ(CullingPreCullHook::deliveries, c.notified) << c.name;
        EXPECT_EQ(results.culled, c.culled) << c.name;
        EXPECT_FALSE(camera->IsCulling()) << c.name;
    }
}

TEST_F(CameraCulling, LayerCullDistancesBecomeFarPlaneTermsOrStayDistances)
{
    Camera* camera = MakeCullingCamera(Vector3f(0, 0, 10));
    camera->SetFar(1000.0f);
    float distances[32] = {};
    distances[5] = 50.0f;
    camera->SetLayerCullDistances(distances);
    SceneCullingParameters planar;
    camera->CalculateCullingParameters(planar);
    EXPECT_EQ(planar.layerCullMode, kLayerCullPlanar);
    EXPECT_EQ(planar.cullingPlaneCount, 6);
    // A box 50 units along the view axis passes layer 5's plane, one at 52 does not; layer 0
    // (distance 0) uses the far plane.
    const Vector3f forward = -camera->GetCameraToWorldMatrix().GetAxisZ();
    const Vector3f eye(0, 0, 10);
    const AABB at49(eye + forward * 49.0f, Vector3f(0.5f, 0.5f, 0.5f));
    const AABB at52(eye + forward * 52.0f, Vector3f(0.5f, 0.5f, 0.5f));
    const AABB at900(eye + forward * 900.0f, Vector3f(0.5f, 0.5f, 0.5f));
    auto passes = [](const SceneCullingParameters& p, int layer, const AABB& box) {
        const Plane plane(p.cullingPlanes[5].normal, p.layerFarCullDistances[layer]);
        return plane.GetDistanceToPoint(box.m_Center) + Dot(Abs(plane.normal), box.m_Extent) >= 0.0f;
    };
    EXPECT_TRUE(passes(planar, 5, at49));
    EXPECT_FALSE(passes(planar, 5, at52));
    EXPECT_TRUE(passes(planar, 0, at900));

    camera->SetLayerCullSpherical(true);
    SceneCullingParameters spherical;
    camera->CalculateCullingParameters(spherical);
    EXPECT_EQ(spherical.layerCullMode, kLayerCullSpherical);
    EXPECT_EQ(spherical.layerFarCullDistances[5], 50.0f);
    EXPECT_EQ(spherical.layerFarCullDistances[0], 0.0f);
}

TEST_F(CameraCulling, WithoutOcclusionDataTheCullRunsWithoutTheQuery)
{
    Camera* camera = MakeCullingCamera();
    camera->SetOcclusionCulling(true);
    CullResults results;
    camera->Cull(results);
    EXPECT_EQ(results.culled, 1);
    EXPECT_FALSE(results.parameters.useOcclusionCulling);
    EXPECT_EQ(results.useOcclusion, 0);
    EXPECT_EQ(results.occlusionVisibility, nullptr);
    // Lights are culled: the shadow record exists and belongs to the results.
    EXPECT_NE(results.shadowCullData, nullptr);
    EXPECT_TRUE(results.parameters.cullLights);
}

TEST_F(CameraCulling, SceneRenderersAreCulledThroughTheCamera)
{
    Camera* camera = MakeCullingCamera();
    RendererScene& scene = GetRendererScene();
    SceneTestRenderer inFront, behind;
    inFront.MoveTo(AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1)));
    behind.MoveTo(AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1)));
    const int a = scene.AddRenderer(inFront);
    const int b = scene.AddRenderer(behind);
    {
        CullResults results;
        camera->Cull(results);
        results.WaitForJobs();
        ASSERT_EQ(results.visibleNodes.size(), 1u);
        EXPECT_EQ(results.visibleNodes[0].renderer, &inFront);
        EXPECT_EQ(results.visibleNodes[0].transformInfo.worldAABB, inFront.worldBounds);
    }
    scene.RemoveRenderer(b);
    scene.RemoveRenderer(a);
    scene.ApplyPendingRemovals();
}
} // namespace
