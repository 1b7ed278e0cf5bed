#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"
#include "Runtime/Core/CRC32.h"

namespace
{
xform Numbered(float n)
{
    return {{n, n + 0.5f, -n, 0}, {0, 0, 0, 1}, {1, 1, n, 1}};
}

void FillNumbered(SkeletonPose& pose, float base)
{
    for (uint32_t i = 0; i < pose.count; ++i)
        pose.x[i] = Numbered(base + float(i));
}

void BuildChain(TestSkeleton& skeleton, const std::vector<std::string>& names)
{
    for (size_t i = 0; i < names.size(); ++i)
        skeleton.AddNode(names[i], int32_t(i) - 1);
    skeleton.Finish();
}

// Poses of two sizes, 5 and 3 entries.
class TwoSizes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildChain(m_Five, {"a", "b", "c", "d", "e"});
        BuildChain(m_Three, {"a", "b", "c"});
        m_Large = CreateSkeletonPose(m_Five.Get(), m_Allocator);
        m_Small = CreateSkeletonPose(m_Three.Get(), m_Allocator);
    }
    void TearDown() override
    {
        DestroySkeletonPose(m_Large, m_Allocator);
        DestroySkeletonPose(m_Small, m_Allocator);
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
    }

    TestSkeleton m_Five, m_Three;
    CountingAllocator m_Allocator;
    SkeletonPose* m_Large = nullptr;
    SkeletonPose* m_Small = nullptr;
};
} // namespace

