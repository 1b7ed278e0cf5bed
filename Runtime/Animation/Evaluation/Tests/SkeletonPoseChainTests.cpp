#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// 0 root; 1-2-3 a chain under it; 4 a second child of the root.
class ChainFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Skeleton.AddNode("root", -1);
        m_Skeleton.AddNode("a", 0);
        m_Skeleton.AddNode("b", 1);
        m_Skeleton.AddNode("c", 2);
        m_Skeleton.AddNode("d", 0);
        m_Skeleton.Finish();
        m_Local = CreateSkeletonPose(m_Skeleton.Get(), m_Allocator);
        m_Global = CreateSkeletonPose(m_Skeleton.Get(), m_Allocator);
        std::mt19937 random(13);
        std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
        std::uniform_real_distribution<float> scale(0.5f, 1.5f);
        for (uint32_t i = 0; i < 5; ++i)
        {
            // Uniform scales, so the matrix forms agree with the xform forms.
            const float s = scale(random);
            m_Local->x[i] = {{lane(random), lane(random), lane(random), 0},
                             QuaternionNormalize({lane(random), lane(random), lane(random), lane(random)}),
                             {s, s, s, 1}};
            m_Global->x[i] = {{9, 9, 9, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
        }
    }
    void TearDown() override
    {
        DestroySkeletonPose(m_Local, m_Allocator);
        DestroySkeletonPose(m_Global, m_Allocator);
    }

    TestSkeleton m_Skeleton;
    CountingAllocator m_Allocator;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
};

void ExpectSameXform(const xform& a, const xform& b, float tolerance)
{
    EXPECT_NEAR(a.t.x, b.t.x, tolerance);
    EXPECT_NEAR(a.t.y, b.t.y, tolerance);
    EXPECT_NEAR(a.t.z, b.t.z, tolerance);
    const float sign = Dot4(a.q, b.q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * a.q.x, b.q.x, tolerance);
    EXPECT_NEAR(sign * a.q.y, b.q.y, tolerance);
    EXPECT_NEAR(sign * a.q.z, b.q.z, tolerance);
    EXPECT_NEAR(sign * a.q.w, b.q.w, tolerance);
    EXPECT_NEAR(a.s.x, b.s.x, tolerance);
    EXPECT_NEAR(a.s.y, b.s.y, tolerance);
    EXPECT_NEAR(a.s.z, b.s.z, tolerance);
}

void ExpectSameMatrix(const AffineMatrix& a, const AffineMatrix& b, float tolerance)
{
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(a.c[c].x, b.c[c].x, tolerance) << c;
        EXPECT_NEAR(a.c[c].y, b.c[c].y, tolerance) << c;
        EXPECT_NEAR(a.c[c].z, b.c[c].z, tolerance) << c;
        EXPECT_EQ(a.c[c].w, b.c[c].w) << c;
    }
}

bool SameBytes(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}
} // namespace

TEST(SkeletonPoseChains, OneNodeSkeletonCopiesNodeZero)
{
    TestSkeleton skeleton;
    // A parent entry on node 0 is ignored by the whole-pose forms.
    skeleton.AddNode("only", 0);
    skeleton.Finish();
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(skeleton.Get(), allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton.Get(), allocator);
    local->x[0] = {{1, 2, 3, 0}, {0, 0.6f, 0, 0.8f}, {2, 2, 2, 1}};
    SkeletonPoseComputeGlobal(skeleton.Get(), *local, *global);
    EXPECT_TRUE(SameBytes(global->x[0], local->x[0]));

    SkeletonMatrixPose* localMatrices = CreateSkeletonMatrixPose(skeleton.Get(), allocator);
    SkeletonMatrixPose* globalMatrices = CreateSkeletonMatrixPose(skeleton.Get(), allocator);
    SkeletonPoseToMatrixPose(*local, *localMatrices);
    SkeletonMatrixPoseComputeGlobal(skeleton.Get(), *localMatrices, *globalMatrices);
    ExpectSameMatrix(globalMatrices->x[0], localMatrices->x[0], 0.0f);
    DestroySkeletonMatrixPose(localMatrices, allocator);
    DestroySkeletonMatrixPose(globalMatrices, allocator);
    DestroySkeletonPose(local, allocator);
    DestroySkeletonPose(global, allocator);
}

TEST_F(ChainFixture, WholePoseComposesParentsFirstInBothForms)
{
    SkeletonPoseComputeGlobal(m_Skeleton.Get(), *m_Local, *m_Global);
    const xform& l = m_Local->x[0];
    ExpectSameXform(m_Global->x[3], XformMul(XformMul(XformMul(l, m_Local->x[1]), m_Local->x[2]), m_Local->x[3]), 1e-5f);
    ExpectSameXform(m_Global->x[4], XformMul(l, m_Local->x[4]), 1e-6f);

    SkeletonMatrixPose* local = CreateSkeletonMatrixPose(m_Skeleton.Get(), m_Allocator);
    SkeletonMatrixPose* global = CreateSkeletonMatrixPose(m_Skeleton.Get(), m_Allocator);
    SkeletonPoseToMatrixPose(*m_Local, *local);
    SkeletonMatrixPoseComputeGlobal(m_Skeleton.Get(), *local, *global);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectSameMatrix(global->x[i], XformToMatrix(m_Global->x[i]), 1e-5f);
    DestroySkeletonMatrixPose(local, m_Allocator);
    DestroySkeletonMatrixPose(global, m_Allocator);
}

