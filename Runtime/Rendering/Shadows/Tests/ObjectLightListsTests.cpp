#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Materials/Material.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ObjectLightLists.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
const float kPi = 3.14159265f;

// Active lights of one camera built by hand, in the groups the camera keeps them in.
struct LightListScene
{
    ~LightListScene()
    {
        active.Clear();
        for (SharedLightData* light : blocks)
            light->Release();
    }

    SharedLightData* NewBlock(int type, const Vector3f& position, const Quaternionf& rotation, float range)
    {
        SharedLightData* light = SharedLightData::Create(kMemDefault);
        light->m_Type = type;
        light->m_Range = range;
        light->m_SpotAngle = 60.0f;
        light->m_LocalToWorld = Matrix4x4f::MakeTranslationRotation(position, rotation);
        light->m_WorldToLocal = Matrix4x4f::MakeInverseTranslationRotation(position, rotation);
        light->ComputeDerivedValues();
        blocks.push_back(light);
        return light;
    }

    // Lights must be added group by group: directional, on-screen spot, on-screen point, fading
    // spot, fading point.
    ActiveLight& Add(int type, const Vector3f& position, float range = 10.0f, bool fading = false,
                     const Quaternionf& rotation = Quaternionf())
    {
        SharedLightData* light = NewBlock(type, position, rotation, range);
        light->AddRef();
        ActiveLight record;
        record.light = light;
        record.type = type;
        record.position = position;
        record.range = range;
        record.cullingMask = ~0u;
        record.luminance = 1.0f;
        record.isFading = fading ? 1 : 0;
        record.isOnScreen = fading ? 0 : 1;
        record.bounds = AABB(position, Vector3f(range, range, range));
        active.lights.push_back(record);
        int* counts[2][3] = {{&active.numDirLights, &active.numOnScreenSpotLights, &active.numOnScreenPointLights},
                             {&active.numDirLights, &active.numFadingSpotLights, &active.numFadingPointLights}};
        const int group = type == kLightDirectional ? 0 : type == kLightSpot ? 1 : 2;
        ++*counts[fading ? 1 : 0][group];
        return active.lights.back();
    }

    SceneTestRenderer& AddNode(const AABB& bounds, int layer = 0)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& renderer = *renderers.back();
        renderer.layer = layer;
        renderer.worldBounds = bounds;
        VisibleNode node;
        node.renderer = &renderer;
        node.transformInfo.worldAABB = bounds;
        node.transformInfo.localAABB = bounds;
        nodes.push_back(node);
        return renderer;
    }

    // Runs the jobs and waits for them.
    void Compute(int path = 1, LightProbeModesAllowed probes = LightProbeModesAllowed())
    {
        JobGroupHandle fence;
        ScheduleObjectLightLists(fence, path, nodes, active, indices, offsets, probes);
        WaitForJobGroup(fence);
    }

    std::vector<ObjectLightEntry> ListOf(int node) const
    {
        return std::vector<ObjectLightEntry>(indices.begin() + offsets[size_t(node)],
                                             indices.begin() + offsets[size_t(node) + 1]);
    }

    std::vector<SharedLightData*> blocks;
    ActiveLights active;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemTempJobAlloc);
    ObjectLightList indices = ObjectLightList(kMemTempJobAlloc);
    dynamic_array<int> offsets = dynamic_array<int>(kMemTempJobAlloc);
};

