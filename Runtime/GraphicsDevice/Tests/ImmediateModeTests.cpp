#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/ImmediateMode.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
struct ImmediateDraw
{
    bool indexed;
    GfxPrimitiveType topology;
    uint32_t indexCount;
    uint32_t vertexCount;
    uint32_t channelMask;
    std::vector<uint8_t> vertexBytes; // the stream's bytes at the time of the draw
    std::vector<uint8_t> indexBytes;
};

// Keeps each draw with the bytes it reads and the layouts declarations are asked for.
class ImmediateCapturingDevice : public RecordingGfxDevice
{
public:
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration,
                                        channelMask);
        for (int r = 0; r < rangeCount; ++r)
        {
            ImmediateDraw draw{indexBuffer != nullptr, ranges[r].topology, ranges[r].indexCount,
                               ranges[r].vertexCount, channelMask, {}, {}};
            if (streamCount > 0 && GetBufferBytes(streams[0].buffer) != nullptr)
            {
                const std::vector<uint8_t>& bytes = *GetBufferBytes(streams[0].buffer);
                const size_t start = indexBuffer != nullptr ? size_t(ranges[r].baseVertex) * streams[0].stride
                                                            : size_t(ranges[r].firstVertex) * streams[0].stride;
                const size_t end = std::min(bytes.size(), start + size_t(ranges[r].vertexCount) * streams[0].stride);
                if (start < end) draw.vertexBytes.assign(bytes.begin() + long(start), bytes.begin() + long(end));
            }
            if (indexBuffer != nullptr && GetBufferBytes(indexBuffer) != nullptr)
            {
                const std::vector<uint8_t>& bytes = *GetBufferBytes(indexBuffer);
                const size_t start = ranges[r].firstIndexByte;
                const size_t end = std::min(bytes.size(), start + size_t(ranges[r].indexCount) * 2);
                if (start < end) draw.indexBytes.assign(bytes.begin() + long(start), bytes.begin() + long(end));
            }
            draws.push_back(draw);
        }
    }
    using RecordingGfxDevice::GetVertexDeclaration;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override
    {
        layouts.push_back(layout);
        return nullptr;
    }

    std::vector<ImmediateDraw> draws;
    std::vector<VertexChannelLayout> layouts;
};

std::vector<ImmediateVertex> VerticesOf(const ImmediateDraw& draw)
{
    std::vector<ImmediateVertex> vertices(draw.vertexBytes.size() / sizeof(ImmediateVertex));
    if (!vertices.empty()) std::memcpy(vertices.data(), draw.vertexBytes.data(), vertices.size() * sizeof(ImmediateVertex));
    return vertices;
}

std::vector<uint16_t> IndicesOf(const ImmediateDraw& draw)
{
    std::vector<uint16_t> indices(draw.indexBytes.size() / 2);
    if (!indices.empty()) std::memcpy(indices.data(), draw.indexBytes.data(), indices.size() * 2);
    return indices;
}

// Both ways of holding the vertices: the device's dynamic VBO (true) or the state's own buffer.
class ImmediateModeTest : public ::testing::TestWithParam<bool>
{
protected:
    ImmediateModeTest()
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().useDynamicVBOForImmediate = GetParam();
        GetGraphicsCaps().hasNativeQuads = false;
        GetGraphicsCaps().immediateAlternateAttribs = false;
        m_Device = std::make_unique<ImmediateCapturingDevice>();
        m_Device->GetDynamicVBO().BeginFrame(DynamicVBO::AdvanceFrame() & 0xFFFF);
    }
    ~ImmediateModeTest() override
    {
        m_Device.reset();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Vertex i sits at (i, 0, 0).
    void DrawVertices(GfxPrimitiveType type, int count)
    {
        m_Device->ImmediateBegin(type, nullptr);
        for (int i = 0; i < count; ++i)
            m_Device->ImmediateVertex(float(i), 0.0f, 0.0f);
        m_Device->ImmediateEnd();
    }

    GraphicsCaps m_SavedCaps;
    std::unique_ptr<ImmediateCapturingDevice> m_Device;
};

struct BatchCase
{
    GfxPrimitiveType type;
    int vertexCount;
    bool nativeQuads;
    // Per draw: (indexed, topology, index count, vertex count, first vertex's x).
    std::vector<std::vector<int>> draws;
};
} // namespace

