#include "Runtime/Rendering/Loops/RenderPasses.h"

#include <cmath>
#include <cstring>
#include <map>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Shaders/ShaderTags.h"

ReplacementPass::ReplacementPass() : entries(kMemTempJobAlloc) {}

ReplacementPass::~ReplacementPass()
{
    nodeQueue.Cleanup();
}

void ReplacementPass::DeleteSelf()
{
    DeleteObjectWithLabel(this, kMemTempJobAlloc);
}

DepthPass::DepthPass() : entries(kMemTempJobAlloc) {}

DepthPass::~DepthPass()
{
    nodeQueue.Cleanup();
}

void DepthPass::DeleteSelf()
{
    DeleteObjectWithLabel(this, kMemTempJobAlloc);
}

uint32_t MakePassSortKey(int subShaderIndex, uint32_t staticBatchKey, float distance, int materialInstanceID)
{
    uint32_t distanceBits;
    std::memcpy(&distanceBits, &distance, sizeof distanceBits);
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (staticBatchKey & 0xFFu) << 19 | (distanceBits >> 22) << 9 |
           ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

bool LODFadesMatch(float a, float b)
{
    const int signA = a > 0.0f ? 1 : a < 0.0f ? -1 : 0;
    const int signB = b > 0.0f ? 1 : b < 0.0f ? -1 : 0;
    if (signA != signB)
        return false;
    if (signA < 0)
        return std::fabs(a - b) <= 1e-6f;
    return std::floor(a * 16.0f) == std::floor(b * 16.0f);
}

namespace
{
// One object slot to record: the visible node, the material slot and the distance to sort by.
struct PassSlot
{
    const VisibleNode* node;
    int materialIndex;
    float distance;
};

// Visible nodes give every material slot with the view-space z of the bounds centre; records give
// their own slot and sort distance.
template <class Function>
void ForEachSlot(const VisibleNode* nodes, size_t nodeCount, const RenderObjectData* records, size_t recordCount,
                 const Matrix4x4f& worldToCamera, Function function)
{
    for (size_t i = 0; i < nodeCount; ++i)
    {
        const VisibleNode& node = nodes[i];
        if (node.renderer == nullptr)
            continue;
        const Vector3f c = node.transformInfo.worldAABB.m_Center;
        const float viewZ = worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y +
                            worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
        const int count = node.renderer->GetMaterialCount();
        for (int m = 0; m < count; ++m)
            function(PassSlot{&node, m, viewZ});
    }
    for (size_t i = 0; i < recordCount; ++i)
    {
        if (records[i].node != nullptr && records[i].node->renderer != nullptr)
            function(PassSlot{records[i].node, records[i].materialIndex, records[i].sortDistance});
    }
}

// The queued node of the slot's renderer, asked for once per pass; -1 when the renderer adds none.
class NodeQueueBuilder
{
public:
    NodeQueueBuilder(RenderNodeQueue& queue, int tagID) : m_Queue(queue), m_TagID(tagID) {}

    int NodeFor(const VisibleNode& node)
    {
        BaseRenderer* renderer = node.renderer;
        const auto found = m_Nodes.find(renderer);
        if (found != m_Nodes.end())
            return found->second;
        const int index = renderer->AddAsRenderNode(m_Queue, m_TagID, 0, 0);
        if (index < 0)
            return -1;
        m_Nodes[renderer] = index;
        RenderNode& queued = m_Queue.GetNode(index);
        queued.worldMatrix = node.transformInfo.worldMatrix;
        queued.transformType = node.transformInfo.transformType;
        return index;
    }

private:
    RenderNodeQueue& m_Queue;
    int m_TagID;
    std::map<BaseRenderer*, int> m_Nodes;
};

Matrix4x4f CurrentCameraWorldToCamera()
{
    const RenderManager* manager = GetRenderManager();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f();
}

Material* ResolveSlotMaterial(const VisibleNode& node, int materialIndex)
{
    return PPtr<Material>(node.renderer->GetMaterial(materialIndex)).Resolve();
}

// The fields both passes' entries share.
template <class Entry>
Entry MakePassEntry(const PassSlot& slot, int nodeIndex, int subShader, Shader* shader, Material& material)
{
    Entry entry;
    entry.sortKey = MakePassSortKey(subShader, uint32_t(slot.node->renderer->GetStaticBatchKey()), slot.distance,
                                    material.GetInstanceID());
    entry.nodeIndex = nodeIndex;
    entry.subShaderIndex = subShader;
    entry.shader = shader;
    entry.materialIndex = slot.materialIndex;
    entry.lodFade = slot.node->lodFade;
    return entry;
}

ReplacementPass* RecordReplacement(const VisibleNode* nodes, size_t nodeCount, const RenderObjectData* records,
                                   size_t recordCount, Shader* shader, int tagID, const PassRenderContext& context)
{
    ReplacementPass* pass = NewObjectWithLabel<ReplacementPass>(kMemTempJobAlloc);
    pass->worldToCamera = CurrentCameraWorldToCamera();
    pass->entries.reserve((nodeCount + recordCount) / 4);
    NodeQueueBuilder queue(pass->nodeQueue, tagID);
    ForEachSlot(nodes, nodeCount, records, recordCount, pass->worldToCamera, [&](const PassSlot& slot) {
        Material* material = ResolveSlotMaterial(*slot.node, slot.materialIndex);
        int tagValue = -1;
        if (material == nullptr)
            material = Material::GetDefaultMaterial();
        else if (tagID >= 0)
            tagValue = material->GetTag(tagID);
        if (material == nullptr)
            return;
        const int subShader = FindReplacementSubShader(material->GetShader(), shader, tagID, tagValue);
        if (subShader < 0)
            return;
        const int nodeIndex = queue.NodeFor(*slot.node);
        if (nodeIndex < 0)
            return;
        BaseRenderer* renderer = slot.node->renderer;
        ReplacementPassEntry entry = MakePassEntry<ReplacementPassEntry>(slot, nodeIndex, subShader, shader, *material);
        entry.rendererSortingKey = renderer->GetSortingKey();
        entry.secondarySortValue = renderer->GetSecondarySortValue();
        pass->entries.push_back(entry);
    });
    pass->passContext.CopyFrom(context);
    pass->fence = SortRenderObjects<ReplacementPassSortOrder>(pass->entries.begin(), pass->entries.end(), {});
    return pass;
}

DepthPass* RecordDepth(const VisibleNode* nodes, size_t nodeCount, const RenderObjectData* records,
                       size_t recordCount, Shader* replacement, int tagID, bool noBatching,
                       const PassRenderContext& context)
{
    DepthPass* pass = NewObjectWithLabel<DepthPass>(kMemTempJobAlloc);
    pass->worldToCamera = CurrentCameraWorldToCamera();
    pass->noBatching = noBatching ? 1 : 0;
    pass->entries.reserve((nodeCount + recordCount) / 2);
    NodeQueueBuilder queue(pass->nodeQueue, tagID);
    ForEachSlot(nodes, nodeCount, records, recordCount, pass->worldToCamera, [&](const PassSlot& slot) {
        BaseRenderer* renderer = slot.node->renderer;
        if (renderer->m_CastShadows == 3)
            return;
        Material* material = ResolveSlotMaterial(*slot.node, slot.materialIndex);
        if (material == nullptr || material->GetActualRenderQueue() > kMaxOpaqueRenderQueue)
            return;
        Shader* materialShader = material->GetShader();
        const int tagValue = replacement != nullptr && tagID >= 0 ? material->GetTag(tagID) : -1;
        const int subShader = FindReplacementSubShader(materialShader, replacement, tagID, tagValue);
        if (subShader < 0)
            return;
        Shader* shader = replacement != nullptr ? replacement : materialShader;
        int passIndex = 0;
        if (shader == nullptr || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            return;
        const int nodeIndex = queue.NodeFor(*slot.node);
        if (nodeIndex < 0)
            return;
        pass->entries.push_back(MakePassEntry<DepthPassEntry>(slot, nodeIndex, subShader, shader, *material));
    });
    pass->passContext.CopyFrom(context);
    pass->fence = SortRenderObjects<DepthPassSortOrder>(pass->entries.begin(), pass->entries.end(), {});
    return pass;
}

int TagIDOfName(const char* tagName)
{
    return tagName != nullptr && tagName[0] != '\0' ? ShaderLang::GetTagId(tagName) : -1;
}

template <class Pass> void Submit(Pass* pass, DeviceAsyncCallback callback)
{
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsync(callback, pass, pass->fence);
    device.ReleaseAsyncCommandArg(pass);
}

SharedMaterialData* QueuedMaterialData(const RenderNodeQueue& queue, const RenderNode& node, int materialIndex)
{
    if (materialIndex < 0 || materialIndex >= node.materialCount)
        return nullptr;
    return queue.GetMaterials(node)[materialIndex].sharedData;
}

int QueuedSubset(const RenderNodeQueue& queue, const RenderNode& node, int materialIndex)
{
    if (materialIndex < 0 || materialIndex >= node.materialCount)
        return materialIndex;
    return queue.GetSubsetIndices(node)[materialIndex];
}

} // namespace

// Applies a pass with the material's keywords added for its duration.
const ChannelAssigns* ApplyPassWithMaterial(ShaderLang::Pass& pass, SharedMaterialData* data, PassRenderContext& context,
                                        Shader* shader)
{
    const ShaderKeywordSet previous = context.keywords;
    if (data != nullptr)
        context.keywords = previous | data->keywords;
    GetGfxDevice().AddSetPassCallStats();
    const ChannelAssigns* channels =
        pass.ApplyPass(data != nullptr ? int(data->stateKey) : 0, data != nullptr ? &data->properties : nullptr,
                       context, shader);
    context.keywords = previous;
    return channels;
}

ReplacementPass* RecordReplacementPass(const VisibleNode* nodes, size_t nodeCount, Shader* shader, int tagID,
                                       const PassRenderContext& context)
{
    return RecordReplacement(nodes, nodeCount, nullptr, 0, shader, tagID, context);
}

ReplacementPass* RecordReplacementPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* shader,
                                                 int tagID, const PassRenderContext& context)
{
    return RecordReplacement(nullptr, 0, records, recordCount, shader, tagID, context);
}

DepthPass* RecordDepthPass(const VisibleNode* nodes, size_t nodeCount, Shader* replacement, int tagID, bool noBatching,
                           const PassRenderContext& context)
{
    return RecordDepth(nodes, nodeCount, nullptr, 0, replacement, tagID, noBatching, context);
}

DepthPass* RecordDepthPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* replacement,
                                     int tagID, bool noBatching, const PassRenderContext& context)
{
    return RecordDepth(nullptr, 0, records, recordCount, replacement, tagID, noBatching, context);
}

