#include "tools/serialized_file_writer/SampleMeshes.h"

#include <string>
#include <vector>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const SInt16 kMeshClassID = 43;

// The oldest layout the reader accepts: sub-meshes with a strip flag and separate vertex arrays.
struct SubMeshLayout1
{
    UInt32 firstByte = 0, indexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    UInt32 isTriStrip = 0;
    static const char* GetTypeString() { return "SubMesh"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(localAABB, "localAABB");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};
struct MeshLayout5
{
    std::string name;
    std::vector<SubMeshLayout1> subMeshes;
    std::vector<UInt8> indexBuffer;
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv;
    AABB localAABB = AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0));
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.TransferString(name, "m_Name");
        transfer.Align();
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(localAABB, "m_LocalAABB");
    }
};

const Vector3f kQuad[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
const UInt16 kQuadIndices[6] = {0, 2, 1, 2, 3, 1};

Mesh* MakeQuad(const char* name, const dynamic_array<BoneInfluence>* skin = nullptr)
{
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    mesh->SetName(name);
    if (skin != nullptr)
        mesh->GetWritableMeshData().m_Skin = *skin;
    mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                (1u << kShaderChannelTexCoord0));
    const VertexData& vertices = mesh->GetVertexData();
    for (UInt32 v = 0; v < 4; ++v)
    {
        *vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, v) = kQuad[v];
        *vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, v) = Vector3f(0, 0, -1);
        *vertices.MakeChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2, v) =
            Vector2f(kQuad[v].x, kQuad[v].y);
    }
    mesh->SetIndexData(kQuadIndices, 6);
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    subMesh.localAABB = AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0));
    mesh->SetSubMeshes(&subMesh, 1);
    mesh->SetLocalAABB(subMesh.localAABB);
    return mesh;
}

void AddMesh(SerializedFileWriter& writer, SInt64 pathID, Mesh& mesh)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(cache);
    mesh.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &mesh, sizeof(Mesh));
    mesh.TransferTypeTreeBuild(build);
    writer.AddType(kMeshClassID, &tree);
    writer.AddObject(pathID, kMeshClassID, bytes.data(), bytes.size(), kMeshClassID);
    DeleteObjectWithLabel(&mesh, kMemBaseObject);
}

int AddLayout5Meshes(SerializedFileWriter& writer, SInt64 firstPathID)
{
    for (int strip = 0; strip < 2; ++strip)
    {
        MeshLayout5 mesh;
        mesh.name = strip ? "StripLayout5" : "QuadLayout5";
        const UInt16 stripIndices[4] = {0, 1, 2, 3};
        const UInt16* indices = strip ? stripIndices : kQuadIndices;
        const UInt32 count = strip ? 4 : 6;
        mesh.indexBuffer.assign(reinterpret_cast<const UInt8*>(indices), reinterpret_cast<const UInt8*>(indices + count));
        SubMeshLayout1 subMesh;
        subMesh.indexCount = count;
        subMesh.isTriStrip = UInt32(strip);
        mesh.subMeshes.push_back(subMesh);
        for (const Vector3f& p : kQuad)
        {
            mesh.vertices.push_back(p);
            mesh.uv.push_back(Vector2f(p.x, p.y));
        }
        writer.AddObjectFromTransfer(firstPathID + strip, kMeshClassID, mesh, "Mesh");
    }
    return 2;
}
} // namespace

int AddSampleMeshes(SerializedFileWriter& writer, SInt64 firstPathID, int layoutVersion)
{
    if (layoutVersion == 5)
        return AddLayout5Meshes(writer, firstPathID);

    AddMesh(writer, firstPathID, *MakeQuad("Quad"));

    Mesh* twoParts = MakeQuad("TwoParts");
    SubMesh parts[2];
    parts[0].indexCount = 3;
    parts[0].vertexCount = 3;
    parts[1].firstByte = 6;
    parts[1].indexCount = 3;
    parts[1].firstVertex = 1;
    parts[1].vertexCount = 3;
    parts[1].topology = kMeshTopologyLines;
    twoParts->SetSubMeshes(parts, 2);
    AddMesh(writer, firstPathID + 1, *twoParts);

    dynamic_array<BoneInfluence> skin(kMemTempAlloc);
    for (int v = 0; v < 4; ++v)
        skin.push_back({{0.75f, 0.25f, 0, 0}, {v % 2, 1 - v % 2, 0, 0}});
    Mesh* skinned = MakeQuad("Skinned", &skin);
    SharedMeshData& data = skinned->GetWritableMeshData();
    data.m_BindPose.resize_initialized(2, Matrix4x4f());
    data.m_BindPose[1] = Matrix4x4f::MakeTranslation(Vector3f(-1, 0, 0));
    data.m_Shapes.vertices.push_back({Vector3f(0, 0, -0.5f), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3});
    data.m_Shapes.shapes.push_back({0, 1, false, false});
    MeshBlendShapeChannel channel;
    channel.name = SharedString("Lift");
    channel.nameHash = 0x4C696674;
    channel.frameCount = 1;
    data.m_Shapes.channels.push_back(channel);
    data.m_Shapes.fullWeights.push_back(100);
    skinned->SetBoneNameHashes(dynamic_array<uint32_t>{1, 2});
    skinned->SetRootBoneNameHash(1);
    AddMesh(writer, firstPathID + 2, *skinned);

    Mesh* compressed = MakeQuad("QuadCompressed");
    compressed->SetMeshCompression(kMeshCompressionMed);
    AddMesh(writer, firstPathID + 3, *compressed);
    return 4;
}
