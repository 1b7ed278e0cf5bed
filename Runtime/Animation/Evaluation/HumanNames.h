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

const char* GetFingerName(uint32_t finger);
const char* GetPhalanxName(uint32_t phalanx);
const char* GetFingerDoFName(uint32_t fingerDoF);
const char* GetBoneName(uint32_t bone);
const char* GetMuscleName(uint32_t muscle);

// The human bone a translation degree of freedom moves; -1 past the seventh.
int32_t GetTDoFBone(uint32_t tdof);
float4 GetGoalAxesRotation(uint32_t goal);
