#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ScopedProcessorCount.h"
#include "Runtime/UI/Tests/CanvasBatcherTestSupport.h"

namespace
{
typedef CanvasBatcherFixture CanvasBatcherConcurrency;

// 3,000 renderers in several element ranges: a mix of drawable, culled and multi-sub-mesh
// instructions gives, with any number of workers, the draw calls and buffer bytes of one range.
TEST_F(CanvasBatcherConcurrency, RangesGiveTheResultOfOneRange)
{
    Mesh* twoParts = MakeQuadMesh(8);
    SubMesh halves[2];
    halves[0].indexCount = 6;
    halves[0].vertexCount = 4;
    halves[1].firstByte = 0;
    halves[1].indexCount = 6;
    halves[1].firstVertex = 0;
    halves[1].vertexCount = 4;
    twoParts->SetSubMeshes(halves, 2);
    int vertices = 0, indices = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const float x = float(i % 60) * 7.0f, y = float(i / 60) * 7.0f;
        CanvasRenderInstruction& instruction = Add(i % 3 == 0 ? m_B : m_A, x, y, x + 10, y + 10, twoParts);
        instruction.drawCount = 1 + i % 2;
        instruction.materials[1] = m_B;
        instruction.subMeshes[1] = halves[1];
        instruction.cull = i % 7 == 0;
        instruction.colour = ColorRGBAf(float(i % 5) / 4.0f, 0.5f, 1.0f, 1.0f);
        if (!instruction.cull)
        {
            vertices += 4 * instruction.drawCount;
            indices += 6 * instruction.drawCount;
        }
    }

    // One range on this thread.
    CanvasBatchData reference;
    dynamic_array<CanvasVertexRun> runs(kMemTempAlloc);
    BatchHere(reference, runs);
    std::vector<uint8_t> expectedVertices(size_t(vertices) * CanvasBatcher::kVertexStride);
    std::vector<uint16_t> expectedIndices(static_cast<size_t>(indices));
    CanvasBatcher::WriteGeometry(runs.data(), int(runs.size()), false, expectedVertices.data(), expectedIndices.data());
    ASSERT_GT(reference.drawCallsUsed, 1);

    for (int workers : {0, 1, 7})
    {
        SCOPED_TRACE(workers);
        ScopedProcessorCount processors(workers + 1);
        CreateJobSystem();
        CanvasBatchData data;
        CanvasBatcher::Build(data, int(m_Instructions.size()), m_Instructions.data(), 1.0f, vertices, indices,
                             CanvasBatchSettings());
        CanvasBatcher::Sync(data);
        ASSERT_EQ(data.drawCallsUsed, reference.drawCallsUsed);
        for (int c = 0; c < data.drawCallsUsed; ++c)
        {
            const CanvasBatchDrawRange& a = data.drawCalls[size_t(c)].range;
            const CanvasBatchDrawRange& b = reference.drawCalls[size_t(c)].range;
            EXPECT_EQ(a.firstIndexByte, b.firstIndexByte);
            EXPECT_EQ(a.indexCount, b.indexCount);
            EXPECT_EQ(a.baseVertex, b.baseVertex);
        }
        EXPECT_EQ(*RecordingGfxDevice::GetBufferBytes(data.vertexBuffer), expectedVertices);
        const std::vector<uint8_t>& indexBytes = *RecordingGfxDevice::GetBufferBytes(data.indexBuffer);
        EXPECT_EQ(std::vector<uint16_t>(reinterpret_cast<const uint16_t*>(indexBytes.data()),
                                        reinterpret_cast<const uint16_t*>(indexBytes.data()) + indices),
                  expectedIndices);
        CanvasBatcher::Release(data);
        DestroyJobSystem();
    }
    CanvasBatcher::Release(reference);
}

// A renderer let go, an instruction added or the whole list cleared while the element jobs read
// the instructions: each change waits for the build first, so no job reads a released mesh or a
// moved list.
TEST_F(CanvasBatcherConcurrency, ListChangesWaitForTheBuildReadingThem)
{
    ScopedProcessorCount processors(8);
    CreateJobSystem();
    {
        CanvasBatchData data;
        CanvasRenderData renderData;
        renderData.readers = &data.batchFence;
        std::vector<CanvasRendererLink> links(3000);
        for (int i = 0; i < 3000; ++i)
        {
            const CanvasRenderInstruction& source =
                Add(i % 2 ? m_A : m_B, float(i % 60), float(i / 60), float(i % 60) + 2, float(i / 60) + 2);
            CanvasRenderInstruction& instruction = renderData.Register(links[size_t(i)]);
            SharedMeshData* mesh = source.meshData;
            instruction = source;
            instruction.meshData = nullptr;
            instruction.SetMeshData(mesh);
        }
        const auto build = [&]
        {
            CanvasBatcher::Build(data, int(renderData.instructions.size()), renderData.instructions.data(),
                                 1.0f, 4 * 3000, 6 * 3000, CanvasBatchSettings());
        };

        build();
        CanvasRenderData::Detach(links.back());
        EXPECT_TRUE(IsJobGroupDone(data.batchFence));
        EXPECT_EQ(renderData.instructions.back().meshData, nullptr);

        build();
        renderData.AddUnlinked();
        EXPECT_TRUE(IsJobGroupDone(data.batchFence));

        build();
        renderData.Clear();
        EXPECT_TRUE(IsJobGroupDone(data.batchFence));
        EXPECT_TRUE(renderData.instructions.empty());
        CanvasBatcher::Release(data);
    }
    DestroyJobSystem();
}
} // namespace
