#include "Runtime/GraphicsDevice/ImmediateMode.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/PrimitiveCount.h"

namespace
{
constexpr uint32_t kImmediateChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                        (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                                        (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2) |
                                        (1u << kShaderChannelTexCoord3);

VertexChannelLayout MakeImmediateLayout()
{
    VertexChannelLayout layout = {};
    const uint8_t offsets[7] = {0, 12, 24, 40, 52, 64, 76};
    const uint8_t dimensions[7] = {3, 3, 4, 3, 3, 3, 3};
    for (int channel = 0; channel < 7; ++channel)
        layout.channels[channel] = {0, offsets[channel], kChannelFormatFloat, dimensions[channel]};
    return layout;
}

// Corners of the dodecahedron with unit circumradius and its axis on z, to three decimals: a
// pentagon at the top, two rings of five about the middle (the lower one turned by 36 degrees)
// and a pentagon at the bottom.
const float kDodecahedronCorners[20][3] = {
    {0.607f, 0.0f, 0.795f},     {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},
    {-0.491f, -0.357f, 0.795f}, {0.188f, -0.577f, 0.795f},  {0.982f, 0.0f, 0.188f},
    {0.303f, 0.934f, 0.188f},   {-0.794f, 0.577f, 0.188f},  {-0.794f, -0.577f, 0.188f},
    {0.303f, -0.934f, 0.188f},  {0.794f, 0.577f, -0.188f},  {-0.303f, 0.934f, -0.188f},
    {-0.982f, 0.0f, -0.188f},   {-0.303f, -0.934f, -0.188f}, {0.794f, -0.577f, -0.188f},
    {0.491f, 0.357f, -0.795f},  {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},
    {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};

// Each face counter-clockwise seen from outside.
const uint8_t kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},       {19, 18, 17, 16, 15},  {5, 10, 6, 1, 0},     {6, 11, 7, 2, 1},
    {7, 12, 8, 3, 2},      {8, 13, 9, 4, 3},      {9, 14, 5, 0, 4},     {14, 19, 15, 10, 5},
    {10, 15, 16, 11, 6},   {11, 16, 17, 12, 7},   {12, 17, 18, 13, 8},  {13, 18, 19, 14, 9},
};

// Circumradius of the dodecahedron whose faces touch the unit sphere.
constexpr float kDodecahedronScale = 1.258408f;
} // namespace

const VertexChannelLayout& ImmediateModeState::GetVertexLayout()
{
    static const VertexChannelLayout layout = MakeImmediateLayout();
    return layout;
}

uint32_t ImmediateModeState::GetAvailableChannels()
{
    return kImmediateChannels;
}

void ImmediateModeState::FillQuadIndices(uint16_t* out)
{
    for (int q = 0; q < kMaxQuads; ++q)
    {
        const uint16_t b = uint16_t(4 * q);
        const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(out + 6 * q, quad, sizeof(quad));
    }
}

ImmediateModeState::ImmediateModeState(GfxDevice& device)
    : m_Device(device), m_UseDynamicVBO(GetGraphicsCaps().useDynamicVBOForImmediate)
{
    if (GetGraphicsCaps().immediateAlternateAttribs)
    {
        m_DefaultChannels.Bind(kShaderChannelVertex, 12);
        m_DefaultChannels.Bind(kShaderChannelNormal, 13);
        m_DefaultChannels.Bind(kShaderChannelColor, 14);
        for (int unit = 0; unit < 4; ++unit)
            m_DefaultChannels.Bind(kShaderChannelTexCoord0 + unit, 15 + unit);
    }
    else
    {
        m_DefaultChannels.Bind(kShaderChannelVertex, 0);
        m_DefaultChannels.Bind(kShaderChannelNormal, 2);
        m_DefaultChannels.Bind(kShaderChannelColor, 1);
        for (int unit = 0; unit < 4; ++unit)
            m_DefaultChannels.Bind(kShaderChannelTexCoord0 + unit, 4 + unit);
    }
    ResetCurrentVertex();
    m_SavedStripVertex = m_Current;
}

ImmediateModeState::~ImmediateModeState() = default;

void ImmediateModeState::DeleteBuffers()
{
    if (m_VertexBuffer != nullptr) m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr) m_Device.DeleteBuffer(m_QuadIndexBuffer);
    m_VertexBuffer = nullptr;
    m_QuadIndexBuffer = nullptr;
    m_WritePosition = nullptr;
    m_VertexCount = 0;
}

void ImmediateModeState::ResetCurrentVertex()
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& component : m_Current.color)
        component = 1.0f;
}

void ImmediateModeState::Begin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (IsBatchOpen()) return;
    if (!m_UseDynamicVBO && m_VertexBuffer == nullptr)
    {
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer != nullptr) m_Device.UpdateBuffer(m_VertexBuffer, 1, 1, kVertexBufferBytes, nullptr, 0);
    }
    m_ActiveChannels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Type = type;
    OpenBatch();
    ResetCurrentVertex();
}

