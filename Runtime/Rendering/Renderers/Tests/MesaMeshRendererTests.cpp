#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Loops/RenderNodeBatch.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

// Two mesh renderers read from tools-written data, queued as render nodes and drawn by their
// nodes on Mesa: the pixels at chosen points are the texels the geometry puts there. The pass
// (program and texture) is set through the device, as a material's pass would set it.
namespace
{
// The quad's side in object space; uv runs 0 to 1 across it.
const float kQuadSide = 0.8f;

struct RendererPixel
{
    int r, g, b, a;
    bool operator==(const RendererPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RendererPixel& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
} // namespace

// The pass every test here draws with: a textured program over 2x2 texels, under a camera whose
// view lifts the world by 0.1 and whose projection squeezes x by 0.9.
class MesaMeshRenderers : public RendererComponentFixture, public MesaDeviceFixture
{
protected:
    // 2x2 texels, bottom row first.
    static constexpr uint8_t kTexels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                                 {{0, 0, 255, 255}, {255, 255, 0, 255}}};

    // False when the machine has no GL context.
    bool StartMesa()
    {
        return StartMesaFrame(kScreenClear);
    }

    static inline const ColorRGBAf kScreenClear{0.0f, 0.2f, 1.0f, 1.0f};
    void ClearScreen() { m_Mesa->device->Clear(kGfxClearAll, kScreenClear, 1.0f, 0); }

    // A quad mesh with positions and uv, uploaded when the first node is queued.
    Mesh* MakeQuadMesh()
    {
        Mesh* mesh =
            MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(kQuadSide, 0, 0), Vector3f(kQuadSide, kQuadSide, 0),
                                       Vector3f(0, kQuadSide, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        EXPECT_TRUE(mesh->SetVertices(positions, 4));
        mesh->SetUv(0, uvs, 2, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit));
        return mesh;
    }

    // A renderer as the tools write it, on the mesh, placed by its transform, queued.
    int AddLoadedRenderer(RenderNodeQueue& queue, Mesh* mesh, const Vector3f& place)
    {
        sample_renderers::StoredMeshRenderer stored;
        stored.materials.resize(1);
        SerializedFileWriter writer;
        sample_renderers::AddSampleMeshRenderer(writer, 1, stored);
        MemorySerializedFile file;
        EXPECT_EQ(file.Open(writer.Write()), 0);
        GameObject* gameObject = MakeGameObject(place);
        auto* filter = Produce<MeshFilter>();
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        gameObject->AddComponentInternal(filter);
        MeshRenderer* renderer = Produce<MeshRenderer>();
        EXPECT_TRUE(file->ReadObject(1, 1, false, nullptr, nullptr, *renderer));
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        filter->AwakeAfterLoad(0);
        renderer->AwakeAfterLoad(0);
        EXPECT_EQ(renderer->GetCachedMesh(), mesh);
        return renderer->AddAsRenderNode(queue, 0, 0, 0);
    }

    // The pass: program, texture and camera set through the device, as a material's pass would.
    void SetTexturedPass()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        m_TextureID = device.CreateTextureID();
        device.UploadTexture2D(m_TextureID, 2, &kTexels[0][0][0], sizeof kTexels, 2, 2, 4, 1, 0, 0, 0);
        device.SetTextureParams(m_TextureID, 2, 0, 1, 0, 0.0f, false, 0, 2);
        m_Program = device.CreateGpuProgram(4, kMesaTexturedProgram, m_ProgramOutput);
        ASSERT_NE(m_Program, nullptr);
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {m_ProgramOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        const GfxTextureBinding binding = {m_TextureID, 0, -1};
        device.SetTextures(kShaderStageFragment, 1, &binding);
        Matrix4x4f view, projection;
        view.Get(1, 3) = 0.1f;
        projection.Get(0, 0) = 0.9f;
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    }

    // The screen pixel of an object-space point of the quad placed at place.
    static std::pair<int, int> PixelOf(const Vector3f& place, float objectX, float objectY)
    {
        const float clipX = (place.x + objectX) * 0.9f;
        const float clipY = place.y + objectY + 0.1f;
        return {int(std::floor((clipX + 1.0f) * 0.5f * float(kMainSurfaceWidth))),
                int(std::floor((clipY + 1.0f) * 0.5f * float(kMainSurfaceHeight)))};
    }

