#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/Float4.h"

// The humanoid vocabulary: fingers, phalanges, finger muscles, human bones and body muscles, with
// the bones that the translation degrees of freedom move and the limb goals' axes.
enum
{
    kFingerCount = 5,
    kPhalanxCount = 3,
    kFingerDoFCount = 4,
    kHumanBoneCount = 24,
    kMuscleCount = 52,
    kHandDoFCount = kFingerCount * kFingerDoFCount,
    kHumanTDoFCount = 7,
    kHumanGoalCount = 4,
};

// Human bones in the order of the bone names.
enum HumanBone : uint32_t
{
    kBoneHips,
    kBoneLeftUpperLeg,
    kBoneRightUpperLeg,
    kBoneLeftLowerLeg,
    kBoneRightLowerLeg,
    kBoneLeftFoot,
    kBoneRightFoot,
    kBoneSpine,
    kBoneChest,
    kBoneNeck,
    kBoneHead,
    kBoneLeftShoulder,
    kBoneRightShoulder,
    kBoneLeftUpperArm,
    kBoneRightUpperArm,
    kBoneLeftLowerArm,
    kBoneRightLowerArm,
    kBoneLeftHand,
    kBoneRightHand,
    kBoneLeftToes,
    kBoneRightToes,
    kBoneLeftEye,
    kBoneRightEye,
    kBoneJaw,
};

// The first muscle of each group of the body muscles; a group's muscles follow in name order.
enum HumanMuscleGroup : uint32_t
{
    kMuscleSpine = 0,     // Front-Back, Left-Right, Twist Left-Right
    kMuscleChest = 3,     // the same three
    kMuscleNeck = 6,      // Nod Down-Up, Tilt Left-Right, Turn Left-Right
    kMuscleHead = 9,      // the same three
    kMuscleLeftLeg = 18,  // upper leg, lower leg, foot and toes: eight muscles
    kMuscleRightLeg = 26, // the same eight
    kMuscleLeftArm = 34,  // shoulder Down-Up and Front-Back, then arm, forearm and hand: nine muscles
    kMuscleRightArm = 43, // the same nine
    kLegMuscleCount = 8,
    kArmMuscleCount = 9,
};

const char* GetFingerName(uint32_t finger);
const char* GetPhalanxName(uint32_t phalanx);
const char* GetFingerDoFName(uint32_t fingerDoF);
const char* GetBoneName(uint32_t bone);
const char* GetMuscleName(uint32_t muscle);

// The human bone a translation degree of freedom moves; -1 past the seventh.
int32_t GetTDoFBone(uint32_t tdof);
float4 GetGoalAxesRotation(uint32_t goal);
