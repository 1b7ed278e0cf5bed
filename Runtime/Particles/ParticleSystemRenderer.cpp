#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Support/TriangleStrips.h"

namespace
{
void OnParticleRendererMeshDelete(Object* receiver, int, MessageData& data)
{
    if (const Object* mesh = data.GetObject())
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(static_cast<const Mesh&>(*mesh));
}

// Sub-mesh 0 as a triangle list: lists as stored, strips converted (degenerate triangles dropped),
// other topologies none. False when the sub-mesh's index range lies outside the mesh's indices.
bool CopyTriangleList(const Mesh& mesh, dynamic_array<uint16_t>& out)
{
    out.clear();
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    if (subMesh.topology != kMeshTopologyTriangles && subMesh.topology != kMeshTopologyTriangleStrip)
        return true;
    const size_t bufferBytes = mesh.GetSharedMeshData().m_IndexBuffer.size();
    const uint16_t* indices = mesh.GetSubMeshIndexData(0);
    if (subMesh.indexCount == 0)
        return true;
    if (indices == nullptr || uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 > bufferBytes)
        return false;
    if (subMesh.topology == kMeshTopologyTriangles)
        out.assign(indices, indices + subMesh.indexCount);
    else
    {
        const int triangles = CountTrianglesInStrip(indices, int(subMesh.indexCount));
        out.resize_uninitialized(size_t(triangles) * 3);
        StripToTriangleList(indices, int(subMesh.indexCount), out.data());
    }
    return true;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ParticleSystemRenderer, Renderer, &ProduceHelper<ParticleSystemRenderer>, false);
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyMeshDelete, &OnParticleRendererMeshDelete, Mesh::kClassID);
    GetGlobalCallbacks().rendererPrepare[kRendererType].Register(&PrepareForDrawing);
}

void ParticleSystemRenderer::CleanupClass()
{
    GetGlobalCallbacks().rendererPrepare[kRendererType].Unregister(&PrepareForDrawing);
}

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label)
    : Renderer(label, kRendererType),
      m_MeshIndices{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                    dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)}
{
    // The scene takes the renderer once its game object has a particle system to draw.
    m_VisibleSwitch = false;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    UnlinkMeshUsers();
}

void ParticleSystemRenderer::UnlinkMeshUsers()
{
    for (MeshUserNode& node : m_MeshUserNodes)
        node.RemoveFromList();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // No mesh may keep pointing at a renderer that is gone.
    UnlinkMeshUsers();
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::AwakeAfterLoad(int mode)
{
    if (FindParticleSystem() != nullptr)
    {
        m_VisibleSwitch = true;
        SetBoundsDirty();
    }
    Super::AwakeAfterLoad(mode);
    RebuildMeshCache();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleSystemRendererData& d = m_Data;
    d.m_MinParticleSize = d.m_MinParticleSize > 0.0f ? d.m_MinParticleSize : 0.0f; // NaN too
    d.m_MaxParticleSize = d.m_MinParticleSize < d.m_MaxParticleSize ? d.m_MaxParticleSize : d.m_MinParticleSize;
    d.m_NormalDirection = d.m_NormalDirection < 0.0f ? 0.0f : std::min(d.m_NormalDirection, 1.0f);
}

void ParticleSystemRenderer::FullReset()
{
    Super::FullReset();
    UnlinkMeshUsers();
    m_Data = ParticleSystemRendererData();
    for (int j = 0; j < ParticleSystemRendererData::kMaxMeshes; ++j)
    {
        m_Meshes[j] = PPtr<Mesh>();
        m_MeshIndices[j].clear();
        m_MeshIndexedVertices[j] = 0;
    }
    m_WorldBounds = AABB::zero;
    m_RenderCache = ParticleRenderCache();
}

void ParticleSystemRenderer::SetWorldBounds(const AABB& bounds)
{
    m_WorldBounds = bounds;
    SetBoundsDirty();
}

AABB ParticleSystemRenderer::ComputeLocalBounds()
{
    Transform* transform = GetRenderingTransform();
    if (transform == nullptr)
        return m_WorldBounds;
    Matrix4x4f worldToLocal;
    transform->GetWorldToLocalMatrix(worldToLocal);
    return TransformAABBByCorners(m_WorldBounds, worldToLocal);
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = ComputeLocalBounds();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The particle system computes world bounds itself: they are stored, not derived from the local box.
    Renderer::UpdateTransformInfo();
    m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::RebuildMeshCache()
{
    ParticleSystemRendererData& d = m_Data;
    d.maxMeshExtent = 0.0f;
    UnlinkMeshUsers();
    int k = 0;
    for (int j = 0; j < ParticleSystemRendererData::kMaxMeshes; ++j)
    {
        d.cachedMeshes[j] = nullptr;
        Mesh* mesh = m_Meshes[j].Resolve(); // null for a dangling or wrongly typed reference
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            m_MeshIndices[j].clear();
            continue;
        }
        if (!CopyTriangleList(*mesh, m_MeshIndices[k]))
        {
            ErrorString(FormatString("ParticleSystemRenderer: the indices of mesh '%s' lie outside its index buffer",
                                     mesh->GetName()));
            m_MeshIndices[k].clear();
            continue;
        }
        d.cachedMeshes[k] = mesh;
        const dynamic_array<uint16_t>& list = m_MeshIndices[k];
        m_MeshIndexedVertices[k] = list.empty() ? 0 : uint32_t(*std::max_element(list.begin(), list.end())) + 1;
        bool listed = false;
        for (int i = 0; i < k; ++i)
            listed = listed || d.cachedMeshes[i] == mesh;
        if (!listed)
            mesh->AddUser(m_MeshUserNodes[k], *this);
        d.maxMeshExtent = std::max(d.maxMeshExtent, Magnitude(mesh->GetLocalAABB().m_Extent));
        ++k;
    }
    for (int j = k; j < ParticleSystemRendererData::kMaxMeshes; ++j)
    {
        m_MeshIndices[j].clear();
        m_MeshIndexedVertices[j] = 0;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh& mesh)
{
    for (int j = 0; j < ParticleSystemRendererData::kMaxMeshes; ++j)
        if (m_Data.cachedMeshes[j] == &mesh)
        {
            m_Data.cachedMeshes[j] = nullptr;
            m_MeshUserNodes[j].RemoveFromList();
        }
}

ParticleSystem* ParticleSystemRenderer::FindParticleSystem() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleSystem*>(gameObject->QueryComponentExactClassID(ParticleSystem::kClassID))
               : nullptr;
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    if (ParticleSystem* system = FindParticleSystem())
        system->Uncull();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (ParticleSystem* system = FindParticleSystem())
        system->OnRendererInvisible();
}
