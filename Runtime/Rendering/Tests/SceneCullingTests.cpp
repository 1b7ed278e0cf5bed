#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Settings/SceneCulling.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Rendering/Tests/OcclusionKitTestDouble.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
class CullingJobSystem
{
public:
    explicit CullingJobSystem(int workers) : m_Processors(workers + 1) { CreateJobSystem(); }
    ~CullingJobSystem() { DestroyJobSystem(); }

private:
    ScopedProcessorCount m_Processors;
};

// A random scene: five node lists over a pool of renderers, a camera looking down +z from the
// origin, layers, LOD groups and layer distances drawn at random.
struct RandomCullingScene
{
    // `everyLayerLimited`: no spherical distance of 0, so culling may drop nodes by the farthest one.
    RandomCullingScene(int nodeCount, uint32_t seed, int layerMode, bool everyLayerLimited = false)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> position(-120.0f, 120.0f), depth(-20.0f, 260.0f), size(0.1f, 6.0f);
        renderers.resize(8);
        for (auto& renderer : renderers)
            renderer = std::make_unique<SceneTestRenderer>();
        const int counts[kCullingNodeListCount] = {nodeCount / 3, nodeCount / 3, nodeCount / 10, nodeCount / 20,
                                                   nodeCount - nodeCount / 3 * 2 - nodeCount / 10 - nodeCount / 20};
        lodMasks = {0, 1, 2, 4, 3};
        for (int k = 0; k < kCullingNodeListCount; ++k)
        {
            nodes[k].resize(size_t(counts[k]));
            bounds[k].resize(size_t(counts[k]));
            for (int i = 0; i < counts[k]; ++i)
            {
                SceneNode& node = nodes[k][size_t(i)];
                const int pick = int(random() % 40);
                node.renderer = pick == 0 ? nullptr : renderers[size_t(pick % 8)].get();
                node.layer = int(random() % 32);
                node.pendingRemoval = random() % 50 == 0;
                if (random() % 4 == 0)
                {
                    node.lodGroupIndex = int16_t(random() % lodMasks.size());
                    node.lodMask = int32_t(1u << (random() % 3));
                }
                const float e = size(random);
                bounds[k][size_t(i)] = AABB(Vector3f(position(random), position(random), depth(random)), Vector3f(e, e, e));
            }
            parameters.nodeLists.lists[k] = SceneNodeList{nodes[k].data(), bounds[k].data(), counts[k]};
        }
        const Matrix4x4f projection = Matrix4x4f::MakePerspective(60.0f, 1.5f, 0.3f, 200.0f);
        // Looking down +z: the view matrix flips z.
        parameters.worldToClip = projection * Matrix4x4f::MakeScale(Vector3f(1, 1, -1));
        Plane planes[kPlaneFrustumCount];
        ExtractFrustumPlanes(parameters.worldToClip, planes);
        parameters.SetCullingPlanes(planes, kPlaneFrustumCount);
        parameters.position = Vector3f(0, 0, 0);
        parameters.cullingMask = uint32_t(random()) | 1u;
        parameters.layerCullMode = layerMode;
        for (int layer = 0; layer < 32; ++layer)
        {
            // Limited, the distances still reach part of the frustum's depth (200).
            const float d = random() % 3 == 0 && !everyLayerLimited
                                ? 0.0f
                                : float((everyLayerLimited ? 90 : 20) + random() % 150);
            // Planar distances are far-plane distance terms: the far plane's normal is -z.
            parameters.layerFarCullDistances[layer] = layerMode == kLayerCullPlanar ? (d == 0.0f ? 200.0f : d) : d;
        }
        parameters.lodMasks = lodMasks.data();
        parameters.lodGroupCount = int(lodMasks.size());
    }

    // What culling must keep, node by node.
    std::vector<int> Expected(int k, const OcclusionKitTestDouble* kit, bool staticHidden) const
    {
        std::vector<int> out;
        for (int i = 0; i < parameters.nodeLists.lists[k].count; ++i)
        {
            const SceneNode& node = nodes[k][size_t(i)];
            const AABB& box = bounds[k][size_t(i)];
            if ((parameters.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr || node.pendingRemoval)
                continue;
            if (node.lodMask != 0 && (uint32_t(node.lodMask) & lodMasks[size_t(node.lodGroupIndex)]) == 0) continue;
            if (!AABBInsidePlanes(box, parameters.cullingPlanes, 6)) continue;
            if (kit != nullptr && kit->HiddenBySlab(box)) continue;
            if (kit != nullptr && staticHidden && kit->hiddenStatic[size_t(i)]) continue;
            const float d = parameters.layerFarCullDistances[node.layer];
            if (parameters.layerCullMode == kLayerCullSpherical && d != 0.0f &&
                SqrMagnitude(box.m_Center - parameters.position) > d * d)
                continue;
            // Planar: the box must reach no further than d along the view axis.
            if (parameters.layerCullMode == kLayerCullPlanar && box.m_Center.z - box.m_Extent.z > d) continue;
            out.push_back(i);
        }
        return out;
    }

    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes[kCullingNodeListCount];
    std::vector<AABB> bounds[kCullingNodeListCount];
    std::vector<uint8_t> lodMasks;
    SceneCullingParameters parameters;
};

