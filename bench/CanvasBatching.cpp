// A canvas of 1,000 image quads (two materials, three textures, a grid whose cells overlap their
// neighbours) batched per iteration: elements, the order (kept from the last build, since nothing
// it is made from changed), draw calls and the geometry written to the recording device (whose
// buffers are memory), beside a plain loop writing the same 4,000
// transformed, tinted 60-byte vertices and 6,000 rebased indices. Target: within 3x. The draw
// calls, the rebuild after one renderer's colour change and the one after a renderer moved are
// reported beside them.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/UI/CanvasBatcher.h"
#include "Runtime/UI/CanvasRenderData.h"

namespace
{
constexpr int kQuads = 1000;

// The canvas's instructions over one quad mesh, and the objects they name.
class BenchCanvas
{
public:
    BenchCanvas()
    {
        for (Material*& material : m_Materials)
        {
            material = NewObjectWithLabel<Material>(kMemBaseObject, kMemBaseObject);
            Object::AssignNewInstanceID(material);
        }
        m_Mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        m_Mesh->SetVertices(corners, 4);
        m_Mesh->SetUv(0, uvs, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_Mesh->SetIndexData(indices, 6);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        m_Mesh->SetSubMeshes(&subMesh, 1);
        SharedMeshData* data = m_Mesh->AcquireSharedMeshData();
        instructions.resize(kQuads);
        for (int i = 0; i < kQuads; ++i)
        {
            CanvasRenderInstruction& instruction = instructions[size_t(i)];
            instruction.materials[0] = m_Materials[i % 7 == 0 ? 1 : 0]->GetInstanceID();
            instruction.drawCount = 1;
            instruction.subMeshes[0] = subMesh;
            instruction.textureID = 1 + i % 3;
            instruction.SetMeshData(data);
            const float x = float(i % 40) * 20.0f, y = float(i / 40) * 20.0f;
            instruction.matrix = Matrix4x4f::MakeTranslation(Vector3f(x, y, 0));
            instruction.matrix.Scale(Vector3f(24, 24, 1)); // overlaps the next cell by 4
            instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
            instruction.colour = ColorRGBAf(0.5f, 0.75f, 1.0f, 0.9f);
            instruction.UpdateCanvasBounds();
        }
        data->Release();
    }
    ~BenchCanvas()
    {
        for (CanvasRenderInstruction& instruction : instructions)
            instruction.SetMeshData(nullptr);
        for (Object* object : {static_cast<Object*>(m_Mesh), static_cast<Object*>(m_Materials[0]),
                               static_cast<Object*>(m_Materials[1])})
            Object::DeleteObjectNow(object);
    }

    void Batch(CanvasBatchData& data)
    {
        CanvasBatcher::Build(data, kQuads, instructions.data(), 1.0f, kQuads * 4, kQuads * 6, CanvasBatchSettings());
        CanvasBatcher::Sync(data);
    }

    std::vector<CanvasRenderInstruction> instructions;

private:
    Material* m_Materials[2] = {};
    Mesh* m_Mesh = nullptr;
};

// The canvas built once, then rebuilt each iteration after `change` (given the iteration's number).
template <class Change> void TimeRebuilds(benchmark::State& state, Change change)
{
    RecordingGfxDevice device;
    device.SetRecording(false);
    SetGfxDevice(&device);
    {
        BenchCanvas canvas;
        CanvasBatchData data;
        canvas.Batch(data);
        int step = 0;
        for (auto _ : state)
        {
            change(canvas, ++step);
            canvas.Batch(data);
            benchmark::ClobberMemory();
        }
        state.counters["draw_calls"] = double(data.drawCallsUsed);
        CanvasBatcher::Release(data);
    }
    SetGfxDevice(nullptr);
}

void BM_CanvasBatching(benchmark::State& state)
{
    TimeRebuilds(state, [](BenchCanvas&, int) {});
}

void BM_CanvasColourChange(benchmark::State& state)
{
    TimeRebuilds(state, [](BenchCanvas& canvas, int step) { canvas.instructions[500].colour.r = float(step % 2); });
}

// One renderer moved back and forth: the depths and the order are worked out again each time.
void BM_CanvasLayoutChange(benchmark::State& state)
{
    TimeRebuilds(state, [](BenchCanvas& canvas, int step) {
        CanvasRenderInstruction& moved = canvas.instructions[500];
        moved.matrix.Get(0, 3) += step % 2 != 0 ? 1.0f : -1.0f;
        moved.UpdateCanvasBounds();
    });
}

// The same vertices and indices written by a loop that knows the answer.
void BM_PlainVertexLoop(benchmark::State& state)
{
    BenchCanvas canvas;
    std::vector<uint8_t> vertices(size_t(kQuads) * 4 * 60);
    std::vector<uint16_t> indices(size_t(kQuads) * 6);
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (auto _ : state)
    {
        uint8_t* out = vertices.data();
        for (int i = 0; i < kQuads; ++i)
        {
            const CanvasRenderInstruction& instruction = canvas.instructions[size_t(i)];
            const uint8_t colour[4] = {uint8_t(instruction.colour.r * 255.0f + 0.5f), uint8_t(instruction.colour.g * 255.0f + 0.5f),
                                       uint8_t(instruction.colour.b * 255.0f + 0.5f), uint8_t(instruction.colour.a * 255.0f + 0.5f)};
            for (const Vector3f& corner : corners)
            {
                const Vector3f position = instruction.matrix.MultiplyPoint3(corner);
                const float normal[3] = {0, 0, -1}, uv1[2] = {0, 0}, tangent[4] = {1, 0, 0, -1};
                std::memcpy(out, &position, 12);
                std::memcpy(out + 12, normal, 12);
                std::memcpy(out + 24, colour, 4);
                std::memcpy(out + 28, &corner, 8);
                std::memcpy(out + 36, uv1, 8);
                std::memcpy(out + 44, tangent, 16);
                out += 60;
            }
            for (int k = 0; k < 6; ++k)
                indices[size_t(i * 6 + k)] = uint16_t(quad[k] + 4 * i);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_CanvasBatching);
BENCHMARK(BM_CanvasColourChange);
BENCHMARK(BM_CanvasLayoutChange);
BENCHMARK(BM_PlainVertexLoop);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    CreateJobSystem();
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv,
                                                 {
                                                     {"BM_CanvasBatching", "BM_PlainVertexLoop", 3, ""},
                                                     {"BM_CanvasColourChange", "BM_PlainVertexLoop", 3, ""},
                                                 },
                                                 {{"BM_CanvasLayoutChange", "BM_PlainVertexLoop", "one renderer moved: depths and order anew"}});
    DestroyJobSystem();
    return ran ? 0 : 1;
}
