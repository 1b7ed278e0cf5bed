#include "tools/serialized_file_writer/SampleMeshes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{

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

// A closed convex shape: each triangle turned to face away from the centre (front faces wind so
// that (b - a) x (c - a) points at the viewer), normals from the centre outwards.
Mesh* MakeClosedShape(const char* name, const std::vector<Vector3f>& positions, std::vector<UInt16> indices,
                      const Vector3f& center)
{
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector3f a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        if (Dot(Cross(b - a, c - a), (a + b + c) * (1.0f / 3.0f) - center) < 0.0f)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    std::vector<Vector3f> normals;
    for (const Vector3f& p : positions)
        normals.push_back(Normalize(p - center));
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    mesh->SetName(name);
    mesh->ResizeVertices(UInt32(positions.size()), (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    mesh->SetVertices(positions.data(), UInt32(positions.size()));
    mesh->SetNormals(normals.data(), UInt32(normals.size()));
    mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
    mesh->RecalculateBounds();
    return mesh;
}

// Unit-circumradius icosahedron, optionally split once (each triangle into four, new points pushed
// out to the sphere), then scaled so every face lies at least 1 from the centre: the shape holds
// the unit sphere a point light's range scales.
Mesh* MakeLightSphere(const char* name, bool subdivide)
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3f> p = {Vector3f(-1, t, 0), Vector3f(1, t, 0),   Vector3f(-1, -t, 0), Vector3f(1, -t, 0),
                               Vector3f(0, -1, t), Vector3f(0, 1, t),   Vector3f(0, -1, -t), Vector3f(0, 1, -t),
                               Vector3f(t, 0, -1), Vector3f(t, 0, 1),   Vector3f(-t, 0, -1), Vector3f(-t, 0, 1)};
    for (Vector3f& v : p)
        v = Normalize(v);
    std::vector<UInt16> f = {0, 11, 5, 0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2, 10, 7,
                             6, 7,  1, 8, 3, 9,  4, 3, 4, 2, 3, 2,  6, 3, 6,  8, 3, 8,  9, 4, 9, 5, 2, 4,  11, 6,  2,
                             10, 8, 6, 7, 9, 8, 1};
    if (subdivide)
    {
        std::vector<UInt16> split;
        auto middle = [&](UInt16 a, UInt16 b) {
            const Vector3f m = Normalize(p[a] + p[b]);
            for (size_t i = 12; i < p.size(); ++i)
                if (SqrMagnitude(p[i] - m) < 1e-10f)
                    return UInt16(i);
            p.push_back(m);
            return UInt16(p.size() - 1);
        };
        for (size_t i = 0; i < f.size(); i += 3)
        {
            const UInt16 a = f[i], b = f[i + 1], c = f[i + 2];
            const UInt16 ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f.swap(split);
    }
    float nearest = 1.0f;
    for (size_t i = 0; i < f.size(); i += 3)
    {
        const Vector3f n = Normalize(Cross(p[f[i + 1]] - p[f[i]], p[f[i + 2]] - p[f[i]]));
        nearest = std::min(nearest, std::fabs(Dot(n, p[f[i]])));
    }
    for (Vector3f& v : p)
        v = v * (1.0f / nearest);
    return MakeClosedShape(name, p, f, Vector3f(0, 0, 0));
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

int AddBuiltinMeshes(SerializedFileWriter& writer)
{
    // The unit cube around the origin, one set of corners shared by its faces.
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    const std::vector<UInt16> cubeFaces = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                           2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
    AddMesh(writer, kBuiltinCubeMeshID, *MakeClosedShape("Cube", corners, cubeFaces, Vector3f(0, 0, 0)));
    AddMesh(writer, kBuiltinIcosphereMeshID, *MakeLightSphere("icosphere", true));
    AddMesh(writer, kBuiltinIcosahedronMeshID, *MakeLightSphere("icosahedron", false));
    // A spot light's cone: the apex at the origin, the square base at z 1 spanning -1 to 1.
    const std::vector<Vector3f> pyramid = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1),
                                           Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    const std::vector<UInt16> pyramidFaces = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 2, 3, 1, 3, 4};
    AddMesh(writer, kBuiltinPyramidMeshID, *MakeClosedShape("pyramid", pyramid, pyramidFaces, Vector3f(0, 0, 0.5f)));
    return 4;
}