std::vector<int> VisibleOf(const CullResults& results, int k)
{
    std::vector<int> out(results.visibleIndices[k].data(), results.visibleIndices[k].data() + results.visibleCounts[k]);
    std::sort(out.begin(), out.end());
    return out;
}

const OcclusionKitTome* const kCullingTome = reinterpret_cast<const OcclusionKitTome*>(&kCullingTome);

// Runs the occlusion query (when the scene has data) and the node-list jobs, then waits.
void CullScene(SceneCullingParameters& parameters, CullResults& results, const OcclusionKitTome* data)
{
    results.ResetForCulling(data);
    parameters.occlusionData = results.occlusionVisibility != nullptr ? data : nullptr;
    parameters.useOcclusionCulling = parameters.occlusionData != nullptr;
    results.ReserveVisibleIndices(parameters.nodeLists);
    if (parameters.useOcclusionCulling) RunOcclusionQueryJobs(results.occlusionFence, parameters, results);
    CullSceneNodeLists(results, parameters);
    WaitForJobGroup(results.cullingFence);
    WaitForJobGroup(results.occlusionFence);
}

struct BruteForceCase
{
    int workers;
    int nodes;
    int layerMode;
    bool occlusion;
    int failingPart;
    bool everyLayerLimited = false;
};

std::string BruteForceCaseName(const ::testing::TestParamInfo<BruteForceCase>& info)
{
    const BruteForceCase& c = info.param;
    static const char* const kModes[] = {"NoLayerDistances", "Planar", "Spherical"};
    std::string name = std::to_string(c.nodes) + "Nodes" + std::to_string(c.workers) + "Workers" + kModes[c.layerMode];
    if (c.occlusion) name += "Occlusion";
    if (c.failingPart >= 0) name += "FailingPart" + std::to_string(c.failingPart);
    if (c.everyLayerLimited) name += "EveryLayerLimited";
    return name;
}

class SceneCullingConcurrency : public ::testing::TestWithParam<BruteForceCase>
{
};

