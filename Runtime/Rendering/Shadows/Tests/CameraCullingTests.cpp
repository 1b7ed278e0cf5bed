#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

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

// The scene's static data as the scene settings would hand it over.
StaticSceneData s_CorridorSceneData;
bool ReadCorridorSceneData(StaticSceneData& out)
{
    out = s_CorridorSceneData;
    return out.occlusionData != nullptr;
}

TEST_F(CameraCulling, TheOcclusionModuleHidesWhatTheCorridorWallCovers)
{
    OcclusionKitModule module;
    SetOcclusionKitModule(&module);
    const std::vector<uint8_t> bytes = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
    const OcclusionKitTome* data = module.LoadOcclusionData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);

    // One renderer per static object of the corridor, on that object's box, then two dynamic
    // ones on the camera's axis: in front of the wall (z 12-12.5, filling rooms' cross-section)
    // and behind it.
    const OcclusionDataWriter::Scene corridor = OcclusionDataWriter::SampleCorridor();
    std::vector<ObjectTestRenderer*> renderers;
    std::vector<int32_t> instanceIDs;
    auto make = [&](const AABB& bounds)
    {
        ObjectTestRenderer* renderer = NewObjectWithLabel<ObjectTestRenderer>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        renderer->MoveTo(bounds);
        renderers.push_back(renderer);
        return renderer;
    };
    for (int i = 0; i < 5; ++i)
    {
        const OcclusionKit::Box& box = corridor.objects[size_t(i)].bounds;
        const Vector3f lo(box.min[0], box.min[1], box.min[2]), hi(box.max[0], box.max[1], box.max[2]);
        instanceIDs.push_back(make(AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f))->GetInstanceID());
    }
    ObjectTestRenderer* dynamicInFront = make(AABB(Vector3f(0, 0, 7), Vector3f(0.5f, 0.5f, 0.5f)));
    ObjectTestRenderer* dynamicBehind = make(AABB(Vector3f(0, 0, 30), Vector3f(0.5f, 0.5f, 0.5f)));
    RendererScene& scene = GetRendererScene();
    for (ObjectTestRenderer* renderer : renderers)
        renderer->SetSceneHandle(scene.AddRenderer(*renderer));
    s_CorridorSceneData = {data, instanceIDs.data(), int(instanceIDs.size())};
    scene.SetStaticSceneDataSource(ReadCorridorSceneData);
    scene.RequestStaticPVSRebuild();
    scene.RebuildStaticPartIfNeeded(); // what the frame does before an on-screen camera
    ASSERT_EQ(scene.GetOcclusionData(), data);

    Camera* camera = MakeCullingCamera(Vector3f(0, 0, 1));
    camera->SetOcclusionCulling(true);
    std::vector<const BaseRenderer*> visible;
    {
        CullResults results;
        camera->Cull(results);
        results.WaitForJobs();
        EXPECT_TRUE(results.parameters.useOcclusionCulling);
        EXPECT_EQ(results.useOcclusion, 1);
        for (const auto& node : results.visibleNodes)
            visible.push_back(node.renderer);
    }
    std::sort(visible.begin(), visible.end());
    // Room 0's box, room 1's box before the wall, the wall itself and the dynamic renderer in
    // front of it; the box behind the wall, room 2 (beyond it) and the dynamic one behind it are
    // hidden.
    std::vector<const BaseRenderer*> expected = {renderers[0], renderers[1], renderers[3], dynamicInFront};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(visible, expected);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), dynamicBehind), 0);

    for (ObjectTestRenderer* renderer : renderers)
        Leave(scene, *renderer);
    scene.ApplyPendingRemovals();
    scene.ClearStaticPart();
    scene.SetStaticSceneDataSource(nullptr);
    s_CorridorSceneData = {};
    for (ObjectTestRenderer* renderer : renderers)
        Object::DeleteObjectNow(renderer);
    module.UnloadOcclusionData(data);
    SetOcclusionKitModule(nullptr);
}
} // namespace
