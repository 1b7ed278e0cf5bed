#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// Converts the global pose back to local with chains as long as they can be: a chain climbs from
// a leaf while the next parent has no other child still global.
void LocalByChains(const Skeleton& skeleton, SkeletonPose& pose)
{
    std::vector<int> globalChildren(skeleton.nodeCount, 0);
    std::vector<bool> hasChild(skeleton.nodeCount, false);
    for (uint32_t i = 1; i < skeleton.nodeCount; ++i)
    {
        ++globalChildren[size_t(skeleton.nodes[i].parentId)];
        hasChild[size_t(skeleton.nodes[i].parentId)] = true;
    }
    for (int32_t leaf = int32_t(skeleton.nodeCount) - 1; leaf >= 0; --leaf)
    {
        if (hasChild[size_t(leaf)]) continue;
        int32_t stop = leaf;
        while (skeleton.nodes[stop].parentId != -1 &&
               globalChildren[size_t(skeleton.nodes[stop].parentId)] == 1)
            stop = skeleton.nodes[stop].parentId;
        SkeletonPoseComputeLocalChain(skeleton, pose, pose, leaf, stop);
        if (skeleton.nodes[stop].parentId != -1) --globalChildren[size_t(skeleton.nodes[stop].parentId)];
    }
}
} // namespace

static void PoseGlobalAndBack(const SyntheticHumanoidOptions& options)
{
    SyntheticHumanoid humanoid(options);
    const Skeleton& skeleton = humanoid.GetSkeleton();
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    SkeletonPoseCopy(humanoid.GetPose(), *local);
    // A root off the origin and a few non-uniform scales, so every lane of the composition counts.
    local->x[0] = {{0.5f, 0.0f, -2.0f, 0}, QuaternionNormalize({0, 0.3f, 0, 1}), {1.2f, 1.2f, 1.2f, 1}};
    local->x[size_t(humanoid.BoneNode(7))].s = {1.1f, 0.9f, 1.0f, 1};
    local->x[size_t(humanoid.BoneNode(13))].s = {0.8f, 1.0f, 1.3f, 1};

    std::mt19937 random(24);
    std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
    std::vector<float4> muscles(skeleton.nodeCount);
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
    {
        muscles[node] = {lane(random), lane(random), lane(random), 0};
        SkeletonPoseApplyMuscles(skeleton, *local, muscles[node], int32_t(node));
    }
    const std::vector<xform> posed(local->x.Get(), local->x.Get() + skeleton.nodeCount);

    SkeletonPoseComputeGlobal(skeleton, *local, *global);
    std::vector<DoubleXform> expected(skeleton.nodeCount);
    expected[0] = ToDouble(posed[0]);
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
        expected[node] = Compose(expected[size_t(skeleton.nodes[node].parentId)], ToDouble(posed[node]));
    for (uint32_t node = 0; node < skeleton.nodeCount; ++node)
    {
        SCOPED_TRACE(node);
        ExpectNear(global->x[node], expected[node], 1e-5);
    }

    LocalByChains(skeleton, *global);
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
    {
        const int32_t type = skeleton.axes[skeleton.nodes[node].axesId].type;
        if (type != 1 && type != 2) continue;
        const float4 back = SkeletonPoseRotationToMuscles(skeleton, *global, int32_t(node));
        EXPECT_NEAR(back.x, muscles[node].x, 1e-3f) << "node " << node;
        EXPECT_NEAR(back.y, muscles[node].y, 1e-3f) << "node " << node;
        EXPECT_NEAR(back.z, muscles[node].z, 1e-3f) << "node " << node;
        EXPECT_NEAR(global->x[node].t.y, posed[node].t.y, 1e-4f) << "node " << node;
    }
    DestroySkeletonPose(local, allocator);
    DestroySkeletonPose(global, allocator);
}

TEST(HumanoidPoseEndToEnd, MusclesSurviveGlobalAndLocalAndGlobalsMatchTheChainProducts)
{
    {
        SCOPED_TRACE("every bone and the fingers");
        PoseGlobalAndBack({});
    }
    SCOPED_TRACE("no chest, neck, shoulders, eyes or fingers");
    SyntheticHumanoidOptions bare;
    bare.chest = bare.neck = bare.shoulders = bare.eyes = bare.hands = false;
    PoseGlobalAndBack(bare);
}
