#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/ImmediateMode.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevice/GenericDynamicVBO.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Meshes/MeshBuffers.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"

// Geometry drawn on Mesa in a flat colour with identity matrices, so clip space is the viewport:
// the pixels read back are computed from the geometry's corners.
namespace
{
// The program that draws in one colour (the GLSL components, "r, g, b, a").
std::string FlatProgram(const char* colour)
{
    return std::string(R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4()") +
           colour + "); }\n#endif\n";
}
const char* const kYellow = "1.0, 1.0, 0.0, 1.0";

bool IsShapeColour(GfxDeviceGLES& device, int x, int y)
{
    uint8_t bytes[4] = {};
    EXPECT_TRUE(device.CaptureScreenshot(x, y, 1, 1, bytes));
    return bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 0;
}

// Starts a frame drawing the whole surface in the flat program with identity matrices.
void BeginFlatFrame(GfxDeviceGLES& device, GpuProgram* program, GpuProgramCreationOutput& output)
{
    device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
    device.SetShadersThreadable(programs, parameters, nullptr);
    Matrix4x4f identity;
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    device.SetWorldMatrix(identity);
}
} // namespace

TEST(MesaGLESImmediateMode, ShapeSilhouettesThroughEitherVertexPath)
{
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    const GraphicsCaps saved = GetGraphicsCaps();
    const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;

    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, FlatProgram(kYellow).c_str(), output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());

    for (bool dynamicVBO : {true, false})
    {
        SCOPED_TRACE(dynamicVBO ? "dynamic VBO" : "own vertex buffer");
        // The state takes the capabilities when it is made.
        device.ReleaseImmediateMode();
        GetGraphicsCaps().useDynamicVBOForImmediate = dynamicVBO;
        BeginFlatFrame(device, program, output);

        // The cube of half-size 0.5 covers pixels [w/4, 3w/4) x [h/4, 3h/4).
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        device.ImmediateShape(0.0f, 0.0f, 0.0f, 0.5f, 0);
        const int x0 = width / 4, x1 = 3 * width / 4, y0 = height / 4, y1 = 3 * height / 4;
        struct Probe
        {
            int x, y;
            bool inside;
        };
        const Probe cubeProbes[] = {
            {x0, y0, true},          {x1 - 1, y1 - 1, true},   {width / 2, height / 2, true},
            {x0 - 1, height / 2, false}, {x1, height / 2, false}, {width / 2, y0 - 1, false},
            {width / 2, y1, false},  {1, 1, false},
        };
        for (const Probe& probe : cubeProbes)
            EXPECT_EQ(IsShapeColour(device, probe.x, probe.y), probe.inside) << "cube " << probe.x << "," << probe.y;

        // Seen along z the dodecahedron's outline is the decagon of its two middle rings: corners
        // at radius 0.982 x 1.258408 x size, every 36 degrees from the x axis.
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        const float size = 0.6f;
        device.ImmediateShape(0.0f, 0.0f, 0.0f, size, 1);
        const float outer = 0.982f * 1.258408f * size;
        const float inner = outer * std::cos(3.14159265f / 10.0f);
        for (int step = 0; step < 20; ++step)
        {
            const float angle = float(step) * 3.14159265f / 10.0f;
            for (const auto& [radius, inside] : {std::pair<float, bool>{inner - 0.03f, true}, {outer + 0.03f, false}})
            {
                const int x = int(std::floor((1.0f + radius * std::cos(angle)) * 0.5f * float(width)));
                const int y = int(std::floor((1.0f + radius * std::sin(angle)) * 0.5f * float(height)));
                EXPECT_EQ(IsShapeColour(device, x, y), inside) << "dodecahedron " << x << "," << y;
            }
        }
        EXPECT_TRUE(IsShapeColour(device, width / 2, height / 2));
        device.EndFrame();
    }
    GetGraphicsCaps() = saved;
    device.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}