void RenderReplacementPass(const VisibleNode* nodes, size_t nodeCount, Shader* shader, const char* tagName,
                           const PassRenderContext& context)
{
    Submit(RecordReplacementPass(nodes, nodeCount, shader, TagIDOfName(tagName), context), ExecuteReplacementPass);
}

void RenderReplacementPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* shader,
                                     const char* tagName, const PassRenderContext& context)
{
    Submit(RecordReplacementPassForObjects(records, recordCount, shader, TagIDOfName(tagName), context),
           ExecuteReplacementPass);
}

void RenderDepthPass(const VisibleNode* nodes, size_t nodeCount, Shader* replacement, int tagID, bool noBatching,
                     const PassRenderContext& context)
{
    Submit(RecordDepthPass(nodes, nodeCount, replacement, tagID, noBatching, context), ExecuteDepthPass);
}

void RenderDepthPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* replacement, int tagID,
                               bool noBatching, const PassRenderContext& context)
{
    Submit(RecordDepthPassForObjects(records, recordCount, replacement, tagID, noBatching, context), ExecuteDepthPass);
}

void ExecuteReplacementPass(void* argument)
{
    ReplacementPass& pass = *static_cast<ReplacementPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    batch.SetNodeQueue(&pass.nodeQueue);
    device.SetViewMatrix(pass.worldToCamera);
    for (const ReplacementPassEntry& entry : pass.entries)
    {
        const RenderNode& node = pass.nodeQueue.GetNode(entry.nodeIndex);
        SharedMaterialData* data = QueuedMaterialData(pass.nodeQueue, node, entry.materialIndex);
        BatchRenderer::SetLODFade(device, pass.passContext, entry.lodFade);
        BatchRenderer::SetWorldTransformSign(device, (node.transformType & 4) != 0);
        const ShaderLang::RuntimeShader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || size_t(entry.subShaderIndex) >= runtime->subShaders.size())
            continue;
        const int subset = QueuedSubset(pass.nodeQueue, node, entry.materialIndex);
        for (ShaderLang::Pass* shaderPass : runtime->subShaders[size_t(entry.subShaderIndex)]->passes)
        {
            const ChannelAssigns* channels = ApplyPassWithMaterial(*shaderPass, data, pass.passContext, entry.shader);
            if (channels != nullptr)
                batch.DrawNowFromQueue(entry.nodeIndex, subset, *channels);
        }
    }
    pass.nodeQueue.Cleanup();
}

