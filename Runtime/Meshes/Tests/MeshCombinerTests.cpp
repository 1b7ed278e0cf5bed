#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/MeshCombiner.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

typedef std::vector<int32_t> Ints;

class MeshCombining : public MeshFixture
{
protected:
    // A unit quad in the xy plane facing -z, with optional normals and texture sets.
    Mesh* Quad(bool normals = true, int texSets = 1)
    {
        Mesh* mesh = NewMesh("Quad");
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        mesh->SetVertices(positions, 4);
        if (normals)
        {
            const Vector3f n[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
            mesh->SetNormals(n, 4);
        }
        for (int set = 0; set < texSets; ++set)
        {
            const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
            float scaled[8];
            for (int k = 0; k < 8; ++k)
                scaled[k] = uv[k] * float(set + 1);
            mesh->SetUv(set, scaled, 2, 4);
        }
        const uint16_t indices[6] = {0, 2, 1, 2, 3, 1};
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
        return mesh;
    }
    static Ints Indices(const Mesh& mesh, int subMesh)
    {
        dynamic_array<int32_t> out;
        mesh.GetIndices(out, uint32_t(subMesh));
        return Ints(out.begin(), out.end());
    }
    static CombineInstance Instance(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f())
    {
        CombineInstance instance;
        instance.mesh = mesh;
        instance.transform = transform;
        return instance;
    }
};

TEST_F(MeshCombining, MergedAndSeparateSubMeshes)
{
    Mesh* a = Quad();
    Mesh* b = Quad();
    const CombineInstance instances[2] = {Instance(a), Instance(b, Matrix4x4f::MakeTranslation(Vector3f(0, 0, 5)))};
    Mesh* merged = NewMesh("Merged");
    CombineMeshes(instances, 2, *merged, true, true);
    EXPECT_EQ(merged->GetVertexCount(), 8u);
    ASSERT_EQ(merged->GetSubMeshCount(), 1u);
    EXPECT_EQ(Indices(*merged, 0), (Ints{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
    Vector3f positions[8];
    ASSERT_TRUE(merged->GetVertices(positions));
    EXPECT_EQ(positions[7], Vector3f(1, 1, 5));
    EXPECT_EQ(merged->GetLocalAABB().m_Extent, Vector3f(0.5f, 0.5f, 2.5f));

    Mesh* separate = NewMesh("Separate");
    CombineMeshes(instances, 2, *separate, false, false);
    ASSERT_EQ(separate->GetSubMeshCount(), 2u);
    EXPECT_EQ(Indices(*separate, 0), (Ints{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(Indices(*separate, 1), (Ints{4, 6, 5, 6, 7, 5}));
    ASSERT_TRUE(separate->GetVertices(positions));
    EXPECT_EQ(positions[7], Vector3f(1, 1, 0)); // matrices off: copied
}

TEST_F(MeshCombining, MirroredSourcesReverseTheirTriangles)
{
    for (bool useMatrices : {true, false})
    {
        SCOPED_TRACE(useMatrices);
        const CombineInstance instances[1] = {Instance(Quad(), Matrix4x4f::MakeScale(Vector3f(-1, 1, 1)))};
        Mesh* target = NewMesh("Target");
        CombineMeshes(instances, 1, *target, true, useMatrices);
        EXPECT_EQ(Indices(*target, 0), (Ints{1, 3, 2, 1, 2, 0}));
        const Vector3f normal =
            *target->GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, 1);
        EXPECT_EQ(normal, Vector3f(0, 0, -1));
        Vector3f positions[4];
        target->GetVertices(positions);
        EXPECT_EQ(positions[1].x, useMatrices ? -1.0f : 1.0f);
    }
}

TEST_F(MeshCombining, MissingChannelsAndLightmapCoordinates)
{
    Mesh* full = Quad(true, 2);
    Mesh* bare = Quad(false, 1);
    const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                ColorRGBA32(255, 0, 0, 255)};
    full->SetColors(red, 4);
    CombineInstance instances[2] = {Instance(full), Instance(bare)};
    Mesh* target = NewMesh("Target");
    CombineMeshes(instances, 2, *target, true, false);
    const VertexData& vertices = target->GetVertexData();
    EXPECT_EQ(*vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, 5),
              Vector3f(0, 1, 0));
    ColorRGBA32 colors[8];
    ASSERT_TRUE(target->GetColors(colors));
    EXPECT_EQ(colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(colors[6], ColorRGBA32(255, 255, 255, 255));
    // The bare quad's second set comes from its first.
    float second[16];
    ASSERT_TRUE(target->GetUv(1, second, 2));
    EXPECT_EQ(second[3 * 2], 2.0f);     // full quad vertex 3: its own second set (scaled by 2)
    EXPECT_EQ(second[7 * 2], 1.0f);     // bare quad vertex 3: its first set
    EXPECT_EQ(second[7 * 2 + 1], 1.0f);

    instances[1].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0);
    Mesh* lightmapped = NewMesh("Lightmapped");
    const CombineInstance onlyBare[1] = {instances[1]};
    CombineMeshes(onlyBare, 1, *lightmapped, true, false);
    ASSERT_TRUE(lightmapped->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    float lightmap[8];
    ASSERT_TRUE(lightmapped->GetUv(1, lightmap, 2));
    EXPECT_EQ(lightmap[2 * 3], 0.75f);
    EXPECT_EQ(lightmap[2 * 3 + 1], 0.5f);
    EXPECT_EQ(lightmap[0], 0.25f);
    EXPECT_EQ(lightmap[1], 0.0f);
}

TEST_F(MeshCombining, SkinsAreRebasedOntoAppendedBindPoses)
{
    Mesh* sources[2] = {Quad(), Quad()};
    for (int s = 0; s < 2; ++s)
    {
        SharedMeshData& data = sources[s]->GetWritableMeshData();
        data.m_Skin.resize_initialized(4, BoneInfluence{{1, 0, 0, 0}, {1, 0, 0, 0}});
        data.m_BindPose.resize_initialized(2, Matrix4x4f::MakeTranslation(Vector3f(float(s), 0, 0)));
        sources[s]->SetBoneNameHashes(dynamic_array<uint32_t>{uint32_t(10 + s), uint32_t(20 + s)});
        sources[s]->SetRootBoneNameHash(uint32_t(100 + s));
    }
    Mesh* plain = Quad();
    const CombineInstance instances[3] = {Instance(sources[0]), Instance(plain), Instance(sources[1])};
    Mesh* target = NewMesh("Skinned");
    CombineMeshes(instances, 3, *target, true, true);
    ASSERT_EQ(target->GetSkin().size(), 12u);
    EXPECT_EQ(target->GetSkin()[0].boneIndex[0], 1);
    EXPECT_EQ(target->GetSkin()[5].weight[0], 0.0f);
    EXPECT_EQ(target->GetSkin()[8].boneIndex[0], 3);
    EXPECT_EQ(target->GetSkin()[8].boneIndex[1], 2);
    ASSERT_EQ(target->GetBindPose().size(), 4u);
    EXPECT_EQ(target->GetBindPose()[3].Get(0, 3), 1.0f);
    EXPECT_EQ(Ints(target->GetBoneNameHashes().begin(), target->GetBoneNameHashes().end()), (Ints{10, 20, 11, 21}));
    EXPECT_EQ(target->GetRootBoneNameHash(), 100u);
    EXPECT_TRUE(target->ValidateBoneIndices(4));
}

TEST_F(MeshCombining, RefusalsAndSkippedInstances)
{
    Mesh* quad = Quad();
    Mesh* target = Quad();
    {
        LogCapture log;
        const CombineInstance instances[4] = {Instance(quad), Instance(quad), CombineInstance(), Instance(quad)};
        Mesh* result = NewMesh("Result");
        CombineMeshes(instances, 4, *result, true, true);
        EXPECT_EQ(log.Count("Combine mesh instance 2 is null."), 1);
        EXPECT_EQ(result->GetVertexCount(), 12u);
    }
    struct Case
    {
        const char* name;
        std::vector<CombineInstance> instances;
        const char* message;
        uint32_t vertices;
    };
    CombineInstance badSubMesh = Instance(quad);
    badSubMesh.subMeshIndex = 1;
    Mesh* locked = Quad();
    locked->SetIsReadable(false);
    Mesh* empty = NewMesh("Empty");
    Mesh* twoVertices = MakeMesh(2, {0, 1, 1});
    CombineInstance wrongStreams = Instance(quad);
    wrongStreams.vertexStreamsMesh = twoVertices;
    const Case cases[] = {
        {"target among the sources", {Instance(quad), Instance(target)},
         "Cannot combine into a mesh that is also in the CombineInstances input: Quad", 4},
        {"bad sub-mesh", {badSubMesh}, "Submesh index 1 is invalid for mesh Quad.", 0},
        {"unreadable source", {Instance(locked)}, "Cannot combine mesh that does not allow access: Quad", 0},
        {"empty source", {Instance(empty)}, nullptr, 0},
        {"vertex streams of another count", {wrongStreams}, "Cannot combine mesh: Quad", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CombineMeshes(c.instances.data(), c.instances.size(), *target, false, true);
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message), 1);
        else
            EXPECT_EQ(log.Total(), 0u);
        EXPECT_EQ(target->GetVertexCount(), c.vertices);
        if (c.vertices == 0)
        {
            EXPECT_EQ(target->GetSubMeshCount(), 0u);
        }
        target = Quad();
    }

    LogCapture log;
    target->SetIsReadable(false);
    const CombineInstance one[1] = {Instance(quad)};
    CombineMeshes(one, 1, *target, true, true);
    EXPECT_EQ(log.Count("Cannot combine into mesh that does not allow access: Quad"), 1);
    EXPECT_EQ(target->GetVertexCount(), 4u);
}

TEST_F(MeshCombining, MoreVerticesThanSixteenBitIndicesReachAreRefused)
{
    std::vector<Vector3f> positions(65535, Vector3f(1, 2, 3));
    Mesh* big = NewMesh("Big");
    ASSERT_TRUE(big->SetVertices(positions.data(), 65535));
    const uint16_t triangle[3] = {0, 1, 65534};
    big->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
    Mesh* target = Quad();

    const CombineInstance fits[2] = {Instance(big), Instance(MakeMesh(1, {0, 0, 0}))};
    CombineMeshes(fits, 2, *target, true, false);
    EXPECT_EQ(target->GetVertexCount(), 65536u);
    EXPECT_EQ(Indices(*target, 0), (Ints{0, 1, 65534, 65535, 65535, 65535}));

    target = Quad();
    LogCapture log;
    const CombineInstance tooMany[2] = {Instance(big), Instance(MakeMesh(2, {0, 1, 1}))};
    CombineMeshes(tooMany, 2, *target, true, false);
    EXPECT_EQ(log.Count("Cannot combine 65537 vertices"), 1);
    EXPECT_EQ(target->GetVertexCount(), 4u);
    EXPECT_EQ(Indices(*target, 0), (Ints{0, 2, 1, 2, 3, 1}));
}

TEST_F(MeshCombining, DirectionsFollowTheScaleClass)
{
    struct Case
    {
        const char* name;
        Matrix4x4f transform;
        Vector3f normal;
    };
    const Case cases[] = {
        {"uniform scale keeps unit normals", Matrix4x4f::MakeScale(Vector3f(3, 3, 3)), Vector3f(0, 0, -1)},
        {"non-uniform scale: inverse transpose, normalised",
         Matrix4x4f::MakeScale(Vector3f(1, 1, 4)), Vector3f(0, 0, -1)},
        {"flattened: zero-length normal", Matrix4x4f::MakeScale(Vector3f(2, 1, 0)), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CombineInstance instances[1] = {Instance(Quad(), c.transform)};
        Mesh* target = NewMesh("Target");
        CombineMeshes(instances, 1, *target, true, true);
        const Vector3f normal =
            *target->GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3, 0);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-6f);
        EXPECT_NEAR(normal.z, c.normal.z, 1e-6f);
    }
}