TEST(SkeletonPose, CreateFillsIdentitiesInTwoBlocksAndDestroyFreesBoth)
{
    TestSkeleton skeleton;
    BuildChain(skeleton, {"a", "b", "c"});
    CountingAllocator allocator;

    SkeletonPose* pose = CreateSkeletonPose(skeleton.Get(), allocator);
    ASSERT_NE(pose, nullptr);
    ASSERT_EQ(pose->count, 3u);
    EXPECT_EQ(allocator.LiveBlocks(), 2u);
    EXPECT_EQ(allocator.AlignmentOf(pose->x.Get()), 16u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pose->x[i].q.w, 1.0f);
        EXPECT_EQ(pose->x[i].t.x, 0.0f);
        EXPECT_EQ(pose->x[i].s.z, 1.0f);
    }

    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(skeleton.Get(), allocator);
    ASSERT_NE(matrices, nullptr);
    ASSERT_EQ(matrices->count, 3u);
    EXPECT_EQ(allocator.AlignmentOf(matrices->x.Get()), 16u);
    const AffineMatrix& m = matrices->x[2];
    EXPECT_EQ(m.c[0].x, 1.0f);
    EXPECT_EQ(m.c[1].y, 1.0f);
    EXPECT_EQ(m.c[2].z, 1.0f);
    EXPECT_EQ(m.c[0].y + m.c[3].x + m.c[3].w + m.c[2].w, 0.0f);

    DestroySkeletonPose(pose, allocator);
    DestroySkeletonMatrixPose(matrices, allocator);
    DestroySkeletonPose(nullptr, allocator);
    DestroySkeletonMatrixPose(nullptr, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(SkeletonPose, SkeletonWithoutNodesGivesAnEmptyPoseOfOneBlock)
{
    TestSkeleton skeleton;
    skeleton.Finish();
    CountingAllocator allocator;
    SkeletonPose* pose = CreateSkeletonPose(skeleton.Get(), allocator);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->count, 0u);
    EXPECT_TRUE(pose->x.IsNull());
    EXPECT_EQ(allocator.Allocations(), 1u);
    DestroySkeletonPose(pose, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST_F(TwoSizes, CopyAndMatrixConversionStopAtTheSmallerCount)
{
    SkeletonPose* large = m_Large;
    SkeletonPose* small = m_Small;

    FillNumbered(*large, 10.0f);
    FillNumbered(*small, 20.0f);
    SkeletonPoseCopy(*large, *small);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(small->x[i].t.x, 10.0f + float(i));

    FillNumbered(*small, 20.0f);
    SkeletonPoseCopy(*small, *large);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(large->x[i].t.x, i < 3 ? 20.0f + float(i) : 10.0f + float(i)) << i;

    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(m_Three.Get(), m_Allocator);
    SkeletonPoseToMatrixPose(*large, *matrices);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(matrices->x[i].c[3].x, large->x[i].t.x);
        EXPECT_EQ(matrices->x[i].c[2].z, large->x[i].s.z);
    }
    DestroySkeletonMatrixPose(matrices, m_Allocator);
}

TEST_F(TwoSizes, ScatterWritesEachSourceEntryToItsIndex)
{
    SkeletonPose* source = m_Small;
    SkeletonPose* destination = m_Large;
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(m_Five.Get(), m_Allocator);
    FillNumbered(*source, 1.0f);
    FillNumbered(*destination, 100.0f);

    const int32_t index[] = {4, 0, 2};
    SkeletonPoseScatter(*source, *destination, 3, index);
    SkeletonPoseScatterToMatrixPose(*source, *matrices, 3, index);
    const float expected[] = {2, 101, 3, 103, 1};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(destination->x[i].t.x, expected[i]) << i;
    EXPECT_EQ(matrices->x[4].c[3].x, 1.0f);
    EXPECT_EQ(matrices->x[0].c[2].z, 2.0f);
    EXPECT_EQ(matrices->x[1].c[3].x, 0.0f); // untouched identity
    DestroySkeletonMatrixPose(matrices, m_Allocator);
}

TEST(SkeletonPose, NodeLookupAndMaps)
{
    TestSkeleton a, b, empty;
    BuildChain(a, {"hips", "spine", "head", "tail"});
    BuildChain(b, {"root", "head", "spine", "head", "hips"});
    empty.Finish();

    EXPECT_EQ(SkeletonFindNode(b.Get(), Crc32OfString("head")), 1);
    EXPECT_EQ(SkeletonFindNode(b.Get(), Crc32OfString("tail")), -1);
    EXPECT_EQ(SkeletonFindNode(empty.Get(), Crc32OfString("head")), -1);

    int32_t map[4];
    SkeletonBuildNodeMap(map, a.Get(), b.Get());
    const int32_t expectedMap[] = {4, 2, 1, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map[i], expectedMap[i]) << i;

    int32_t untouched = 77;
    SkeletonBuildNodeMap(&untouched, empty.Get(), b.Get());
    EXPECT_EQ(untouched, 77);

    // Two source nodes on destination node 1: the later one wins; unmapped nodes get -1.
    const int32_t manyToOne[] = {4, 1, 1, -1};
    int32_t inverse[5] = {9, 9, 9, 9, 9};
    InvertNodeMap(inverse, manyToOne, a.Get(), b.Get());
    const int32_t expectedInverse[] = {-1, 2, -1, -1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(inverse[i], expectedInverse[i]) << i;
}

TEST(SyntheticHumanoidBuilder, OptionalBonesAndHandsFollowTheOptions)
{
    SyntheticHumanoid full;
    const Skeleton& skeleton = full.GetSkeleton();
    // Root, 24 bones, 2 × 15 finger bones; every node but the root has a joint frame.
    EXPECT_EQ(skeleton.nodeCount, 1u + 24u + 30u);
    EXPECT_EQ(skeleton.axesCount, skeleton.nodeCount - 1);
    for (uint32_t i = 1; i < skeleton.nodeCount; ++i)
        EXPECT_LT(skeleton.nodes[i].parentId, int32_t(i));
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        EXPECT_EQ(SkeletonFindNode(skeleton, Crc32OfString(GetBoneName(bone))), full.BoneNode(bone)) << bone;
    EXPECT_EQ(full.GetHuman().skeleton.Get(), &skeleton);
    EXPECT_EQ(full.GetHuman().leftHand->boneIndex[14] + 19, full.GetHuman().rightHand->boneIndex[14]);

    SyntheticHumanoidOptions options;
    options.chest = options.neck = options.shoulders = options.eyes = options.hands = false;
    SyntheticHumanoid bare(options);
    EXPECT_EQ(bare.GetSkeleton().nodeCount, 1u + 24u - 6u);
    for (uint32_t bone : {8u, 9u, 11u, 12u, 21u, 22u})
        EXPECT_EQ(bare.BoneNode(bone), -1) << bone;
    EXPECT_EQ(bare.GetSkeleton().nodes[bare.BoneNode(10)].parentId, bare.BoneNode(7)); // head on spine
    EXPECT_EQ(bare.GetHuman().hasLeftHand, 0);
    EXPECT_EQ(bare.GetHuman().leftHand->boneIndex[0], -1);
}
