#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"

namespace
{
class DynamicBatchingTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        m_Batcher.GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
        m_Assigns.Bind(kShaderChannelVertex, 0);
    }
    RecordingDynamicVBO& Chunks() { return static_cast<RecordingDynamicVBO&>(m_Batcher.GetDynamicVBO()); }
    std::vector<float> WrittenPositions()
    {
        const std::vector<uint8_t>& bytes = Chunks().GetVertexBytes();
        std::vector<float> positions(bytes.size() / 4);
        std::memcpy(positions.data(), bytes.data(), bytes.size());
        return positions;
    }
    static Matrix4x4f Translation(float x)
    {
        Matrix4x4f matrix;
        matrix.Get(0, 3) = x;
        return matrix;
    }

    RecordingGfxDevice m_Batcher;
    ChannelAssigns m_Assigns;
};
} // namespace

TEST_F(DynamicBatchingTest, OnlySmallMeshesWithFewChannelsAreBatched)
{
    Mesh* mesh = MakeMesh(400, {0, 1, 2});
    const uint32_t one = 1u << kShaderChannelVertex;
    const uint32_t four = one | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                          (1u << kShaderChannelTexCoord0);
    const uint32_t three = one | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    struct Case
    {
        uint32_t mask;
        uint32_t vertices;
        bool batched;
    };
    const Case cases[] = {
        {one, 301, false}, {one, 300, true},  {four, 300, false}, {four, 226, false},
        {four, 225, true}, {three, 300, true}, {one, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDynamicBatchMesh(mesh, c.mask, c.vertices), c.batched)
            << "mask " << c.mask << ", " << c.vertices << " vertices";
    EXPECT_FALSE(CanDynamicBatchMesh(nullptr, one, 3));
    EXPECT_FALSE(CanDynamicBatchMesh(NewMesh("Empty"), one, 3));
}

TEST_F(DynamicBatchingTest, StripsAreJoinedByDegenerateIndicesAndRebasedOntoTheBatch)
{
    Mesh* first = MakeMesh(4, {0, 1, 2, 3}, kMeshTopologyTriangleStrip);
    Mesh* second = MakeMesh(5, {2, 3, 4}, kMeshTopologyTriangleStrip);
    ASSERT_TRUE(m_Batcher.BeginDynamicBatch(m_Assigns, 1u << kShaderChannelVertex, 12, nullptr, 7, 10,
                                            kPrimitiveTriangleStrip));
    const uint16_t firstIndices[] = {0, 1, 2, 3};
    const uint16_t secondIndices[] = {2, 3, 4};
    m_Batcher.DynamicBatchMesh(Translation(10.0f), first->GetVertexData(), 0, 4, firstIndices, 4, 0);
    m_Batcher.DynamicBatchMesh(Translation(20.0f), second->GetVertexData(), 2, 3, secondIndices, 3, 0);
    m_Batcher.SetWorldMatrix(Translation(5.0f));
    m_Batcher.ClearCalls();
    m_Batcher.EndDynamicBatch(0);

    // The second strip's vertices follow the first's four: its indices 2, 3, 4 become 4, 5, 6, and
    // being odd it repeats its last one.
    EXPECT_EQ(Chunks().GetIndices(), (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}));
    const std::vector<float> positions = WrittenPositions();
    ASSERT_EQ(positions.size(), 21u);
    const float expectedX[7] = {10, 11, 12, 13, 22, 23, 24};
    for (int v = 0; v < 7; ++v)
        EXPECT_EQ(positions[size_t(3 * v)], expectedX[v]) << "vertex " << v;
    std::vector<std::string> chunkCalls;
    for (const std::string& call : m_Batcher.GetCalls())
        if (call.rfind("DynamicVBO::", 0) == 0) chunkCalls.push_back(call);
    EXPECT_EQ(chunkCalls, (std::vector<std::string>{"DynamicVBO::ReleaseChunk 7 10", "DynamicVBO::DrawChunk"}));

    const GfxDeviceStats::Counters& stats = m_Batcher.GetFrameStats().GetCounters();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedObjects, 2);
    EXPECT_EQ(stats.dynamicBatchVertices, 7);
    EXPECT_EQ(stats.dynamicBatchPrimitives, 8);
    EXPECT_EQ(std::memcmp(m_Batcher.GetWorldMatrix().GetPtr(), Matrix4x4f::MakeIdentity().GetPtr(), 64), 0);
}

