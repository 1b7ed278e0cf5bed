#include <gtest/gtest.h>

#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

class MeshSkin : public MeshFixture
{
protected:
    // count vertices at x = index, the given influences, boneCount bind poses (bone b translates
    // by 10 * b along x).
    Mesh* MakeSkinnedMesh(std::vector<BoneInfluence> skin, int boneCount)
    {
        Mesh* mesh = MakeMesh(uint32_t(skin.size()), {0, 1, 2});
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.m_Skin.assign(skin.begin(), skin.end());
        for (int b = 0; b < boneCount; ++b)
            data.m_BindPose.push_back(Matrix4x4f::MakeTranslation(Vector3f(10.0f * b, 0, 0)));
        return mesh;
    }
};

TEST_F(MeshSkin, ReducedInfluenceForms)
{
    Mesh* mesh = MakeSkinnedMesh({{{0.6f, 0.2f, 0.2f, 0}, {3, 1, 2, 0}}, {{0, 0, 1, 0}, {4, 5, 6, 0}},
                                  {{1, 0, 0, 0}, {7, 0, 0, 0}}},
                                 8);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    // Both leading weights zero: the first bone takes the vertex rather than NaN weights.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[2], 7);
    EXPECT_EQ(mesh->GetSkinInfluence(4), mesh->GetSkin().data());
    EXPECT_EQ(mesh->GetSkinInfluence(3), nullptr);
    EXPECT_EQ(mesh->GetSkinBuffer(3), nullptr);

    Mesh* unskinned = MakeMesh(3, {0, 1, 2});
    EXPECT_EQ(unskinned->GetSkinInfluence(4), nullptr);
    EXPECT_EQ(unskinned->GetSkinBuffer(2), nullptr);
}

TEST_F(MeshSkin, SkinBuffersHoldTheInfluenceArraysAndNeedAnIndexBuffer)
{
    Mesh* mesh = MakeSkinnedMesh({{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                  {{1, 0, 0, 0}, {0, 0, 0, 0}}},
                                 2);
    const int bytes[3][2] = {{4, 32}, {2, 16}, {1, 4}};
    for (const auto& [bones, perVertex] : bytes)
    {
        SCOPED_TRACE(bones);
        GfxBuffer* buffer = mesh->GetSkinBuffer(bones);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(mesh->GetSkinBuffer(bones), buffer);
        const std::vector<uint8_t>& stored = Bytes(buffer);
        ASSERT_EQ(stored.size(), size_t(perVertex) * 3);
        EXPECT_EQ(std::memcmp(stored.data(), mesh->GetSkinInfluence(bones), stored.size()), 0);
    }

    Mesh* noIndices = MakeSkinnedMesh({{{1, 0, 0, 0}, {0, 0, 0, 0}}}, 1);
    noIndices->SetIndexData(nullptr, 0);
    EXPECT_EQ(noIndices->GetSkinBuffer(4), nullptr);
}

TEST_F(MeshSkin, BoneIndexChecksAndTheirCache)
{
    LogCapture log;
    Mesh* equal = MakeSkinnedMesh({{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}},
                                   {{1, 0, 0, 0}, {1, 0, 0, 0}}},
                                  2);
    EXPECT_FALSE(equal->ValidateBoneIndices(2));
    EXPECT_TRUE(equal->ValidateBoneIndices(3));
    EXPECT_TRUE(equal->GetCachedBonesBounds().empty());
    EXPECT_EQ(log.Count("Bone influences index is not within the number of bones."), 1);

    // A negative index stays invalid, whatever the bone count, until the caches clear.
    Mesh* negative = MakeSkinnedMesh({{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, -1, 0, 0}},
                                      {{1, 0, 0, 0}, {0, 0, 0, 0}}},
                                     2);
    EXPECT_FALSE(negative->ValidateBoneIndices(2));
    negative->GetWritableMeshData().m_Skin[1].boneIndex[1] = 0;
    negative->GetWritableMeshData().m_BindPose.push_back(Matrix4x4f());
    EXPECT_FALSE(negative->ValidateBoneIndices(100));
    negative->ClearSkinCache();
    EXPECT_TRUE(negative->ValidateBoneIndices(1));

    Mesh* empty = MakeMesh(3, {0, 1, 2});
    EXPECT_TRUE(empty->ValidateBoneIndices(1));
    EXPECT_FALSE(empty->ValidateBoneIndices(0));
}

TEST_F(MeshSkin, BoneBoxesInBindSpaceWidenedByBlendShapes)
{
    // Vertices at x = 0, 1, 2; bone 1 has only a zero-weight slot on vertex 0.
    Mesh* mesh = MakeSkinnedMesh({{{1, 0, 0, 0}, {0, 1, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                  {{1, 0, 0, 0}, {1, 0, 0, 0}}},
                                 3);
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(boxes[0].m_Max, Vector3f(1, 0, 0));
    EXPECT_EQ(boxes[1].m_Min, Vector3f(11, 0, 0));
    EXPECT_EQ(boxes[1].m_Max, Vector3f(12, 0, 0));
    EXPECT_GT(boxes[2].m_Min.x, boxes[2].m_Max.x); // untouched: still empty

    BlendShapeData& shapes = mesh->GetWritableMeshData().m_Shapes;
    shapes.vertices.push_back({Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1});
    mesh->ClearSkinCache();
    const dynamic_array<MinMaxAABB>& widened = mesh->GetCachedBonesBounds();
    ASSERT_EQ(widened.size(), 3u);
    EXPECT_EQ(widened[0].m_Max, Vector3f(1, 3, 0));
    EXPECT_EQ(widened[1].m_Max, Vector3f(12, 3, 0));
    EXPECT_EQ(widened[1].m_Min, Vector3f(11, 0, 0));

    // Moving positions drops the boxes.
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, false);
    mesh->GetWritableMeshData().m_BindPose.push_back(Matrix4x4f());
    EXPECT_EQ(mesh->GetCachedBonesBounds().size(), 4u);
}

TEST_F(MeshSkin, BlendShapeChannelLookups)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    BlendShapeData& shapes = mesh->GetWritableMeshData().m_Shapes;
    for (const char* name : {"Blink", "Smile", "Blink"})
    {
        MeshBlendShapeChannel channel;
        channel.name = SharedString(name);
        channel.nameHash = uint32_t(std::strlen(name)) * 10 + uint32_t(shapes.channels.size());
        shapes.channels.push_back(channel);
    }
    EXPECT_STREQ(mesh->GetBlendShapeName(1), "Smile");
    EXPECT_STREQ(mesh->GetBlendShapeName(-1), "");
    EXPECT_STREQ(mesh->GetBlendShapeName(3), "");
    EXPECT_EQ(mesh->GetBlendShapeIndex("Blink"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("blink"), -1);
    EXPECT_EQ(mesh->GetBlendShapeIndexByHash(51), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndexByHash(99), -1);
    shapes.Clear();
    EXPECT_EQ(mesh->GetBlendShapeChannelCount(), 0);
}
