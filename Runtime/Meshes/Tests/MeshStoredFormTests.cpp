#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Tests/MeshStoredFormSupport.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
// What follows the mesh's own fields in the stream, read back in stored order.
struct StoredMeshProbe
{
    std::string name;
    dynamic_array<SubMesh> subMeshes;
    BlendShapeData shapes;
    dynamic_array<Matrix4x4f> bindPose;
    dynamic_array<uint32_t> boneNameHashes;
    uint32_t rootBoneNameHash = 0;
    uint8_t compression = 0;
    bool readable = false, keepVertices = false, keepIndices = false;
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<BoneInfluence> skin;
    VertexData vertexData;
    CompressedMesh compressed;
    AABB bounds;
    int usageFlags = 0;
    dynamic_array<uint8_t> bakedConvex, bakedTriangles;

    static const char* GetTypeString() { return "Mesh"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferString(name, "m_Name");
        transfer.Align();
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(shapes, "m_Shapes");
        transfer.Transfer(bindPose, "m_BindPose");
        transfer.Transfer(boneNameHashes, "m_BoneNameHashes");
        transfer.Transfer(rootBoneNameHash, "m_RootBoneNameHash");
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(keepVertices, "m_KeepVertices");
        transfer.Transfer(keepIndices, "m_KeepIndices");
        transfer.Align();
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedMesh");
        transfer.Transfer(bounds, "m_LocalAABB");
        transfer.Transfer(usageFlags, "m_MeshUsageFlags");
        transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh");
        transfer.Align();
        transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh");
        transfer.Align();
    }
};

std::unique_ptr<StoredMeshProbe> Probe(const std::vector<uint8_t>& bytes)
{
    auto probe = std::make_unique<StoredMeshProbe>();
    const dynamic_array<UInt8> buffer = ToBuffer(bytes);
    EXPECT_EQ(ReadBinary(buffer, *probe), buffer.size());
    return probe;
}

// Layouts of the oldest meshes: a sub-mesh with its strip flag and separate vertex arrays.
struct SubMeshV1
{
    uint32_t firstByte = 0, indexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint32_t isTriStrip = 0;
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
struct MeshV5
{
    std::string name = "Old";
    dynamic_array<SubMeshV1> subMeshes;
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<Vector3f> vertices;
    dynamic_array<Vector2f> uv;
    static const char* GetTypeString() { return "Mesh"; }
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
    }
};

class BakedPhysics : public IPhysics
{
public:
    void SetCapsuleHeight(Tovra::Component&, float) override {}
    Vector3f GetGravity() const override { return Vector3f::zero; }
    void* CreateMeshFromCookedData(bool convex, const void*, size_t size) override
    {
        made.push_back({size, convex ? 1 : 0});
        return &made;
    }
    void ReleaseTriangleMesh(void*) override { ++released; }
    void ReleaseConvexMesh(void*) override { ++released; }
    std::vector<std::pair<size_t, int>> made;
    int released = 0;
};
} // namespace

class MeshStoredForm : public MeshFixture
{
protected:
    // Four skinned vertices with normals, colours and one texture set, two sub-meshes, two bones
    // and one blend shape.
    Mesh* MakeRichMesh()
    {
        Mesh* mesh = NewMesh("Rich");
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.m_Skin.resize_initialized(4, BoneInfluence());
        for (int v = 0; v < 4; ++v)
            data.m_Skin[v] = {{0.75f, 0.25f, 0, 0}, {v % 2, 1 - v % 2, 0, 0}};
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                    (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0));
        VertexData& vertices = mesh->GetWritableMeshData().m_VertexData;
        for (uint32_t b = 0; b < vertices.GetDataSize(); ++b)
            vertices.GetDataPtr()[b] = uint8_t(b * 7 + 1);
        const uint16_t indices[] = {0, 1, 2, 1, 2, 3};
        mesh->SetIndexData(indices, 6);
        SubMesh subMeshes[2];
        subMeshes[0].indexCount = 3;
        subMeshes[0].vertexCount = 3;
        subMeshes[1].firstByte = 6;
        subMeshes[1].indexCount = 3;
        subMeshes[1].firstVertex = 1;
        subMeshes[1].vertexCount = 3;
        subMeshes[1].topology = kMeshTopologyLines;
        subMeshes[1].localAABB = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        mesh->SetSubMeshes(subMeshes, 2);
        SharedMeshData& shared = mesh->GetWritableMeshData();
        shared.m_BindPose.resize_initialized(2, Matrix4x4f());
        shared.m_BindPose[1].Get(0, 3) = 5;
        BlendShapeData& shapes = shared.m_Shapes;
        shapes.vertices.push_back({Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2});
        shapes.shapes.push_back({0, 1, true, false});
        MeshBlendShapeChannel channel;
        channel.name = SharedString("Smile");
        channel.nameHash = 77;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100);
        mesh->SetBoneNameHashes(dynamic_array<uint32_t>{11, 12});
        mesh->SetRootBoneNameHash(11);
        mesh->SetLocalAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1)));
        mesh->SetKeepIndices(true);
        mesh->SetMeshUsageFlags(Mesh::kMeshUsageConvexCollision);
        return mesh;
    }
};

