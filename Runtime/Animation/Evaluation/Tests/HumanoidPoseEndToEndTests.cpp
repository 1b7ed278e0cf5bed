#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "Runtime/Animation/Evaluation/HumanBodyFrame.h"
#include "Runtime/Animation/Evaluation/HumanIK.h"
#include "Runtime/Animation/Evaluation/HumanLimbGoals.h"
#include "Runtime/Animation/Evaluation/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"
#include "Runtime/Animation/Evaluation/HumanPoseToSkeletonPose.h"
#include "Runtime/Animation/Evaluation/HumanTwist.h"
#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/DoublePoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidPoses.h"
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

static void RetargetAndReadBack(const SyntheticHumanoidOptions& options)
{
    SyntheticHumanoid humanoid(options);
    const Human& human = humanoid.GetHuman();
    const Skeleton& skeleton = humanoid.GetSkeleton();

    HumanPose pose = RandomHumanPose(80);
    pose.m_RootX.s = {1, 1, 1, 1};
    const HumanPose drawn = pose;
    HumanPoseMirror(pose);
    HumanPoseMirror(pose);
    ExpectPoseNear(pose, drawn, 1e-6f);

    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    HumanPose out;
    HumanPoseInit(out);
    const xform X = {{2.0f, 0.0f, -1.0f, 0}, QuaternionNormalize({0.0f, 0.6f, 0.1f, 0.8f}), {1, 1, 1, 1}};
    HumanPoseToSkeletonPose(human, pose, nullptr, X, out, *local, *global);

    // Every muscle comes back from the bone it turned; a joint axis without a muscle stays 0.
    HumanPose folded = pose;
    HumanFoldMissingBones(human, folded);
    for (uint32_t bone = kBoneHips + 1; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.boneIndex[bone];
        if (node < 0 || SkeletonNodeAxes(skeleton, node)->type == 3)
            continue; // eyes and jaw: the three-angle read-back is only good to about 0.006
        SCOPED_TRACE(GetBoneName(bone));
        const float4 back = SkeletonPoseRotationToMuscles(skeleton, *local, node);
        const float lanes[3] = {back.x, back.y, back.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            const int32_t dof = HumanBoneDoFTable[bone][axis];
            EXPECT_NEAR(lanes[axis], dof < 0 ? 0.0f : folded.m_DoFArray[dof], 1e-3f) << "axis " << axis;
        }
    }
    for (const auto& [hand, hasHand, fingers] :
         {std::tuple{human.leftHand.Get(), human.hasLeftHand, &pose.m_LeftHandPose},
          std::tuple{human.rightHand.Get(), human.hasRightHand, &pose.m_RightHandPose}})
    {
        for (uint32_t bone = 0; hasHand && bone < kFingerCount * kPhalanxCount; ++bone)
        {
            const float* dof = fingers->m_DoFArray + bone / kPhalanxCount * kFingerDoFCount;
            const uint32_t phalanx = bone % kPhalanxCount;
            const float4 back = SkeletonPoseRotationToMuscles(skeleton, *local, hand->boneIndex[bone]);
            EXPECT_NEAR(back.y, phalanx == 0 ? dof[1] : 0.0f, 1e-3f) << "finger bone " << bone;
            EXPECT_NEAR(back.z, dof[phalanx == 0 ? 0 : phalanx + 1], 1e-3f) << "finger bone " << bone;
        }
    }

    // The root goes into the world under X, and the hips sit relative to it as they sit relative
    // to the body frame of the muscle pose on the default root and hips: the centre of mass lands
    // on the root. (The orientation's basis columns are not unit length, so the orientation of the
    // placed skeleton is the root's only approximately.)
    ExpectNear(out.m_RootX, Compose(ToDouble(X), ToDouble(pose.m_RootX)), 1e-5);
    const int32_t hips = human.boneIndex[kBoneHips];
    SkeletonPose* muscled = CreateSkeletonPose(skeleton, allocator);
    SkeletonPoseCopy(*local, *muscled);
    muscled->x[0] = humanoid.GetPose().x[0];
    muscled->x[hips] = humanoid.GetPose().x[hips];
    SkeletonPoseComputeGlobal(skeleton, *muscled, *muscled);
    xform body;
    HumanComputeBodyX(body, human, *muscled);
    const DoubleXform hipsInBody = {Rotate(Conjugate(ToDoubleQuat(body.q)), ToDouble(muscled->x[hips].t - body.t)),
                                    Mul(Conjugate(ToDoubleQuat(body.q)), ToDoubleQuat(muscled->x[hips].q)),
                                    ToDouble(muscled->x[hips].s)};
    SkeletonPoseComputeGlobal(skeleton, *local, *global);
    ExpectNear(global->x[hips], Compose(ToDouble(out.m_RootX), hipsInBody), 1e-5);
    HumanComputeBodyX(body, human, *global);
    ExpectNear(body.t, out.m_RootX.t, 1e-5f);
    DestroySkeletonPose(muscled, allocator);
    DestroySkeletonPose(local, allocator);
    DestroySkeletonPose(global, allocator);
}

TEST(HumanoidPoseEndToEnd, MirroredTwiceThenRetargetedTheMusclesReadBackAndTheBodySitsOnTheRoot)
{
    {
        SCOPED_TRACE("every bone and the fingers");
        RetargetAndReadBack({});
    }
    SCOPED_TRACE("no chest, neck, shoulders, eyes or fingers");
    SyntheticHumanoidOptions bare;
    bare.chest = bare.neck = bare.shoulders = bare.eyes = bare.hands = false;
    RetargetAndReadBack(bare);
}

