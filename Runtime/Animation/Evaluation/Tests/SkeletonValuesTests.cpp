#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/SkeletonValues.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
TEST(SkeletonValues, ChainsMoveBetweenValuesAndPoseWhereValuesExist)
{
    // 0 root; 1 and 2 a chain under it; 3 a second child of the root.
    TestSkeleton skeleton;
    skeleton.AddNode("root", -1);
    skeleton.AddNode("a", 0);
    skeleton.AddNode("b", 1);
    skeleton.AddNode("c", 0);
    skeleton.Finish();
    CountingAllocator allocator;
    SkeletonPose* defaults = CreateSkeletonPose(skeleton.Get(), allocator);
    SkeletonPose* pose = CreateSkeletonPose(skeleton.Get(), allocator);
    for (uint32_t i = 0; i < 4; ++i)
    {
        defaults->x[i].t = {float(i), 0, 0, 0};
        pose->x[i].t = {-9, -9, -9, 0};
    }
    ValueArrayConstant* constant =
        MakeValueConstant({{1, kPositionType}, {2, kPositionType}, {3, kQuaternionType}, {4, kScaleType}}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    values->m_PositionValues[0] = {5, 5, 5, 0};
    values->m_PositionValues[1] = {6, 6, 6, 0};
    values->m_QuaternionValues[0] = {0, 1, 0, 0};
    values->m_ScaleValues[0] = {2, 2, 2, 1};
    // Node 1: translation 0, rotation 0; node 2: translation 1, scale 0; the rest from the defaults.
    const SkeletonTQSMap map[4] = {{-1, -1, -1}, {0, 0, -1}, {1, -1, 0}, {-1, -1, -1}};

    SkeletonPoseFromValuesChain(skeleton.Get(), *defaults, *values, map, *pose, 2, 0);
    ExpectFloat4Near(pose->x[0].t, {0, 0, 0, 0});
    ExpectFloat4Near(pose->x[1].t, {5, 5, 5, 0});
    ExpectFloat4Near(pose->x[1].q, {0, 1, 0, 0});
    ExpectFloat4Near(pose->x[1].s, {1, 1, 1, 1});
    ExpectFloat4Near(pose->x[2].t, {6, 6, 6, 0});
    ExpectFloat4Near(pose->x[2].s, {2, 2, 2, 1});
    ExpectFloat4Near(pose->x[3].t, {-9, -9, -9, 0}); // off the chain

    // A stop node ends the walk: the root is left alone.
    pose->x[0].t = {-9, -9, -9, 0};
    SkeletonPoseFromValuesChain(skeleton.Get(), *defaults, *values, map, *pose, 2, 1);
    ExpectFloat4Near(pose->x[0].t, {-9, -9, -9, 0});

    pose->x[1].t = {7, 7, 7, 0};
    pose->x[2].s = {3, 3, 3, 1};
    ValuesFromSkeletonPoseChain(skeleton.Get(), *pose, map, *values, 2, 0);
    ExpectFloat4Near(values->m_PositionValues[0], {7, 7, 7, 0});
    ExpectFloat4Near(values->m_ScaleValues[0], {3, 3, 3, 1});

    pose->x[2].t = {8, 8, 8, 0};
    ValuesFromSkeletonPose(4, *pose, map, *values);
    ExpectFloat4Near(values->m_PositionValues[1], {8, 8, 8, 0});

    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonPose(defaults, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
} // namespace