TEST(MesaGLESMeshDraw, StripAndQuadSubMeshesOfAMeshCoverTheirRectangles)
{
    EnsureEngineClassesRegistered();
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;

    // A strip of four vertices over x in [-0.9, -0.2] and two quads over x in [0.1, 0.5] and
    // [0.5, 0.9], all for y in [-0.5, 0.5].
    const Vector3f positions[12] = {
        Vector3f(-0.9f, -0.5f, 0), Vector3f(-0.9f, 0.5f, 0), Vector3f(-0.2f, -0.5f, 0), Vector3f(-0.2f, 0.5f, 0),
        Vector3f(0.1f, -0.5f, 0),  Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),   Vector3f(0.1f, 0.5f, 0),
        Vector3f(0.5f, -0.5f, 0),  Vector3f(0.9f, -0.5f, 0), Vector3f(0.9f, 0.5f, 0),   Vector3f(0.5f, 0.5f, 0),
    };
    const uint16_t indices[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    ASSERT_TRUE(mesh->SetVertices(positions, 12));
    mesh->SetIndexData(indices, 12);
    SubMesh subMeshes[2];
    subMeshes[0].topology = kMeshTopologyTriangleStrip;
    subMeshes[0].indexCount = 4;
    subMeshes[0].vertexCount = 4;
    subMeshes[1].topology = kMeshTopologyQuads;
    subMeshes[1].firstByte = 8;
    subMeshes[1].indexCount = 8;
    subMeshes[1].firstVertex = 4;
    subMeshes[1].vertexCount = 8;
    mesh->SetSubMeshes(subMeshes, 2);

    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, FlatProgram(kYellow).c_str(), output);
    ASSERT_NE(program, nullptr);
    BeginFlatFrame(device, program, output);
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);

    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 1u << kShaderChannelVertex));
    StaticBatchItem items[2];
    for (int i = 0; i < 2; ++i)
    {
        items[i].data = &mesh->GetSharedMeshData();
        items[i].subMeshIndex = uint32_t(i);
    }
    DrawStaticBatchRun(device, buffers, items, 2, 1u << kShaderChannelVertex);

    auto pixelX = [&](float x) { return int(std::floor((x + 1.0f) * 0.5f * float(width))); };
    auto pixelY = [&](float y) { return int(std::floor((y + 1.0f) * 0.5f * float(height))); };
    struct Probe
    {
        float x, y;
        bool inside;
    };
    const Probe probes[] = {
        {-0.85f, -0.45f, true}, {-0.25f, 0.45f, true}, {-0.55f, 0.0f, true}, {0.15f, -0.45f, true},
        {0.5f, 0.0f, true},     {0.85f, 0.45f, true},  {-0.95f, 0.0f, false}, {-0.15f, 0.0f, false},
        {0.05f, 0.0f, false},   {0.95f, 0.0f, false},  {0.3f, 0.55f, false},  {-0.5f, -0.55f, false},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(IsShapeColour(device, pixelX(probe.x), pixelY(probe.y)), probe.inside) << probe.x << "," << probe.y;
    const auto& counters = device.GetFrameStats().GetCounters();
    EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls], 2);
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(counters.batchPrimitives, 2 + 4);

    device.EndFrame();
    Object::DeleteObjectNow(mesh);
    device.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}

