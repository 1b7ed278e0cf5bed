#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class BaseRenderer;
class ChannelAssigns;
class Object;
class RenderNodeQueue;
class SharedMaterialData;
class ThreadSharedObject;

// Draws one node's subset with the pass that is current.
typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels,
                                       int subsetIndex);
// One queued node drawn with one of its sub-meshes.
struct RenderNodeBatchItem
{
    int32_t nodeIndex;
    int32_t subsetIndex;
};
// Draws a run of queued nodes in as few calls as it can; allowDynamic lets small meshes be
// transformed into one dynamic batch.
typedef void (*RenderNodeDrawBatchedCallback)(const RenderNodeQueue& queue, const RenderNodeBatchItem* items,
                                              int count, const ChannelAssigns& channels, bool allowDynamic);
// Gives back what the node's own data holds.
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

// One drawable entry of a render-node queue: everything the loops, shadow and replacement passes
// need without going back to the renderer. The references it holds (material data, property block)
// keep them alive until the queue is released, after the main thread has moved on.
struct RenderNode
{
    int32_t nodeDataA;
    int32_t nodeDataB;
    Matrix4x4f worldMatrix;
    int32_t transformType;
    int32_t materialCount;
    int32_t propertyBlockValue;
    int32_t reserved0[2];
    Vector4f lightmapScaleOffset;
    Vector4f dynamicLightmapScaleOffset;
    uint16_t lightmapIndex;
    uint16_t dynamicLightmapIndex;
    int32_t reflectionProbeUsage;
    int32_t reflectionProbeIndices[2];
    AABB worldAABB;
    int32_t materialsOffset;
    int32_t subsetIndicesOffset;
    int32_t reservedIndex;
    RenderNodeCleanupCallback cleanupCallback;
    void* cleanupData;
    uint32_t cleanupValue;
    uint8_t flags;
    int32_t rendererType;
    int32_t reserved1;
    BaseRenderer* renderer;
    ThreadSharedObject* propertyBlock;
    // Set by the renderers that draw meshes: the mesh's handle slot, the static batch's mesh
    // identifier (0 outside a batch), their data block in the side buffer (-1: none) and the draws.
    uint32_t meshHandle;
    int32_t staticBatchMeshID;
    int32_t customDataOffset;
    RenderNodeDrawCallback drawCallback;
    RenderNodeDrawBatchedCallback drawBatchedCallback;
};

enum RenderNodeFlags : uint8_t
{
    kRenderNodeSupportsBatching = 1 << 0,
    kRenderNodeTwoSidedShadows = 1 << 1,
    kRenderNodeReceiveShadows = 1 << 2,
};

// One material of a queued node, in the queue's side buffer.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedData;
    // The material's pass set for the shader level; -1 for the default material of an empty slot.
    int32_t passSetIndex;
};

class RenderNodeQueue
{
public:
    RenderNodeQueue();

    // A fresh slot at the end; capacity doubles, starting at 1.
    int AddNode();
    RenderNode& GetNode(int index) { return m_Nodes[index]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[index]; }
    int GetNodeCount() const { return int(m_Nodes.size()); }

    // Reserves bytes at the end of the side buffer and answers their offset; capacity doubles, or
    // grows to fit when doubling is not enough.
    int AllocateSideBuffer(size_t bytes);
    uint8_t* GetSideBuffer(int offset) { return m_SideBuffer.data() + offset; }
    const uint8_t* GetSideBuffer(int offset) const { return m_SideBuffer.data() + offset; }
    size_t GetSideBufferSize() const { return m_SideBuffer.size(); }

    const RenderNodeMaterial* GetMaterials(const RenderNode& node) const
    {
        return reinterpret_cast<const RenderNodeMaterial*>(GetSideBuffer(node.materialsOffset));
    }
    const int32_t* GetSubsetIndices(const RenderNode& node) const
    {
        return reinterpret_cast<const int32_t*>(GetSideBuffer(node.subsetIndicesOffset));
    }

    // Releases what the queued nodes hold, in node order: the clean-up callback, the property
    // block, then each material's shared data (empty entries skipped); then frees both arrays. May
    // run after the main thread has moved on: every release is an atomic decrement.
    void Cleanup();
    // Frees the node array alone.
    void FreeNodes();

private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t> m_SideBuffer;
};

// What queuing a renderer asks of the material area: the material's shared data with one more
// reference, its pass set for a shader level, and the built-in default material. The material
// area installs them; without them a node carries no material data.
struct RenderNodeMaterialServices
{
    SharedMaterialData* (*acquireSharedMaterialData)(Object& material) = nullptr;
    int (*getPassSetIndex)(Object& material, int shaderLevel) = nullptr;
    Object* (*getDefaultMaterial)() = nullptr;
};

RenderNodeMaterialServices& GetRenderNodeMaterialServices();