TEST_F(DynamicBatchingTest, QuadsBecomeTwoTrianglesInAChunkAskedForAsTriangles)
{
    Mesh* mesh = MakeMesh(8, {0, 1, 2, 3, 4, 5, 6, 7}, kMeshTopologyQuads);
    ASSERT_TRUE(
        m_Batcher.BeginDynamicBatch(m_Assigns, 1u << kShaderChannelVertex, 12, nullptr, 8, 8, kPrimitiveQuads));
    EXPECT_EQ(m_Batcher.CountCalls("DynamicVBO::GetChunk 12 8 12 0"), 1u);
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7};
    m_Batcher.DynamicBatchMesh(Matrix4x4f(), mesh->GetVertexData(), 0, 8, indices, 8, 0);
    m_Batcher.EndDynamicBatch(0);
    EXPECT_EQ(Chunks().GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(m_Batcher.GetFrameStats().GetCounters().dynamicBatchPrimitives, 4);
}

TEST_F(DynamicBatchingTest, AFailedChunkMakesTheWholeBatchDoNothing)
{
    RecordingGfxDevice noChunks(kGfxRendererNull);
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    const uint16_t indices[] = {0, 1, 2};
    EXPECT_FALSE(noChunks.BeginDynamicBatch(m_Assigns, 1, 12, nullptr, 3, 3, kPrimitiveTriangles));
    noChunks.ClearCalls();
    noChunks.DynamicBatchMesh(Matrix4x4f(), mesh->GetVertexData(), 0, 3, indices, 3, 0);
    noChunks.EndDynamicBatch(0);
    EXPECT_TRUE(noChunks.GetCalls().empty());
    EXPECT_EQ(noChunks.GetFrameStats().GetCounters().dynamicBatches, 0);
}