namespace
{
// Four frames of two dynamic chunks, one quad 0.3 wide each, both moved right by 0.15 each frame
// (the last frame's storage still queued for the rasteriser): each chunk's quad must land where
// this frame put it and nowhere else. Calls `eachFrame` after a frame's draws.
void DrawMovingChunkQuads(GLESDeviceSurfaces& mesa, const std::function<void(GenericDynamicVBO&)>& eachFrame)
{
    GfxDeviceGLES& device = *mesa.device;
    const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;
    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, FlatProgram(kYellow).c_str(), output);
    ASSERT_NE(program, nullptr);
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const uint32_t channels = 1u << kShaderChannelVertex;
    auto pixelX = [&](float x) { return int(std::floor((x + 1.0f) * 0.5f * float(width))); };
    const int middle = height / 2;

    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        device.SetDynamicVBOFrameHint(uint16_t(DynamicVBO::AdvanceFrame()));
        BeginFlatFrame(device, program, output);
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        const float shift = 0.15f * float(frame);
        const float lefts[2] = {-0.9f + shift, 0.1f + shift};
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (float left : lefts)
        {
            DynamicVBOChunkHandle chunk;
            ASSERT_TRUE(vbo.GetChunk(3 * sizeof(float), 4, 6, kPrimitiveTriangles, chunk));
            const float corners[4][3] = {{left, -0.5f, 0}, {left + 0.3f, -0.5f, 0}, {left + 0.3f, 0.5f, 0}, {left, 0.5f, 0}};
            const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
            std::memcpy(chunk.vertexPtr, corners, sizeof corners);
            std::memcpy(chunk.indexPtr, indices, sizeof indices);
            vbo.ReleaseChunk(chunk, 4, 6);
            vbo.DrawChunk(chunk, channels, channels, declaration);
        }
        eachFrame(static_cast<GenericDynamicVBO&>(vbo));
        for (float left : lefts)
        {
            EXPECT_TRUE(IsShapeColour(device, pixelX(left + 0.15f), middle)) << "inside the quad at " << left;
            EXPECT_FALSE(IsShapeColour(device, pixelX(left - 0.05f), middle)) << "left of the quad at " << left;
            EXPECT_FALSE(IsShapeColour(device, pixelX(left + 0.35f), middle)) << "right of the quad at " << left;
        }
        device.EndFrame();
    }
    device.DestroyGpuProgram(program);
}
} // namespace

// With mapped writes allowed (detection leaves them off) the device packs a frame's dynamic chunks
// into one vertex buffer, each written behind the ones already drawn.
TEST(MesaGLESDynamicVBO, AFramesChunksShareOneBufferAndEachDrawsItsOwnQuad)
{
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    SetGfxDevice(mesa.device);
    mesa.device->ReleaseDynamicVBO();
    mesa.device->GetApi().GetCaps().mappedDynamicVBO = true;
    DrawMovingChunkQuads(mesa, [](GenericDynamicVBO& vbo) { EXPECT_EQ(vbo.GetVertexBufferCount(), 1u); });
    SetGfxDevice(nullptr);
}

// Without them each chunk has buffers of its own, swapped for fresh ones while the rasteriser may
// still read them. With buffer storage their data goes through mappings kept for the storage's
// life: no chunk write unmaps or flushes.
TEST(MesaGLESDynamicVBO, ChunksOfTheirOwnBuffersWriteThroughKeptMappingsAndEachDrawsItsOwnQuad)
{
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    ASSERT_TRUE(device.GetApi().GetCaps().hasBufferStorage) << "Mesa's ES 3.2 context offers buffer storage";
    SetGfxDevice(&device);
    device.ReleaseDynamicVBO();
    device.GetApi().GetCaps().mappedDynamicVBO = false;
    CountingGLTable counting(device.GetApi());
    DrawMovingChunkQuads(mesa, [&](GenericDynamicVBO& vbo) {
        EXPECT_GE(vbo.GetVertexBufferCount(), 2u) << "a buffer for each chunk";
        const std::map<std::string, int> counts = counting.Counts();
        EXPECT_EQ(counts.count("glUnmapBuffer"), 0u) << DescribeGLCounts(counts);
        EXPECT_EQ(counts.count("glFlushMappedBufferRange"), 0u) << DescribeGLCounts(counts);
        EXPECT_EQ(counts.count("glBufferData"), 0u) << DescribeGLCounts(counts);
        counting.Reset();
    });
    SetGfxDevice(nullptr);
}