void ImmediateModeState::OpenBatch()
{
    m_VertexCount = 0;
    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        if (vbo.GetChunk(sizeof(ImmediateVertex), kMaxBatchVertices, 0, m_Type, m_Chunk))
            m_WritePosition = static_cast<ImmediateVertex*>(m_Chunk.vertexPtr);
        else
            m_WritePosition = nullptr;
    }
    else if (m_VertexBuffer != nullptr)
        m_WritePosition = static_cast<ImmediateVertex*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, 0));
}

void ImmediateModeState::Vertex(float x, float y, float z)
{
    if (!IsBatchOpen()) return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_WritePosition[m_VertexCount++] = m_Current;
    if (m_Type == kPrimitiveTriangleStrip && m_VertexCount == kMaxBatchVertices - 1) m_SavedStripVertex = m_Current;
    if (m_VertexCount < kMaxBatchVertices) return;

    // A full batch is drawn and a new one opened; a strip carries its last two vertices over so
    // that it continues without a gap.
    const ImmediateVertex last = m_Current;
    End();
    OpenBatch();
    if (IsBatchOpen() && m_Type == kPrimitiveTriangleStrip)
    {
        m_WritePosition[0] = m_SavedStripVertex;
        m_WritePosition[1] = last;
        m_VertexCount = 2;
    }
}

void ImmediateModeState::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeState::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3) return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

IndexBuffer* ImmediateModeState::GetQuadIndexBuffer()
{
    if (m_QuadIndexBuffer != nullptr) return m_QuadIndexBuffer;
    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
    if (m_QuadIndexBuffer == nullptr) return nullptr;
    uint16_t indices[kQuadIndexCount];
    FillQuadIndices(indices);
    m_Device.UpdateBuffer(m_QuadIndexBuffer, 0, 1, sizeof(indices), indices, 0);
    return m_QuadIndexBuffer;
}

void ImmediateModeState::End()
{
    if (!IsBatchOpen()) return;
    DrawBatch();
    m_WritePosition = nullptr;
    m_VertexCount = 0;
}

void ImmediateModeState::DrawBatch()
{
    const int n = m_VertexCount;
    const int primitives = CountTopologyPrimitives(m_Type, n);
    const uint32_t used = m_ActiveChannels.sourceMask & kImmediateChannels;
    VertexChannelLayout layout = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((used & (1u << channel)) != 0) layout.channels[channel] = GetVertexLayout().channels[channel];
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(layout);

    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        vbo.ReleaseChunk(m_Chunk, uint32_t(n), 0);
        if (primitives > 0) vbo.DrawChunk(m_Chunk, m_ActiveChannels.sourceMask, kImmediateChannels, declaration);
        m_Chunk = DynamicVBOChunkHandle();
        return;
    }

    m_Device.EndBufferWrite(m_VertexBuffer, size_t(n) * sizeof(ImmediateVertex));
    if (primitives <= 0) return;
    const VertexStreamSource stream = {m_VertexBuffer, uint32_t(sizeof(ImmediateVertex))};
    DrawBuffersRange range;
    range.topology = m_Type;
    range.vertexCount = uint32_t(n);
    IndexBuffer* indices = nullptr;
    if (m_Type == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        indices = GetQuadIndexBuffer();
        if (indices == nullptr) return;
        range.topology = kPrimitiveTriangles;
        range.indexCount = uint32_t(n / 4 * 6);
    }
    m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, m_ActiveChannels.sourceMask);
}

void ImmediateModeState::Shape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        const float x1 = x - size, x2 = x + size, y1 = y - size, y2 = y + size, z1 = z - size, z2 = z + size;
        const float corners[24][3] = {
            {x2, y1, z1}, {x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x1, y1, z2}, {x2, y1, z2},
            {x2, y2, z2}, {x1, y2, z2}, {x1, y2, z1}, {x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2},
            {x2, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x1, y1, z1}, {x2, y1, z1},
            {x2, y1, z2}, {x1, y1, z2}, {x2, y2, z1}, {x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2},
        };
        Begin(kPrimitiveQuads, nullptr);
        Normal(0.0f, 0.0f, 0.0f);
        for (const float* corner : corners)
            Vertex(corner[0], corner[1], corner[2]);
        End();
    }
    else if (shape == 1)
    {
        const float scale = kDodecahedronScale * size;
        Begin(kPrimitiveTriangles, nullptr);
        Normal(0.0f, 0.0f, 0.0f);
        for (const uint8_t* face : kDodecahedronFaces)
            for (int triangle = 0; triangle < 3; ++triangle)
                for (int corner : {face[0], face[triangle + 1], face[triangle + 2]})
                {
                    const float* p = kDodecahedronCorners[corner];
                    Vertex(x + scale * p[0], y + scale * p[1], z + scale * p[2]);
                }
        End();
    }
    else
        ErrorString("Unknown ImmediateShape");
}
