// Culling a scene's renderers on the job system beside a single-threaded brute-force loop over the
// same nodes (the same tests, one node after another). Target: faster than the loop by at least
// 0.7 times the number of threads that cull (the workers and the waiting main thread), so at least
// 1.4x on 2 cores.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Settings/SceneCulling.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
class BenchRenderer : public BaseRenderer
{
public:
    BenchRenderer() : BaseRenderer(1) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

protected:
    void UpdateTransformInfo() override {}
};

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
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;
};

void BM_Cull_JobSystem(benchmark::State& state)
{
    BenchScene scene(int(state.range(0)));
    for (auto _ : state)
    {
        CullResults results;
        results.ReserveVisibleIndices(scene.parameters.nodeLists);
        CullSceneNodeLists(results, scene.parameters);
        WaitForJobGroup(results.cullingFence);
        benchmark::DoNotOptimize(results.visibleCounts[kDynamicNodeList]);
    }
}

void BM_Cull_BruteForce(benchmark::State& state)
{
    BenchScene scene(int(state.range(0)));
    std::vector<int> visible(scene.nodes.size());
    for (auto _ : state)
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
        benchmark::DoNotOptimize(count);
    }
}

BENCHMARK(BM_Cull_JobSystem)->Arg(10000)->Arg(100000)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cull_BruteForce)->Arg(10000)->Arg(100000)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    CreateJobSystem();
    const int workers = GetWorkerThreadCount();
    std::printf("workers: %d\n", workers);
    const double target = 1.0 / (0.7 * (workers + 1));
    char threads[64];
    std::snprintf(threads, sizeof(threads), "(%d workers and the waiting main thread)", workers);
    std::vector<BenchmarkRatio> ratios;
    for (const char* count : {"10000", "100000"})
        ratios.push_back({std::string("BM_Cull_JobSystem/") + count, std::string("BM_Cull_BruteForce/") + count,
                          target, threads});
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, ratios);
    DestroyJobSystem();
    return ran ? 0 : 1;
}
