#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/RenderNodeBatch.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Settings/BuildSettings.h"

// Runs of queued mesh nodes through the batching pass on the recording device: what is drawn in
// one call, what in a dynamic batch and what alone.
namespace
{
class MeshNodeBatching : public RendererComponentFixture
{
protected:
    void SetUp() override
    {
        RendererComponentFixture::SetUp();
        m_Device.GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
        m_Channels.Bind(kShaderChannelVertex, 0);
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        RendererComponentFixture::TearDown();
    }

    // The draws since the last clear: "draw N" for a DrawBuffers of N ranges, "chunk" for a
    // dynamic batch, "properties" for a property block applied.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const std::string& call : m_Device.GetCalls())
            if (call.rfind("DrawBuffers", 0) == 0)
                draws.push_back("draw " + std::to_string(std::count(call.begin(), call.end(), '[')));
            else if (call == "DynamicVBO::DrawChunk")
                draws.push_back("chunk");
            else if (call == "SetShaderPropertiesCopied")
                draws.push_back("properties");
        return draws;
    }

    std::vector<float> ChunkPositionsX()
    {
        const std::vector<uint8_t>& bytes =
            static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertexBytes();
        std::vector<float> x;
        for (size_t offset = 0; offset + 12 <= bytes.size(); offset += 12)
        {
            float value;
            std::memcpy(&value, bytes.data() + offset, 4);
            x.push_back(value);
        }
        return x;
    }

    RenderNodeQueue m_Queue;
    ChannelAssigns m_Channels;
};

const AABB kBatchBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
} // namespace

TEST_F(MeshNodeBatching, RunsOfNodesAreDrawnStaticallyDynamicallyOrAlone)
{
    // Kinds of node: a small mesh of its own, the same in another place, one of a static batch
    // (two sub-meshes of a combined mesh), one with an additional stream mesh, one with a property
    // block, and one that is not a mesh renderer (drawn by its renderer).
    enum Kind
    {
        kSmall,
        kStaticA,
        kStaticB,
        kAdditional,
        kWithBlock,
    };
    struct Case
    {
        const char* name;
        std::vector<Kind> nodes;
        bool allowDynamic;
        std::vector<std::string> draws;
    };
    const std::vector<Case> cases = {
        {"one small node alone", {kSmall}, true, {"draw 1"}},
        {"two small nodes batched", {kSmall, kSmall}, true, {"chunk"}},
        {"three small nodes batched", {kSmall, kSmall, kSmall}, true, {"chunk"}},
        {"dynamic batching off", {kSmall, kSmall}, false, {"draw 1", "draw 1"}},
        {"one node of a static batch", {kStaticA}, true, {"draw 1"}},
        {"a static batch in one draw", {kStaticA, kStaticB}, true, {"draw 2"}},
        {"static, then small ones", {kStaticA, kStaticB, kSmall, kSmall}, true, {"draw 2", "chunk"}},
        {"additional streams drawn alone", {kSmall, kAdditional}, true, {"draw 1", "draw 1"}},
        {"a property block breaks the run", {kSmall, kSmall, kWithBlock}, true, {"chunk", "properties", "draw 1"}},
    };

    Mesh* small = MakeMesh({kBatchBox}, kBatchBox);
    Mesh* combined = MakeMesh({kBatchBox, kBatchBox}, kBatchBox);
    Mesh* extra = MakeMesh({kBatchBox}, kBatchBox);
    auto makeNode = [&](Kind kind, float x) {
        MeshRenderer* renderer =
            MakeMeshRenderer(kind == kStaticA || kind == kStaticB ? combined : small, true, Vector3f(x, 0, 0));
        if (kind == kStaticA || kind == kStaticB)
        {
            renderer->SetMaterialCount(1);
            renderer->SetSubsetIndex(0, kind == kStaticA ? 0 : 1);
        }
        if (kind == kAdditional) renderer->SetAdditionalVertexStreams(PPtr<Mesh>(extra));
        if (kind == kWithBlock) renderer->GetOrCreatePropertyBlock().SetFloat(ShaderPropertyID{7}, 2.0f);
        return RenderNodeBatchItem{renderer->AddAsRenderNode(m_Queue, 0, 0, 0), kind == kStaticB ? 1 : 0};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<RenderNodeBatchItem> items;
        for (size_t i = 0; i < c.nodes.size(); ++i)
        {
            items.push_back(makeNode(c.nodes[i], float(10 * i)));
            ASSERT_GE(items.back().nodeIndex, 0);
            EXPECT_EQ(m_Queue.GetNode(items.back().nodeIndex).drawBatchedCallback, &DrawMeshRenderNodesBatched);
        }
        m_Device.ClearCalls();
        const GfxDeviceStats::Counters before = m_Device.GetFrameStats().GetCounters();
        RenderBatch(m_Queue, items.data(), int(items.size()), m_Channels, c.allowDynamic);
        EXPECT_EQ(Draws(), c.draws);
        const GfxDeviceStats::Counters& after = m_Device.GetFrameStats().GetCounters();
        const bool staticRun = c.nodes[0] == kStaticA;
        EXPECT_EQ(after.batches - before.batches, staticRun ? 1 : 0);
    }
}

