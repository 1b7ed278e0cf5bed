#include "Runtime/Animation/Evaluation/HumanNames.h"

#include <bit>

namespace
{
// The five tables in one array, each name function starting at its own table.
enum
{
    kFingerNamesAt = 0,
    kPhalanxNamesAt = kFingerNamesAt + kFingerCount,
    kFingerDoFNamesAt = kPhalanxNamesAt + kPhalanxCount,
    kBoneNamesAt = kFingerDoFNamesAt + kFingerDoFCount,
    kMuscleNamesAt = kBoneNamesAt + kHumanBoneCount,
    kHumanNameCount = kMuscleNamesAt + kMuscleCount,
};

const char* const kHumanNames[kHumanNameCount] = {
    "Thumb", "Index", "Middle", "Ring", "Little",
    "Proximal", "Intermediate", "Distal",
    "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out",
    "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up",
    "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch",
    "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
};

const int32_t kTDoFBones[kHumanTDoFCount] = {7, 8, 9, 1, 2, 11, 12};

// Four units of the last place above the nearest float to the square root of one half: the value
// the stored axes were made with.
const float kHalfSqrt2Axis = std::bit_cast<float>(0x3F3504F7u);
} // namespace

const char* GetFingerName(uint32_t finger)
{
    return kHumanNames[kFingerNamesAt + finger];
}

const char* GetPhalanxName(uint32_t phalanx)
{
    return kHumanNames[kPhalanxNamesAt + phalanx];
}

const char* GetFingerDoFName(uint32_t fingerDoF)
{
    return kHumanNames[kFingerDoFNamesAt + fingerDoF];
}

const char* GetBoneName(uint32_t bone)
{
    return kHumanNames[kBoneNamesAt + bone];
}

const char* GetMuscleName(uint32_t muscle)
{
    return kHumanNames[kMuscleNamesAt + muscle];
}

int32_t GetTDoFBone(uint32_t tdof)
{
    return tdof < kHumanTDoFCount ? kTDoFBones[tdof] : -1;
}

float4 GetGoalAxesRotation(uint32_t goal)
{
    switch (goal)
    {
        case 0:
        case 1:
            return float4{0.5f, -0.5f, 0.5f, 0.5f};
        case 2:
            return float4{kHalfSqrt2Axis, 0.0f, kHalfSqrt2Axis, 0.0f};
        default:
            return float4{0.0f, kHalfSqrt2Axis, 0.0f, kHalfSqrt2Axis};
    }
}
