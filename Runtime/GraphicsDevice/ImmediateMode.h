#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Meshes/VertexData.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

// One vertex of immediate-mode geometry: position, normal, colour and a coordinate set per
// texture unit, all floats.
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "immediate vertices are 88 bytes");

// Vertex-by-vertex drawing on top of the device's own buffers and draws. Vertices go straight into
// mapped memory (a dynamic-VBO chunk or the state's vertex buffer); a batch is drawn when it ends
// or fills up.
class ImmediateModeState
{
public:
    enum
    {
        kMaxBatchVertices = 768,
        kVertexBufferBytes = kMaxBatchVertices * sizeof(ImmediateVertex),
        kMaxQuads = 192,
        kQuadIndexCount = kMaxQuads * 6,
    };

    explicit ImmediateModeState(GfxDevice& device);
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;
    ~ImmediateModeState();

    void Begin(GfxPrimitiveType type, const ChannelAssigns* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();
    void Shape(float x, float y, float z, float size, int shape);
    void ResetCurrentVertex();
    // Deletes the buffers through the device; its shut-down calls this while it can still do so.
    void DeleteBuffers();

    bool IsBatchOpen() const { return m_WritePosition != nullptr; }
    const ChannelAssigns& GetActiveChannels() const { return m_ActiveChannels; }
    static const VertexChannelLayout& GetVertexLayout();
    // The channels every immediate vertex carries (no tangent).
    static uint32_t GetAvailableChannels();
    // The six quad indices b+1, b+2, b, b+2, b+3, b for each of the 192 quads (b = 4q).
    static void FillQuadIndices(uint16_t* out);

private:
    void OpenBatch();
    void DrawBatch();
    IndexBuffer* GetQuadIndexBuffer();

    GfxDevice& m_Device;
    ChannelAssigns m_ActiveChannels;
    ChannelAssigns m_DefaultChannels;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_QuadIndexBuffer = nullptr;
    ImmediateVertex* m_WritePosition = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertex m_Current;
    ImmediateVertex m_SavedStripVertex;
    GfxPrimitiveType m_Type = kPrimitiveTriangles;
    int m_VertexCount = 0;
    bool m_UseDynamicVBO;
};