TEST_P(SceneCullingConcurrency, VisibleSetsEqualBruteForce)
{
    const BruteForceCase c = GetParam();
    CullingJobSystem jobs(c.workers);
    RandomCullingScene scene(c.nodes, uint32_t(c.nodes * 7 + c.workers), c.layerMode, c.everyLayerLimited);
    OcclusionKitTestDouble kit;
    SetOcclusionKitModule(&kit);
    if (c.occlusion)
    {
        kit.staticBounds = scene.bounds[kStaticNodeList];
        kit.hiddenStatic.resize(kit.staticBounds.size());
        for (size_t i = 0; i < kit.hiddenStatic.size(); ++i)
            kit.hiddenStatic[i] = i % 3 == 0;
        kit.slabMinX = -30.0f;
        kit.slabMaxX = 10.0f;
        kit.failingPart = c.failingPart;
    }
    {
        CullResults results;
        CullScene(scene.parameters, results, c.occlusion ? kCullingTome : nullptr);
        const bool queryUsed = c.occlusion && c.failingPart < 0;
        EXPECT_EQ(results.useOcclusion != 0, queryUsed);
        size_t visible = 0;
        for (int k = 0; k < kCullingNodeListCount; ++k)
        {
            visible += VisibleOf(results, k).size();
            // After a failed query the cull runs without the kit for every list.
            const OcclusionKitTestDouble* reference = queryUsed ? &kit : nullptr;
            EXPECT_EQ(VisibleOf(results, k), scene.Expected(k, reference, k == kStaticNodeList)) << "list " << k;
        }
        if (c.nodes > 0)
        {
            EXPECT_GT(visible, size_t(c.nodes) / 50);
        }
    }
    EXPECT_EQ(kit.liveVisibilities, 0);
    SetOcclusionKitModule(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneCullingConcurrency,
    ::testing::Values(BruteForceCase{0, 3000, kLayerCullPlanar, false, -1},
                      BruteForceCase{2, 3000, kLayerCullSpherical, false, -1},
                      BruteForceCase{8, 20000, kLayerCullPlanar, false, -1},
                      BruteForceCase{8, 20000, kLayerCullSpherical, true, -1},
                      BruteForceCase{0, 2000, kLayerCullPlanar, true, -1},
                      BruteForceCase{2, 5000, kLayerCullSpherical, true, -1},
                      BruteForceCase{8, 5000, kLayerCullPlanar, true, 5},
                      BruteForceCase{0, 1000, kLayerCullNone, true, 0},
                      BruteForceCase{2, 0, kLayerCullPlanar, false, -1},
                      BruteForceCase{0, 3000, kLayerCullSpherical, false, -1, true},
                      BruteForceCase{8, 20000, kLayerCullSpherical, true, -1, true},
                      // Lists long enough that each range is culled in several blocks.
                      BruteForceCase{8, 120000, kLayerCullSpherical, false, -1, true},
                      BruteForceCase{3, 120000, kLayerCullPlanar, false, -1}),
    BruteForceCaseName);

void EmptyEveryRange(const SceneNode*, const AABB*, IndexList& list, void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
    list.size = 0;
}

TEST(SceneCullingCallbackConcurrency, CustomCallbackThatEmptiesEveryRangeLeavesAllListsEmpty)
{
    for (int workers : {0, 2, 8})
    {
        for (bool occlusion : {false, true})
        {
            CullingJobSystem jobs(workers);
            RandomCullingScene scene(4000, 11, kLayerCullNone);
            OcclusionKitTestDouble kit;
            kit.staticBounds = scene.bounds[kStaticNodeList];
            kit.hiddenStatic.assign(kit.staticBounds.size(), false);
            SetOcclusionKitModule(&kit);
            std::atomic<int> calls{0};
            scene.parameters.customCull = EmptyEveryRange;
            scene.parameters.customCullUserData = &calls;
            {
                CullResults results;
                CullScene(scene.parameters, results, occlusion ? kCullingTome : nullptr);
                for (int k = 0; k < kCullingNodeListCount; ++k)
                    EXPECT_EQ(results.visibleCounts[k], 0) << "list " << k << " workers " << workers;
            }
            EXPECT_GT(calls.load(), 0);
            SetOcclusionKitModule(nullptr);
        }
    }
}

// Records every range the callback sees and keeps only its even indices.
struct RangeRecorder
{
    const RandomCullingScene* scene = nullptr;
    std::mutex mutex;
    std::vector<std::vector<int>> seen[kCullingNodeListCount];
    bool ascending = true;
};

void RecordRangeAndKeepEven(const SceneNode* nodes, const AABB*, IndexList& list, void* userData)
{
    RangeRecorder& recorder = *static_cast<RangeRecorder*>(userData);
    std::vector<int> indices(list.indices, list.indices + list.GetUsableSize());
    int kept = 0;
    for (int index : indices)
        if (index % 2 == 0) list.indices[kept++] = index;
    list.size = kept;
    std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.ascending = recorder.ascending && std::is_sorted(indices.begin(), indices.end());
    for (int k = 0; k < kCullingNodeListCount; ++k)
        if (nodes == recorder.scene->nodes[k].data()) recorder.seen[k].push_back(indices);
}

// Threads that help with each other's ranges must still hand the callback each range once, whole
// and in node order, and the lists must keep range order after the callback shortened them.
TEST(SceneCullingCallbackConcurrency, CallbackSeesEachRangeOnceInNodeOrder)
{
    struct Case
    {
        int workers, nodes;
    } const cases[] = {{0, 3000}, {2, 1000}, {2, 9000}, {8, 20000}, {8, 700}};
    for (const Case& c : cases)
    {
        CullingJobSystem jobs(c.workers);
        RandomCullingScene scene(c.nodes, uint32_t(c.nodes + 3), kLayerCullSpherical);
        RangeRecorder recorder;
        recorder.scene = &scene;
        scene.parameters.customCull = RecordRangeAndKeepEven;
        scene.parameters.customCullUserData = &recorder;
        CullResults results;
        CullScene(scene.parameters, results, nullptr);
        EXPECT_TRUE(recorder.ascending);
        for (int k = 0; k < kCullingNodeListCount; ++k)
        {
            const std::vector<int> expected = scene.Expected(k, nullptr, false);
            const int count = scene.parameters.nodeLists.lists[k].count;
            int rangeSize = 0;
            const int ranges = SplitNodeListIntoRanges(count, 256, c.workers, rangeSize);
            std::vector<std::vector<int>> perRange(static_cast<size_t>(ranges));
            std::vector<int> even;
            for (int index : expected)
            {
                perRange[size_t(index / rangeSize)].push_back(index);
                if (index % 2 == 0) even.push_back(index);
            }
            std::sort(perRange.begin(), perRange.end());
            std::sort(recorder.seen[k].begin(), recorder.seen[k].end());
            EXPECT_EQ(recorder.seen[k], perRange) << "list " << k << ", " << c.workers << " workers, " << c.nodes;
            const std::vector<int> visible(results.visibleIndices[k].data(),
                                           results.visibleIndices[k].data() + results.visibleCounts[k]);
            EXPECT_EQ(visible, even) << "list " << k << ", " << c.workers << " workers, " << c.nodes;
        }
    }
}

TEST(SceneCulling, NodeListsSplitIntoRangesOfAboutTwoHundredFiftySix)
{
    struct Case
    {
        int nodes, workers, ranges, rangeSize;
    } const cases[] = {
        {1000, 2, 4, 250},    // min(2 x 2 + 2, ceil(1000 / 256), 16)
        {1000, 0, 1, 1000},   // no workers: one range
        {20000, 8, 16, 1250}, // capped at 16
        {20000, 3, 8, 2500},  // capped at 2 x workers + 2
        {100, 8, 1, 100},
        {0, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        int size = -1;
        EXPECT_EQ(SplitNodeListIntoRanges(c.nodes, 256, c.workers, size), c.ranges) << c.nodes << "/" << c.workers;
        EXPECT_EQ(size, c.rangeSize) << c.nodes << "/" << c.workers;
    }
}

TEST(SceneCulling, OcclusionQueryRunsOneJobBelowThreeWorkersElseSix)
{
    for (int workers : {0, 2, 3, 8})
    {
        CullingJobSystem jobs(workers);
        RandomCullingScene scene(300, 3, kLayerCullNone);
        OcclusionKitTestDouble kit;
        kit.staticBounds = scene.bounds[kStaticNodeList];
        kit.hiddenStatic.assign(kit.staticBounds.size(), false);
        SetOcclusionKitModule(&kit);
        {
            CullResults results;
            CullScene(scene.parameters, results, kCullingTome);
        }
        EXPECT_EQ(kit.queries.load(), workers < 3 ? 1 : 6) << workers;
        SetOcclusionKitModule(nullptr);
    }
}

TEST(SceneCulling, LayerDistanceTestsInBothModes)
{
    SceneCullingParameters p;
    Plane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(Matrix4x4f::MakePerspective(60.0f, 1.0f, 0.3f, 1000.0f) * Matrix4x4f::MakeScale(Vector3f(1, 1, -1)),
                         planes);
    p.SetCullingPlanes(planes, kPlaneFrustumCount);
    p.layerFarCullDistances[3] = 50.0f;
    p.layerFarCullDistances[4] = 0.0f;
    const AABB near(Vector3f(0, 0, 45), Vector3f(1, 1, 1)), far(Vector3f(0, 0, 55), Vector3f(1, 1, 1));
    const AABB sideways(Vector3f(40, 0, 30), Vector3f(1, 1, 1)); // 50 away, 30 along the axis
    p.layerCullMode = kLayerCullPlanar;
    EXPECT_TRUE(PassesLayerCullDistance(p, 3, near));
    EXPECT_FALSE(PassesLayerCullDistance(p, 3, far));
    EXPECT_TRUE(PassesLayerCullDistance(p, 3, sideways));
    p.layerCullMode = kLayerCullSpherical;
    EXPECT_TRUE(PassesLayerCullDistance(p, 3, near));
    EXPECT_FALSE(PassesLayerCullDistance(p, 3, far));
    EXPECT_TRUE(PassesLayerCullDistance(p, 4, far)); // 0: no limit
    EXPECT_FALSE(PassesLayerCullDistance(p, 3, AABB(Vector3f(40, 0, 31), Vector3f(1, 1, 1))));
    p.layerCullMode = kLayerCullNone;
    EXPECT_TRUE(PassesLayerCullDistance(p, 3, far));
}

TEST(SceneCulling, FarthestSphericalDistanceOnlyWhenEveryMaskedLayerHasOne)
{
    SceneCullingParameters p;
    p.layerCullMode = kLayerCullSpherical;
    for (float& d : p.layerFarCullDistances)
        d = 10.0f;
    p.layerFarCullDistances[5] = -30.0f; // squared like the node test: 900
    p.layerFarCullDistances[6] = std::numeric_limits<float>::quiet_NaN();
    p.layerFarCullDistances[7] = 0.0f;
    float squared = -1.0f;
    EXPECT_FALSE(GetFarthestSphericalCullDistance(p, squared)); // layer 7 culls nothing
    EXPECT_EQ(squared, -1.0f);
    p.cullingMask = ~(1u << 7);
    ASSERT_TRUE(GetFarthestSphericalCullDistance(p, squared));
    EXPECT_EQ(squared, 900.0f);
    p.cullingMask = 1u << 6; // only a NaN distance: its nodes all fail, so any limit will do
    EXPECT_TRUE(GetFarthestSphericalCullDistance(p, squared));
    p.cullingMask = ~(1u << 7);
    p.layerCullMode = kLayerCullPlanar;
    EXPECT_FALSE(GetFarthestSphericalCullDistance(p, squared));
    p.layerCullMode = kLayerCullNone;
    EXPECT_FALSE(GetFarthestSphericalCullDistance(p, squared));
}

TEST(SceneCulling, CullingPlanesAreKeptTransposedInGroupsOfFour)
{
    SceneCullingParameters p;
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(Vector3f(float(i), float(10 + i), float(20 + i)), float(30 + i));
    p.SetCullingPlanes(planes, 6);
    EXPECT_EQ(p.cullingPlaneCount, 6);
    // Second block: planes 4 and 5, padded with plane 5.
    const float* block = p.cullingPlanesSoA + 16;
    EXPECT_EQ(block[0], 4.0f);
    EXPECT_EQ(block[1], 5.0f);
    EXPECT_EQ(block[2], 5.0f);
    EXPECT_EQ(block[3], 5.0f);
    EXPECT_EQ(block[4 + 1], 15.0f);
    EXPECT_EQ(block[12 + 3], 35.0f);
}
} // namespace

namespace
{
TEST(SceneCullingRecordsConcurrency, VisibleNodeRecordsFollowTheListsInOrder)
{
    // A small scene's records are written by the culling thread, a larger one's by jobs in
    // shares of at least 500 visible nodes.
    struct Size
    {
        int nodes;
        size_t fewestVisible;
    };
    for (int workers : {0, 2, 8})
    for (const Size size : {Size{2000, 100}, Size{6000, 500}})
    {
        const int nodeCount = size.nodes;
        SCOPED_TRACE(testing::Message() << workers << " workers, " << nodeCount << " nodes");
        CullingJobSystem jobs(workers);
        RandomCullingScene scene(nodeCount, 5, kLayerCullNone);
        for (int k = 0; k < kCullingNodeListCount; ++k)
            for (size_t i = 0; i < scene.nodes[k].size(); i += 7)
                scene.nodes[k][i].flag = kSceneNodeWillRenderObject;
        // A visible renderer moved since its last refresh: its record carries the new bounds.
        SceneTestRenderer& moved = *scene.renderers[3];
        moved.MoveTo(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

        CullResults results;
        results.ResetForCulling(nullptr);
        results.ReserveVisibleIndices(scene.parameters.nodeLists);
        FinishSceneCulling(scene.parameters, nullptr, results);
        results.WaitForJobs();

        std::vector<BaseRenderer*> expected, expectedWillRender;
        for (int k = 0; k < kCullingNodeListCount; ++k)
            for (int i = 0; i < results.visibleCounts[k]; ++i)
            {
                const SceneNode& node = scene.nodes[k][size_t(results.visibleIndices[k][size_t(i)])];
                expected.push_back(node.renderer);
                if (node.flag & kSceneNodeWillRenderObject) expectedWillRender.push_back(node.renderer);
            }
        ASSERT_EQ(results.visibleNodes.size(), expected.size()) << workers;
        ASSERT_GT(expected.size(), size.fewestVisible);
        bool sawMoved = false;
        for (size_t r = 0; r < expected.size(); ++r)
        {
            EXPECT_EQ(results.visibleNodes[r].renderer, expected[r]);
            if (expected[r] == &moved)
            {
                sawMoved = true;
                EXPECT_EQ(results.visibleNodes[r].transformInfo.worldAABB, moved.worldBounds);
            }
        }
        EXPECT_TRUE(sawMoved);
        EXPECT_FALSE(moved.IsDirty());
        EXPECT_EQ(std::vector<BaseRenderer*>(results.willRenderObjects.begin(), results.willRenderObjects.end()),
                  expectedWillRender);

        // A scene without nodes has no records to write: nothing is left to wait for.
        RandomCullingScene empty(0, 5, kLayerCullNone);
        CullResults none;
        none.ResetForCulling(nullptr);
        none.ReserveVisibleIndices(empty.parameters.nodeLists);
        FinishSceneCulling(empty.parameters, nullptr, none);
        EXPECT_TRUE(none.nodeRecordFence.IsEmpty()) << workers;
        none.WaitForJobs();
        EXPECT_TRUE(none.visibleNodes.empty());
        EXPECT_TRUE(none.willRenderObjects.empty());
    }
}
} // namespace
