#include "Runtime/Rendering/Loops/BatchRenderer.h"

#include <cmath>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Loops/RenderNodeBatch.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

BatchRenderer::BatchRenderer() : BatchRenderer(nullptr) {}

BatchRenderer::BatchRenderer(const VisibleNode* nodes)
    : m_Properties(kMemTempAlloc), m_Device(&GetGfxDevice()),
      m_Entries(kMemTempAlloc), m_Nodes(nodes)
{
    m_Entries.reserve(128);
}

BatchRenderer::~BatchRenderer() = default;

void BatchRenderer::Add(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex,
                        const ChannelAssigns* channels, uint32_t passBatchingBits)
{
    const uint32_t rendererMask = renderer->SupportsBatching() ? 1u : 0u;
    Queue(renderer, node.transformInfo.worldMatrix, -1, subsetIndex, uint32_t(node.transformInfo.transformType),
          channels, (passBatchingBits & rendererMask) != 0, renderer->GetRendererType());
}

void BatchRenderer::AddFromQueue(int nodeIndex, int subsetIndex, const ChannelAssigns* channels,
                                 uint32_t passBatchingBits)
{
    if (m_NodeQueue == nullptr)
        return;
    const RenderNode& node = m_NodeQueue->GetNode(nodeIndex);
    const bool batchable = (node.flags & kRenderNodeSupportsBatching) != 0 && (passBatchingBits & 1u) != 0;
    Queue(node.renderer, node.worldMatrix, nodeIndex, subsetIndex, uint32_t(node.transformType), channels, batchable,
          node.rendererType);
}

void BatchRenderer::Queue(BaseRenderer* renderer, const Matrix4x4f& matrix, int nodeIndex, int subsetIndex,
                          uint32_t transformType, const ChannelAssigns* channels, bool batchable, int batchKind)
{
    if (m_Properties.GetPropertyCount() != 0)
        ApplyProperties();
    if (channels != m_CurrentChannels || batchKind != m_CurrentBatchKind || !batchable)
    {
        Flush();
        m_CurrentChannels = channels;
        m_CurrentBatchKind = batchKind;
    }
    if (!batchable)
    {
        if (channels != nullptr && nodeIndex >= 0)
            DrawQueuedSingle(nodeIndex, subsetIndex, *channels);
        else if (channels != nullptr)
            DrawSingle(renderer, matrix, transformType, subsetIndex, *channels);
        return;
    }
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.capacity() == 0 ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(BatchEntry{matrix, renderer, nodeIndex, subsetIndex, transformType});
}

void BatchRenderer::DrawSingle(BaseRenderer* renderer, const Matrix4x4f& matrix, uint32_t transformType,
                               int subsetIndex, const ChannelAssigns& channels)
{
    SetDeviceWorldMatrixAndType(matrix, transformType);
    renderer->Render(subsetIndex, channels);
}

void BatchRenderer::DrawNow(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex,
                            const ChannelAssigns& channels)
{
    if (m_Properties.GetPropertyCount() != 0)
        ApplyProperties();
    DrawSingle(renderer, node.transformInfo.worldMatrix, uint32_t(node.transformInfo.transformType), subsetIndex,
               channels);
}

void BatchRenderer::DrawNowFromQueue(int nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    if (m_NodeQueue == nullptr)
        return;
    if (m_Properties.GetPropertyCount() != 0)
        ApplyProperties();
    DrawQueuedSingle(nodeIndex, subsetIndex, channels);
}

void BatchRenderer::DrawQueuedSingle(int nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    const RenderNode& node = m_NodeQueue->GetNode(nodeIndex);
    if (node.drawCallback != nullptr)
        node.drawCallback(*m_NodeQueue, nodeIndex, channels, subsetIndex);
    else
        DrawSingle(node.renderer, node.worldMatrix, uint32_t(node.transformType), subsetIndex, channels);
}

bool BatchRenderer::DrawQueuedRun(bool dynamic)
{
    // Nodes that draw runs themselves work from the queue alone, never from their renderers.
    if (m_NodeQueue == nullptr || m_Entries[0].nodeIndex < 0 ||
        m_NodeQueue->GetNode(m_Entries[0].nodeIndex).drawBatchedCallback == nullptr)
        return false;
    dynamic_array<RenderNodeBatchItem> items(kMemTempAlloc);
    items.reserve(m_Entries.size());
    for (const BatchEntry& entry : m_Entries)
    {
        if (entry.nodeIndex < 0) return false;
        items.push_back({entry.nodeIndex, entry.subsetIndex});
    }
    RenderBatch(*m_NodeQueue, items.data(), int(items.size()), *m_CurrentChannels, dynamic);
    return true;
}

void BatchRenderer::Flush()
{
    if (m_Entries.empty())
        return;
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool dynamic = m_PassDynamicBatchingFlag && build != nullptr && build->enableDynamicBatching;
    if (m_CurrentChannels != nullptr && !DrawQueuedRun(dynamic))
    {
        if (m_Entries.size() == 1)
        {
            const BatchEntry& entry = m_Entries[0];
            DrawSingle(entry.renderer, entry.worldMatrix, entry.transformType, entry.subsetIndex, *m_CurrentChannels);
        }
        else
        {
            const BatchRenderingArgs batch{m_Entries.data(), m_Entries.size(), uint8_t(dynamic ? 1 : 0)};
            m_Entries[0].renderer->RenderMultiple(batch, *m_CurrentChannels);
        }
    }
    m_Entries.clear();
}

void BatchRenderer::ApplyProperties()
{
    m_Device->SetShaderPropertiesCopied(m_Properties);
    m_Properties.Clear(true);
}

void BatchRenderer::SetVector(ShaderPropertyID name, const Vector4f& value)
{
    Flush();
    m_Properties.SetVector(name, value);
}

void BatchRenderer::SetFloat(ShaderPropertyID name, float value)
{
    Flush();
    m_Properties.SetFloat(name, value);
}

void BatchRenderer::SetLODFade(GfxDevice& device, PassRenderContext& context, float fade)
{
    device.SetLODFade(std::fabs(fade));
    static const int s_Percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    static const int s_Crossfade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    context.keywords.Disable(s_Percentage);
    context.keywords.Disable(s_Crossfade);
    if (fade > 0.0f)
        context.keywords.Enable(s_Crossfade);
    else if (fade < 0.0f)
        context.keywords.Enable(s_Percentage);
}

void BatchRenderer::SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale)
{
    static int s_Index = -1;
    if (s_Index < 0 && !FindBuiltinVector("tovra_WorldTransformParams", s_Index))
        return;
    device.GetBuiltinParamValues().GetVector(s_Index).w = oddNegativeScale ? -1.0f : 1.0f;
}

void BaseRenderer::RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels)
{
    for (size_t i = 0; i < batch.count; ++i)
    {
        const BatchEntry& entry = batch.entries[i];
        SetDeviceWorldMatrixAndType(entry.worldMatrix, entry.transformType);
        Render(entry.subsetIndex, channels);
    }
}