TEST_P(ImmediateModeTest, BatchesDrawWhatTheirVerticesMakeAndFullBatchesFlush)
{
    const std::vector<BatchCase> cases = {
        {kPrimitiveTriangles, 3, false, {{0, 0, 0, 3, 0}}},
        {kPrimitiveTriangles, 2, false, {}},
        {kPrimitiveTriangles, 800, false, {{0, 0, 0, 768, 0}, {0, 0, 0, 32, 768}}},
        // The strip's second batch starts again with vertices 767 and 768 (x 766 and 767).
        {kPrimitiveTriangleStrip, 1000, false, {{0, 1, 0, 768, 0}, {0, 1, 0, 234, 766}}},
        {kPrimitiveQuads, 5, false, {{1, 0, 6, 5, 0}}},
        {kPrimitiveQuads, 8, true, {{0, 2, 0, 8, 0}}},
        {kPrimitiveLines, 5, false, {{0, 3, 0, 5, 0}}},
        {kPrimitiveLineStrip, 1, false, {}},
        {kPrimitivePoints, 1, false, {{0, 5, 0, 1, 0}}},
    };
    for (const BatchCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << ", " << c.vertexCount << " vertices");
        GetGraphicsCaps().hasNativeQuads = c.nativeQuads;
        m_Device->draws.clear();
        DrawVertices(c.type, c.vertexCount);
        ASSERT_EQ(m_Device->draws.size(), c.draws.size());
        for (size_t d = 0; d < c.draws.size(); ++d)
        {
            const ImmediateDraw& draw = m_Device->draws[d];
            EXPECT_EQ((std::vector<int>{draw.indexed ? 1 : 0, int(draw.topology), int(draw.indexCount),
                                        int(draw.vertexCount)}),
                      std::vector<int>(c.draws[d].begin(), c.draws[d].begin() + 4));
            const std::vector<ImmediateVertex> vertices = VerticesOf(draw);
            ASSERT_EQ(vertices.size(), size_t(draw.vertexCount));
            for (size_t v = 0; v < vertices.size(); ++v)
            {
                // After a strip's carried-over pair the vertices go on from 768.
                const float expected = float(c.draws[d][4]) + float(v);
                ASSERT_EQ(vertices[v].position[0], expected) << "vertex " << v;
            }
        }
        EXPECT_FALSE(m_Device->GetImmediateMode().IsBatchOpen());
    }
}

TEST_P(ImmediateModeTest, QuadsWithoutNativeSupportDrawTwoTrianglesPerQuad)
{
    DrawVertices(kPrimitiveQuads, 12);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    const std::vector<uint16_t> indices = IndicesOf(m_Device->draws[0]);
    ASSERT_EQ(indices.size(), 18u);
    // Each quad a, b, c, d covers the triangles (b, c, a) and (c, d, a) or (a, b, c) and (a, c, d):
    // the same two triangles, whatever corner the device starts from.
    for (int q = 0; q < 3; ++q)
    {
        std::vector<std::vector<int>> triangles;
        for (int t = 0; t < 2; ++t)
        {
            std::vector<int> triangle;
            for (int k = 0; k < 3; ++k)
                triangle.push_back(indices[size_t(6 * q + 3 * t + k)] - 4 * q);
            std::rotate(triangle.begin(), std::min_element(triangle.begin(), triangle.end()), triangle.end());
            triangles.push_back(triangle);
        }
        std::sort(triangles.begin(), triangles.end());
        EXPECT_EQ(triangles, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}})) << "quad " << q;
    }
}

