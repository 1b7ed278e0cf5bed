#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/HumanNames.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

// The finger bones of one hand: node indices of the human skeleton at finger × 3 + phalanx, -1
// for a bone the avatar lacks.
struct Hand
{
    int32_t boneIndex[kFingerCount * kPhalanxCount];
};

// The humanoid description of an avatar: its human skeleton (only the human bones), that
// skeleton's default local pose, the hands, and the per-bone and whole-body factors the humanoid
// kernels read.
struct Human
{
    xform rootX;
    OffsetPtr<Skeleton> skeleton;
    OffsetPtr<SkeletonPose> skeletonPose;
    OffsetPtr<Hand> leftHand;
    OffsetPtr<Hand> rightHand;
    int32_t boneIndex[kHumanBoneCount]; // human bone -> node of the human skeleton, -1 when missing
    float boneMass[kHumanBoneCount];
    float scale;
    float armTwist;
    float foreArmTwist;
    float upperLegTwist;
    float legTwist;
    float armStretch;
    float legStretch;
    float feetSpacing;
    uint8_t hasLeftHand;
    uint8_t hasRightHand;
    uint8_t hasTDoF;
};

// Null when the humanoid kernels can run on the human; otherwise what is wrong: a required bone
// (hips, spine, head, legs, feet, arms, hands) missing, a bone or finger outside the skeleton,
// hips that are not a child of the root node, limb, head or present eye bones (or, with
// translation entries, their frame bones) without a joint frame, or present bones without mass.
// Avatar readers refuse a human that fails it.
const char* FindHumanError(const Human& human);
