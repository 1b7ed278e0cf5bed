#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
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

using MesaMeshRenderers = RendererComponentFixture;

TEST_F(MesaMeshRenderers, TwoLoadedRenderersDrawTheirTexelsThroughTheirNodes)
{
    SetGfxDevice(nullptr);
    GLESDeviceSurfaces mesa;
    if (mesa.device == nullptr) GTEST_SKIP() << "no GL context on this machine";
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    device.BeginFrame();
    const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;
    device.SetViewport(RectT<int>(0, 0, width, height));
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.2f, 1.0f, 1.0f), 1.0f, 0);
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));

    // A quad mesh with positions and uv, uploaded when the first node is queued.
    Mesh* mesh = MakeMesh({AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))}, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(kQuadSide, 0, 0), Vector3f(kQuadSide, kQuadSide, 0),
                                   Vector3f(0, kQuadSide, 0)};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    ASSERT_TRUE(mesh->SetVertices(positions, 4));
    mesh->SetUv(0, uvs, 2, 4);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit));

    // The renderers as the tools write them, placed by their transforms.
    const Vector3f places[2] = {Vector3f(-0.9f, -0.4f, 0), Vector3f(0.1f, -0.6f, 0)};
    RenderNodeQueue queue;
    std::vector<int> nodes;
    for (const Vector3f& place : places)
    {
        sample_renderers::StoredMeshRenderer stored;
        stored.materials.resize(1);
        SerializedFileWriter writer;
        sample_renderers::AddSampleMeshRenderer(writer, 1, stored);
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        GameObject* gameObject = MakeGameObject(place);
        auto* filter = Produce<MeshFilter>();
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        gameObject->AddComponentInternal(filter);
        MeshRenderer* renderer = Produce<MeshRenderer>();
        ASSERT_TRUE(file->ReadObject(1, 1, false, nullptr, nullptr, *renderer));
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        filter->AwakeAfterLoad(0);
        renderer->AwakeAfterLoad(0);
        ASSERT_EQ(renderer->GetCachedMesh(), mesh);
        nodes.push_back(renderer->AddAsRenderNode(queue, 0, 0, 0));
        ASSERT_GE(nodes.back(), 0);
    }

    // 2x2 texels, bottom row first.
    const uint8_t texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 0, 255}}};
    const int32_t textureID = device.CreateTextureID();
    device.UploadTexture2D(textureID, 2, &texels[0][0][0], sizeof texels, 2, 2, 4, 1, 0, 0, 0);
    device.SetTextureParams(textureID, 2, 0, 1, 0, 0.0f, false, 0, 2);
    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kMesaTexturedProgram, output);
    ASSERT_NE(program, nullptr);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
    device.SetShadersThreadable(programs, parameters, nullptr);
    const GfxTextureBinding binding = {textureID, 0, -1};
    device.SetTextures(kShaderStageFragment, 1, &binding);

    // The camera: the view lifts the world by 0.1, the projection squeezes x by 0.9.
    Matrix4x4f view, projection;
    view.Get(1, 3) = 0.1f;
    projection.Get(0, 0) = 0.9f;
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);

    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelTexCoord0, 3);
    for (int node : nodes)
        queue.GetNode(node).drawCallback(queue, node, channels, 0);

    // Each texel fills a quarter of its quad; probe the centre of each quarter.
    auto pixelOf = [&](const Vector3f& place, float objectX, float objectY) {
        const float clipX = (place.x + objectX) * 0.9f;
        const float clipY = place.y + objectY + 0.1f;
        return std::pair<int, int>(int(std::floor((clipX + 1.0f) * 0.5f * float(width))),
                                   int(std::floor((clipY + 1.0f) * 0.5f * float(height))));
    };
    for (const Vector3f& place : places)
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const float quarter = kQuadSide / 4.0f;
                const auto [x, y] = pixelOf(place, quarter * float(2 * column + 1), quarter * float(2 * row + 1));
                uint8_t bytes[4] = {};
                ASSERT_TRUE(device.CaptureScreenshot(x, y, 1, 1, bytes));
                const uint8_t* t = texels[row][column];
                EXPECT_EQ((RendererPixel{bytes[0], bytes[1], bytes[2], bytes[3]}), (RendererPixel{t[0], t[1], t[2], t[3]}))
                    << "quad at " << place.x << " texel " << column << "," << row << " pixel " << x << "," << y;
            }
    // Between the quads the clear colour stays.
    const auto [gapX, gapY] = pixelOf(Vector3f(0, 0, 0), 0.0f, 0.0f);
    uint8_t gap[4] = {};
    ASSERT_TRUE(device.CaptureScreenshot(gapX, gapY, 1, 1, gap));
    EXPECT_EQ((RendererPixel{gap[0], gap[1], gap[2], gap[3]}), (RendererPixel{0, 51, 255, 255}));
    EXPECT_EQ(device.GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls], 2);

    queue.Cleanup();
    device.DestroyGpuProgram(program);
    device.DeleteTexture(textureID);
    device.EndFrame();
    // The meshes' device buffers go before the device.
    for (Mesh*& kept : m_Meshes)
        if (kept != nullptr) DestroyMesh(kept);
    SetGfxDevice(nullptr);
}