const AABB kUnitBoxAtOrigin(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

using ObjectLightLists = CullingCameraFixture;

TEST_F(ObjectLightLists, NothingIsScheduledWithoutLightsOrNodes)
{
    LightListScene scene;
    scene.AddNode(kUnitBoxAtOrigin);
    scene.Compute();
    EXPECT_TRUE(scene.indices.empty());
    EXPECT_TRUE(scene.offsets.empty());

    LightListScene noNodes;
    noNodes.Add(kLightDirectional, Vector3f(0, 0, 0));
    noNodes.Compute();
    EXPECT_TRUE(noNodes.offsets.empty());
}

TEST_F(ObjectLightLists, DirectionalImportanceCountsShadowsAndTheRenderMode)
{
    const struct Case
    {
        int shadows, renderMode;
        float importance;
    } cases[] = {{1, 0, 8.0f}, {1, 2, -992.0f}, {0, 0, 0.5f}, {0, 1, 1000.5f}, {1, 3, 8.0f}};
    for (const Case& c : cases)
    {
        LightListScene scene;
        ActiveLight& light = scene.Add(kLightDirectional, Vector3f(0, 0, 0));
        light.luminance = 0.5f;
        light.renderMode = c.renderMode;
        light.light->m_Shadows.m_Type = c.shadows;
        scene.AddNode(kUnitBoxAtOrigin);
        scene.Compute();
        ASSERT_EQ(scene.ListOf(0).size(), 1u);
        EXPECT_EQ(scene.ListOf(0)[0].lightIndex, 0);
        EXPECT_FLOAT_EQ(scene.ListOf(0)[0].importance, c.importance) << c.shadows << " " << c.renderMode;
    }
}

TEST_F(ObjectLightLists, PointLightImportanceFallsWithTheDistanceOfTheCentre)
{
    // Range 10: the node's centre 10 away still touches the light through its extent.
    LightListScene scene;
    ActiveLight& light = scene.Add(kLightPoint, Vector3f(10, 0, 0), 10.0f);
    light.luminance = 2.0f;
    scene.AddNode(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    // Exactly at the range from the light: not reached (strictly inside only).
    scene.AddNode(AABB(Vector3f(25, 0, 0), Vector3f(5, 1, 1)));
    scene.AddNode(AABB(Vector3f(10, 0, 30), Vector3f(1, 1, 1)));
    scene.Compute();
    ASSERT_EQ(scene.ListOf(0).size(), 1u);
    EXPECT_NEAR(scene.ListOf(0)[0].importance, 2.0f / 26.0f, 1e-6f);
    EXPECT_TRUE(scene.ListOf(1).empty());
    EXPECT_TRUE(scene.ListOf(2).empty());
}

TEST_F(ObjectLightLists, LayersAndLightmapStatesDecideWhichLightsAreConsidered)
{
    const struct Case
    {
        const char* name;
        int layer;
        uint32_t mask;
        int lightmapState;
        uint16_t lightmapIndex;
        int probeUsage;
        int path;
        bool listed;
    } cases[] = {
        {"layer 31 with bit 31", 31, 1u << 31, 0, 0xFFFF, 0, 1, true},
        {"layer 31 without bit 31", 31, ~(1u << 31), 0, 0xFFFF, 0, 1, false},
        {"layer 32 never", 32, ~0u, 0, 0xFFFF, 0, 1, false},
        {"layer 40 never", 40, ~0u, 0, 0xFFFF, 0, 1, false},
        {"lightmapped, baked light", 0, ~0u, 1, 3, 0, 1, false},
        {"lightmapped, baked light, vertex-lit path", 0, ~0u, 1, 3, 0, 0, false},
        {"lightmapped, realtime light", 0, ~0u, 0, 3, 0, 1, true},
        {"probe-lit, baked light", 0, ~0u, 1, 0xFFFF, 1, 1, false},
        {"probe-lit, baked light, vertex-lit path", 0, ~0u, 1, 0xFFFF, 1, 0, true},
        {"probe-lit, baked light, deferred path", 0, ~0u, 1, 0xFFFE, 2, 3, false},
        {"not lit by probes, baked light", 0, ~0u, 1, 0xFFFF, 0, 1, true},
    };
    LightProbeModesAllowed probes;
    probes.blendProbes = probes.fixedProbe = true;
    for (const Case& c : cases)
    {
        LightListScene scene;
        ActiveLight& light = scene.Add(kLightDirectional, Vector3f(0, 0, 0));
        light.cullingMask = c.mask;
        light.lightmapState = c.lightmapState;
        SceneTestRenderer& renderer = scene.AddNode(kUnitBoxAtOrigin, c.layer);
        renderer.SetLightmapIndices(c.lightmapIndex, 0xFFFF);
        renderer.m_LightProbeUsage = c.probeUsage;
        // Deferred paths: a transparent material keeps the node in the forward lists.
        Material* material = nullptr;
        if (c.path >= 2)
        {
            material = static_cast<Material*>(
                Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            material->SetCustomRenderQueue(3000);
            renderer.materials = {material->GetInstanceID()};
        }
        scene.Compute(c.path, probes);
        EXPECT_EQ(scene.ListOf(0).size(), c.listed ? 1u : 0u) << c.name;
        if (material != nullptr) Object::DeleteObjectNow(material);
    }
}

TEST_F(ObjectLightLists, DeferredPathsListOnlyNodesDrawnForward)
{
    // Without a shader a material has no deferred sub-shader either.
    Material* opaque = static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    opaque->SetCustomRenderQueue(2000);
    Material* transparent =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transparent->SetCustomRenderQueue(3000);

    const struct Case
    {
        const char* name;
        int path;
        std::vector<int> materials;
        size_t entries;
    } cases[] = {
        {"deferred shading, nothing drawn forward", 3, {}, 0},
        {"legacy deferred, nothing drawn forward", 2, {}, 0},
        {"deferred shading, transparent", 3, {transparent->GetInstanceID()}, 2},
        {"deferred shading, no deferred sub-shader", 3, {opaque->GetInstanceID()}, 2},
        {"legacy deferred, no deferred sub-shader", 2, {opaque->GetInstanceID()}, 2},
        {"forward lists every node", 1, {}, 2},
        {"vertex-lit lists every node", 0, {}, 2},
    };
    for (const Case& c : cases)
    {
        LightListScene scene;
        scene.Add(kLightDirectional, Vector3f(0, 0, 0));
        scene.Add(kLightPoint, Vector3f(2, 0, 0), 10.0f, true);
        scene.AddNode(kUnitBoxAtOrigin).materials = c.materials;
        scene.nodes[0].hasFadingLights = 1;
        scene.Compute(c.path);
        ASSERT_EQ(scene.offsets.size(), 2u) << c.name;
        EXPECT_EQ(scene.ListOf(0).size(), c.entries) << c.name;
        EXPECT_EQ(scene.nodes[0].hasFadingLights, c.entries > 0 ? 1 : 0) << c.name;
    }
    Object::DeleteObjectNow(transparent);
    Object::DeleteObjectNow(opaque);
}

TEST_F(ObjectLightLists, FadingFlagMarksNodesReachedByFadingLights)
{
    LightListScene scene;
    scene.Add(kLightPoint, Vector3f(0, 0, 0), 5.0f);
    scene.Add(kLightPoint, Vector3f(20, 0, 0), 5.0f, true);
    scene.AddNode(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));  // on-screen light only
    scene.AddNode(AABB(Vector3f(19, 0, 0), Vector3f(1, 1, 1))); // fading light only
    scene.AddNode(AABB(Vector3f(10, 0, 0), Vector3f(9, 1, 1))); // both
    scene.AddNode(AABB(Vector3f(0, 50, 0), Vector3f(1, 1, 1))); // none
    scene.Compute();
    const uint8_t expected[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.nodes[size_t(i)].hasFadingLights, expected[i]) << "node " << i;
    EXPECT_EQ(scene.ListOf(1)[0].lightIndex, 1);
}

TEST_F(ObjectLightLists, SpotLightsReachOnlyInsideTheirCone)
{
    LightListScene scene;
    // Looking along +z from the origin, 60 degrees wide, range 20.
    scene.Add(kLightSpot, Vector3f(0, 0, 0), 20.0f);
    scene.active.lights[0].bounds = AABB(Vector3f(0, 0, 10), Vector3f(12, 12, 10));
    const struct Case
    {
        Vector3f center;
        bool reached;
    } cases[] = {
        {Vector3f(0, 0, 10), true},  {Vector3f(4, 0, 10), true},   {Vector3f(0, 0, -5), false},
        {Vector3f(9, 0, 5), false},  {Vector3f(0, 0, 25), false},  {Vector3f(0, 8, 15), true},
    };
    for (const Case& c : cases)
        scene.AddNode(AABB(c.center, Vector3f(0.5f, 0.5f, 0.5f)));
    scene.Compute();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(scene.ListOf(int(i)).size(), cases[i].reached ? 1u : 0u) << "node " << i;
}

TEST_F(ObjectLightLists, CullingACameraListsTheLightsOfItsVisibleNodes)
{
    Camera* camera = MakeCullingCamera();
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    light->Reset();
    light->GetWritableLightData().m_Type = kLightDirectional;
    gameObject->AddComponentInternal(light);
    m_GameObjects.push_back(gameObject);
    gameObject->Activate();
    light->AwakeAfterLoad(0);

    RendererScene& scene = GetRendererScene();
    SceneTestRenderer ahead, further, behind;
    ahead.MoveTo(AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1)));
    further.MoveTo(AABB(Vector3f(2, 0, 40), Vector3f(1, 1, 1)));
    behind.MoveTo(AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1)));
    scene.AddRenderer(ahead);
    scene.AddRenderer(further);
    scene.AddRenderer(behind);
    {
        CullResults results;
        camera->Cull(results);
        results.WaitForJobs();
        ASSERT_EQ(results.activeLights.lights.size(), 1u);
        ASSERT_EQ(results.visibleNodes.size(), 2u);
        ASSERT_EQ(results.objectLightOffsets.size(), 3u);
        EXPECT_EQ(results.objectLightOffsets[0], 0);
        EXPECT_EQ(results.objectLightOffsets[1], 1);
        EXPECT_EQ(results.objectLightOffsets[2], 2);
        ASSERT_EQ(results.objectLightIndices.size(), 2u);
        EXPECT_EQ(results.objectLightIndices[0].lightIndex, 0);
        EXPECT_EQ(results.objectLightIndices[1].lightIndex, 0);
    }
    // Removal moves nodes: take each renderer's current handle.
    for (SceneTestRenderer* renderer : {&behind, &further, &ahead})
        scene.RemoveRenderer(renderer->GetSceneHandle());
    scene.ApplyPendingRemovals();
}

