// Invocation through metadata and field access by offset beside direct C++ calls; allocation and
// collection of 1M small objects beside make_shared. Ratios print at the end.
#include "Kits/Qorvax/Qorvax.h"

#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{

using namespace qorvax;

class Counter : public Object
{
public:
    int32_t value;
    Counter* next;
    __attribute__((noinline)) int32_t Add(int32_t amount) { return value += amount; }
    QORVAX_CLASS(Counter, Object, "Bench.dll", "Bench", "Counter")
    {
        c.Field("value", &Counter::value);
        c.Field("next", &Counter::next);
        c.Method("Add", &Counter::Add);
    }
};

struct Plain
{
    int32_t value;
    Plain* next;
};

void EnsureRuntime()
{
    if (!IsInitialized())
        Initialize("Bench");
}

void BM_DirectCall(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = New<Counter>();
    int32_t amount = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(counter->Add(amount));
}
BENCHMARK(BM_DirectCall);

void BM_InvokeByMetadata(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = New<Counter>();
    Method* add = ClassOf<Counter>()->GetMethod("Add");
    int32_t amount = 1;
    void* args[] = {&amount};
    Exception* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoke(add, counter, args, &exception));
}
BENCHMARK(BM_InvokeByMetadata);

void BM_DirectField(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = New<Counter>();
    for (auto _ : state)
    {
        counter->value += 1;
        benchmark::DoNotOptimize(counter->value);
    }
}
BENCHMARK(BM_DirectField);

void BM_FieldByOffset(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = New<Counter>();
    int32_t offset = ClassOf<Counter>()->GetField("value")->GetOffset();
    for (auto _ : state)
    {
        auto* field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(counter) + offset);
        *field += 1;
        benchmark::DoNotOptimize(*field);
    }
}
BENCHMARK(BM_FieldByOffset);

constexpr int kObjects = 1'000'000;

void BM_MakeShared1M(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<std::shared_ptr<Plain>> keep;
        keep.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i)
            keep.push_back(std::make_shared<Plain>());
        benchmark::DoNotOptimize(keep.data());
    }
}
BENCHMARK(BM_MakeShared1M)->Unit(benchmark::kMillisecond);

// Builds a chain of 1M objects and drops it. Out of line, so that no register or stack slot of
// the caller still points into the chain when the collection scans the stack conservatively (the
// caller's own `head = nullptr` is a dead store the compiler removes).
__attribute__((noinline)) void AllocateChainAndDrop(Class* klass)
{
    Counter* head = nullptr;
    for (int i = 0; i < kObjects; ++i)
    {
        auto* c = static_cast<Counter*>(ObjectNew(klass));
        c->next = head;
        head = c;
    }
    benchmark::DoNotOptimize(head);
}

void BM_AllocateAndCollect1M(benchmark::State& state)
{
    EnsureRuntime();
    Class* klass = ClassOf<Counter>();
    for (auto _ : state)
    {
        AllocateChainAndDrop(klass);
        GCCollect();
        // The baseline frees every block it made; a chain kept alive would make this side mark it
        // instead of reclaiming it.
        if (GCLiveObjectCount() >= size_t(kObjects))
        {
            state.SkipWithError("the collection kept the dropped chain alive");
            break;
        }
    }
}
BENCHMARK(BM_AllocateAndCollect1M)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv,
                                                 {
                                                     {"BM_InvokeByMetadata", "BM_DirectCall", 10},
                                                     {"BM_FieldByOffset", "BM_DirectField", 1.2},
                                                     {"BM_AllocateAndCollect1M", "BM_MakeShared1M", 0.25},
                                                 },
                                                 {}, true);
    return ran ? 0 : 1;
}
