#include <gtest/gtest.h>

#include <functional>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"

namespace
{
std::vector<std::string> DrawCalls(RecordingGfxDevice& device)
{
    std::vector<std::string> draws;
    for (const std::string& call : device.GetCalls())
        if (call.rfind("DrawBuffers", 0) == 0) draws.push_back(call);
    return draws;
}
} // namespace

TEST(MeshDrawRange, QuadsAndStripsAreRedrawnFromTheTriangleCopyByPass)
{
    struct Case
    {
        int topology;
        bool tessellation;
        GfxPrimitiveType drawn;
        bool fromCopy;
    };
    const Case cases[] = {
        {kMeshTopologyQuads, false, kPrimitiveTriangles, true},
        {kMeshTopologyQuads, true, kPrimitiveQuads, false},
        {kMeshTopologyTriangleStrip, true, kPrimitiveTriangles, true},
        {kMeshTopologyTriangleStrip, false, kPrimitiveTriangleStrip, false},
        {kMeshTopologyTriangles, true, kPrimitiveTriangles, false},
        {kMeshTopologyLines, false, kPrimitiveLines, false},
    };
    for (const Case& c : cases)
    {
        SubMesh subMesh;
        subMesh.topology = c.topology;
        subMesh.firstByte = 8;
        subMesh.indexCount = 12;
        subMesh.firstVertex = 3;
        subMesh.vertexCount = 9;
        subMesh.triangleFormFirstByte = 100;
        subMesh.triangleFormIndexCount = 18;
        const DrawBuffersRange range = BuildSubMeshDrawRange(subMesh, c.tessellation);
        EXPECT_EQ(range.topology, c.drawn) << c.topology << " " << c.tessellation;
        EXPECT_EQ(range.firstIndexByte, c.fromCopy ? 100u : 8u);
        EXPECT_EQ(range.indexCount, c.fromCopy ? 18u : 12u);
        EXPECT_EQ(range.firstVertex, 3u);
        EXPECT_EQ(range.vertexCount, 9u);
    }
}

using MeshDrawHelpers = RendererComponentFixture;

TEST_F(MeshDrawHelpers, SubsetIndicesPastTheEndOrNegativeDrawTheLastSubMesh)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Mesh* mesh = MakeMesh({box, box}, box);
    SubMesh subMeshes[2];
    for (int i = 0; i < 2; ++i)
    {
        subMeshes[i].indexCount = 3;
        subMeshes[i].vertexCount = 3;
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 0};
    mesh->SetIndexData(indices, 6);
    subMeshes[1].firstByte = 6;
    mesh->SetSubMeshes(subMeshes, 2);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);

    std::vector<std::string> expected;
    for (int subset : {0, 1})
    {
        m_Device.ClearCalls();
        ASSERT_TRUE(DrawMeshSubset(channels, *mesh, subset, nullptr));
        expected.push_back(DrawCalls(m_Device).at(0));
    }
    ASSERT_NE(expected[0], expected[1]);
    for (int subset : {2, 99, -1})
    {
        m_Device.ClearCalls();
        EXPECT_TRUE(DrawMeshSubset(channels, *mesh, subset, nullptr));
        EXPECT_EQ(DrawCalls(m_Device), std::vector<std::string>{expected[1]}) << subset;
    }

    // Every sub-mesh under a matrix, the device's matrices restored afterwards.
    m_Device.ClearCalls();
    Matrix4x4f matrix;
    matrix.Get(0, 3) = 5.0f;
    const Matrix4x4f worldBefore = m_Device.GetWorldMatrix();
    DrawMeshWithMatrix(channels, *mesh, matrix, -1);
    EXPECT_EQ(DrawCalls(m_Device), expected);
    EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 3), worldBefore.Get(0, 3));
}