TEST_F(MeshStoredForm, PlainMeshRoundTripsByteForByte)
{
    Mesh* source = MakeRichMesh();
    const std::vector<uint8_t> stored = WriteMesh(*source);
    Mesh* read = NewMesh("Other");
    EXPECT_EQ(ReadMesh(stored, *read), stored.size());
    EXPECT_EQ(WriteMesh(*read), stored);

    EXPECT_STREQ(read->GetName(), "Rich");
    ASSERT_EQ(read->GetSubMeshCount(), 2u);
    EXPECT_EQ(read->GetSubMesh(1).topology, kMeshTopologyLines);
    EXPECT_EQ(read->GetSubMesh(1).firstVertex, 1u);
    EXPECT_EQ(read->GetSubMesh(1).localAABB.m_Extent, Vector3f(4, 5, 6));
    EXPECT_EQ(read->GetVertexData().GetChannelLayout(), source->GetVertexData().GetChannelLayout());
    ASSERT_EQ(read->GetVertexData().GetDataSize(), source->GetVertexData().GetDataSize());
    EXPECT_EQ(std::memcmp(read->GetVertexData().GetDataPtr(), source->GetVertexData().GetDataPtr(),
                          source->GetVertexData().GetDataSize()),
              0);
    EXPECT_EQ(read->GetSkin().size(), 4u);
    EXPECT_EQ(read->GetBindPose()[1].Get(0, 3), 5);
    EXPECT_EQ(read->GetBlendShapeIndex("Smile"), 0);
    EXPECT_EQ(read->GetBoneNameHashes().size(), 2u);
    EXPECT_EQ(read->GetRootBoneNameHash(), 11u);
    EXPECT_EQ(read->GetLocalAABB().m_Center, Vector3f(0.5f, 0, 0));
    EXPECT_EQ(read->GetStateFlags() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty),
              Mesh::kVerticesDirty | Mesh::kIndicesDirty);

    const auto probeHolder = Probe(stored);
    const StoredMeshProbe& probe = *probeHolder;
    EXPECT_EQ(probe.vertexData.GetChannelLayout(), source->GetVertexData().GetChannelLayout());
    EXPECT_EQ(probe.indexBuffer.size(), 12u);
    EXPECT_EQ(probe.compressed.m_Vertices.m_NumItems, 0u);
    EXPECT_EQ(probe.compressed.m_Triangles.m_NumItems, 0u);
    EXPECT_TRUE(probe.bakedConvex.empty());
    EXPECT_TRUE(probe.bakedTriangles.empty());
}

