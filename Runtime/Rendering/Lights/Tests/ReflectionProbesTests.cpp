#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Rendering/Settings/ReflectionProbeRendering.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"

namespace
{
// A probe as a probe component would offer it.
class ProbeDouble : public ReflectionProbe
{
public:
    Vector3f GetPosition() const override { return position; }
    Quaternionf GetRotation() const override { return rotation; }
    Vector3f GetWorldScale() const override { return scale; }
    const GameObject* GetGameObject() const override { return gameObject; }
    const char* GetName() const override { return "probe"; }

    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation;
    Vector3f scale = Vector3f(1, 1, 1);
    const GameObject* gameObject = nullptr;
};

std::unique_ptr<ProbeDouble> CubeProbe(const Vector3f& position, const Vector3f& boxSize, int importance = 1)
{
    auto probe = std::make_unique<ProbeDouble>();
    probe->position = position;
    probe->boxSize = boxSize;
    probe->importance = importance;
    return probe;
}

// Records what realtime rendering asks of the camera and the cubemap tools; its textures are
// real cubemaps so that their identifiers reach the shader data.
class RecordingProbeRendering : public IReflectionProbeRendering
{
public:
    void RenderCubeFaces(Camera*, ReflectionProbeCubeTarget& target, const ReflectionProbeCameraSetup& camera,
                         int faceMask) override
    {
        calls.push_back("render " + std::to_string(faceMask));
        Record(target, camera);
    }
    void RenderPlanarView(Camera*, ReflectionProbeCubeTarget& target, const ReflectionProbeCameraSetup& camera) override
    {
        calls.push_back("render planar");
        Record(target, camera);
    }
    void Record(ReflectionProbeCubeTarget& target, const ReflectionProbeCameraSetup& camera)
    {
        renderTargets.push_back(&target);
        cameras.push_back(camera);
        renderCountDuringRender = ReflectionProbeRenderCount();
        shadowDistanceDuringRender = GetQualitySettings() != nullptr ? GetQualitySettings()->GetShadowDistance() : -1;
    }
    void ConvolveCubeMips(Texture&, Texture&, int, int firstBlurredMip, int lastMip, bool copyBack, int) override
    {
        calls.push_back("convolve " + std::to_string(firstBlurredMip) + " " + std::to_string(lastMip) +
                        (copyBack ? " back" : ""));
    }
    void BlendCubemaps(Texture&, Texture&, Texture&, float blend) override
    {
        calls.push_back("copy " + std::to_string(int(blend)));
    }
    Texture* CreateProbeRenderTexture(const ReflectionProbe&, bool) override
    {
        ++created;
        Cubemap* cubemap =
            static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        textures.push_back(cubemap);
        return cubemap;
    }
    void DestroyProbeRenderTexture(Texture*) override {}
    bool IsCreated(const Texture&) override { return true; }
    bool ProbeTargetsUseMips() override { return true; }

    ~RecordingProbeRendering() override
    {
        for (Texture* texture : textures)
            Object::DeleteObjectNow(texture);
    }

    std::vector<std::string> calls;
    std::vector<ReflectionProbeCubeTarget*> renderTargets;
    std::vector<ReflectionProbeCameraSetup> cameras;
    std::vector<Texture*> textures;
    int created = 0;
    int renderCountDuringRender = -1;
    float shadowDistanceDuringRender = -1;
};

void ExpectBlockIsDefault(const ReflectionProbeBlock& block, int32_t textureID)
{
    EXPECT_EQ(block.textureID, textureID);
    EXPECT_TRUE(std::isinf(block.boundsExtents.x));
    EXPECT_EQ(block.boundsCenter.x, 0.0f);
    EXPECT_EQ(block.boxProjection, 0.0f);
}

class ReflectionProbesTest : public ::testing::Test
{
protected:
    ReflectionProbes manager;
};
} // namespace

