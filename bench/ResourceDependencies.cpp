// Collecting a resource's dependencies with the set-checked walk against the walk that checks the
// list by linear search (quadratic in the objects collected). Prints the ratio after the runs.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <algorithm>

#include "Runtime/Loading/ResourceManager.h"

namespace
{
// Object i needs objects 2i+1 and 2i+2 (a binary tree) and, every tenth, object 0 again.
void FillTable(ResourceManager& manager, int count)
{
    std::vector<ResourceManager_Dependency>& records = manager.GetDependentAssets();
    records.clear();
    for (int i = 0; i < count; ++i)
    {
        ResourceManager_Dependency record;
        record.m_Object.SetInstanceID(i);
        for (int child : {2 * i + 1, 2 * i + 2})
            if (child < count) record.m_Dependencies.emplace_back(child);
        if (i % 10 == 9) record.m_Dependencies.emplace_back(0);
        records.push_back(record);
    }
    manager.SortDependentAssets();
}

// The recursive walk with the duplicate check by linear search of the list.
void CollectLinear(const ResourceManager& manager, int instanceID, dynamic_array<int>& list)
{
    if (std::find(list.begin(), list.end(), instanceID) != list.end()) return;
    list.push_back(instanceID);
    if (const ResourceManager_Dependency* record = manager.FindDependencies(instanceID))
        for (const PPtr<Object>& dependency : record->m_Dependencies)
            CollectLinear(manager, dependency.GetInstanceID(), list);
}

void BM_CollectDependencies(benchmark::State& state)
{
    ResourceManager manager(kMemResource);
    FillTable(manager, int(state.range(0)));
    for (auto _ : state)
    {
        dynamic_array<int> list(kMemTempAlloc);
        manager.CollectDependencies(0, list);
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_CollectDependenciesLinearSearch(benchmark::State& state)
{
    ResourceManager manager(kMemResource);
    FillTable(manager, int(state.range(0)));
    for (auto _ : state)
    {
        dynamic_array<int> list(kMemTempAlloc);
        CollectLinear(manager, 0, list);
        benchmark::DoNotOptimize(list.data());
    }
}

BENCHMARK(BM_CollectDependencies)->Arg(200)->Arg(5000);
BENCHMARK(BM_CollectDependenciesLinearSearch)->Arg(200)->Arg(5000);
} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_CollectDependencies/200", "BM_CollectDependenciesLinearSearch/200", 1.2,
             "(small tables: about 1 is fine)"},
            {"BM_CollectDependencies/5000", "BM_CollectDependenciesLinearSearch/5000", 1,
             "(below 1: the set pays off as tables grow)"},
        });
    return ran ? 0 : 1;
}