TEST_F(MeshStoredForm, CompressedMeshWritesEmptyRawFieldsUnlessCopied)
{
    Mesh* source = MakeRichMesh();
    source->SetMeshCompression(kMeshCompressionLow);
    const std::vector<uint8_t> stored = WriteMesh(*source);
    const auto probeHolder = Probe(stored);
    const StoredMeshProbe& probe = *probeHolder;
    EXPECT_TRUE(probe.indexBuffer.empty());
    EXPECT_TRUE(probe.skin.empty());
    EXPECT_EQ(probe.vertexData.GetVertexCount(), 0u);
    EXPECT_EQ(probe.compressed.m_Vertices.m_NumItems, 12u);
    EXPECT_EQ(probe.compressed.m_Triangles.m_NumItems, 6u);
    EXPECT_EQ(probe.compressed.m_NormalSigns.m_NumItems, 4u);
    EXPECT_FALSE(probe.compressed.m_Weights.m_Data.empty());
    EXPECT_TRUE(probe.bakedConvex.empty());

    Mesh* read = NewMesh("Other");
    EXPECT_EQ(ReadMesh(stored, *read), stored.size());
    EXPECT_EQ(read->GetVertexCount(), 4u);
    EXPECT_EQ(read->GetSharedMeshData().m_IndexBuffer.size(), 12u);
    ASSERT_EQ(read->GetSkin().size(), 4u);
    EXPECT_NEAR(read->GetSkin()[0].weight[0], 0.75f, 1.0f / 31);
    EXPECT_EQ(read->GetSkin()[1].boneIndex[0], 1);

    // An object copy keeps the raw data.
    const auto copiedProbe = Probe(WriteMesh(*source, kTransferCopyObject));
    const StoredMeshProbe& copied = *copiedProbe;
    EXPECT_EQ(copied.indexBuffer.size(), 12u);
    EXPECT_EQ(copied.compressed.m_Vertices.m_NumItems, 0u);
}

TEST_F(MeshStoredForm, ByteSwappedReadSwapsIndicesAndVertices)
{
    Mesh* source = MakeMesh(3, {0x0100, 1, 2});
    float* position = reinterpret_cast<float*>(source->GetWritableMeshData().m_VertexData.GetDataPtr());
    position[1] = 2.5f;
    const TypeTree tree = MeshTypeTree(*source);
    // The other byte order keeps vertex floats in its own order inside the blob.
    source->GetWritableMeshData().m_VertexData.SwapEndianness();
    std::vector<uint8_t> stored = WriteMesh(*source);
    EXPECT_TRUE(SwapStoredBytes(tree, stored));

    Mesh* read = NewMesh("Other");
    EXPECT_EQ(ReadMesh<SwappedBinaryReadTransfer>(stored, *read), stored.size());
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(read->GetSharedMeshData().m_IndexBuffer.data());
    EXPECT_EQ(indices[0], 0x0001);
    EXPECT_EQ(indices[2], 0x0200);
    ASSERT_EQ(read->GetVertexCount(), 3u);
    const float* readPosition = reinterpret_cast<const float*>(read->GetVertexData().GetDataPtr());
    EXPECT_EQ(readPosition[1], 2.5f);
    EXPECT_EQ(readPosition[3], 1.0f);
}

TEST_F(MeshStoredForm, OldLayoutsThroughTheTypeTree)
{
    MeshV5 old;
    for (int v = 0; v < 4; ++v)
    {
        old.vertices.push_back(Vector3f(float(v), 0, 1));
        old.uv.push_back(Vector2f(0.25f * v, 1));
    }
    const uint16_t indices[] = {0, 1, 2, 3};
    old.indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices + 4));
    SubMeshV1 strip;
    strip.indexCount = 4;
    strip.isTriStrip = 1;
    SubMeshV1 list;
    list.indexCount = 3;
    old.subMeshes.push_back(strip);
    old.subMeshes.push_back(list);

    Mesh* mesh = NewMesh();
    ReadMeshUnderStoredLayout(old, *mesh);
    EXPECT_STREQ(mesh->GetName(), "Old");
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTopologyTriangleStrip);
    EXPECT_EQ(mesh->GetSubMesh(1).topology, kMeshTopologyTriangles);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetAvailableChannels(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    const VertexData& vertices = mesh->GetVertexData();
    auto position = vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, 3);
    auto uv = vertices.MakeChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2, 3);
    EXPECT_EQ(*position, Vector3f(3, 0, 1));
    EXPECT_EQ(uv->x, 0.75f);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 8u);
}