TEST_F(ReflectionProbesTest, DefaultRecordFollowsTheDefaultReflection)
{
    // Without a texture: the black cube, the usage-0 values without intensity.
    manager.SetDefaultReflection(0, 3.0f);
    ReflectionProbeBlendData data;
    manager.GetDefaultProbeData(data);
    ExpectBlockIsDefault(data.probes[0], GetBlackCubeTextureID());
    ExpectBlockIsDefault(data.probes[1], GetBlackCubeTextureID());
    EXPECT_EQ(data.blendFactor, 0.0f);
    EXPECT_FLOAT_EQ(data.probes[0].decodeValues.x, 1.0f);
    EXPECT_FLOAT_EQ(data.probes[0].decodeValues.y, 0.01f);

    // A live cubemap: its identifier, and usage 0 scaled by the intensity (gamma space: x = 3).
    Cubemap* sky = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager.SetDefaultReflection(sky->GetInstanceID(), 3.0f);
    manager.GetDefaultProbeData(data);
    EXPECT_EQ(data.probes[0].textureID, sky->GetTextureID());
    EXPECT_EQ(manager.GetDefaultTexture(), sky);
    if (GetActiveColorSpace() != 1)
    {
        EXPECT_FLOAT_EQ(data.probes[1].decodeValues.x, 3.0f);
    }

    // The cubemap deleted: back to the black cube, and the intensity no longer applies.
    Object::DeleteObjectNow(sky);
    manager.RebuildProbeData();
    manager.GetDefaultProbeData(data);
    ExpectBlockIsDefault(data.probes[0], GetBlackCubeTextureID());
    EXPECT_FLOAT_EQ(data.probes[0].decodeValues.x, 1.0f);
    EXPECT_EQ(manager.GetDefaultTexture(), static_cast<Texture*>(GetBlackCubeTexture()));

    // Without probes every renderer gets the default record whatever its usage.
    for (int usage : {1, 2, 3})
    {
        ReflectionProbeBlendData blend;
        blend.blendFactor = 7.0f;
        manager.GetProbeBlendData(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), nullptr, usage, blend);
        EXPECT_EQ(std::memcmp(&blend, &data, sizeof(blend)), 0) << usage;
    }
}

TEST_F(ReflectionProbesTest, PerProbeArrays)
{
    auto cube = CubeProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 2), 4);
    cube->boxOffset = Vector3f(1, 0, 0);
    cube->boxProjection = true;
    ProbeDouble odd;
    odd.type = 5;
    ProbeDouble planar;
    planar.type = ReflectionProbe::kPlanar;
    planar.position = Vector3f(0, 5, 0);
    planar.scale = Vector3f(2, 0.001f, 1);
    manager.AddProbe(odd);
    manager.AddProbe(*cube);
    manager.AddProbe(planar);
    manager.AddProbe(*cube); // once only
    manager.RebuildProbeData();

    EXPECT_EQ(manager.GetProbes().size(), 3u);
    ASSERT_EQ(manager.GetCubeBounds().size(), 1u);
    EXPECT_EQ(cube->managerIndex, 0);
    const AABB& bounds = manager.GetCubeBounds()[0];
    EXPECT_EQ(bounds.m_Center, Vector3f(2, 2, 3));
    EXPECT_EQ(bounds.m_Extent, Vector3f(2, 1, 1));
    EXPECT_EQ(cube->GetBounds().m_Extent, Vector3f(2, 1, 1));
    const ReflectionProbeCubeShaderData& data = manager.GetCubeShaderData()[0];
    EXPECT_EQ(data.textureID, GetBlackCubeTextureID()); // baked texture missing
    EXPECT_EQ(data.position, Vector3f(1, 2, 3));
    EXPECT_EQ(data.boxProjection, 1.0f);
    EXPECT_EQ(data.importance, 4);

    // The planar probe: the plane of its world-to-local matrix, axes divided by its clamped scale.
    ASSERT_EQ(manager.GetPlanarPlanes().size(), 1u);
    EXPECT_EQ(manager.GetPlanarPlanes()[0].translation, Vector3f(0, -5, 0));
    EXPECT_EQ(manager.GetPlanarPlanes()[0].normal, Vector3f(0, 0, 1));
    EXPECT_EQ(manager.GetPlanarData()[0].axisX, Vector3f(0.5f, 0, 0));
    EXPECT_EQ(manager.GetPlanarData()[0].axisY, Vector3f(0, 100.0f, 0));
    EXPECT_EQ(manager.GetPlanarData()[0].textureID, GetBlackTextureID());

    LogEntryCapture log;
    ProbeDouble unknownMode;
    unknownMode.mode = 9;
    EXPECT_EQ(unknownMode.GetTexture(), nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Unknown probe mode: 9"});

    manager.RemoveProbe(*cube);
    manager.RebuildProbeData();
    EXPECT_TRUE(manager.GetCubeBounds().empty());
    EXPECT_EQ(cube->managerIndex, -1);
}