static void SolveGoalsAndLookAt(const SyntheticHumanoidOptions& options, double fraction, double yaw, double pitch)
{
    HumanoidPoses poses(options);
    poses.Bend(90, 0.3f);
    const Human& human = poses.GetHuman();
    const SkeletonPose& before = poses.Global();

    HumanPose pose;
    HumanPoseInit(pose);
    std::mt19937 random(uint32_t(91 + 10 * fraction + yaw + pitch));
    std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
    double lengths[kHumanGoalCount];
    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
    {
        HumanGoal& goal = pose.m_GoalArray[k];
        const int32_t top = poses.Node(uint32_t(HumanGoalBoneTable[k][kGoalTopBone]));
        const int32_t mid = poses.Node(uint32_t(HumanGoalBoneTable[k][kGoalMiddleBone]));
        const int32_t end = poses.Node(uint32_t(HumanGoalBoneTable[k][kGoalEndBone]));
        lengths[k] = LimbLength(before, top, mid, end);
        const double side = k % 2 == 0 ? 1.0 : -1.0;
        const DoubleVec direction = {side * std::cos(pitch) * std::sin(yaw), -std::cos(pitch) * std::cos(yaw),
                                     std::sin(pitch)};
        goal.m_X.t = ToFloat4(ToDouble(before.x[top].t) + (fraction * lengths[k]) * direction);
        goal.m_X.q = QuaternionNormalize({lane(random), lane(random), lane(random), lane(random)});
        goal.m_WeightT = goal.m_WeightR = 1.0f;
    }
    // The clamp at 0.5 leaves a 90-degree cone; the target lies well inside it, ahead and above.
    const DoubleXform head = poses.GlobalOf(poses.Node(kBoneHead));
    const DoubleQuat headFrame = Mul(head.q, ToDoubleQuat(poses.NodeAxes(poses.Node(kBoneHead)).postQ));
    const DoubleVec ahead = Rotate(headFrame, {std::sin(0.5 * yaw), -1.0, 0.3 * pitch});
    pose.m_LookAtPosition = ToFloat4(head.t + 1.5 * ahead);
    pose.m_LookAtWeight = {0.5f, 1.0f, 1.0f, 1.0f};

    // The look-at turns the spine first, which carries the shoulders a little: the arm goals stay
    // within reach since they ask for at most 0.85 of it.
    HumanSolveIK(human, pose, poses.Local(), poses.Global(), poses.Work());

    const SkeletonPose& solved = poses.Recomputed();
    for (uint32_t k = 0; k < kHumanGoalCount; ++k)
    {
        SCOPED_TRACE(testing::Message() << "goal " << k);
        const int32_t end = poses.Node(uint32_t(HumanGoalBoneTable[k][kGoalEndBone]));
        ExpectNear(solved.x[end].t, ToDouble(pose.m_GoalArray[k].m_X.t), 1e-3 * lengths[k]);
        const float4 frame = QuaternionMultiply(solved.x[end].q, poses.NodeAxes(end).postQ);
        ExpectSameRotation(frame, ToDoubleQuat(pose.m_GoalArray[k].m_X.q), 1e-4);
    }
    const DoubleXform headAfter = poses.GlobalOf(poses.Node(kBoneHead));
    const DoubleVec look = Rotate(Mul(headAfter.q, ToDoubleQuat(poses.NodeAxes(poses.Node(kBoneHead)).postQ)),
                                  {0.0, -1.0, 0.0});
    DoubleVec eyes = headAfter.t;
    if (options.eyes)
    {
        const SkeletonPose& rest = poses.Humanoid().GetPose();
        const DoubleVec center = 0.5 * (ToDouble(rest.x[poses.Node(kBoneLeftEye)].t) +
                                        ToDouble(rest.x[poses.Node(kBoneRightEye)].t));
        eyes = headAfter.t + Rotate(headAfter.q, Scale(headAfter.s, center));
    }
    const DoubleVec toTarget = ToDouble(pose.m_LookAtPosition) - eyes;
    EXPECT_GT(Dot(look, toTarget) / Length(look) / Length(toTarget), std::cos(M_PI / 180.0));

    // Spreading the twist afterwards keeps every hand and foot where the goals turned it.
    const HumanBone ends[] = {kBoneLeftFoot, kBoneRightFoot, kBoneLeftHand, kBoneRightHand};
    DoubleQuat endRotations[4];
    for (int k = 0; k < 4; ++k)
        endRotations[k] = poses.GlobalOf(poses.Node(ends[k])).q;
    HumanTwistDistribute(human, poses.Local(), poses.Global());
    for (int k = 0; k < 4; ++k)
        ExpectSameRotation(poses.GlobalOf(poses.Node(ends[k])).q, endRotations[k], 1e-5);
}

TEST(HumanoidPoseEndToEnd, FourGoalsAndALookAtAreReachedAndTheTwistPassKeepsTheEnds)
{
    SyntheticHumanoidOptions bare;
    bare.chest = bare.neck = bare.shoulders = bare.eyes = bare.hands = false;
    for (const SyntheticHumanoidOptions& options : {SyntheticHumanoidOptions{}, bare})
        for (double fraction : {0.5, 0.7, 0.85})
            for (double yaw : {-0.6, 0.0, 0.7})
                for (double pitch : {-0.4, 0.3})
                {
                    SCOPED_TRACE(testing::Message() << (options.chest ? "full" : "bare") << " fraction " << fraction
                                                    << " yaw " << yaw << " pitch " << pitch);
                    SolveGoalsAndLookAt(options, fraction, yaw, pitch);
                }
}
