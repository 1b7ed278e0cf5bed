// The stored fields of 10,000 script components read through their class's command list, beside the
// binary read of a native class with the same fields from the same bytes. Goal: the script read
// within 3x of the native one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kComponentCount = 10000;

using script_bench::Mover;

// The same fields as a native class with its own transfer routine.
struct NativeMover
{
    SInt32 health = 0;
    float speed = 0.0f;
    bool active = false;
    Vector3f position;
    std::string label;
    dynamic_array<SInt32> path;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(health, "health");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(active, "active");
        transfer.Align();
        transfer.Transfer(position, "position");
        transfer.TransferString(label, "label");
        transfer.TransferArray(path, "path");
    }
};

struct World
{
    ScriptingClassPtr klass = nullptr;
    QorvaxScriptCache* cache = nullptr;
    std::vector<ScriptingObjectPtr> instances;
    std::vector<ScriptingGCHandle> handles;
    std::vector<NativeMover> natives;
    dynamic_array<UInt8> stream;
    size_t recordSize = 0;

    World()
    {
        script_bench::StartObjectModel();
        script_bench::StartScripting("Bench.dll", &script_bench::DeclareMover);
        GetCoreScriptingClasses();
        klass = scripting_detail::Engine(qorvax::ClassOf<Mover>());
        cache = AcquireQorvaxScriptCache(klass);

        // One record, written by the native class, then repeated for every component.
        NativeMover source;
        source.health = 100;
        source.speed = 2.5f;
        source.active = true;
        source.position = Vector3f(1.0f, 2.0f, 3.0f);
        source.label = "mover";
        for (int i = 0; i < 8; ++i)
            source.path.push_back(i);
        dynamic_array<UInt8> record;
        MemoryCacheWriter writer(record);
        BinaryWriteTransfer write;
        write.SetupWrite(writer);
        source.Transfer(write);
        write.CompleteWriting();
        recordSize = record.size();
        for (int i = 0; i < kComponentCount; ++i)
            stream.insert(stream.end(), record.begin(), record.end());

        natives.resize(kComponentCount);
        for (int i = 0; i < kComponentCount; ++i)
        {
            ScriptingObjectPtr instance = ScriptingObjectNew(klass);
            instances.push_back(instance);
            handles.push_back(ScriptingGCHandleNew(instance));
        }
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_ScriptFieldRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader reader(world.stream);
    for (auto _ : state)
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, world.stream.size());
        for (ScriptingObjectPtr instance : world.instances)
            TransferScriptData(transfer, instance, world.klass, world.cache);
        if (transfer.EndReading() != world.stream.size()) state.SkipWithError("script read stopped early");
    }
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_ScriptFieldRead);

void BM_NativeFieldRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader reader(world.stream);
    for (auto _ : state)
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, world.stream.size());
        for (NativeMover& native : world.natives)
            native.Transfer(transfer);
        if (transfer.EndReading() != world.stream.size()) state.SkipWithError("native read stopped early");
    }
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}
BENCHMARK(BM_NativeFieldRead);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, {{"BM_ScriptFieldRead", "BM_NativeFieldRead", 3}});
    return ran ? 0 : 1;
}