TEST_F(ReflectionProbesTest, ChoiceAndBlendOfProbes)
{
    struct ProbeRow
    {
        Vector3f centre, size;
        int importance;
        bool boxProjection;
    };
    struct Case
    {
        const char* what;
        std::vector<ProbeRow> probes;
        AABB renderer;
        int usage;
        int anchor;                  // index of the anchor's probe, or -1
        int block0, block1;          // probe index per block, -1 for the default block
        float factor;
        Vector3f centre0, extents0;  // block 0's bounds when it is a probe
    };
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const Case cases[] = {
        {"no overlap", {{{10, 0, 0}, {2, 2, 2}, 1, false}}, unit, 1, -1, -1, -1, 0.0f, {}, {}},
        {"one probe, usage 1", {{{0, 0, 0}, {4, 4, 4}, 1, false}}, unit, 1, -1, 0, -1, 1.0f, {0, 0, 0}, {2, 2, 2}},
        {"one probe over half the box, usage 2",
         {{{1.5f, 0, 0}, {3, 4, 4}, 1, false}}, unit, 2, -1, 0, -1, 0.5f, {1.5f, 0, 0}, {1.5f, 2, 2}},
        {"one probe over the whole box, usage 2", {{{0, 0, 0}, {4, 4, 4}, 1, false}}, unit, 2, -1, 0, -1, 1.0f,
         {0, 0, 0}, {2, 2, 2}},
        {"more important probe first whatever the overlap",
         {{{0, 0, 0}, {4, 4, 4}, 1, false}, {{1, 0, 0}, {1, 1, 1}, 2, false}}, unit, 1, -1, 1, 0,
         // w0 = 0.5 x 1 x 1 for the important one, V = 8
         0.5f / 8.0f, {1, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"weights within 0.0032: the nearer centre first, though lighter",
         {{{0.5005f, 0, 0}, {2, 4, 4}, 1, false}, {{-0.5f, 0.3f, 0}, {2, 4, 4}, 1, false}}, unit, 1, -1, 0, 1,
         5.998f / (5.998f + 6.0f), {0.5005f, 0, 0}, {1, 2, 2}},
        {"larger overlap first",
         {{{0.9f, 0, 0}, {2, 2, 2}, 1, false}, {{-0.2f, 0, 0}, {2, 2, 2}, 1, false}}, unit, 1, -1, 1, 0,
         1.8f / (1.8f + 1.1f), {-0.2f, 0, 0}, {1, 1, 1}},
        {"probe inside the other: its own share", {{{0, 0, 0}, {4, 4, 4}, 1, false}, {{0.5f, 0, 0}, {1, 2, 2}, 1, false}},
         unit, 1, -1, 0, 1, 1.0f - 4.0f / 8.0f, {0, 0, 0}, {2, 2, 2}},
        {"box projection grows to hold the renderer (anchor)", {{{0, 0, 0}, {2, 2, 2}, 1, true}},
         AABB({3, 0, 0}, {1, 1, 1}), 1, 0, 0, -1, 1.0f, {1.5f, 0, 0}, {2.5f, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReflectionProbes local;
        std::vector<std::unique_ptr<ProbeDouble>> probes;
        for (const ProbeRow& row : c.probes)
        {
            probes.push_back(CubeProbe(row.centre, row.size, row.importance));
            probes.back()->boxProjection = row.boxProjection;
            local.AddProbe(*probes.back());
        }
        local.RebuildProbeData();
        ReflectionProbeBlendData defaults, out;
        local.GetDefaultProbeData(defaults);
        local.ChooseProbes(c.renderer, c.anchor, c.anchor >= 0 ? c.probes[size_t(c.anchor)].importance : 1, c.usage,
                           out);
        EXPECT_NEAR(out.blendFactor, c.factor, 1e-5f);
        const int expected[2] = {c.block0, c.block1};
        for (int j = 0; j < 2; ++j)
        {
            if (expected[j] < 0)
            {
                EXPECT_EQ(std::memcmp(&out.probes[j], &defaults.probes[j], sizeof(ReflectionProbeBlock)), 0) << j;
                continue;
            }
            EXPECT_EQ(out.probes[j].probePosition, c.probes[size_t(expected[j])].centre) << j;
        }
        if (c.block0 >= 0)
        {
            EXPECT_NEAR(out.probes[0].boundsCenter.x, c.centre0.x, 1e-6f);
            EXPECT_EQ(out.probes[0].boundsExtents, c.extents0);
        }
    }
}

TEST(ReflectionProbeBlend, OverlapAndFactorFormulas)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(ComputeProbeOverlapVolume(a, AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1))), -1.0f);
    EXPECT_EQ(ComputeProbeOverlapVolume(a, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))), 0.00001f); // touching
    EXPECT_EQ(ComputeProbeOverlapVolume(a, AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1))), 4.0f);
    // A single probe with usage 2 whose share exceeds the box clamps to 1; other usages give 1.
    EXPECT_EQ(ComputeProbeBlendFactor(20.0f, 1, a, -1, a, 0.0f, a, 2), 1.0f);
    EXPECT_EQ(ComputeProbeBlendFactor(2.0f, 1, a, -1, a, 0.0f, a, 1), 1.0f);
    // A flat renderer box: the volume floor keeps the ratio finite.
    const AABB flat(Vector3f(0, 0, 0), Vector3f(1, 0, 1));
    EXPECT_EQ(ComputeProbeBlendFactor(0.00001f, 1, a, -1, a, 0.0f, flat, 2), 1.0f);
}

