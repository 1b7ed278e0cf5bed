#include <algorithm>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
template <class T>
void CopyLegacyArray(const dynamic_array<T>& source, VertexData& vertices, ShaderChannel channel, uint8_t format,
                     uint8_t dimension)
{
    const uint32_t count = std::min<uint32_t>(vertices.GetVertexCount(), uint32_t(source.size()));
    if (count == 0 || !vertices.HasChannel(channel))
        return;
    SingleChannelVertexView view(const_cast<T*>(source.data()), count, channel, format, dimension);
    VertexData::CopyChannels(count, 1u << channel, view.GetView(), vertices.GetView());
}
} // namespace

// The separate vertex arrays of the oldest layouts, met only by the type-tree reader.
static void ReadLegacyVertexArrays(TypeTreeReadTransfer& transfer, Mesh& mesh)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(positions, "m_Vertices");
    transfer.Transfer(uv0, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");

    ShaderChannelMask mask = 0;
    const std::pair<bool, ShaderChannel> present[] = {
        {!positions.empty(), kShaderChannelVertex}, {!normals.empty(), kShaderChannelNormal},
        {!colors.empty(), kShaderChannelColor},     {!uv0.empty(), kShaderChannelTexCoord0},
        {!uv1.empty(), kShaderChannelTexCoord1},    {!tangents.empty(), kShaderChannelTangent}};
    for (const auto& [has, channel] : present)
        if (has)
            mask |= 1u << channel;
    if (positions.size() != mesh.GetVertexCount() || mask != mesh.GetAvailableChannels())
        mesh.ResizeVertices(uint32_t(positions.size()), mask);

    VertexData& vertices = mesh.GetWritableMeshData().m_VertexData;
    CopyLegacyArray(positions, vertices, kShaderChannelVertex, kChannelFormatFloat, 3);
    CopyLegacyArray(normals, vertices, kShaderChannelNormal, kChannelFormatFloat, 3);
    CopyLegacyArray(colors, vertices, kShaderChannelColor, kChannelFormatColor, 4);
    CopyLegacyArray(uv0, vertices, kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    CopyLegacyArray(uv1, vertices, kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    CopyLegacyArray(tangents, vertices, kShaderChannelTangent, kChannelFormatFloat, 4);
}

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    const bool reading = transfer.IsReading();
    const bool writing = transfer.IsWriting();
    // Colours are stored in storage order; a mesh in device order returns to it afterwards.
    const bool restoreDeviceColors = (m_StateFlags & kColorsInDeviceOrder) != 0;
    if (reading)
        UnshareMeshData();
    UnswizzleVertexColors(false);

    SharedMeshData& data = *m_SharedData;
    transfer.Transfer(data.m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(data.m_Shapes, "m_Shapes", 1);
    transfer.Transfer(data.m_BindPose, "m_BindPose", 1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", 1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", 1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", 1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", 1);
    transfer.Align();

    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kTransferCopyObject) != 0;
    if (raw)
    {
        transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer", 1);
        transfer.Align();
        transfer.Transfer(data.m_Skin, "m_Skin", 1);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            if (transfer.IsStoredVersionAtMost(5))
                ReadLegacyVertexArrays(transfer, *this);
            else
                transfer.Transfer(data.m_VertexData, "m_VertexData", 1);
        }
        else
        {
            transfer.Transfer(data.m_VertexData, "m_VertexData", 1);
        }
        if (reading && transfer.NeedsByteSwap())
        {
            uint8_t* bytes = data.m_IndexBuffer.data();
            for (size_t b = 0; b + 1 < data.m_IndexBuffer.size(); b += 2)
                std::swap(bytes[b], bytes[b + 1]);
            data.m_VertexData.SwapEndianness();
        }
    }
    else
    {
        // A compressed mesh keeps its data in m_CompressedMesh; these stay empty.
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        dynamic_array<BoneInfluence> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer", 1);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", 1);
        transfer.Transfer(vertices, "m_VertexData", 1);
    }
    transfer.Align();

    CompressedMesh compressed;
    if (writing && !raw)
        CompressMesh(compressed, *this, kMeshCompressionBits[m_MeshCompression & 3]);
    transfer.Transfer(compressed, "m_CompressedMesh", 1);
    if (reading && !raw)
        DecompressMesh(compressed, *this);

    if (restoreDeviceColors)
    {
        SwizzleVertexColorsIfNeeded(true);
        m_StateFlags |= kColorsInDeviceOrder;
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);

    // Baked physics meshes are never written back: the live ones stay with the physics module.
    dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangles(kMemTempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", 1);
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", 1);
    transfer.Align();

    if (!reading)
        return;
    // Skinning reads one influence per vertex: a damaged count is padded or cut with a message.
    if (!data.m_Skin.empty() && data.m_Skin.size() != data.GetVertexCount())
    {
        ErrorStringWithInstanceID(FormatString("Mesh skin has %u bone influences for %u vertices",
                                               unsigned(data.m_Skin.size()), data.GetVertexCount()),
                                  GetInstanceID());
        data.m_Skin.resize_initialized(data.GetVertexCount(), BoneInfluence());
    }
    // Skinning writes through blend-shape indices and runs: data that does not fit is dropped.
    if (const char* problem = data.m_Shapes.Validate(data.GetVertexCount()))
    {
        ErrorStringWithInstanceID(problem, GetInstanceID());
        data.m_Shapes.Clear();
    }
    if (IPhysics* physics = GetPhysicsModule())
    {
        if (!bakedConvex.empty())
        {
            if (m_ConvexCollisionMesh != nullptr)
                physics->ReleaseConvexMesh(m_ConvexCollisionMesh);
            m_ConvexCollisionMesh = physics->CreateMeshFromCookedData(true, bakedConvex.data(), bakedConvex.size());
        }
        if (!bakedTriangles.empty())
        {
            if (m_TriangleCollisionMesh != nullptr)
                physics->ReleaseTriangleMesh(m_TriangleCollisionMesh);
            m_TriangleCollisionMesh =
                physics->CreateMeshFromCookedData(false, bakedTriangles.data(), bakedTriangles.size());
        }
    }
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
