#include <alloca.h>
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
int SkinBufferSlot(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 4: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return -1;
    }
}

void GrowBox(MinMaxAABB& box, const Vector3f& point)
{
    box.Encapsulate(point);
}
} // namespace

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    SharedMeshData& data = *m_SharedData;
    if (data.m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4: return data.m_Skin.data();
    case 2:
        if (data.m_Skin2.size() != data.m_Skin.size())
        {
            data.m_Skin2.resize_uninitialized(data.m_Skin.size());
            for (size_t v = 0; v < data.m_Skin.size(); ++v)
            {
                const BoneInfluence& source = data.m_Skin[v];
                BoneInfluence2& target = data.m_Skin2[v];
                const float sum = source.weight[0] + source.weight[1];
                // Two zero weights would divide to NaN; the first bone takes the vertex.
                target.weight[0] = sum != 0 ? source.weight[0] / sum : 1.0f;
                target.weight[1] = sum != 0 ? source.weight[1] / sum : 0.0f;
                target.boneIndex[0] = source.boneIndex[0];
                target.boneIndex[1] = source.boneIndex[1];
            }
        }
        return data.m_Skin2.data();
    case 1:
        if (data.m_Skin1.size() != data.m_Skin.size())
        {
            data.m_Skin1.resize_uninitialized(data.m_Skin.size());
            for (size_t v = 0; v < data.m_Skin.size(); ++v)
                data.m_Skin1[v] = data.m_Skin[v].boneIndex[0];
        }
        return data.m_Skin1.data();
    default: return nullptr;
    }
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const int slot = SkinBufferSlot(bonesPerVertex);
    const void* influences = slot < 0 ? nullptr : GetSkinInfluence(bonesPerVertex);
    if (influences == nullptr || !HasGfxDevice())
        return nullptr;
    MeshBuffers buffers;
    GetMeshBuffers(buffers, GetAvailableChannels());
    if (buffers.indexBuffer == nullptr)
        return nullptr;
    if (m_GPUSkinBuffers[slot] == nullptr)
    {
        static const size_t kBytesPerVertex[3] = {sizeof(BoneInfluence), sizeof(BoneInfluence2), sizeof(int32_t)};
        m_GPUSkinBuffers[slot] = GetGfxDevice().CreateVertexBuffer();
        if (m_GPUSkinBuffers[slot] == nullptr)
            return nullptr;
        GetGfxDevice().UpdateBuffer(m_GPUSkinBuffers[slot], 0, 0, kBytesPerVertex[slot] * GetSkin().size(),
                                    influences, 0);
    }
    return m_GPUSkinBuffers[slot];
}

bool Mesh::ValidateBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -1)
    {
        int largest = 0;
        for (const BoneInfluence& influence : m_SharedData->m_Skin)
            for (int k = 0; k < 4; ++k)
            {
                if (influence.boneIndex[k] < 0)
                {
                    m_MaxBoneIndex = -2;
                    return false;
                }
                largest = std::max(largest, int(influence.boneIndex[k]));
            }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex >= 0 && m_MaxBoneIndex < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const SharedMeshData& data = *m_SharedData;
    const size_t boneCount = data.m_BindPose.size();
    if (!m_CachedBonesAABB.empty() && m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    if (!ValidateBoneIndices(int(boneCount)))
    {
        ErrorStringWithInstanceID("Bone influences index is not within the number of bones.", GetInstanceID());
        m_CachedBonesAABB.clear_dealloc();
        return m_CachedBonesAABB;
    }
    m_CachedBonesAABB.clear();
    m_CachedBonesAABB.resize_initialized(boneCount, MinMaxAABB());

    const VertexData& vertices = data.m_VertexData;
    StrideIterator<Vector3f> position = vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex,
                                                                                kChannelFormatFloat, 3);
    const uint32_t n = std::min<uint32_t>(vertices.GetVertexCount(), uint32_t(data.m_Skin.size()));
    if (position.GetPointer() == nullptr || n == 0)
        return m_CachedBonesAABB;

    const dynamic_array<BlendShapeVertex>& shapeVertices = data.m_Shapes.vertices;
    if (shapeVertices.empty())
    {
        for (uint32_t v = 0; v < n; ++v, ++position)
            for (int k = 0; k < 4; ++k)
                if (data.m_Skin[v].weight[k] > 0)
                {
                    const int bone = data.m_Skin[v].boneIndex[k];
                    GrowBox(m_CachedBonesAABB[bone], data.m_BindPose[bone].MultiplyPoint3(*position));
                }
        return m_CachedBonesAABB;
    }

    // Each vertex becomes the box of its base position and every blend-shape position.
    const size_t cornerBytes = size_t(n) * sizeof(Vector3f);
    const bool onStack = cornerBytes < 2000;
    void* memory = onStack ? alloca(2 * cornerBytes + 16) : MallocWithLabel(2 * cornerBytes + 16, 16, kMemTempAlloc);
    uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(memory) + 15) & ~uintptr_t(15));
    Vector3f* low = reinterpret_cast<Vector3f*>(aligned);
    Vector3f* high = low + n;
    StrideIterator<Vector3f> base = position;
    for (uint32_t v = 0; v < n; ++v, ++base)
        low[v] = high[v] = *base;
    for (const BlendShapeVertex& shapeVertex : shapeVertices)
    {
        if (shapeVertex.index >= n)
            continue;
        const Vector3f& origin = *vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat,
                                                                          3, shapeVertex.index);
        const Vector3f moved = origin + shapeVertex.vertex;
        low[shapeVertex.index] = Min(low[shapeVertex.index], moved);
        high[shapeVertex.index] = Max(high[shapeVertex.index], moved);
    }
    for (uint32_t v = 0; v < n; ++v)
        for (int k = 0; k < 4; ++k)
            if (data.m_Skin[v].weight[k] > 0)
            {
                const int bone = data.m_Skin[v].boneIndex[k];
                GrowBox(m_CachedBonesAABB[bone], data.m_BindPose[bone].MultiplyPoint3(low[v]));
                GrowBox(m_CachedBonesAABB[bone], data.m_BindPose[bone].MultiplyPoint3(high[v]));
            }
    if (!onStack)
        FreeWithLabel(memory, kMemTempAlloc);
    return m_CachedBonesAABB;
}

const char* Mesh::GetBlendShapeName(int index) const
{
    const auto& channels = m_SharedData->m_Shapes.channels;
    if (index < 0 || size_t(index) >= channels.size())
        return "";
    return channels[index].name.c_str();
}

int Mesh::GetBlendShapeIndex(const char* name) const
{
    const auto& channels = m_SharedData->m_Shapes.channels;
    for (size_t c = 0; c < channels.size(); ++c)
        if (std::strcmp(channels[c].name.c_str(), name) == 0)
            return int(c);
    return -1;
}

int Mesh::GetBlendShapeIndexByHash(uint32_t hash) const
{
    const auto& channels = m_SharedData->m_Shapes.channels;
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c].nameHash == hash)
            return int(c);
    return -1;
}
