#pragma once
// Collects consecutive draws that share a pass and a batching kind and hands them to the
// renderer's multi-draw together; owns the per-draw property sheet the loops write between draws.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"

class BaseRenderer;
class ChannelAssigns;
class GfxDevice;
class RenderNodeQueue;
struct PassRenderContext;
struct VisibleNode;

struct BatchEntry
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    // -1 for an entry added from a visible node.
    int32_t nodeIndex;
    int32_t subsetIndex;
    uint32_t transformType;
};

// The argument of a multi-draw.
struct BatchRenderingArgs
{
    const BatchEntry* entries;
    size_t count;
    uint8_t dynamicBatching;
};

class BatchRenderer
{
public:
    enum : uint32_t
    {
        kAllBatchingBits = 0xFFFFFFFFu
    };

    BatchRenderer();
    explicit BatchRenderer(const VisibleNode* nodes);
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // `passBatchingBits` are the batching kinds the current pass allows.
    void Add(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex, const ChannelAssigns* channels,
             uint32_t passBatchingBits = kAllBatchingBits);
    // Does nothing without a node queue.
    void AddFromQueue(int nodeIndex, int subsetIndex, const ChannelAssigns* channels,
                      uint32_t passBatchingBits = kAllBatchingBits);
    // Draws at once, leaving the pending batch alone.
    void DrawNow(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex, const ChannelAssigns& channels);
    void DrawNowFromQueue(int nodeIndex, int subsetIndex, const ChannelAssigns& channels);
    void Flush();
    // Hands the per-draw values to the device and empties the sheet, keeping its storage.
    void ApplyProperties();

    // Per-draw values: each flushes the pending batch first, so earlier draws keep their values.
    void SetVector(ShaderPropertyID name, const Vector4f& value);
    void SetFloat(ShaderPropertyID name, float value);
    ShaderPropertySheet& GetProperties() { return m_Properties; }

    void SetNodeQueue(RenderNodeQueue* queue) { m_NodeQueue = queue; }
    RenderNodeQueue* GetNodeQueue() const { return m_NodeQueue; }
    void SetPassDynamicBatching(bool enable) { m_PassDynamicBatchingFlag = enable; }
    size_t GetPendingCount() const { return m_Entries.size(); }

    // The LOD fade |fade| on the device, and the keyword of its kind: "LOD_FADE_CROSSFADE" for a
    // positive fade, "LOD_FADE_PERCENTAGE" for a negative one, neither for 0.
    static void SetLODFade(GfxDevice& device, PassRenderContext& context, float fade);
    // -1 or 1 in the fourth component of "tovra_WorldTransformParams".
    static void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale);

private:
    void Queue(BaseRenderer* renderer, const Matrix4x4f& matrix, int nodeIndex, int subsetIndex, uint32_t transformType,
               const ChannelAssigns* channels, bool batchable, int batchKind);
    void DrawSingle(BaseRenderer* renderer, const Matrix4x4f& matrix, uint32_t transformType, int subsetIndex,
                    const ChannelAssigns& channels);
    // A queued node by its own draw callback when it has one.
    void DrawQueuedSingle(int nodeIndex, int subsetIndex, const ChannelAssigns& channels);
    // The pending entries through the queue's batching pass; false when they are not all queued
    // nodes that draw runs themselves.
    bool DrawQueuedRun(bool dynamic);

    ShaderPropertySheet m_Properties;
    GfxDevice* m_Device;
    dynamic_array<BatchEntry> m_Entries;
    const ChannelAssigns* m_CurrentChannels = nullptr;
    int32_t m_CurrentBatchKind = -1;
    bool m_PassDynamicBatchingFlag = true;
    const VisibleNode* m_Nodes;
    RenderNodeQueue* m_NodeQueue = nullptr;
};