TEST_F(MeshNodeBatching, ADynamicBatchHoldsEachNodesVerticesInItsWorldPlace)
{
    Mesh* mesh = MakeMesh({kBatchBox}, kBatchBox);
    std::vector<RenderNodeBatchItem> items;
    for (float x : {10.0f, 20.0f})
        items.push_back({MakeMeshRenderer(mesh, true, Vector3f(x, 0, 0))->AddAsRenderNode(m_Queue, 0, 0, 0), 0});
    // The mesh is gone before the draw: the nodes' own data still feeds the batch.
    for (Mesh*& kept : m_Meshes)
        if (kept == mesh) DestroyMesh(kept);
    m_Device.ClearCalls();
    RenderBatch(m_Queue, items.data(), 2, m_Channels, true);
    ASSERT_EQ(Draws(), std::vector<std::string>{"chunk"});
    // Vertices at x = 0, 1, 2 moved by each node's place.
    EXPECT_EQ(ChunkPositionsX(), (std::vector<float>{10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()).GetIndices(),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    const GfxDeviceStats::Counters& stats = m_Device.GetFrameStats().GetCounters();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedObjects, 2);
}

// The loops' batch collector hands queued mesh nodes to the same pass; nodes of renderers without
// a batched drawer still reach their renderers.
TEST_F(MeshNodeBatching, TheBatchCollectorDrawsQueuedMeshNodesThroughThePass)
{
    Object* savedBuild = GetBuildSettingsPtr();
    auto* build = NewObjectWithLabel<BuildSettings>(kMemBaseObject, kMemBaseObject);
    build->enableDynamicBatching = true;
    SetGlobalManagerSlot(kBuildSettings, build);
    Mesh* mesh = MakeMesh({kBatchBox}, kBatchBox);
    std::vector<int> nodes;
    for (float x : {0.0f, 5.0f, 9.0f})
        nodes.push_back(MakeMeshRenderer(mesh, true, Vector3f(x, 0, 0))->AddAsRenderNode(m_Queue, 0, 0, 0));
    {
        BatchRenderer batch;
        batch.SetNodeQueue(&m_Queue);
        m_Device.ClearCalls();
        for (int node : nodes)
            batch.AddFromQueue(node, 0, &m_Channels);
        batch.Flush();
        EXPECT_EQ(Draws(), std::vector<std::string>{"chunk"});

        // Dynamic batching off for the pass: each node by itself.
        batch.SetPassDynamicBatching(false);
        m_Device.ClearCalls();
        for (int node : nodes)
            batch.AddFromQueue(node, 0, &m_Channels);
        batch.Flush();
        EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 1", "draw 1", "draw 1"}));
    }
    SetGlobalManagerSlot(kBuildSettings, savedBuild);
    DeleteObjectWithLabel(build, kMemBaseObject);
}

// The renderer's own multi-draw (entries collected from visible renderers) takes the same pass.
TEST_F(MeshNodeBatching, RendererMultiDrawMergesSmallMeshes)
{
    Mesh* mesh = MakeMesh({kBatchBox}, kBatchBox);
    std::vector<BatchEntry> entries;
    for (float x : {1.0f, 2.0f})
    {
        MeshRenderer* renderer = MakeMeshRenderer(mesh, true, Vector3f(x, 0, 0));
        Matrix4x4f matrix;
        matrix.Get(0, 3) = x;
        entries.push_back(BatchEntry{matrix, renderer, -1, 0, 0});
    }
    for (bool dynamic : {true, false})
    {
        m_Device.ClearCalls();
        entries[0].renderer->RenderMultiple(BatchRenderingArgs{entries.data(), entries.size(), uint8_t(dynamic)},
                                            m_Channels);
        const std::vector<std::string> expected =
            dynamic ? std::vector<std::string>{"chunk"} : std::vector<std::string>{"draw 1", "draw 1"};
        EXPECT_EQ(Draws(), expected);
    }
}

namespace
{
// Notes where each draw is placed (the x of the world matrix the device holds at the draw).
class DrawPlaceRecordingDevice : public RecordingGfxDevice
{
public:
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        placesX.push_back(GetWorldMatrix().Get(0, 3));
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration,
                                        channelMask);
    }
    std::vector<float> placesX;
};

