// A parameterless managed method called through ScriptingInvocation, beside the runtime's raw
// Invoke and beside a plain C++ virtual call. Goal: the invocation layer within 1.2x of raw Invoke;
// the ratio to the virtual call is printed for the record.
#include <benchmark/benchmark.h>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "bench/RatioReporter.h"

namespace
{
class Ticker : public qorvax::Object
{
public:
    int32_t ticks;
    __attribute__((noinline)) virtual void Tick() { ++ticks; }
    QORVAX_CLASS(Ticker, qorvax::Object, "Bench.dll", "Bench", "Ticker")
    {
        c.Field("ticks", &Ticker::ticks);
        c.VirtualMethod("Tick", &Ticker::Tick);
    }
};

struct NativeTicker
{
    virtual ~NativeTicker() = default;
    virtual void Tick() = 0;
};
struct CountingTicker : NativeTicker
{
    int32_t ticks = 0;
    __attribute__((noinline)) void Tick() override { ++ticks; }
};

Ticker* MakeTicker()
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Bench");
    return qorvax::New<Ticker>();
}

void BM_ScriptingInvocation(benchmark::State& state)
{
    Ticker* ticker = MakeTicker();
    ScriptingInvocation invocation(
        ScriptingMethodHandle(scripting_detail::Engine(qorvax::ClassOf<Ticker>()->GetMethod("Tick"))));
    invocation.object = scripting_detail::Engine(static_cast<qorvax::Object*>(ticker));
    ScriptingExceptionPtr exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
}
BENCHMARK(BM_ScriptingInvocation);

void BM_RawInvoke(benchmark::State& state)
{
    Ticker* ticker = MakeTicker();
    const qorvax::Method* tick = qorvax::ClassOf<Ticker>()->GetMethod("Tick");
    qorvax::Exception* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(qorvax::Invoke(tick, ticker, nullptr, &exception));
}
BENCHMARK(BM_RawInvoke);

void BM_VirtualCall(benchmark::State& state)
{
    CountingTicker counting;
    NativeTicker* ticker = &counting;
    benchmark::DoNotOptimize(ticker);
    for (auto _ : state)
    {
        ticker->Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VirtualCall);

} // namespace

int main(int argc, char** argv)
{
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv, {{"BM_ScriptingInvocation", "BM_RawInvoke", 1.2}},
                                    {{"BM_ScriptingInvocation", "BM_VirtualCall"}});
    return ran ? 0 : 1;
}