void ExecuteDepthPass(void* argument)
{
    DepthPass& pass = *static_cast<DepthPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    batch.SetNodeQueue(&pass.nodeQueue);
    device.SetViewMatrix(pass.worldToCamera);
    int biasIndex = -1;
    if (FindBuiltinVector("tovra_LightShadowBias", biasIndex))
        device.GetBuiltinParamValues().GetVector(biasIndex) = {0.0f, 0.0f, 0.0f, 0.0f};
    // The keywords of a directional light's hard shadows.
    pass.passContext.keywords.Enable(kKeywordShadowsDepth);
    pass.passContext.keywords.Disable(kKeywordShadowsCube);
    pass.passContext.keywords.Disable(kKeywordShadowsScreen);

    struct StateKey
    {
        float lodFade;
        const SharedMaterialData* material;
        const Shader* shader;
        int subShader;
        int propertyBlock;
    };
    bool haveKey = false;
    StateKey current = {};
    const ChannelAssigns* channels = nullptr;
    for (const DepthPassEntry& entry : pass.entries)
    {
        const RenderNode& node = pass.nodeQueue.GetNode(entry.nodeIndex);
        SharedMaterialData* data = QueuedMaterialData(pass.nodeQueue, node, entry.materialIndex);
        const StateKey key = {entry.lodFade, data, entry.shader, entry.subShaderIndex, node.propertyBlockValue};
        const bool same = haveKey && key.material == current.material && key.shader == current.shader &&
                          key.subShader == current.subShader && key.propertyBlock == current.propertyBlock &&
                          LODFadesMatch(key.lodFade, current.lodFade);
        if (!same)
        {
            batch.Flush();
            current = key;
            haveKey = true;
            BatchRenderer::SetLODFade(device, pass.passContext, entry.lodFade);
            BatchRenderer::SetWorldTransformSign(device, (node.transformType & 4) != 0);
            int passIndex = 0;
            ShaderLang::Pass* caster =
                entry.shader != nullptr ? entry.shader->GetShadowCasterPass(entry.subShaderIndex, passIndex) : nullptr;
            channels = caster != nullptr ? ApplyPassWithMaterial(*caster, data, pass.passContext, entry.shader) : nullptr;
        }
        else if (pass.noBatching != 0 && node.propertyBlock == nullptr)
        {
            batch.Flush();
        }
        if (channels != nullptr)
            batch.AddFromQueue(entry.nodeIndex, QueuedSubset(pass.nodeQueue, node, entry.materialIndex), channels);
    }
    batch.Flush();
    pass.nodeQueue.Cleanup();
}