// Claims the mesh renderers' type without being one.
class MultiDrawForeignRenderer : public BaseRenderer
{
public:
    MultiDrawForeignRenderer() : BaseRenderer(MeshRenderer::kRendererType) {}
    void Render(int, const ChannelAssigns&) override { ADD_FAILURE() << "a foreign renderer was drawn"; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

protected:
    void UpdateTransformInfo() override {}
};
} // namespace

// Long runs are read in place, entry after entry: every entry is drawn at its own place, in order,
// with its own renderer's property block; a subclass of the mesh renderer draws like one, and a
// renderer of another class that claims the type draws nothing.
TEST_F(MeshNodeBatching, RendererMultiDrawDrawsEveryEntryOfALongRunInPlace)
{
    struct Case
    {
        const char* name;
        int count;
        int foreignAt;
        int subclassAt;
        int blockAt;
    };
    const Case cases[] = {
        {"a run longer than the look-ahead", 21, -1, -1, -1},
        {"a foreign renderer inside it", 21, 9, -1, -1},
        {"a foreign renderer at the end", 12, 11, -1, -1},
        {"a subclass inside it", 13, -1, 5, -1},
        {"a property block near the end", 14, -1, -1, 12},
        {"a run shorter than the look-ahead", 3, 1, -1, 2},
    };
    Mesh* mesh = MakeMesh({kBatchBox}, kBatchBox);
    MultiDrawForeignRenderer foreign;
    DrawPlaceRecordingDevice device;
    SetGfxDevice(&device);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BatchEntry> entries;
        std::vector<float> expectedX;
        std::vector<std::string> expectedCalls;
        for (int i = 0; i < c.count; ++i)
        {
            const float x = float(i + 1);
            BaseRenderer* renderer = nullptr;
            if (i == c.foreignAt)
                renderer = &foreign;
            else if (i == c.subclassAt)
                renderer = MakeRequeueingRenderer(mesh);
            else
                renderer = MakeMeshRenderer(mesh, true, Vector3f(x, 0, 0));
            if (i == c.blockAt)
                static_cast<MeshRenderer*>(renderer)->GetOrCreatePropertyBlock().SetFloat(ShaderPropertyID{7}, 2.0f);
            Matrix4x4f matrix;
            matrix.Get(0, 3) = x;
            entries.push_back(BatchEntry{matrix, renderer, -1, 0, 0});
            if (i == c.foreignAt) continue;
            expectedX.push_back(x);
            if (i == c.blockAt) expectedCalls.push_back("SetShaderPropertiesCopied");
            expectedCalls.push_back("draw");
        }
        device.ClearCalls();
        device.placesX.clear();
        entries[0].renderer->RenderMultiple(BatchRenderingArgs{entries.data(), entries.size(), 0}, m_Channels);
        EXPECT_EQ(device.placesX, expectedX);
        std::vector<std::string> calls;
        for (const std::string& call : device.GetCalls())
            if (call.rfind("DrawBuffers", 0) == 0)
                calls.push_back("draw");
            else if (call == "SetShaderPropertiesCopied")
                calls.push_back(call);
        EXPECT_EQ(calls, expectedCalls);
    }
    SetGfxDevice(&m_Device);
}

TEST_F(MeshNodeBatching, FirstSubsetCopiesThroughTheDynamicBufferOnDesktopGLOnly)
{
    Mesh* mesh = MakeMesh({kBatchBox, kBatchBox}, kBatchBox);
    mesh->CreateMesh();
    m_Device.ClearCalls();
    DrawMeshFirstSubset(m_Channels, *mesh, 1u << kShaderChannelVertex);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 1"});

    RecordingGfxDevice desktop(kGfxRendererOpenGL);
    SetGfxDevice(&desktop);
    desktop.GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
    DrawMeshFirstSubset(m_Channels, *mesh, 1u << kShaderChannelVertex);
    auto& chunks = static_cast<RecordingDynamicVBO&>(desktop.GetDynamicVBO());
    EXPECT_EQ(desktop.CountCalls("DynamicVBO::DrawChunk"), 1u);
    EXPECT_EQ(chunks.GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(chunks.GetVertexBytes().size(), 3u * 12u);
    float x[3];
    for (int v = 0; v < 3; ++v)
        std::memcpy(&x[v], chunks.GetVertexBytes().data() + 12 * v, 4);
    EXPECT_EQ(std::vector<float>(x, x + 3), (std::vector<float>{0, 1, 2}));

    // A pass asking for a channel the mesh lacks cannot be copied: an error, no draw.
    LogCapture log;
    desktop.ClearCalls();
    DrawMeshFirstSubset(m_Channels, *mesh, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    EXPECT_EQ(desktop.CountCalls("DynamicVBO::DrawChunk"), 0u);
    EXPECT_EQ(log.Size(), 1u);
    SetGfxDevice(&m_Device);
    for (Mesh*& kept : m_Meshes)
        if (kept != nullptr) DestroyMesh(kept);
}
