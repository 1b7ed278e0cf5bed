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

namespace
{
// A run's entries read in place: a batch can hold thousands of renderers, and a copy of all of
// them would be written and read back once more for each frame.
class MeshEntrySource final : public BatchRunSource
{
public:
    MeshEntrySource(GfxDevice& device, const BatchEntry* entries, int count)
        : m_Device(device), m_Entries(entries), m_Count(count)
    {
    }

    // The walk asks for each item's mesh first, in order: the renderers a few items ahead are
    // fetched meanwhile (the entries are read in place, but the renderers are scattered).
    BatchItemMesh GetMesh(int item) const override
    {
        if (item + kBaseDistance < m_Count && m_Entries[item + kBaseDistance].renderer != nullptr)
            m_Entries[item + kBaseDistance].renderer->PrefetchForDrawing();
        if (item + kFieldDistance < m_Count)
            if (const MeshRenderer* ahead = AsMeshRenderer(m_Entries[item + kFieldDistance].renderer))
                ahead->PrefetchForBatching();
        return GetBatchItemMesh(Describe(item));
    }
    const Matrix4x4f& GetWorldMatrix(int item) const override { return m_Entries[item].worldMatrix; }
    uint32_t GetTransformType(int item) const override { return m_Entries[item].transformType; }
    bool GetMeshBuffers(int item, uint32_t channelMask, MeshBuffers& out) const override
    {
        const MeshRenderer* renderer = AsMeshRenderer(m_Entries[item].renderer);
        return renderer != nullptr && renderer->GetCachedMesh() != nullptr &&
               renderer->GetCachedMesh()->GetMeshBuffers(out, channelMask);
    }
    void ApplyProperties(int item) const override { ApplyBatchItemProperties(m_Device, Describe(item)); }
    void DrawAlone(int item, uint32_t channelMask) const override
    {
        const BatchRenderItem described = Describe(item);
        if (described.mesh != nullptr)
            DrawBatchItemAlone(m_Device, described, m_Entries[item].worldMatrix, channelMask);
    }

private:
    // A run holds one renderer type; anything else in it draws nothing rather than being misread.
    static const MeshRenderer* AsMeshRenderer(const BaseRenderer* renderer)
    {
        if (const MeshRenderer* exact = AsExactMeshRenderer(renderer))
            return exact;
        return dynamic_cast<const MeshRenderer*>(renderer);
    }

    // The item as its renderer reports it, with the entry's world matrix.
    BatchRenderItem Describe(int item) const
    {
        const BatchEntry& entry = m_Entries[item];
        // Initialised with the entry's matrix: a default item builds an identity by a call, twice
        // per item of a run.
        BatchRenderItem described{.worldMatrix = entry.worldMatrix,
                                  .subMeshIndex = uint32_t(entry.subsetIndex),
                                  .transformType = entry.transformType};
        const MeshRenderer* renderer = AsMeshRenderer(entry.renderer);
        if (renderer == nullptr) return described;
        described.mesh = renderer->GetCachedMesh();
        described.staticBatchID = renderer->GetStaticBatchMeshID();
        described.additionalStreamsMesh = renderer->GetAdditionalVertexStreamsMesh();
        described.properties = static_cast<const ShaderPropertySheet*>(renderer->GetPropertyBlock());
        return described;
    }

    static constexpr int kBaseDistance = 8, kFieldDistance = 4;
    GfxDevice& m_Device;
    const BatchEntry* m_Entries;
    int m_Count;
};
} // namespace

void MeshRenderer::RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels)
{
    if (!HasGfxDevice() || batch.count == 0) return;
    GfxDevice& device = GetGfxDevice();
    RenderBatchRuns(device, MeshEntrySource(device, batch.entries, int(batch.count)), int(batch.count), channels,
                    batch.dynamicBatching != 0);
}