TEST_F(ChainFixture, NodeEqualToStopIsComposedFromTheDestinationsParent)
{
    const xform root = {{0, 5, 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 1}};
    m_Global->x[0] = root;
    std::vector<xform> before(m_Global->x.Get(), m_Global->x.Get() + 5);
    SkeletonPoseComputeGlobalChain(m_Skeleton.Get(), *m_Local, *m_Global, 1, 1);
    ExpectSameXform(m_Global->x[1], XformMul(root, m_Local->x[1]), 1e-6f);
    for (uint32_t i : {0u, 2u, 3u, 4u})
        EXPECT_TRUE(SameBytes(m_Global->x[i], before[i])) << i;
}

TEST_F(ChainFixture, GlobalChainTouchesOnlyTheNodesUpToTheStop)
{
    std::vector<xform> before(m_Global->x.Get(), m_Global->x.Get() + 5);
    SkeletonPoseComputeGlobalChain(m_Skeleton.Get(), *m_Local, *m_Global, 3, 1);
    const xform g1 = XformMul(before[0], m_Local->x[1]);
    ExpectSameXform(m_Global->x[1], g1, 1e-6f);
    ExpectSameXform(m_Global->x[3], XformMul(XformMul(g1, m_Local->x[2]), m_Local->x[3]), 1e-5f);
    EXPECT_TRUE(SameBytes(m_Global->x[0], before[0]));
    EXPECT_TRUE(SameBytes(m_Global->x[4], before[4]));

    // Without a stop below it the walk ends at the root, which takes its local entry.
    SkeletonPoseComputeGlobalChain(m_Skeleton.Get(), *m_Local, *m_Global, 4, -1);
    EXPECT_TRUE(SameBytes(m_Global->x[0], m_Local->x[0]));
    ExpectSameXform(m_Global->x[4], XformMul(m_Local->x[0], m_Local->x[4]), 1e-6f);
}

TEST_F(ChainFixture, LocalChainInPlaceThenGlobalChainRestoresEveryForm)
{
    SkeletonPoseComputeGlobal(m_Skeleton.Get(), *m_Local, *m_Global);
    const std::vector<xform> global(m_Global->x.Get(), m_Global->x.Get() + 5);

    SkeletonPoseComputeLocalChain(m_Skeleton.Get(), *m_Global, *m_Global, 3, 1);
    for (uint32_t i = 1; i <= 3; ++i)
        ExpectSameXform(m_Global->x[i], m_Local->x[i], 1e-5f);
    EXPECT_TRUE(SameBytes(m_Global->x[0], global[0]));
    EXPECT_TRUE(SameBytes(m_Global->x[4], global[4]));
    SkeletonPoseComputeGlobalChain(m_Skeleton.Get(), *m_Global, *m_Global, 3, 1);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectSameXform(m_Global->x[i], global[i], 1e-5f);

    // Rotation only: the rotations become local, translations and scales stay global.
    const std::vector<xform> restored(m_Global->x.Get(), m_Global->x.Get() + 5);
    SkeletonPoseComputeLocalRotationChain(m_Skeleton.Get(), *m_Global, *m_Global, 3, 1);
    for (uint32_t i = 1; i <= 3; ++i)
    {
        const float4 expected = QuaternionNormalize(
            QuaternionMultiply(QuaternionConjugate(global[size_t(m_Skeleton.Get().nodes[i].parentId)].q), global[i].q));
        ExpectSameXform({global[i].t, m_Global->x[i].q, global[i].s}, {global[i].t, expected, global[i].s}, 1e-5f);
        EXPECT_EQ(std::memcmp(&m_Global->x[i].t, &restored[i].t, sizeof(float4)), 0);
        EXPECT_EQ(std::memcmp(&m_Global->x[i].s, &restored[i].s, sizeof(float4)), 0);
    }
    SkeletonPoseComputeGlobalRotationChain(m_Skeleton.Get(), *m_Global, *m_Global, 3, 1);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectSameXform(m_Global->x[i], global[i], 1e-5f);

    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(m_Skeleton.Get(), m_Allocator);
    SkeletonPoseToMatrixPose(*m_Global, *matrices);
    SkeletonMatrixPoseComputeLocalChain(m_Skeleton.Get(), *matrices, *matrices, 3, 1);
    for (uint32_t i = 1; i <= 3; ++i)
        ExpectSameMatrix(matrices->x[i], XformToMatrix(m_Local->x[i]), 1e-5f);
    SkeletonMatrixPoseComputeGlobalChain(m_Skeleton.Get(), *matrices, *matrices, 3, 1);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectSameMatrix(matrices->x[i], XformToMatrix(global[i]), 1e-5f);
    DestroySkeletonMatrixPose(matrices, m_Allocator);
}

TEST_F(ChainFixture, SingularMatrixParentLeavesTheChildGlobalColumns)
{
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(m_Skeleton.Get(), m_Allocator);
    matrices->x[1] = {{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}}}; // a collapsed x axis
    const AffineMatrix child = {{{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {2, 3, 4, 0}}};
    matrices->x[2] = child;
    SkeletonMatrixPoseComputeLocalChain(m_Skeleton.Get(), *matrices, *matrices, 2, 2);
    ExpectSameMatrix(matrices->x[2], {{child.c[0], child.c[1], child.c[2], {1, 2, 3, 0}}}, 0.0f);
    DestroySkeletonMatrixPose(matrices, m_Allocator);
}