TEST_F(DynamicBatchingTest, AMeshBeyondTheBatchsLimitsIsSkippedRatherThanWrittenPastTheChunk)
{
    Mesh* mesh = MakeMesh(6, {0, 1, 2, 3, 4, 5});
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(m_Batcher.BeginDynamicBatch(m_Assigns, 1, 12, nullptr, 6, 3, kPrimitiveTriangles));
    LogCapture log;
    m_Batcher.DynamicBatchMesh(Matrix4x4f(), mesh->GetVertexData(), 0, 6, indices, 6, 0);
    EXPECT_EQ(log.Size(), 1u);
    m_Batcher.DynamicBatchMesh(Matrix4x4f(), mesh->GetVertexData(), 0, 3, indices, 3, 0);
    m_Batcher.EndDynamicBatch(0);
    EXPECT_EQ(Chunks().GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(WrittenPositions(), (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
}

// A batch whose stride is not its channels' layout, or a mesh without those channels or vertices:
// the mesh is skipped with an error, and neither its indices nor any vertex count reach the chunk.
TEST_F(DynamicBatchingTest, AMeshThatCannotGiveTheBatchsLayoutIsSkippedWhole)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    const uint16_t indices[] = {0, 1, 2};
    struct Case
    {
        const char* name;
        uint32_t channels, stride, firstVertex;
    };
    const Case cases[] = {
        {"a stride that is not the layout's", 1u << kShaderChannelVertex, 16, 0},
        {"a channel the mesh lacks", (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal), 24, 0},
        {"vertices past the mesh's", 1u << kShaderChannelVertex, 12, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Batcher.BeginDynamicBatch(m_Assigns, c.channels, c.stride, nullptr, 6, 6, kPrimitiveTriangles));
        LogCapture log;
        m_Batcher.DynamicBatchMesh(Matrix4x4f(), mesh->GetVertexData(), c.firstVertex, 3, indices, 3, 0);
        EXPECT_EQ(log.Size(), 1u);
        const GfxDeviceStats::Counters before = m_Batcher.GetFrameStats().GetCounters();
        m_Batcher.EndDynamicBatch(0);
        const GfxDeviceStats::Counters& after = m_Batcher.GetFrameStats().GetCounters();
        EXPECT_TRUE(Chunks().GetIndices().empty());
        EXPECT_EQ(after.dynamicBatchVertices - before.dynamicBatchVertices, 0);
    }
}

TEST_F(DynamicBatchingTest, AStaticRunIsOneDrawWithARangePerItem)
{
    // Sub-meshes of one combined mesh: a triangle pair, a strip of five, two quads.
    Mesh* combined = MakeMesh(12, {0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 8, 4, 5, 6, 7, 8, 9, 10, 11});
    SubMesh subMeshes[3];
    const int topologies[3] = {kMeshTopologyTriangles, kMeshTopologyTriangleStrip, kMeshTopologyQuads};
    const uint32_t firstIndex[3] = {0, 6, 11}, indexCount[3] = {6, 5, 8}, firstVertex[3] = {0, 4, 4};
    const uint32_t vertexCount[3] = {4, 5, 8};
    for (int s = 0; s < 3; ++s)
    {
        subMeshes[s].topology = topologies[s];
        subMeshes[s].firstByte = 2 * firstIndex[s];
        subMeshes[s].indexCount = indexCount[s];
        subMeshes[s].firstVertex = firstVertex[s];
        subMeshes[s].vertexCount = vertexCount[s];
    }
    combined->SetSubMeshes(subMeshes, 3);
    MeshBuffers buffers;
    ASSERT_TRUE(combined->GetMeshBuffers(buffers, 1u << kShaderChannelVertex));

    StaticBatchItem items[4];
    for (int i = 0; i < 4; ++i)
    {
        items[i].data = &combined->GetSharedMeshData();
        items[i].subMeshIndex = uint32_t(i); // the fourth asks past the end: the last sub-mesh
        items[i].worldMatrix = Translation(float(i + 1));
    }
    m_Device.ClearCalls();
    DrawStaticBatchRun(m_Device, buffers, items, 4, 1u << kShaderChannelVertex);

    std::vector<std::string> draws;
    for (const std::string& call : m_Device.GetCalls())
        if (call.rfind("DrawBuffers", 0) == 0) draws.push_back(call);
    ASSERT_EQ(draws.size(), 1u);
    // Quads are drawn from their triangle form: topology 0 with six indices per quad.
    const std::string quadRange = " [0 " + std::to_string(combined->GetSubMeshForDrawing(2, false).firstByte) + " 12 4 8]";
    EXPECT_EQ(draws[0], "DrawBuffers 1 " + std::to_string(buffers.vertexStreamCount) + " 1 [0 0 6 0 4] [1 12 5 4 5]" +
                            quadRange + quadRange);
    EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 3), 1.0f);

    const GfxDeviceStats::Counters& stats = m_Device.GetFrameStats().GetCounters();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedObjects, 4);
    EXPECT_EQ(stats.batchPrimitives, 2 + 3 + 4 + 4);
    EXPECT_EQ(stats.batchVertices, 4 + 5 + 8 + 8);
}

TEST_F(DynamicBatchingTest, SubMeshIndicesAreClampedToTheMesh)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    EXPECT_EQ(ClampSubMeshIndex(*mesh, 0), 0u);
    EXPECT_EQ(ClampSubMeshIndex(*mesh, 5), 0u);
    EXPECT_EQ(ClampSubMeshIndex(*NewMesh("NoSubMeshes"), 3), 0u);
}

namespace
{
class RenderBatchTest : public DynamicBatchingTest
{
protected:
    void SetUp() override
    {
        DynamicBatchingTest::SetUp();
        m_Device.GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
    }

    // The draws of a pass: "draw N" for a DrawBuffers of N ranges, "chunk" for a dynamic batch.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const std::string& call : m_Device.GetCalls())
            if (call.rfind("DrawBuffers", 0) == 0)
                draws.push_back("draw " + std::to_string(std::count(call.begin(), call.end(), '[')));
            else if (call == "DynamicVBO::DrawChunk")
                draws.push_back("chunk");
        return draws;
    }
};
} // namespace