// The lists a direct search over every node and light gives; spot lights are left out of the
// comparison where the cone test and a sampled cone may disagree.
struct ExpectedLights
{
    std::vector<int> lights;
    std::vector<int> unsure;
};

ExpectedLights SearchLights(const LightListScene& scene, int node)
{
    ExpectedLights out;
    const VisibleNode& record = scene.nodes[size_t(node)];
    const AABB& box = record.transformInfo.worldAABB;
    const int layer = record.renderer->GetLayer();
    for (size_t i = 0; i < scene.active.lights.size(); ++i)
    {
        const ActiveLight& light = scene.active.lights[i];
        if (layer >= 32 || !(light.cullingMask & (1u << layer))) continue;
        if (light.type == kLightDirectional)
        {
            out.lights.push_back(int(i));
            continue;
        }
        // Closest point of the box to the light.
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a)
        {
            const float lo = box.m_Center[a] - box.m_Extent[a], hi = box.m_Center[a] + box.m_Extent[a];
            const float p = light.position[a];
            const float e = p < lo ? lo - p : p > hi ? p - hi : 0.0f;
            d2 += e * e;
        }
        if (light.type == kLightPoint)
        {
            if (d2 < light.range * light.range) out.lights.push_back(int(i));
            continue;
        }
        const Vector3f axis = light.light->m_LocalToWorld.GetAxisZ();
        const Vector3f offset = box.m_Center - light.position;
        const float along = Dot(offset, axis), distance = Magnitude(offset), reach = Magnitude(box.m_Extent);
        const bool inside = along > 0.5f && distance < light.range - reach && along > distance * std::cos(25.0f * kPi / 180.0f);
        // The cone is tested as a square pyramid, whose corners reach past the range sphere.
        const bool outside = along < -reach || along > light.range + reach;
        if (inside)
            out.lights.push_back(int(i));
        else if (!outside)
            out.unsure.push_back(int(i));
    }
    return out;
}