namespace
{
// The quad [x0, x1] x [-1, 1] at depth z, in clip space.
void DrawQuad(GfxDevice& device, float x0, float x1, float z)
{
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    device.ImmediateVertex(x0, -1.0f, z);
    device.ImmediateVertex(x1, -1.0f, z);
    device.ImmediateVertex(x1, 1.0f, z);
    device.ImmediateVertex(x0, 1.0f, z);
    device.ImmediateEnd();
}

void ExpectColour(GfxDeviceGLES& device, int x, int y, const int (&rgb)[3], const char* where)
{
    uint8_t bytes[4] = {};
    ASSERT_TRUE(device.CaptureScreenshot(x, y, 1, 1, bytes));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(bytes[channel], rgb[channel], 1) << where << ", channel " << channel;
}
} // namespace

// Switching back and forth between two blend and depth states: alpha blending with a depth test
// that writes, additive blending with a stricter test that does not. Each switch after the first
// goes between states met before, so a wrong or missing change shows in the pixels.
TEST(MesaGLESRenderState, SwitchingBetweenTwoBlendAndDepthStatesBlendsAndTestsEachDraw)
{
    GLESDeviceSurfaces mesa;
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    GpuProgramCreationOutput output;
    // A quarter-opaque orange: the blended pixels are computed from it and the colours beneath.
    GpuProgram* program = device.CreateGpuProgram(4, FlatProgram("1.0, 0.6, 0.2, 0.25").c_str(), output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    BeginFlatFrame(device, program, output);

    GfxBlendState alphaBlend;
    alphaBlend.srcBlend = alphaBlend.srcBlendAlpha = 5;
    alphaBlend.dstBlend = alphaBlend.dstBlendAlpha = 10;
    GfxBlendState additiveBlend;
    additiveBlend.srcBlend = additiveBlend.srcBlendAlpha = additiveBlend.dstBlend = additiveBlend.dstBlendAlpha = 1;
    const DeviceBlendState* alpha = device.CreateBlendState(alphaBlend);
    const DeviceBlendState* additive = device.CreateBlendState(additiveBlend);
    const DeviceDepthState* lessEqualWrites = device.CreateDepthState(GfxDepthState{true, 4});
    const DeviceDepthState* lessNoWrites = device.CreateDepthState(GfxDepthState{false, 2});
    auto alphaSet = [&] {
        device.SetBlendState(alpha);
        device.SetDepthState(lessEqualWrites);
    };
    auto additiveSet = [&] {
        device.SetBlendState(additive);
        device.SetDepthState(lessNoWrites);
    };

    // Blue, depth 1. The window depth of clip depth z is (z + 1) / 2.
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    // Left half at depth 0.5: orange x 0.25 over blue x 0.75.
    alphaSet();
    DrawQuad(device, -1.0f, 0.0f, 0.0f);
    // Everything at depth 0.75, not written: fails on the left, adds orange on the right.
    additiveSet();
    DrawQuad(device, -1.0f, 1.0f, 0.5f);
    // Again at 0.75: fails on the left, passes (less or equal) on the right, blends and writes.
    alphaSet();
    DrawQuad(device, -1.0f, 1.0f, 0.5f);
    // At 0.75 once more: not less than what the alpha draws wrote anywhere, so nothing changes.
    additiveSet();
    DrawQuad(device, -1.0f, 1.0f, 0.5f);

    const int y = kMainSurfaceHeight / 2;
    // 0.25 x (1, 0.6, 0.2) + 0.75 x (0, 0, 1).
    ExpectColour(device, kMainSurfaceWidth / 4, y, {64, 38, 204}, "left");
    // Blue plus orange is (1, 0.6, 1); then 0.25 x (1, 0.6, 0.2) + 0.75 x (1, 0.6, 1).
    ExpectColour(device, 3 * kMainSurfaceWidth / 4, y, {255, 153, 204}, "right");
    device.EndFrame();
    device.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}