TEST_F(RenderBatchTest, RunsAreDrawnStaticallyDynamicallyOrAlone)
{
    Mesh* small = MakeMesh(4, {0, 1, 2, 2, 1, 3});
    Mesh* big = MakeMesh(301, {0, 1, 2});
    Mesh* other = MakeMesh(4, {0, 1, 2});
    Mesh* pastItsVertices = MakeMesh(4, {0, 1, 9});
    Mesh* combined = MakeMesh(8, {0, 1, 2, 4, 5, 6});
    SubMesh halves[2];
    for (int s = 0; s < 2; ++s)
    {
        halves[s].firstByte = uint32_t(6 * s);
        halves[s].indexCount = 3;
        halves[s].firstVertex = uint32_t(4 * s);
        halves[s].vertexCount = 4;
    }
    combined->SetSubMeshes(halves, 2);

    struct Item
    {
        Mesh* mesh;
        int staticBatchID;
        uint32_t subMesh;
        uint32_t transformType;
    };
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        bool allowDynamic;
        std::vector<std::string> draws;
    };
    const std::vector<Case> cases = {
        {"a single candidate alone", {{small, 0, 0, 0}}, true, {"draw 1"}},
        {"two candidates batched", {{small, 0, 0, 0}, {small, 0, 0, 0}}, true, {"chunk"}},
        {"batching not allowed", {{small, 0, 0, 0}, {small, 0, 0, 0}}, false, {"draw 1", "draw 1"}},
        {"301 vertices", {{big, 0, 0, 0}, {big, 0, 0, 0}}, true, {"draw 1", "draw 1"}},
        {"odd negative scale", {{small, 0, 0, 4}, {small, 0, 0, 0}}, true, {"draw 1", "draw 1"}},
        {"one item of a combined mesh", {{combined, 7, 1, 0}}, true, {"draw 1"}},
        {"two items of a combined mesh", {{combined, 7, 0, 0}, {combined, 7, 1, 0}}, true, {"draw 2"}},
        {"combined, then small ones", {{combined, 7, 0, 0}, {small, 0, 0, 0}, {small, 0, 0, 0}}, true, {"draw 1", "chunk"}},
        // A run of one mesh still asks each item about itself, and any other mesh about its own.
        {"odd negative scale within a run of one mesh",
         {{small, 0, 0, 0}, {small, 0, 0, 0}, {small, 0, 0, 4}, {small, 0, 0, 0}},
         true,
         {"chunk", "draw 1", "draw 1"}},
        {"another mesh joins the run", {{small, 0, 0, 0}, {small, 0, 0, 0}, {other, 0, 0, 0}}, true, {"chunk"}},
        {"a mesh indexing past its vertices ends the run",
         {{small, 0, 0, 0}, {small, 0, 0, 0}, {pastItsVertices, 0, 0, 0}, {small, 0, 0, 0}},
         true,
         {"chunk", "draw 1"}},
        {"the other sub-mesh of a mesh", {{combined, 0, 0, 0}, {combined, 0, 1, 0}}, true, {"chunk"}},
    };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    ShaderPropertySheet properties(kMemMaterial);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BatchRenderItem> items(c.items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            items[i].mesh = c.items[i].mesh;
            items[i].staticBatchID = c.items[i].staticBatchID;
            items[i].subMeshIndex = c.items[i].subMesh;
            items[i].transformType = c.items[i].transformType;
        }
        m_Device.ClearCalls();
        const GfxDeviceStats::Counters before = m_Device.GetFrameStats().GetCounters();
        RenderBatch(m_Device, items.data(), int(items.size()), channels, &properties, true, c.allowDynamic);
        EXPECT_EQ(Draws(), c.draws);
        const GfxDeviceStats::Counters& after = m_Device.GetFrameStats().GetCounters();
        const bool staticRun = c.items[0].staticBatchID != 0;
        EXPECT_EQ(after.batches - before.batches, staticRun ? 1 : 0);
    }
}
