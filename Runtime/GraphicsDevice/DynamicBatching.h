#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Math/Matrix4x4f.h"

class GfxDevice;
class Mesh;
class VertexData;
class VertexDeclaration;

// Dynamic batching limits: a mesh is batched only when small, and a batch must stay addressable by
// 16-bit indices.
enum
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannelProduct = 900,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxVertices = 65535,
    kStaticBatchMaxIndices = 49152,
};

// What dynamic batching asks of the meshes area until its vertex transform lands: write
// vertexCount vertices of the data from firstVertex, transformed by the matrix, interleaved with
// the given stride in the single-stream layout of channelMask. transformType carries the object's
// transform flags (scaling decides whether normals are renormalised).
//
// The renderers hand their items over opaquely; until their area lands they are read through
// the entries below: the mesh an item draws, the identity of the combined (statically batched)
// mesh it belongs to (0 when none) and the mesh holding its additional vertex streams (or null).
struct DynamicBatchingServices
{
    Mesh* (*getMesh)(const void* renderer) = nullptr;
    int (*getStaticBatchID)(const void* renderer) = nullptr;
    Mesh* (*getAdditionalStreamsMesh)(const void* renderer) = nullptr;
    void (*transformVertices)(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex,
                              uint32_t vertexCount, uint32_t channelMask, size_t stride, void* out,
                              uint32_t transformType) = nullptr;
};
DynamicBatchingServices& GetDynamicBatchingServices();

struct MeshBuffers;

// One item of a static-batch run: a sub-mesh of the combined mesh and the object's world matrix.
struct StaticBatchItem
{
    Matrix4x4f worldMatrix;
    const Mesh* mesh = nullptr;
    uint32_t subMeshIndex = 0;
};

class ShaderPropertySheet;

// One render item of a run that shares a material pass.
struct BatchRenderItem
{
    Matrix4x4f worldMatrix;
    const void* renderer = nullptr;
    uint32_t subMeshIndex = 0;
    // Bit 2: odd negative scale.
    uint32_t transformType = 0;
    const ShaderPropertySheet* properties = nullptr;
};

// The batching pass over one run: items of one combined mesh go through DrawStaticBatchRun, runs
// of two or more small meshes through one dynamic batch (when allowDynamic), the rest are drawn
// one by one. The pass's properties are applied first (shared or copied).
void RenderBatch(GfxDevice& device, const BatchRenderItem* items, int count, const ChannelAssigns& channels,
                 const ShaderPropertySheet& passProperties, bool sharedProperties, bool allowDynamic);

// One draw call for a run of items of one combined mesh: one range per item, drawn with the first
// item's world matrix; the run counts as one batch of count objects.
void DrawStaticBatchRun(GfxDevice& device, const MeshBuffers& buffers, const StaticBatchItem* items, int count,
                        uint32_t channelMask);

// min(index, sub-mesh count - 1); 0 for a mesh without sub-meshes.
uint32_t ClampSubMeshIndex(const Mesh& mesh, uint32_t index);

// Whether a sub-mesh of vertexCount vertices reading the channels of channelMask may be batched.
bool CanDynamicBatchMesh(const Mesh* mesh, uint32_t channelMask, uint32_t vertexCount);

// The device's open dynamic batch (see GfxDevice::BeginDynamicBatch).
struct DynamicBatchState
{
    uint64_t startTicks = 0;
    ChannelAssigns channels;
    uint32_t channelMask = 0;
    uint32_t vertexLimit = 0;
    uint32_t indexLimit = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t meshes = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t stride = 0;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    VertexDeclaration* declaration = nullptr;
    bool open = false;
};