// A draw remembers that it found a sub-mesh drawable; each way of changing the data in between
// must make the next draw check again, and a mended mesh draws again.
TEST_F(MeshDrawHelpers, EveryChangeBetweenTwoDrawsIsCheckedAgain)
{
    struct Case
    {
        const char* change;
        std::function<void(Mesh&)> breakIt;
        std::function<void(Mesh&)> mendIt;
    };
    const uint16_t good[3] = {0, 1, 2};
    const uint16_t pastTheEnd[3] = {0, 1, 3};
    const Case cases[] = {
        {"indices", [&](Mesh& m) { m.SetIndexData(pastTheEnd, 3); }, [&](Mesh& m) { m.SetIndexData(good, 3); }},
        {"indices in place", [](Mesh& m) { m.GetWritableMeshData().m_IndexBuffer[4] = 9; },
         [](Mesh& m) { m.GetWritableMeshData().m_IndexBuffer[4] = 2; }},
        {"sub-mesh range",
         [](Mesh& m) {
             SubMesh longer = m.GetSubMesh(0);
             longer.indexCount = 6;
             m.SetSubMeshes(&longer, 1);
         },
         [](Mesh& m) {
             SubMesh fitting = m.GetSubMesh(0);
             fitting.indexCount = 3;
             m.SetSubMeshes(&fitting, 1);
         }},
        {"vertex count", [](Mesh& m) { m.ResizeVertices(2, 1u << kShaderChannelVertex); },
         [](Mesh& m) { m.ResizeVertices(3, 1u << kShaderChannelVertex); }},
        {"vertex format and count",
         [](Mesh& m) { m.ResizeVertices(2, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor)); },
         [](Mesh& m) { m.ResizeVertices(3, 1u << kShaderChannelVertex); }},
    };
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeMesh({box}, box);
        m_Device.ClearCalls();
        ASSERT_TRUE(DrawMeshSubset(channels, *mesh, 0, nullptr)) << c.change;
        ASSERT_TRUE(DrawMeshSubset(channels, *mesh, 0, nullptr)) << c.change;
        const std::vector<std::string> twice = DrawCalls(m_Device);
        ASSERT_EQ(twice.size(), 2u);
        EXPECT_EQ(twice[0], twice[1]) << c.change;

        c.breakIt(*mesh);
        m_Device.ClearCalls();
        EXPECT_FALSE(DrawMeshSubset(channels, *mesh, 0, nullptr)) << c.change;
        EXPECT_TRUE(DrawCalls(m_Device).empty()) << c.change;

        c.mendIt(*mesh);
        m_Device.ClearCalls();
        EXPECT_TRUE(DrawMeshSubset(channels, *mesh, 0, nullptr)) << c.change;
        EXPECT_EQ(DrawCalls(m_Device).size(), 1u) << c.change;
    }
}

TEST_F(MeshDrawHelpers, ProceduralDrawsCheckCapabilitiesAndCount)
{
    struct Case
    {
        bool instancing, indirect;
        int instances;
        bool indirectCall;
        uint32_t buffer;
        const char* refusal;
        int drawCalls, vertices;
    };
    const Case cases[] = {
        {false, false, 1, false, 0, nullptr, 1, 6},
        {false, false, 2, false, 0, "Can't do instanced Graphics.DrawProcedural", 0, 0},
        {true, false, 3, false, 0, nullptr, 1, 18},
        {true, false, 1, true, 7, "Can't do indirect Graphics.DrawProcedural", 0, 0},
        {true, true, 1, true, 0, "Graphics.DrawProcedural with invalid buffer", 0, 0},
        {true, true, 1, true, 7, nullptr, 1, 1},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasInstancing = c.instancing;
        GetGraphicsCaps().hasDrawIndirect = c.indirect;
        m_Device.GetFrameStats().ResetFrame();
        LogCapture log;
        if (c.indirectCall)
            DrawProceduralIndirect(kPrimitiveTriangles, c.buffer, 0);
        else
            DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        const GfxDeviceStats::Counters& counters = m_Device.GetFrameStats().GetCounters();
        EXPECT_EQ(log.Size(), c.refusal != nullptr ? 1u : 0u);
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(log.Count(c.refusal), 1);
        }
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls], c.drawCalls);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawBatches], c.drawCalls);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawVertices], c.vertices);
    }
}
