#include "Runtime/Animation/Evaluation/HumanLookAt.h"

#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

namespace
{
const float4 kHeadAxis = {0.0f, 1.0f, 0.0f, 0.0f};
const float4 kEyeAxis = {-1.0f, 0.0f, 0.0f, 0.0f};

float4 JointFrame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    return QuaternionNormalize(QuaternionMultiply(global.x[node].q, SkeletonNodeAxes(skeleton, node)->postQ));
}

void TurnGlobal(SkeletonPose& global, int32_t node, const float4& r)
{
    global.x[node].q = QuaternionNormalize(QuaternionMultiply(r, global.x[node].q));
}

float4 Weight(float w)
{
    return {w, w, w, w};
}
} // namespace

float4 HumanLookAtRotation(const float4& a, const float4& b, const float4& q, const float4& axis, const float4& target,
                           const float4& weight)
{
    const float d = Length3(target - b);
    const float4 p = b - QuaternionRotate(q, d * axis);
    return QuaternionWeight(QuatFromTo(p - a, target - a), weight.x);
}

float4 HumanEyeCenter(const Human& human, const SkeletonPose& global)
{
    const xform& head = global.x[human.boneIndex[kBoneHead]];
    const int32_t left = human.boneIndex[kBoneLeftEye], right = human.boneIndex[kBoneRightEye];
    if (left == -1 || right == -1)
        return head.t;
    const SkeletonPose& rest = *human.skeletonPose;
    const float4 center = 0.5f * (rest.x[left].t + rest.x[right].t);
    return head.t + QuaternionRotate(head.q, head.s * center);
}

float4 HumanLookAtClamp(const Human& human, const SkeletonPose& global, const float4& target, float c)
{
    const float4 eye = HumanEyeCenter(human, global);
    const float4 toTarget = target - eye;
    const float d = Length3(toTarget);
    const float4 v = QuaternionRotate(JointFrame(*human.skeleton, global, human.boneIndex[kBoneHead]), {0, -d, 0, 0});
    float4 r = QuatFromTo(v, toTarget);
    if (r.w < 0.0f)
        r = -1.0f * r;
    const float halfLimit = (1.0f - c) * 180.0f * 0.0174532924f * 0.5f;
    float sine, cosine;
    SinCosTurns(halfLimit * 0.15915494f, sine, cosine);
    if (cosine > r.w)
    {
        const float t = (cosine - r.w) / cosine;
        r = {(1.0f - t) * r.x, (1.0f - t) * r.y, (1.0f - t) * r.z, cosine + (1.0f - cosine) * t};
    }
    // The rotation formula spelled out, since r need not be unit length any more.
    const float4 s = 2.0f * Cross3(r, v);
    const float4 turned = v + r.w * s + Cross3(r, s);
    return {eye.x + turned.x, eye.y + turned.y, eye.z + turned.z, target.w};
}

void HumanSolveLookAt(const Human& human, const float4& target, const float4& weights, SkeletonPose& local,
                      SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t spine = human.boneIndex[kBoneSpine], chest = human.boneIndex[kBoneChest];
    const int32_t neck = human.boneIndex[kBoneNeck], head = human.boneIndex[kBoneHead];
    const float4 goal = weights.x > 0.0f ? HumanLookAtClamp(human, global, target, weights.x) : target;

    if (weights.y > 0.0f)
    {
        const float spineWeight = chest != -1 ? 0.5f * weights.y : weights.y;
        TurnGlobal(global, spine,
                   HumanLookAtRotation(global.x[spine].t, global.x[head].t, JointFrame(skeleton, global, head),
                                       kHeadAxis, goal, Weight(spineWeight)));
        SkeletonPoseComputeLocalRotationChain(skeleton, global, local, spine, spine);
        if (chest != -1)
        {
            SkeletonPoseComputeGlobalChain(skeleton, local, global, head, spine);
            TurnGlobal(global, chest,
                       HumanLookAtRotation(global.x[chest].t, global.x[head].t, JointFrame(skeleton, global, head),
                                           kHeadAxis, goal, Weight(weights.y)));
            SkeletonPoseComputeLocalRotationChain(skeleton, global, local, chest, chest);
        }
    }

    if (weights.z > 0.0f)
    {
        SkeletonPoseComputeGlobalChain(skeleton, local, global, head, spine);
        if (neck != -1)
        {
            TurnGlobal(global, neck,
                       HumanLookAtRotation(global.x[neck].t, HumanEyeCenter(human, global),
                                           JointFrame(skeleton, global, head), kHeadAxis, goal,
                                           Weight(0.5f * weights.z)));
            SkeletonPoseComputeLocalRotationChain(skeleton, global, local, neck, neck);
        }
        // The head's entry still holds its place from before the neck turned; each round moves it on.
        for (int round = 0; round < 3; ++round)
        {
            TurnGlobal(global, head,
                       HumanLookAtRotation(global.x[head].t, HumanEyeCenter(human, global),
                                           JointFrame(skeleton, global, head), kHeadAxis, goal,
                                           Weight(weights.z * weights.z)));
            SkeletonPoseComputeLocalRotationChain(skeleton, global, local, head, head);
            SkeletonPoseComputeGlobalChain(skeleton, local, global, head, head);
        }
    }

    if (weights.w > 0.0f)
    {
        for (uint32_t side = 0; side < 2; ++side)
        {
            const int32_t eye = human.boneIndex[kBoneLeftEye + side];
            if (eye == -1)
                continue;
            SkeletonPoseComputeGlobalChain(skeleton, local, global, eye, spine);
            TurnGlobal(global, eye,
                       HumanLookAtRotation(global.x[eye].t, global.x[eye].t, JointFrame(skeleton, global, eye),
                                           kEyeAxis, goal, Weight(weights.w)));
            SkeletonPoseComputeLocalRotationChain(skeleton, global, local, eye, eye);
        }
    }
}
