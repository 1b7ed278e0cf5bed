#pragma once
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/VertexData.h"

enum MeshTopology
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

// A range of the index buffer with its own topology. Strips and quads also keep the range of their
// triangle form, appended to the device copy of the indices at upload.
struct SubMesh
{
    int topology = kMeshTopologyTriangles;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleFormFirstByte = 0;
    uint32_t triangleFormIndexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The sub-mesh as drawn: quads (or, while a hull or domain stage is active, strips) become their
// uploaded triangle form.
SubMesh GetSubMeshDrawForm(const SubMesh& subMesh, bool tessellationActive);

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    // Only the type-tree reader meets the first layout, whose strip flag stood for the topology.
    if constexpr (requires { transfer.DidReadLastField(); })
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kMeshTopologyTriangleStrip : kMeshTopologyTriangles;
        }
    }
}

struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeightNames[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndexNames[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(weight[k], kWeightNames[k]);
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(boneIndex[k], kIndexNames[k]);
    }
};

struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

// A mesh's vertex and index data, read by other threads through its reference count; the owner
// copies it before changing it while it is shared.
class SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemoryLabel label);
    // A deep copy of every array and of the vertex data.
    SharedMeshData(const SharedMeshData& source, MemoryLabel label);

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }

    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneInfluence> m_Skin;
    BlendShapeData m_Shapes;
    dynamic_array<BoneInfluence2> m_Skin2;
    dynamic_array<int32_t> m_Skin1;

protected:
    void DeleteSelf() override;
};

// Why a sub-mesh cannot be drawn or converted from this data, or null when it can: its index range
// must lie inside the index buffer and every index below the vertex count.
const char* CheckSubMeshRange(const SharedMeshData& data, const SubMesh& subMesh);
