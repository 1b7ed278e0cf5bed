// Property lookups in sheets of 8, 32 and 128 vectors against a std::unordered_map keyed by the
// same identifiers. Goal: a sheet is no slower than the map up to 32 properties.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
struct Fixture
{
    std::vector<ShaderPropertyID> names;
    // Lookup order: every name, shuffled, so neither container profits from a pattern.
    std::vector<ShaderPropertyID> queries;
};

Fixture MakeFixture(int count)
{
    Fixture fixture;
    for (int i = 0; i < count; ++i)
        fixture.names.push_back(ShaderPropertyID::GetID(("_BenchProperty" + std::to_string(i)).c_str()));
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round)
    {
        std::vector<ShaderPropertyID> order = fixture.names;
        std::shuffle(order.begin(), order.end(), rng);
        fixture.queries.insert(fixture.queries.end(), order.begin(), order.end());
    }
    return fixture;
}

void BM_SheetLookup(benchmark::State& state)
{
    const Fixture fixture = MakeFixture(int(state.range(0)));
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.ReserveProperties(fixture.names.size());
    for (ShaderPropertyID name : fixture.names) sheet.SetVector(name, Vector4f(1, 2, 3, 4));
    for (auto _ : state)
    {
        int sum = 0;
        for (ShaderPropertyID name : fixture.queries) sum += sheet.FindPropertyOffset(name, kShaderPropVector);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fixture.queries.size()));
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const Fixture fixture = MakeFixture(int(state.range(0)));
    std::unordered_map<int32_t, int> map;
    int offset = 0;
    for (ShaderPropertyID name : fixture.names)
    {
        map[name.index] = offset;
        offset += 16;
    }
    for (auto _ : state)
    {
        int sum = 0;
        for (ShaderPropertyID name : fixture.queries)
        {
            auto found = map.find(name.index);
            sum += found == map.end() ? -1 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fixture.queries.size()));
}

BENCHMARK(BM_SheetLookup)->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BM_UnorderedMapLookup)->Arg(8)->Arg(32)->Arg(128);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks(); // the property-name registry
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_SheetLookup/8", "BM_UnorderedMapLookup/8", 1, ""},
            {"BM_SheetLookup/32", "BM_UnorderedMapLookup/32", 1, ""},
            {"BM_SheetLookup/128", "BM_UnorderedMapLookup/128", 2},
        });
    return ran ? 0 : 1;
}
