#include "Runtime/Core/Log.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"

SkinMeshInfo* SkinnedMeshRenderer::PrepareShapeSkin(const Matrix4x4f& matrix)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetSkin().empty())
        return nullptr;
    const int boneCount = int(mesh->GetBindPose().size());
    if (boneCount == 0)
        return nullptr;
    if (!mesh->ValidateBoneIndices(boneCount))
    {
        ErrorStringWithInstanceID("Bone influences do not match bones.", GetInstanceID());
        return nullptr;
    }
    if (m_Bones.empty() && m_CachedAnimator == nullptr)
        BindToAnimator();
    if (m_Bones.empty() && m_CachedAnimator == nullptr)
        return nullptr;

    SkinMeshInfo* info = SkinMeshInfo::Create(boneCount, 0);
    if (info == nullptr)
        return nullptr;
    info->renderer = this;
    info->boneCount = boneCount;
    info->bonesPerVertex = GetBonesPerVertex();
    info->influences = mesh->GetSkinInfluence(info->bonesPerVertex);
    info->vertexCount = int32_t(mesh->GetVertexCount());
    // The influences live in the shared data: the reference keeps them for the reader's job.
    info->sharedMeshData = mesh->AcquireSharedMeshData();
    if (info->influences == nullptr || !CalculateSkinMatrices(matrix, info->boneMatrices, boneCount))
    {
        SkinMeshInfo::Release(info);
        return nullptr;
    }
    return info;
}