TEST_F(MeshStoredForm, TypeTreeOfTheCurrentLayoutReadsItsOwnStream)
{
    Mesh* source = MakeRichMesh();
    const TypeTree tree = MeshTypeTree(*source);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    const TypeTreeIterator subMesh = tree.Root().FindByPath("m_SubMeshes.Array.data");
    ASSERT_FALSE(subMesh.IsNull());
    EXPECT_EQ(subMesh.GetNode().m_Version, 2);
    EXPECT_EQ(tree.Root().FindByPath("m_RootBoneNameHash").GetNode().m_MetaFlag & 1, 1u);

    const std::vector<uint8_t> stored = WriteMesh(*source);
    const dynamic_array<UInt8> buffer = ToBuffer(stored);
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read;
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    Mesh* mesh = NewMesh();
    mesh->TransferTypeTreeRead(read);
    EXPECT_EQ(read.EndReading(), buffer.size());
    EXPECT_EQ(WriteMesh(*mesh), stored);
}

TEST_F(MeshStoredForm, BlendShapesThatDoNotFitAreDroppedAtLoad)
{
    struct Case
    {
        const char* name;
        uint32_t vertexIndex, firstVertex, vertexCount;
        int frameIndex, frameCount;
    };
    const Case cases[] = {
        {"vertex index past the mesh", 4, 0, 1, 0, 1},
        {"frame run past the vertices", 0, 0, 2, 0, 1},
        {"channel run past the frames", 0, 0, 1, 0, 2},
        {"negative frame index", 0, 0, 1, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = MakeRichMesh();
        BlendShapeData& shapes = source->GetWritableMeshData().m_Shapes;
        shapes.vertices[0].index = c.vertexIndex;
        shapes.shapes[0].firstVertex = c.firstVertex;
        shapes.shapes[0].vertexCount = c.vertexCount;
        shapes.channels[0].frameIndex = c.frameIndex;
        shapes.channels[0].frameCount = c.frameCount;
        LogCapture log;
        Mesh* read = NewMesh();
        ReadMesh(WriteMesh(*source), *read);
        EXPECT_EQ(read->GetBlendShapeChannelCount(), 0);
        EXPECT_TRUE(read->GetBlendShapeData().vertices.empty());
        EXPECT_EQ(log.Count("out of range"), 1);
    }
}

TEST_F(MeshStoredForm, BakedCollisionArraysGoToThePhysicsModuleWhenNotEmpty)
{
    BakedPhysics physics;
    IPhysics* saved = GetPhysicsModule();
    SetPhysicsModule(&physics);
    Mesh* source = MakeMesh(3, {0, 1, 2});
    const auto plain = Probe(WriteMesh(*source));
    StoredMeshProbe& probe = *plain;

    // Hand-built stream: the probe's layout with a 5-byte convex array and no triangle array.
    probe.bakedConvex.resize_initialized(5, 9);
    dynamic_array<UInt8> withBaked = WriteBinary(probe);
    Mesh* read = NewMesh();
    ReadMesh(std::vector<uint8_t>(withBaked.begin(), withBaked.end()), *read);
    ASSERT_EQ(physics.made.size(), 1u);
    EXPECT_EQ(physics.made[0], std::make_pair(size_t(5), 1));
    EXPECT_TRUE(Probe(WriteMesh(*read))->bakedConvex.empty());
    Object::DeleteObjectNow(read);
    m_Meshes.pop_back();
    EXPECT_EQ(physics.released, 1);
    SetPhysicsModule(saved);
}

TEST_F(MeshStoredForm, SkinOfAnotherVertexCountIsFittedAtLoad)
{
    const auto probe = Probe(WriteMesh(*MakeRichMesh()));
    probe->skin.resize_uninitialized(2);
    const dynamic_array<UInt8> stored = WriteBinary(*probe);
    LogCapture log;
    Mesh* read = NewMesh();
    ReadMesh(std::vector<uint8_t>(stored.begin(), stored.end()), *read);
    EXPECT_EQ(log.Count("Mesh skin has 2 bone influences for 4 vertices"), 1);
    ASSERT_EQ(read->GetSkin().size(), 4u);
    EXPECT_EQ(read->GetSkin()[1].boneIndex[0], 1);
    EXPECT_EQ(read->GetSkin()[3].weight[0], 0.0f);
}