TEST_F(ReflectionProbesTest, AnchorProbeAloneAndAnchorMovesTheBounds)
{
    GameObject* holder = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    holder->AddComponentInternal(transform);
    transform->SetPositionAndRotation(Vector3f(50, 0, 0), Quaternionf());

    auto far = CubeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    auto near = CubeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4), 9);
    manager.AddProbe(*near);
    manager.AddProbe(*far);
    manager.RebuildProbeData();

    // An anchor without a probe moves the renderer's bounds to it: the far probe now overlaps.
    AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(manager.FindAnchorProbe(transform, bounds), nullptr);
    EXPECT_EQ(bounds.m_Center, Vector3f(50, 0, 0));
    ReflectionProbeBlendData out;
    manager.GetProbeBlendData(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), transform, 1, out);
    EXPECT_EQ(out.probes[0].probePosition, Vector3f(50, 0, 0));

    // A probe on the anchor's game object is taken alone, whatever the overlap and importance.
    far->gameObject = holder;
    far->position = Vector3f(200, 0, 0);
    manager.RebuildProbeData();
    manager.GetProbeBlendData(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), transform, 2, out);
    EXPECT_EQ(out.probes[0].probePosition, Vector3f(200, 0, 0));
    EXPECT_EQ(out.blendFactor, 1.0f);
    ReflectionProbeBlendData defaults;
    manager.GetDefaultProbeData(defaults);
    EXPECT_EQ(std::memcmp(&out.probes[1], &defaults.probes[1], sizeof(ReflectionProbeBlock)), 0);

    holder->GetComponentContainerInternal().clear();
    Object::DeleteObjectNow(transform);
    Object::DeleteObjectNow(holder);
}

namespace
{
// Realtime requests with a recording renderer, the quality level's realtime probes switched on
// and the render settings' bounce count.
class RealtimeProbesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = GetReflectionProbeRendering();
        SetReflectionProbeRendering(&rendering);
        quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        quality->Reset();
        ASSERT_TRUE(quality->GetCurrent().realtimeReflectionProbes);
        SetGlobalManagerSlot(kQualitySettings, quality);
        renderSettings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderSettings->m_ReflectionBounces = 1;
        SetGlobalManagerSlot(kRenderSettings, renderSettings);
        manager = std::make_unique<ReflectionProbes>();
    }
    void TearDown() override
    {
        manager.reset();
        SetReflectionProbeRendering(saved);
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        SetGlobalManagerSlot(kRenderSettings, nullptr);
        Object::DeleteObjectNow(quality);
        Object::DeleteObjectNow(renderSettings);
    }

    ProbeDouble& RealtimeProbe(int resolution = 64)
    {
        probes.push_back(std::make_unique<ProbeDouble>());
        ProbeDouble& probe = *probes.back();
        probe.mode = ReflectionProbe::kRealtime;
        probe.resolution = resolution;
        manager->AddProbe(probe);
        return probe;
    }

    // Frames until the probe's render finishes (0 when it never does within the limit).
    int FramesToFinish(ReflectionProbe& probe, int limit = 20)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            manager->ProcessRequests();
            if (!probe.pending) return frame;
        }
        return 0;
    }

    RecordingProbeRendering rendering;
    IReflectionProbeRendering* saved = nullptr;
    QualitySettings* quality = nullptr;
    RenderSettings* renderSettings = nullptr;
    std::unique_ptr<ReflectionProbes> manager;
    std::vector<std::unique_ptr<ProbeDouble>> probes;
};
} // namespace

