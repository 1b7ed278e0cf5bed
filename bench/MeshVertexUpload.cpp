// Converting and uploading the vertices of a 65,535-vertex mesh beside memcpy of the same bytes:
// a same-format channel copy and a mesh upload to the recording device (whose buffers are memory,
// so the upload is the engine's own cost plus one copy) should stay within 1.5x of memcpy.
// Conversion from half floats is reported beside them.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexData.h"

namespace
{
constexpr uint32_t kVertices = 65535;
// Position, normal, first texture set: 32 bytes a vertex.
constexpr ShaderChannelMask kChannels = 1u | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);

void FillPattern(VertexData& data)
{
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i * 13);
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kVertices) * 32;
    std::vector<uint8_t> source(bytes, 7), destination(bytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_SameFormatCopy(benchmark::State& state)
{
    VertexData source, destination;
    source.Resize(kVertices, kChannels, 0, kSingleStreamMasks, kDefaultVertexFormats);
    destination.Resize(kVertices, kChannels, 0, kSingleStreamMasks, kDefaultVertexFormats);
    FillPattern(source);
    for (auto _ : state)
    {
        VertexData::CopyChannels(kVertices, kChannels, source, destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.GetDataSize()));
}

void BM_HalfToFloatConversion(benchmark::State& state)
{
    uint16_t halves[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
        halves[c] = MakeVertexFormat(kChannelFormatFloat16, VertexDimensionOf(kDefaultVertexFormats[c]));
    VertexData source, destination;
    source.Resize(kVertices, kChannels, 0, kSingleStreamMasks, halves);
    destination.Resize(kVertices, kChannels, 0, kSingleStreamMasks, kDefaultVertexFormats);
    FillPattern(source);
    for (auto _ : state)
    {
        VertexData::CopyChannels(kVertices, kChannels, source, destination);
        benchmark::ClobberMemory();
    }
    // Counted in destination bytes, like the other paths.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(destination.GetDataSize()));
}

void BM_MeshUpload(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetRecording(false);
    SetGfxDevice(&device);
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    mesh->ResizeVertices(kVertices, kChannels);
    FillPattern(mesh->GetWritableMeshData().m_VertexData);
    mesh->CreateMesh();
    for (auto _ : state)
    {
        mesh->SetChannelsDirty(kChannels, false);
        mesh->CreateMesh();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mesh->GetVertexData().GetDataSize()));
    mesh->CleanupBeforeDestroy();
    DeleteObjectWithLabel(mesh, kMemBaseObject);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_SameFormatCopy);
BENCHMARK(BM_HalfToFloatConversion);
BENCHMARK(BM_MeshUpload);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_SameFormatCopy", "BM_Memcpy", 1.5, ""},
                                        {"BM_MeshUpload", "BM_Memcpy", 1.5, ""},
                                        {"BM_HalfToFloatConversion", "BM_Memcpy", 40},
                                    });
    return ran ? 0 : 1;
}
