#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Math/Matrix4x4f.h"

class GfxDevice;
class Mesh;
class SharedMeshData;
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

struct MeshBuffers;

// One item of a static-batch run: a sub-mesh of the combined mesh's data and the object's world matrix.
struct StaticBatchItem
{
    Matrix4x4f worldMatrix;
    const SharedMeshData* data = nullptr;
    uint32_t subMeshIndex = 0;
};

class ShaderPropertySheet;

// One render item of a run that shares a material pass, with what its renderer reports: the mesh it
// draws, the identity of the combined (statically batched) mesh it belongs to (0 when none) and the
// mesh holding its additional vertex streams (or null).
struct BatchRenderItem
{
    Matrix4x4f worldMatrix;
    Mesh* mesh = nullptr;
    int staticBatchID = 0;
    Mesh* additionalStreamsMesh = nullptr;
    uint32_t subMeshIndex = 0;
    // Bit 2: odd negative scale.
    uint32_t transformType = 0;
    const ShaderPropertySheet* properties = nullptr;
};

// The batching pass over one run: items of one combined mesh go through DrawStaticBatchRun, runs
// of two or more small meshes through one dynamic batch (when allowDynamic), the rest are drawn
// one by one. The pass's properties, when given, are applied first (shared or copied); an item's own
// properties are applied copied before it is drawn, and runs drawn together share them.
void RenderBatch(GfxDevice& device, const BatchRenderItem* items, int count, const ChannelAssigns& channels,
                 const ShaderPropertySheet* passProperties, bool sharedProperties, bool allowDynamic);

// What the batching pass reads of one item of a run.
struct BatchItemMesh
{
    // Null: the item draws nothing.
    const SharedMeshData* data = nullptr;
    int staticBatchID = 0;
    bool hasAdditionalStreams = false;
    // Clamped to the data's sub-meshes.
    uint32_t subMesh = 0;
    // Items are only drawn together under the same per-item properties (null: none).
    const void* properties = nullptr;
};

// A run's items as the batching pass sees them, whoever holds them (render items, queued nodes).
class BatchRunSource
{
public:
    virtual BatchItemMesh GetMesh(int item) const = 0;
    virtual const Matrix4x4f& GetWorldMatrix(int item) const = 0;
    virtual uint32_t GetTransformType(int item) const = 0;
    // The device buffers of the item's mesh for the channels, without additional streams.
    virtual bool GetMeshBuffers(int item, uint32_t channelMask, MeshBuffers& out) const = 0;
    // The item's per-item properties, before a run drawn together.
    virtual void ApplyProperties(int item) const = 0;
    virtual void DrawAlone(int item, uint32_t channelMask) const = 0;

protected:
    ~BatchRunSource() = default;
};

// What the batching pass reads of a render item (its world matrix aside).
BatchItemMesh GetBatchItemMesh(const BatchRenderItem& item);
// The item's own properties, copied, when it has any.
void ApplyBatchItemProperties(GfxDevice& device, const BatchRenderItem& item);
// Draws one item on its own at the given placement (its properties applied first); the item's
// mesh must be set.
void DrawBatchItemAlone(GfxDevice& device, const BatchRenderItem& item, const Matrix4x4f& worldMatrix,
                        uint32_t channelMask);

// The walk of RenderBatch over any source; the pass's properties are the caller's.
void RenderBatchRuns(GfxDevice& device, const BatchRunSource& source, int count, const ChannelAssigns& channels,
                     bool allowDynamic);

// The pass's channel mask with its texture-coordinate channels made contiguous from the lowest used
// set to the highest.
uint32_t GetBatchRequiredChannels(uint32_t channelMask);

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
