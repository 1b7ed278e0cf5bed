// World-position queries and hierarchy updates over 10,000 Transforms, beside a naive reference
// that multiplies the local matrices from the root down on every query. Prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/Transform.h"
#include "bench/RatioReporter.h"

namespace
{
constexpr int kTransformCount = 10000;
constexpr int kRootCount = 100;
constexpr int kQueries = 1000;
constexpr int kMovesPerUpdate = 100;

// 100 trees, each node the child of a random earlier node of its tree (depth about 6-10).
struct Hierarchy
{
    std::vector<Transform*> transforms;
    std::vector<int> queries;

    Hierarchy()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (int i = 0; i < kTransformCount; ++i)
        {
            Transform* t = NewObjectWithLabel<Transform>(kMemBaseObject, kMemBaseObject);
            t->SetLocalPosition(Vector3f(value(random), value(random), value(random)));
            t->SetLocalRotationNormalized(Quaternionf(value(random), value(random), value(random), 1.0f));
            if (i % 7 == 0)
                t->SetLocalScale(Vector3f(1.1f, 0.9f, 1.0f));
            if (i >= kRootCount)
            {
                const int tree = i % kRootCount;
                const int earlier = (i - kRootCount) / kRootCount;
                const int parentRank = std::uniform_int_distribution<int>(earlier / 2, earlier)(random);
                t->SetParent(transforms[size_t(tree + parentRank * kRootCount)], false);
            }
            transforms.push_back(t);
        }
        for (int i = 0; i < kQueries; ++i)
            queries.push_back(std::uniform_int_distribution<int>(0, kTransformCount - 1)(random));
    }
    ~Hierarchy()
    {
        for (auto i = transforms.rbegin(); i != transforms.rend(); ++i)
            DeleteObjectWithLabel(*i, kMemBaseObject);
    }
};

Hierarchy& GetHierarchy()
{
    static Hierarchy hierarchy;
    return hierarchy;
}

Matrix4x4f NaiveWorldMatrix(const Transform& t)
{
    const Matrix4x4f local = Matrix4x4f::MakeTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
    return t.GetParent() != nullptr ? NaiveWorldMatrix(*t.GetParent()) * local : local;
}

void MoveSome(Hierarchy& h, std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < kMovesPerUpdate; ++i)
    {
        Transform* t = h.transforms[size_t(std::uniform_int_distribution<int>(0, kTransformCount - 1)(random))];
        t->SetLocalPosition(Vector3f(value(random), value(random), value(random)));
    }
}

void BM_WorldPosition(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    for (auto _ : state)
        for (int q : h.queries)
            benchmark::DoNotOptimize(h.transforms[size_t(q)]->GetPosition());
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_WorldPositionNaive(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    for (auto _ : state)
        for (int q : h.queries)
            benchmark::DoNotOptimize(NaiveWorldMatrix(*h.transforms[size_t(q)]).GetPosition());
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// A frame of a scene: a hundred Transforms move, then every world matrix is read.
void BM_HierarchyUpdate(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    std::mt19937 random(9);
    Matrix4x4f m;
    for (auto _ : state)
    {
        MoveSome(h, random);
        for (Transform* t : h.transforms)
        {
            t->GetLocalToWorldMatrix(m);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

void BM_HierarchyUpdateNaive(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    std::mt19937 random(9);
    for (auto _ : state)
    {
        MoveSome(h, random);
        for (Transform* t : h.transforms)
        {
            Matrix4x4f m = NaiveWorldMatrix(*t);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

BENCHMARK(BM_WorldPosition);
BENCHMARK(BM_WorldPositionNaive);
BENCHMARK(BM_HierarchyUpdate);
BENCHMARK(BM_HierarchyUpdateNaive);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv,
                                                 {
                                                     {"BM_WorldPosition", "BM_WorldPositionNaive", 0.75},
                                                     {"BM_HierarchyUpdate", "BM_HierarchyUpdateNaive", 0.1},
                                                 });
    return ran ? 0 : 1;
}
