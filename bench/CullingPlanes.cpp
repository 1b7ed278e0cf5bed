// Box culling against a frustum's six planes in four-plane blocks against the plane-by-plane test.
// Prints the ratio after the runs.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <random>
#include <vector>

#include "Runtime/Rendering/CullingPlanes.h"

namespace
{
constexpr int kBoxes = 4096;

std::vector<AABB> RandomBoxes()
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> position(-40.0f, 40.0f);
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    std::vector<AABB> boxes(kBoxes);
    for (AABB& box : boxes)
        box = AABB(Vector3f(position(rng), position(rng), position(rng)), Vector3f(size(rng), size(rng), size(rng)));
    return boxes;
}

// A perspective frustum's six planes: four slanted sides, near and far.
std::vector<Plane> FrustumPlanes()
{
    const float s = 0.70710678f;
    return {Plane(Vector3f(s, 0, -s), 0),  Plane(Vector3f(-s, 0, -s), 0), Plane(Vector3f(0, s, -s), 0),
            Plane(Vector3f(0, -s, -s), 0), Plane(Vector3f(0, 0, -1), -0.3f), Plane(Vector3f(0, 0, 1), 30.0f)};
}

void BM_CullBoxesSoA(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    const std::vector<Plane> planes = FrustumPlanes();
    float blocks[32];
    const int slots = PlanesToSoA(planes.data(), int(planes.size()), blocks);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += AABBInsidePlanesSoA(box, blocks, slots);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

void BM_CullBoxesPlaneByPlane(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    const std::vector<Plane> planes = FrustumPlanes();
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += AABBInsidePlanes(box, planes.data(), int(planes.size()));
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

BENCHMARK(BM_CullBoxesSoA);
BENCHMARK(BM_CullBoxesPlaneByPlane);

} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_CullBoxesSoA", "BM_CullBoxesPlaneByPlane", 1, "(below 1: the plane blocks are faster)"},
        });
    return ran ? 0 : 1;
}