TEST_P(ImmediateModeTest, VerticesCarryTheCurrentAttributesWhichEachBatchResets)
{
    m_Device->ImmediateBegin(kPrimitiveTriangles, nullptr);
    m_Device->ImmediateVertex(1.0f, 2.0f, 3.0f);
    m_Device->ImmediateNormal(0.0f, 1.0f, 0.0f);
    m_Device->ImmediateColor(0.25f, 0.5f, 0.75f, 1.0f);
    m_Device->ImmediateTexCoordAll(7.0f, 8.0f, 9.0f);
    m_Device->ImmediateTexCoord(2, 4.0f, 5.0f, 6.0f);
    m_Device->ImmediateTexCoord(4, -1.0f, -1.0f, -1.0f);
    m_Device->ImmediateTexCoord(-1, -1.0f, -1.0f, -1.0f);
    m_Device->ImmediateVertex(4.0f, 5.0f, 6.0f);
    m_Device->ImmediateVertex(7.0f, 8.0f, 9.0f);
    m_Device->ImmediateEnd();
    ASSERT_EQ(m_Device->draws.size(), 1u);
    const std::vector<ImmediateVertex> vertices = VerticesOf(m_Device->draws[0]);
    ASSERT_EQ(vertices.size(), 3u);

    // The first vertex has the state Begin set: normal zero, white, coordinates zero.
    const float first[22] = {1, 2, 3, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const float later[22] = {4, 5, 6, 0, 1, 0, 0.25f, 0.5f, 0.75f, 1, 7, 8, 9, 7, 8, 9, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(std::memcmp(&vertices[0], first, sizeof(first)), 0);
    EXPECT_EQ(std::memcmp(&vertices[1], later, sizeof(later)), 0);
    EXPECT_EQ(vertices[2].color[1], 0.5f);

    // The next batch starts from the defaults again, and so does a vertex after InvalidateState.
    m_Device->draws.clear();
    m_Device->ImmediateBegin(kPrimitivePoints, nullptr);
    m_Device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    m_Device->ImmediateColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_Device->InvalidateState();
    m_Device->ImmediateVertex(1.0f, 0.0f, 0.0f);
    m_Device->ImmediateEnd();
    ASSERT_EQ(m_Device->draws.size(), 1u);
    for (const ImmediateVertex& vertex : VerticesOf(m_Device->draws[0]))
        EXPECT_EQ(vertex.color[0], 1.0f);
}

TEST_P(ImmediateModeTest, CallsOutsideABatchAndASecondBeginAreIgnored)
{
    m_Device->ImmediateVertex(1.0f, 1.0f, 1.0f);
    m_Device->ImmediateEnd();
    EXPECT_TRUE(m_Device->draws.empty());

    m_Device->ImmediateBegin(kPrimitiveLines, nullptr);
    m_Device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    m_Device->ImmediateBegin(kPrimitivePoints, nullptr);
    m_Device->ImmediateVertex(1.0f, 0.0f, 0.0f);
    m_Device->ImmediateEnd();
    m_Device->ImmediateEnd();
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].topology, kPrimitiveLines);
    EXPECT_EQ(m_Device->draws[0].vertexCount, 2u);
}

TEST_P(ImmediateModeTest, TheDeclarationHoldsOnlyTheChannelsTheAssignmentsUse)
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelVertex, 0);
    assigns.Bind(kShaderChannelTexCoord1, 5);
    m_Device->ImmediateBegin(kPrimitiveTriangles, &assigns);
    for (int i = 0; i < 3; ++i)
        m_Device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    m_Device->ImmediateEnd();
    ASSERT_EQ(m_Device->layouts.size(), 1u);
    const VertexChannelLayout& layout = m_Device->layouts[0];
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = layout.channels[channel];
        if (channel == kShaderChannelVertex)
            EXPECT_EQ((std::vector<int>{info.stream, info.offset, info.format, info.dimension}),
                      (std::vector<int>{0, 0, kChannelFormatFloat, 3}));
        else if (channel == kShaderChannelTexCoord1)
            EXPECT_EQ((std::vector<int>{info.stream, info.offset, info.format, info.dimension}),
                      (std::vector<int>{0, 52, kChannelFormatFloat, 3}));
        else
            EXPECT_EQ(info.dimension, 0) << "channel " << channel;
    }
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].channelMask, assigns.sourceMask);
}

TEST_P(ImmediateModeTest, TheCubeIsSixQuadFacesAboutItsCentre)
{
    m_Device->ImmediateShape(1.0f, 2.0f, 3.0f, 0.5f, 0);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    const ImmediateDraw& draw = m_Device->draws[0];
    EXPECT_EQ(draw.indexCount, 36u);
    const std::vector<ImmediateVertex> vertices = VerticesOf(draw);
    ASSERT_EQ(vertices.size(), 24u);
    const float centre[3] = {1.0f, 2.0f, 3.0f};
    for (int face = 0; face < 6; ++face)
    {
        // Four corners on one side of the cube: one axis constant at +-0.5, the others varying.
        int fixedAxes = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            bool same = true;
            for (int k = 0; k < 4; ++k)
            {
                const float offset = vertices[size_t(4 * face + k)].position[axis] - centre[axis];
                EXPECT_FLOAT_EQ(std::fabs(offset), 0.5f);
                same = same && vertices[size_t(4 * face + k)].position[axis] == vertices[size_t(4 * face)].position[axis];
            }
            fixedAxes += same ? 1 : 0;
        }
        EXPECT_EQ(fixedAxes, 1) << "face " << face;
    }
}