    RendererPixel ReadPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_Mesa->device->CaptureScreenshot(x, y, 1, 1, bytes));
        return RendererPixel{bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    // Each texel fills a quarter of its quad; the centre of each quarter shows it.
    void ExpectTexelsAt(const Vector3f& place)
    {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const float quarter = kQuadSide / 4.0f;
                const auto [x, y] = PixelOf(place, quarter * float(2 * column + 1), quarter * float(2 * row + 1));
                const uint8_t* t = kTexels[row][column];
                EXPECT_EQ(ReadPixel(x, y), (RendererPixel{t[0], t[1], t[2], t[3]}))
                    << "quad at " << place.x << "," << place.y << " texel " << column << "," << row << " pixel " << x
                    << "," << y;
            }
    }

    void FinishMesa()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        device.DestroyGpuProgram(m_Program);
        device.DeleteTexture(m_TextureID);
        device.EndFrame();
        // The meshes' device buffers go before the device.
        for (Mesh*& kept : m_Meshes)
            if (kept != nullptr) DestroyMesh(kept);
        SetGfxDevice(nullptr);
        m_Mesa.reset();
    }

    int32_t m_TextureID = 0;
    GpuProgram* m_Program = nullptr;
    // Holds the parameters the device reads at each draw.
    GpuProgramCreationOutput m_ProgramOutput;
    ChannelAssigns m_Channels;
};

TEST_F(MesaMeshRenderers, TwoLoadedRenderersDrawTheirTexelsThroughTheirNodes)
{
    if (!StartMesa()) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    Mesh* mesh = MakeQuadMesh();
    const Vector3f places[2] = {Vector3f(-0.9f, -0.4f, 0), Vector3f(0.1f, -0.6f, 0)};
    RenderNodeQueue queue;
    std::vector<int> nodes;
    for (const Vector3f& place : places)
    {
        nodes.push_back(AddLoadedRenderer(queue, mesh, place));
        ASSERT_GE(nodes.back(), 0);
    }
    SetTexturedPass();
    for (int node : nodes)
        queue.GetNode(node).drawCallback(queue, node, m_Channels, 0);

    for (const Vector3f& place : places)
        ExpectTexelsAt(place);
    // Between the quads the clear colour stays.
    const auto [gapX, gapY] = PixelOf(Vector3f(0, 0, 0), 0.0f, 0.0f);
    EXPECT_EQ(ReadPixel(gapX, gapY), (RendererPixel{0, 51, 255, 255}));
    EXPECT_EQ(m_Mesa->device->GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls], 2);

    queue.Cleanup();
    FinishMesa();
}

// Three renderers of one small mesh: drawn one by one, then as a run through the batching pass,
// which transforms them into one dynamic batch. The same texels land at the same pixels, with one
// draw call instead of three.
TEST_F(MesaMeshRenderers, ARunOfSmallMeshesBatchedCoversWhatSingleDrawsCover)
{
    if (!StartMesa()) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    Mesh* mesh = MakeQuadMesh();
    const Vector3f places[3] = {Vector3f(-0.95f, -0.9f, 0), Vector3f(-0.3f, 0.05f, 0), Vector3f(0.2f, -0.7f, 0)};
    RenderNodeQueue queue;
    std::vector<RenderNodeBatchItem> items;
    for (const Vector3f& place : places)
    {
        items.push_back({AddLoadedRenderer(queue, mesh, place), 0});
        ASSERT_GE(items.back().nodeIndex, 0);
    }
    SetTexturedPass();
    GfxDeviceStats::Counters& counters = m_Mesa->device->GetFrameStats().GetCounters();

    for (bool batched : {false, true})
    {
        SCOPED_TRACE(batched ? "batched" : "one by one");
        ClearScreen();
        const int drawCallsBefore = counters.draw[GfxDeviceStats::kDrawCalls];
        const int dynamicBatchesBefore = counters.dynamicBatches;
        if (batched)
            RenderBatch(queue, items.data(), int(items.size()), m_Channels, true);
        else
            for (const RenderNodeBatchItem& item : items)
                queue.GetNode(item.nodeIndex).drawCallback(queue, item.nodeIndex, m_Channels, 0);
        for (const Vector3f& place : places)
            ExpectTexelsAt(place);
        // Just outside each quad's right edge the clear colour stays.
        for (const Vector3f& place : places)
        {
            const auto [x, y] = PixelOf(place, kQuadSide + 0.04f, kQuadSide / 2.0f);
            EXPECT_EQ(ReadPixel(x, y), (RendererPixel{0, 51, 255, 255})) << "right of " << place.x;
        }
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls] - drawCallsBefore, batched ? 1 : 3);
        EXPECT_EQ(counters.dynamicBatches - dynamicBatchesBefore, batched ? 1 : 0);
    }

    queue.Cleanup();
    FinishMesa();
}