TEST_F(RealtimeProbesTest, TimeSlicingSpreadsTheWorkOverFrames)
{
    struct Case
    {
        int timeSlicing;
        int frames;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {ReflectionProbe::kIndividualFaces, 8,
         {"render 1", "render 2", "render 4", "render 8", "render 16", "render 32", "convolve 1 1", "convolve 2 -1 back",
          "copy 1"}},
        {ReflectionProbe::kAllFacesAtOnce, 3, {"render 63", "convolve 1 1", "convolve 2 -1 back", "copy 1"}},
        {ReflectionProbe::kNoTimeSlicing, 1, {"render 63", "convolve 1 1", "convolve 2 -1 back", "copy 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeSlicing);
        rendering.calls.clear();
        ProbeDouble& probe = RealtimeProbe();
        manager->RebuildProbeData();
        manager->ScheduleRealtimeRender(probe, c.timeSlicing, 0, false);
        EXPECT_TRUE(probe.pending);
        EXPECT_EQ(FramesToFinish(probe), c.frames);
        EXPECT_EQ(rendering.calls, c.calls);
        // Its own texture now stands in the shader data, and the target is back in the pool.
        ASSERT_NE(probe.realtimeTexture, nullptr);
        EXPECT_TRUE(probe.realtimeTextureValid);
        EXPECT_EQ(manager->GetCubeShaderData()[size_t(probe.managerIndex)].textureID,
                  probe.realtimeTexture->GetTextureID());
        EXPECT_EQ(probe.cubeTarget, nullptr);
        EXPECT_FALSE(probe.renderRequested);
        EXPECT_EQ(rendering.renderCountDuringRender, 1);
        EXPECT_EQ(ReflectionProbeRenderCount(), 0);
    }
}

TEST_F(RealtimeProbesTest, EverythingAtOnceRepeatsForEachBounce)
{
    renderSettings->m_ReflectionBounces = 2;
    ProbeDouble& probe = RealtimeProbe();
    manager->ScheduleRealtimeRender(probe, ReflectionProbe::kNoTimeSlicing, 0, false);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 1u);
    EXPECT_TRUE(manager->ProcessRequests());
    EXPECT_EQ(rendering.calls,
              (std::vector<std::string>{"render 63", "convolve 1 1", "convolve 2 -1 back", "copy 1", "render 63",
                                        "convolve 1 1", "convolve 2 -1 back", "copy 1"}));
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
}

TEST_F(RealtimeProbesTest, SchedulingTwiceKeepsTheFirstRequest)
{
    ProbeDouble& probe = RealtimeProbe();
    const int first = manager->ScheduleRealtimeRender(probe, ReflectionProbe::kAllFacesAtOnce, 0, false);
    EXPECT_EQ(manager->GetQueuedRequestCount(), 3u);
    EXPECT_EQ(manager->ScheduleRealtimeRender(probe, ReflectionProbe::kAllFacesAtOnce, 0, false), first);
    EXPECT_EQ(manager->GetQueuedRequestCount(), 3u);
    // Forced, it is queued again.
    manager->ScheduleRealtimeRender(probe, ReflectionProbe::kAllFacesAtOnce, 0, true);
    EXPECT_EQ(manager->GetQueuedRequestCount(), 6u);

    // A probe outside the list is dropped silently.
    ProbeDouble stranger;
    stranger.mode = ReflectionProbe::kRealtime;
    manager->ScheduleRealtimeRender(stranger, ReflectionProbe::kIndividualFaces, 0, false);
    manager->ScheduleRealtimeRender(stranger, ReflectionProbe::kNoTimeSlicing, 0, false);
    EXPECT_EQ(manager->GetQueuedRequestCount(), 6u);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
}

TEST_F(RealtimeProbesTest, NothingRendersWhileTheQualityLevelForbidsIt)
{
    ProbeDouble& probe = RealtimeProbe();
    manager->ScheduleRealtimeRender(probe, ReflectionProbe::kAllFacesAtOnce, 0, false);
    SetGlobalManagerSlot(kQualitySettings, nullptr);
    EXPECT_FALSE(manager->ProcessRequests());
    EXPECT_FALSE(manager->ProcessRequests());
    EXPECT_EQ(manager->GetQueuedRequestCount(), 3u);
    EXPECT_TRUE(rendering.calls.empty());
    SetGlobalManagerSlot(kQualitySettings, quality);
    EXPECT_EQ(FramesToFinish(probe), 3);
}

TEST_F(RealtimeProbesTest, CubeTargetsAreReusedByKey)
{
    ProbeDouble& a = RealtimeProbe(64);
    ProbeDouble& b = RealtimeProbe(64);
    ProbeDouble& c = RealtimeProbe(128);
    for (ProbeDouble* probe : {&a, &b})
    {
        manager->ScheduleRealtimeRender(*probe, ReflectionProbe::kNoTimeSlicing, 0, false);
        manager->ProcessRequests();
    }
    ASSERT_EQ(rendering.renderTargets.size(), 2u);
    EXPECT_EQ(rendering.renderTargets[0], rendering.renderTargets[1]);
    EXPECT_EQ(manager->GetCubeTargetPool().size(), 1u);

    // Another resolution is another key; two probes in flight at once need two targets.
    manager->ScheduleRealtimeRender(c, ReflectionProbe::kNoTimeSlicing, 0, false);
    manager->ProcessRequests();
    EXPECT_EQ(manager->GetCubeTargetPool().size(), 2u);
    manager->ScheduleRealtimeRender(a, ReflectionProbe::kAllFacesAtOnce, 0, false);
    manager->ProcessRequests(); // a renders its faces and keeps its target until it finishes
    manager->ScheduleRealtimeRender(b, ReflectionProbe::kNoTimeSlicing, 0, false);
    manager->ProcessRequests();
    const dynamic_array<ReflectionProbeCubeTarget*>& pool = manager->GetCubeTargetPool();
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_NE(pool[0]->key, pool[1]->key);
    EXPECT_EQ(pool[0]->key, pool[2]->key);
    EXPECT_EQ(FramesToFinish(a), 1);
    EXPECT_TRUE(pool[0]->free && pool[1]->free && pool[2]->free);
}

TEST_F(RealtimeProbesTest, CameraSetupOfAProbeRender)
{
    ProbeDouble& probe = RealtimeProbe();
    probe.position = Vector3f(1, 2, 3);
    probe.nearClip = 0.5f;
    probe.farClip = 40.0f;
    probe.clearFlags = 2;
    probe.cullingMask = 0x10;
    probe.backgroundColor.r = 0.5f;
    probe.backgroundColor.g = 1.5f;
    probe.backgroundColor.b = -1.0f;
    probe.backgroundColor.a = 0.0f;
    probe.shadowDistance = -3.0f;
    const float shadowDistance = quality->GetShadowDistance();
    manager->ScheduleRealtimeRender(probe, ReflectionProbe::kNoTimeSlicing, 0, false);
    manager->ProcessRequests();
    ASSERT_EQ(rendering.cameras.size(), 1u);
    const ReflectionProbeCameraSetup& setup = rendering.cameras[0];
    EXPECT_EQ(setup.position, Vector3f(1, 2, 3));
    EXPECT_EQ(setup.nearClip, 0.5f);
    EXPECT_EQ(setup.farClip, 40.0f);
    EXPECT_EQ(setup.clearFlags, 2);
    EXPECT_EQ(setup.cullingMask, 0x10);
    // Quantised to 8 bits per channel (0.5 -> 128), clamped, alpha forced to 1.
    EXPECT_EQ(setup.backgroundColor.r, 128.0f / 255.0f);
    EXPECT_EQ(setup.backgroundColor.g, 1.0f);
    EXPECT_EQ(setup.backgroundColor.b, 0.0f);
    EXPECT_EQ(setup.backgroundColor.a, 1.0f);
    EXPECT_FALSE(setup.skyOnly);
    // The probe's shadow distance (negative: 0) holds during the render only.
    EXPECT_EQ(rendering.shadowDistanceDuringRender, 0.0f);
    EXPECT_EQ(quality->GetShadowDistance(), shadowDistance);

    const ReflectionProbeCameraSetup sky = ReflectionProbes::ComputeCameraSetup(nullptr);
    EXPECT_TRUE(sky.skyOnly);
    EXPECT_EQ(sky.clearFlags, 1);
    EXPECT_EQ(sky.position, Vector3f(0, 0, 0));

    // The hidden camera exists once, disabled.
    Camera* camera = manager->GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(manager->GetProbeCamera(), camera);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_STREQ(camera->GetGameObjectPtr()->GetName(), "Reflection Probes Camera");
}

TEST_F(RealtimeProbesTest, PlanarProbesRenderOneOrthographicViewFacingTheirPlane)
{
    ProbeDouble& probe = RealtimeProbe();
    probe.type = ReflectionProbe::kPlanar;
    probe.position = Vector3f(1, 2, 3);
    // A quarter turn about x: the plane's normal (local z) points down, its up (local y) along +z.
    const float half = 0.25f * 3.14159265f;
    probe.rotation = Quaternionf(std::sin(half), 0, 0, std::cos(half));
    probe.scale = Vector3f(4, 2, 1);
    probe.nearClip = 0.5f;
    probe.shadowDistance = 7.0f;
    manager->RebuildProbeData();
    manager->ScheduleRealtimeRender(probe, ReflectionProbe::kNoTimeSlicing, 0, false);
    manager->ProcessRequests();
    ASSERT_EQ(rendering.cameras.size(), 1u);
    EXPECT_EQ(rendering.calls.front(), "render planar");
    const ReflectionProbeCameraSetup& setup = rendering.cameras[0];
    // Half a unit in front of the plane along its normal (0, -1, 0).
    EXPECT_NEAR(Magnitude(setup.position - Vector3f(1, 1.5f, 3)), 0.0f, 1e-5f);
    // Looking back along the normal, with the plane's up negated.
    const Vector3f forward = RotateVectorByQuat(setup.rotation, Vector3f(0, 0, 1));
    const Vector3f up = RotateVectorByQuat(setup.rotation, Vector3f(0, 1, 0));
    EXPECT_NEAR(Magnitude(forward - Vector3f(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(up - Vector3f(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_TRUE(setup.orthographic);
    EXPECT_EQ(setup.orthographicSize, 2.0f);
    EXPECT_EQ(setup.aspect, 2.0f);
    EXPECT_EQ(rendering.shadowDistanceDuringRender, 7.0f);
    EXPECT_EQ(rendering.renderCountDuringRender, 0) << "the sun stays in the sky of a planar view";

    // A probe of another type renders nothing.
    rendering.calls.clear();
    ProbeDouble& odd = RealtimeProbe();
    odd.type = 5;
    manager->ScheduleRealtimeRender(odd, ReflectionProbe::kNoTimeSlicing, 0, false);
    manager->ProcessRequests();
    EXPECT_EQ(std::count(rendering.calls.begin(), rendering.calls.end(), std::string("render planar")) +
                  std::count(rendering.calls.begin(), rendering.calls.end(), std::string("render 63")),
              0);
}

TEST(DeviceReflectionProbeRendering, ProbeTargetsHaveMipsWhereShadersCanPickALevel)
{
    const GraphicsCaps saved = GetGraphicsCaps();
    const struct
    {
        GfxDeviceRenderer renderer;
        bool textureLod;
        int shaderLevel;
        bool mips;
    } cases[] = {
        {kGfxRendererOpenGLES20, true, 20, true},   {kGfxRendererOpenGLES20, false, 30, false},
        {kGfxRendererOpenGLES3x, false, 30, true},  {kGfxRendererOpenGLES3x, true, 20, false},
        {kGfxRendererMetal, false, 50, true},
    };
    for (const auto& c : cases)
    {
        RecordingGfxDevice device(c.renderer);
        SetGfxDevice(&device);
        GetGraphicsCaps().hasShaderTextureLOD = c.textureLod;
        GetGraphicsCaps().shaderCapsLevel = c.shaderLevel;
        EXPECT_EQ(GetDeviceReflectionProbeRendering().ProbeTargetsUseMips(), c.mips)
            << int(c.renderer) << " " << c.textureLod << " " << c.shaderLevel;
        SetGfxDevice(nullptr);
    }
    GetGraphicsCaps() = saved;
}