TEST_P(ImmediateModeTest, TheDodecahedronsFacesTouchTheSphereOfItsSizeAndFaceOutwards)
{
    const float centre[3] = {0.5f, -1.0f, 2.0f};
    const float size = 2.0f;
    m_Device->ImmediateShape(centre[0], centre[1], centre[2], size, 1);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].topology, kPrimitiveTriangles);
    const std::vector<ImmediateVertex> vertices = VerticesOf(m_Device->draws[0]);
    ASSERT_EQ(vertices.size(), 108u);
    for (size_t t = 0; t < 36; ++t)
    {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
                p[k][axis] = vertices[3 * t + size_t(k)].position[axis] - centre[axis];
        const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        ASSERT_GT(length, 0.0f) << "triangle " << t;
        // Distance of the face's plane from the centre, signed by the winding.
        const float distance = (n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]) / length;
        EXPECT_NEAR(distance, size, 0.01f * size) << "triangle " << t;
    }
}

TEST_P(ImmediateModeTest, AnUnknownShapeLogsAndDrawsNothing)
{
    LogCapture log;
    m_Device->ImmediateShape(0.0f, 0.0f, 0.0f, 1.0f, 2);
    EXPECT_EQ(log.Count("Unknown ImmediateShape"), 1);
    EXPECT_TRUE(m_Device->draws.empty());
}

INSTANTIATE_TEST_SUITE_P(DynamicVBOOrOwnBuffer, ImmediateModeTest, ::testing::Bool());

namespace
{
class ImmediateBufferTest : public ::testing::Test
{
protected:
    ImmediateBufferTest() : m_Saved(GetGraphicsCaps()) { GetGraphicsCaps().useDynamicVBOForImmediate = false; }
    ~ImmediateBufferTest() override { GetGraphicsCaps() = m_Saved; }
    GraphicsCaps m_Saved;
};
} // namespace

TEST_F(ImmediateBufferTest, BuffersAreMadeOnFirstUseAndDeletedAtShutdown)
{
    GetGraphicsCaps().hasNativeQuads = false;
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    EXPECT_EQ(device.CountCalls("UpdateBuffer 1 1 67584 0"), 1u);
    for (int i = 0; i < 4; ++i)
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
    device.ImmediateEnd();
    EXPECT_EQ(device.CountCalls("EndBufferWrite 352"), 1u);
    EXPECT_EQ(device.CountCalls("UpdateBuffer 0 1 2304 0"), 1u);
    EXPECT_EQ(device.GetLiveBufferCount(), 2u);

    // A second batch reuses both.
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    device.ImmediateEnd();
    EXPECT_EQ(device.GetLiveBufferCount(), 2u);
    device.ReleaseImmediateMode();
    EXPECT_EQ(device.GetLiveBufferCount(), 0u);
}

TEST(ImmediateModeIndices, EveryQuadOfTheSharedIndexBufferIsTwoTrianglesOfItsCorners)
{
    std::vector<uint16_t> indices(ImmediateModeState::kQuadIndexCount);
    ImmediateModeState::FillQuadIndices(indices.data());
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    EXPECT_EQ(std::vector<uint16_t>(indices.end() - 6, indices.end()),
              (std::vector<uint16_t>{765, 766, 764, 766, 767, 764}));
}

TEST(ImmediateModeAttributes, AlternateAttributesMoveTheDefaultSlots)
{
    GraphicsCaps saved = GetGraphicsCaps();
    for (bool alternate : {false, true})
    {
        GetGraphicsCaps().immediateAlternateAttribs = alternate;
        GetGraphicsCaps().useDynamicVBOForImmediate = false;
        ImmediateCapturingDevice device;
        ChannelAssigns expected;
        const int base = alternate ? 12 : 0;
        expected.Bind(kShaderChannelVertex, base + 0);
        expected.Bind(kShaderChannelNormal, alternate ? 13 : 2);
        expected.Bind(kShaderChannelColor, alternate ? 14 : 1);
        for (int unit = 0; unit < 4; ++unit)
            expected.Bind(kShaderChannelTexCoord0 + unit, (alternate ? 15 : 4) + unit);
        device.ImmediateBegin(kPrimitivePoints, nullptr);
        EXPECT_TRUE(device.GetImmediateMode().GetActiveChannels() == expected);
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
        device.ImmediateEnd();
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].channelMask, expected.sourceMask);
        EXPECT_EQ(device.draws[0].channelMask, ImmediateModeState::GetAvailableChannels());
    }
    GetGraphicsCaps() = saved;
}
