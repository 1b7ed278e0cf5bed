#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"

namespace
{
// The xform composition in double precision, written out apart from the kernels.
struct DoubleXform
{
    double t[3], q[4], s[3];
};

void QuatMul(const double a[4], const double b[4], double out[4])
{
    const double r[4] = {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                         a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                         a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                         a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    for (int i = 0; i < 4; ++i)
        out[i] = r[i];
}

DoubleXform Compose(const DoubleXform& parent, const xform& local)
{
    DoubleXform out;
    const double v[4] = {parent.s[0] * local.t.x, parent.s[1] * local.t.y, parent.s[2] * local.t.z, 0.0};
    const double conjugate[4] = {-parent.q[0], -parent.q[1], -parent.q[2], parent.q[3]};
    double rotated[4];
    QuatMul(parent.q, v, rotated);
    QuatMul(rotated, conjugate, rotated);
    const double q[4] = {local.q.x, local.q.y, local.q.z, local.q.w};
    QuatMul(parent.q, q, out.q);
    const double length = std::sqrt(out.q[0] * out.q[0] + out.q[1] * out.q[1] + out.q[2] * out.q[2] + out.q[3] * out.q[3]);
    for (double& lane : out.q)
        lane /= length;
    const double ls[3] = {local.s.x, local.s.y, local.s.z};
    for (int i = 0; i < 3; ++i)
    {
        out.t[i] = parent.t[i] + rotated[i];
        out.s[i] = parent.s[i] * ls[i];
    }
    return out;
}

DoubleXform FromFloat(const xform& x)
{
    return {{x.t.x, x.t.y, x.t.z}, {x.q.x, x.q.y, x.q.z, x.q.w}, {x.s.x, x.s.y, x.s.z}};
}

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
        if (hasChild[size_t(leaf)])
            continue;
        int32_t stop = leaf;
        while (skeleton.nodes[stop].parentId != -1 && globalChildren[size_t(skeleton.nodes[stop].parentId)] == 1)
            stop = skeleton.nodes[stop].parentId;
        SkeletonPoseComputeLocalChain(skeleton, pose, pose, leaf, stop);
        if (skeleton.nodes[stop].parentId != -1)
            --globalChildren[size_t(skeleton.nodes[stop].parentId)];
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
    expected[0] = FromFloat(posed[0]);
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
        expected[node] = Compose(expected[size_t(skeleton.nodes[node].parentId)], posed[node]);
    for (uint32_t node = 0; node < skeleton.nodeCount; ++node)
    {
        const xform& g = global->x[node];
        const DoubleXform& e = expected[node];
        const double sign = g.q.x * e.q[0] + g.q.y * e.q[1] + g.q.z * e.q[2] + g.q.w * e.q[3] < 0.0 ? -1.0 : 1.0;
        const float actual[10] = {g.t.x, g.t.y, g.t.z, g.q.x, g.q.y, g.q.z, g.q.w, g.s.x, g.s.y, g.s.z};
        const double wanted[10] = {e.t[0], e.t[1], e.t[2], sign * e.q[0], sign * e.q[1], sign * e.q[2], sign * e.q[3],
                                   e.s[0], e.s[1], e.s[2]};
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(actual[i], wanted[i], 1e-5) << "node " << node << " lane " << i;
    }

    LocalByChains(skeleton, *global);
    for (uint32_t node = 1; node < skeleton.nodeCount; ++node)
    {
        const int32_t type = skeleton.axes[skeleton.nodes[node].axesId].type;
        if (type != 1 && type != 2)
            continue;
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
