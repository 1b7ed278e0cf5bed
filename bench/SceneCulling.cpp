// Culling a scene's renderers on the job system beside the same tests run over every node on one
// thread (the engine's box test over many boxes at once, then the node and layer tests, as one job
// runs them), which must find the same visible nodes in the same order: the ratio is what the
// workers gain. For the record, the one-thread cull beside a plain scalar loop that asks the same
// questions of one node after another. Targets, against the same tests on one thread: 10,000
// nodes at most 1.2, since below 16,384 nodes the calling thread culls alone and only the
// split's set-up is added; 100,000 nodes at most 0.5: five jobs of 20,480 nodes, of which the
// workers take four, each woken worker here waiting up to a millisecond for a processor.
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Rendering/BoxPlaneCulling.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Settings/SceneCulling.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
struct BenchScene
{
    explicit BenchScene(int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-300.0f, 300.0f), size(0.2f, 4.0f);
        nodes.resize(size_t(count));
        bounds.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            nodes[size_t(i)].renderer = &renderer;
            nodes[size_t(i)].layer = int(random() % 32);
            const float e = size(random);
            bounds[size_t(i)] = AABB(Vector3f(spread(random), spread(random), spread(random)), Vector3f(e, e, e));
        }
        parameters.worldToClip =
            Matrix4x4f::MakePerspective(60.0f, 1.5f, 0.3f, 400.0f) * Matrix4x4f::MakeScale(Vector3f(1, 1, -1));
        Plane planes[kPlaneFrustumCount];
        ExtractFrustumPlanes(parameters.worldToClip, planes);
        parameters.SetCullingPlanes(planes, kPlaneFrustumCount);
        parameters.cullingMask = 0x7FFFFFFFu;
        parameters.layerCullMode = kLayerCullSpherical;
        for (float& d : parameters.layerFarCullDistances)
            d = 250.0f;
        parameters.nodeLists.lists[kDynamicNodeList] = SceneNodeList{nodes.data(), bounds.data(), count};
    }
    bench_world::NodeRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;
};

int CullOnJobs(const BenchScene& scene)
{
    CullResults results;
    results.ReserveVisibleIndices(scene.parameters.nodeLists);
    CullSceneNodeLists(results, scene.parameters);
    WaitForJobGroup(results.cullingFence);
    return results.visibleCounts[kDynamicNodeList];
}

// The engine's own tests over every node on this thread, as one job would run them: the planes
// (and the farthest layer distance) over the bounds, many boxes at once, then the node and layer
// tests of the boxes that pass.
int CullOnOneThread(const BenchScene& scene, std::vector<int>& visible)
{
    const SceneCullingParameters& p = scene.parameters;
    const int count = int(scene.nodes.size());
    BoxCenterLimit limit = {p.position, 0.0f};
    const bool limited = GetFarthestSphericalCullDistance(p, limit.maxSquared);
    IndexList list(visible.data(),
                   CullBoxesByPlanes(scene.bounds.data(), 0, count, p.cullingPlanes, p.cullingPlaneCount,
                                     visible.data(), limited ? &limit : nullptr),
                   count);
    FilterUsableNodesByLayerCullDistance(p, scene.nodes.data(), scene.bounds.data(), list);
    return list.size;
}

// The plain scalar loop: every test of every node, one node after another.
int CullBruteForce(const BenchScene& scene, std::vector<int>& visible)
{
    int count = 0;
    const SceneCullingParameters& p = scene.parameters;
    for (int i = 0; i < int(scene.nodes.size()); ++i)
    {
        const SceneNode& node = scene.nodes[size_t(i)];
        const AABB& box = scene.bounds[size_t(i)];
        if (IsSceneNodeUsable(node, p) && AABBInsidePlanes(box, p.cullingPlanes, p.cullingPlaneCount) &&
            PassesLayerCullDistance(p, node.layer, box))
            visible[size_t(count++)] = i;
    }
    return count;
}

void BM_Cull_JobSystem(benchmark::State& state)
{
    BenchScene scene(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CullOnJobs(scene));
}

void BM_Cull_OneThread(benchmark::State& state)
{
    BenchScene scene(int(state.range(0)));
    // Room for the box test's four-wide stores past the last kept index.
    std::vector<int> visible(scene.nodes.size() + 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(CullOnOneThread(scene, visible));
}

void BM_Cull_BruteForce(benchmark::State& state)
{
    BenchScene scene(int(state.range(0)));
    std::vector<int> visible(scene.nodes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(CullBruteForce(scene, visible));
}

// Both sides find the same visible nodes, in the same order.
bool BothCullsAgree()
{
    for (int count : {10000, 100000})
    {
        BenchScene scene(count);
        CullResults results;
        results.ReserveVisibleIndices(scene.parameters.nodeLists);
        CullSceneNodeLists(results, scene.parameters);
        WaitForJobGroup(results.cullingFence);
        const int* culled = results.visibleIndices[kDynamicNodeList].data();
        const std::vector<int> engine(culled, culled + results.visibleCounts[kDynamicNodeList]);
        std::vector<int> loop(scene.nodes.size()), oneThread(scene.nodes.size() + 4);
        loop.resize(size_t(CullBruteForce(scene, loop)));
        oneThread.resize(size_t(CullOnOneThread(scene, oneThread)));
        std::printf("%d nodes: %zu visible on the jobs, %zu on one thread, %zu in the scalar loop\n", count,
                    engine.size(), oneThread.size(), loop.size());
        if (engine != loop || engine != oneThread || loop.empty())
        {
            std::printf("the job system's cull and the one-thread or scalar loops differ: nothing timed\n");
            return false;
        }
    }
    return true;
}

BENCHMARK(BM_Cull_JobSystem)->Arg(10000)->Arg(100000)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cull_OneThread)->Arg(10000)->Arg(100000)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cull_BruteForce)->Arg(10000)->Arg(100000)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    CreateJobSystem();
    const int workers = GetWorkerThreadCount();
    std::printf("workers: %d\n", workers);
    if (!BothCullsAgree())
    {
        DestroyJobSystem();
        return 1;
    }
    char threads[96];
    std::snprintf(threads, sizeof(threads), "(%d workers and the waiting main thread)", workers);
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_Cull_JobSystem/10000", "BM_Cull_OneThread/10000", 1.2, "(the calling thread culls alone)"},
         {"BM_Cull_JobSystem/100000", "BM_Cull_OneThread/100000", 0.5, threads}},
        {{"BM_Cull_OneThread/10000", "BM_Cull_BruteForce/10000", "(the tests many boxes at once, against one by one)"},
         {"BM_Cull_OneThread/100000", "BM_Cull_BruteForce/100000", "(the same)"}});
    DestroyJobSystem();
    return ran ? 0 : 1;
}
