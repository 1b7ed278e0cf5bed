// Binary reading through the transfers beside memcpy of the same bytes: a large array of plain
// values (target: within 2x of memcpy) and a stream of many small structures read field by field.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
struct Vector3f
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size = 0;
    SInt32 id = 0;
    UInt8 alive = 0;
    static const char* GetTypeString() { return "Particle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(velocity, "velocity");
        transfer.Transfer(size, "size");
        transfer.Transfer(id, "id");
        transfer.Transfer(alive, "alive");
        transfer.Align();
    }
};

struct PodArray
{
    dynamic_array<float> values;
    static const char* GetTypeString() { return "PodArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(values, "values");
    }
};

struct Particles
{
    std::vector<Particle> particles;
    static const char* GetTypeString() { return "Particles"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(particles, "particles");
    }
};

template <class T> dynamic_array<UInt8> Write(T& object)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer;
    transfer.SetupWrite(writer);
    transfer.TransferRoot(object, T::GetTypeString());
    transfer.CompleteWriting();
    return buffer;
}

const size_t kPodCount = 4 * 1024 * 1024;
const size_t kParticleCount = 100000;

const dynamic_array<UInt8>& PodStream()
{
    static dynamic_array<UInt8> stream = []
    {
        PodArray source;
        source.values.resize_uninitialized(kPodCount);
        for (size_t i = 0; i < kPodCount; ++i)
            source.values[i] = float(i) * 0.5f;
        return Write(source);
    }();
    return stream;
}

const dynamic_array<UInt8>& ParticleStream()
{
    static dynamic_array<UInt8> stream = []
    {
        Particles source;
        source.particles.resize(kParticleCount);
        for (size_t i = 0; i < kParticleCount; ++i)
            source.particles[i].id = SInt32(i);
        return Write(source);
    }();
    return stream;
}

void Memcpy(benchmark::State& state, const dynamic_array<UInt8>& stream)
{
    std::vector<UInt8> destination(stream.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), stream.data(), stream.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

template <class T> void BinaryRead(benchmark::State& state, const dynamic_array<UInt8>& stream)
{
    T object;
    for (auto _ : state)
    {
        MemoryCacheReader reader(stream);
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, stream.size());
        transfer.TransferRoot(object, T::GetTypeString());
        transfer.EndReading();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

template <class T> void TypeTreeRead(benchmark::State& state, const dynamic_array<UInt8>& stream)
{
    T object;
    TypeTree tree;
    GenerateTypeTree(object, T::GetTypeString(), tree, 0);
    for (auto _ : state)
    {
        MemoryCacheReader reader(stream);
        TypeTreeReadTransfer transfer;
        transfer.SetupRead(reader, tree.Root(), 0, stream.size());
        transfer.TransferRoot(object, T::GetTypeString());
        transfer.EndReading();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

void PodMemcpy(benchmark::State& state)
{
    Memcpy(state, PodStream());
}
void PodBinaryRead(benchmark::State& state)
{
    BinaryRead<PodArray>(state, PodStream());
}
void PodTypeTreeRead(benchmark::State& state)
{
    TypeTreeRead<PodArray>(state, PodStream());
}
void ClassesMemcpy(benchmark::State& state)
{
    Memcpy(state, ParticleStream());
}
void ClassesBinaryRead(benchmark::State& state)
{
    BinaryRead<Particles>(state, ParticleStream());
}
void ClassesTypeTreeRead(benchmark::State& state)
{
    TypeTreeRead<Particles>(state, ParticleStream());
}

BENCHMARK(PodMemcpy);
BENCHMARK(PodBinaryRead);
BENCHMARK(PodTypeTreeRead);
BENCHMARK(ClassesMemcpy);
BENCHMARK(ClassesBinaryRead);
BENCHMARK(ClassesTypeTreeRead);

} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv,
                                                 {
                                                     {"PodBinaryRead", "PodMemcpy", 2},
                                                     {"PodTypeTreeRead", "PodMemcpy", 2},
                                                     {"ClassesBinaryRead", "ClassesMemcpy", 12},
                                                     {"ClassesTypeTreeRead", "ClassesMemcpy", 600},
                                                 });
    return ran ? 0 : 1;
}
