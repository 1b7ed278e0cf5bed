#include "Runtime/Rendering/Renderers/MeshRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/GraphicsDevice/DynamicBatching.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"

namespace
{
void OnMeshModifiedMessage(Object* receiver, int, MessageData&)
{
    if (auto* renderer = dynamic_cast<MeshRenderer*>(receiver)) renderer->SetTransformDirty();
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    if (auto* renderer = dynamic_cast<MeshRenderer*>(receiver)) renderer->OnMeshDeleted();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void MeshRenderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(MeshRenderer, Renderer, &ProduceHelper<MeshRenderer>, false);
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyMesh, &OnMeshModifiedMessage, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kDidModifyMeshBounds, &OnMeshModifiedMessage, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kDidModifyMeshDelete, &OnMeshDeletedMessage, kMessageParameterNone);
}

MeshRenderer::MeshRenderer(MemoryLabel label) : Renderer(label, kRendererType) {}

MeshRenderer::~MeshRenderer()
{
    m_MeshUserNode.RemoveFromList();
}

void MeshRenderer::CleanupBeforeDestroy()
{
    m_MeshUserNode.RemoveFromList();
    m_CachedMesh = nullptr;
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh.Resolve();
    if (mesh == m_CachedMesh) return;
    // A new mesh invalidates a static-batch map; the first resolution after load keeps it.
    if (m_CachedMesh != nullptr) ClearSubsetIndices();
    m_CachedMesh = mesh;
    SetTransformDirty();
    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr) mesh->AddUser(m_MeshUserNode, *this);
}

int MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && !m_SubsetIndices.empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshHandle() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetHandleSlot() : 0;
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    if (m_SubsetIndices.empty())
    {
        bounds = m_CachedMesh->GetLocalAABB();
        return;
    }
    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    auto subMeshBounds = [&](int slot) -> const AABB* {
        const uint32_t subMesh = uint32_t(GetSubsetIndex(slot));
        // Subset indices come from data: one past the mesh's sub-meshes contributes nothing.
        return subMesh < subMeshCount ? &m_CachedMesh->GetSubMesh(subMesh).localAABB : nullptr;
    };
    if (GetMaterialCount() == 1)
    {
        const AABB* only = subMeshBounds(0);
        bounds = only != nullptr ? *only : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf), maximum(-inf, -inf, -inf);
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const AABB* box = subMeshBounds(i);
        if (box == nullptr) continue;
        const Vector3f low = box->m_Center - box->m_Extent, high = box->m_Center + box->m_Extent;
        minimum = Vector3f(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3f(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
    }
    if (minimum.x > maximum.x)
    {
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    bounds = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel)
{
    if (m_CachedMesh == nullptr) return -1;
    if (m_CachedMesh->GetStateFlags() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty)) m_CachedMesh->CreateMesh();
    const int nodeIndex = Renderer::AddAsRenderNode(queue, nodeDataA, nodeDataB, shaderLevel);
    const int dataOffset = queue.AllocateSideBuffer(sizeof(MeshRenderData));
    MeshRenderData* data = new (queue.GetSideBuffer(dataOffset)) MeshRenderData();
    data->Init(*m_CachedMesh, GetAdditionalVertexStreamsMesh(), GetInstanceID(), nullptr);

    RenderNode& node = queue.GetNode(nodeIndex);
    node.rendererType = kRendererType;
    node.meshHandle = GetMeshHandle();
    node.staticBatchMeshID = GetStaticBatchMeshID();
    node.customDataOffset = dataOffset;
    node.drawCallback = &DrawMeshRenderNode;
    node.drawBatchedCallback = &DrawMeshRenderNodesBatched;
    node.cleanupCallback = &CleanupMeshRenderNode;
    return nodeIndex;
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr || !HasGfxDevice()) return;
    if (m_PropertyBlock != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(m_PropertyBlock));
    DrawMeshSubset(channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreamsMesh());
}

void MeshRenderer::RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels)
{
    if (!HasGfxDevice() || batch.count == 0) return;
    dynamic_array<BatchRenderItem> items(kMemTempAlloc);
    items.resize_initialized(batch.count);
    for (size_t i = 0; i < batch.count; ++i)
    {
        const BatchEntry& entry = batch.entries[i];
        BatchRenderItem& item = items[i];
        item.worldMatrix = entry.worldMatrix;
        item.subMeshIndex = uint32_t(entry.subsetIndex);
        item.transformType = entry.transformType;
        // A run holds one renderer type; anything else in it draws nothing rather than being misread.
        auto* renderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        if (renderer == nullptr) continue;
        item.mesh = renderer->m_CachedMesh;
        item.staticBatchID = renderer->GetStaticBatchMeshID();
        item.additionalStreamsMesh = renderer->GetAdditionalVertexStreamsMesh();
        item.properties = static_cast<const ShaderPropertySheet*>(renderer->m_PropertyBlock);
    }
    RenderBatch(GetGfxDevice(), items.data(), int(items.size()), channels, nullptr, true, batch.dynamicBatching != 0);
}