class ObjectLightListsConcurrency : public CullingCameraFixture
{
};

TEST_F(ObjectLightListsConcurrency, RandomScenesAgreeWithADirectSearch)
{
    // A scene of few node-light pairs is listed on the calling thread, a larger one by the jobs.
    const struct
    {
        int nodes, minimumChecked, minimumLocal;
    } scales[] = {{60, 80, 10}, {1500, 2000, 100}};
    for (const auto& scale : scales)
    {
        std::mt19937 random(62);
        std::uniform_real_distribution<float> spread(-40.0f, 40.0f), size(0.2f, 2.5f), unit(0.0f, 1.0f);
        LightListScene scene;
        scene.Add(kLightDirectional, Vector3f(0, 0, 0)).luminance = 0.7f;
        ActiveLight& masked = scene.Add(kLightDirectional, Vector3f(0, 0, 0));
        masked.cullingMask = 0x0F;
        masked.renderMode = 2;
        const int groups[4][2] = {{kLightSpot, 0}, {kLightPoint, 0}, {kLightSpot, 1}, {kLightPoint, 1}};
        for (const auto& group : groups)
            for (int k = 0; k < 6; ++k)
            {
                // Braces draw the coordinates in order on every compiler.
                const Vector3f position{spread(random), spread(random), spread(random)};
                const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), unit(random) * 2.0f * kPi);
                ActiveLight& light = scene.Add(group[0], position, 8.0f + 12.0f * unit(random), group[1] != 0, rotation);
                light.luminance = 0.1f + unit(random);
                light.renderMode = int(random() % 3);
                light.cullingMask = random() % 4 == 0 ? 0xF0u : ~0u;
                const float r = light.range;
                light.bounds = AABB(position, Vector3f(r, r, r));
            }
        for (int i = 0; i < scale.nodes; ++i)
        {
            const float e = size(random);
            const Vector3f center{spread(random), spread(random), spread(random)};
            const int layer = int(random() % 10);
            scene.AddNode(AABB(center, Vector3f(e, e * 0.5f, e)), layer);
        }

        std::vector<ObjectLightEntry> first;
        std::vector<int> firstOffsets;
        for (int workers : {0, 2, 8})
        {
            ScopedProcessorCount processors(workers + 1);
            CreateJobSystem();
            scene.indices.clear();
            scene.offsets.clear();
            scene.Compute();
            DestroyJobSystem();
            ASSERT_EQ(scene.offsets.size(), scene.nodes.size() + 1) << scale.nodes << " nodes, " << workers;
            EXPECT_EQ(size_t(scene.offsets.back()), scene.indices.size()) << scale.nodes << " nodes, " << workers;
            std::vector<ObjectLightEntry> entries(scene.indices.begin(), scene.indices.end());
            std::vector<int> offsets(scene.offsets.begin(), scene.offsets.end());
            if (workers == 0)
            {
                first = entries;
                firstOffsets = offsets;
                continue;
            }
            EXPECT_EQ(offsets, firstOffsets) << scale.nodes << " nodes, " << workers << " workers";
            ASSERT_EQ(entries.size(), first.size()) << scale.nodes << " nodes, " << workers << " workers";
            for (size_t i = 0; i < entries.size(); ++i)
                EXPECT_EQ(entries[i].importance, first[i].importance) << workers << " workers, entry " << i;
        }

        int checked = 0, checkedLocal = 0;
        for (int node = 0; node < int(scene.nodes.size()); ++node)
        {
            const std::vector<ObjectLightEntry> list = scene.ListOf(node);
            for (size_t i = 1; i < list.size(); ++i)
                EXPECT_GE(list[i - 1].importance, list[i].importance) << scale.nodes << " nodes, node " << node;
            std::vector<int> found;
            bool fading = false;
            const Vector3f center = scene.nodes[size_t(node)].transformInfo.worldAABB.m_Center;
            for (const ObjectLightEntry& entry : list)
            {
                const ActiveLight& light = scene.active.lights[size_t(entry.lightIndex)];
                fading = fading || light.isFading;
                float expected = light.luminance;
                if (light.type != kLightDirectional)
                    expected *= 1.0f / (1.0f + 25.0f * SqrMagnitude(center - light.position) / (light.range * light.range));
                expected += light.renderMode == 1 ? 1000.0f : light.renderMode == 2 ? -1000.0f : 0.0f;
                EXPECT_NEAR(entry.importance, expected, 1e-3f) << scale.nodes << " nodes, node " << node << " light " << entry.lightIndex;
                found.push_back(entry.lightIndex);
            }
            EXPECT_EQ(scene.nodes[size_t(node)].hasFadingLights, fading ? 1 : 0) << scale.nodes << " nodes, node " << node;
            const ExpectedLights expected = SearchLights(scene, node);
            std::sort(found.begin(), found.end());
            std::vector<int> sure;
            std::set_difference(found.begin(), found.end(), expected.unsure.begin(), expected.unsure.end(),
                                std::back_inserter(sure));
            EXPECT_EQ(sure, expected.lights) << scale.nodes << " nodes, node " << node;
            for (int light : expected.lights)
                if (scene.active.lights[size_t(light)].type != kLightDirectional) ++checkedLocal;
            checked += int(expected.lights.size());
        }
        EXPECT_GT(checked, scale.minimumChecked) << scale.nodes << " nodes";
        EXPECT_GT(checkedLocal, scale.minimumLocal) << scale.nodes << " nodes";
    }
}
} // namespace
