#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

// The per-Animator records of an avatar's evaluation: what the Animator hands in each frame, what
// persists between frames, the kernels' scratch, and what the graph and the kernels produce.

struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetWeight = 1.0f;
    float m_PivotCorrection = 1.0f; // scales the human root motion's pivot correction
    bool m_LimitFootMotion = false; // the foot solver's limiting step
    bool m_DefaultPose = false;
    bool m_ThirdFlag = false; // handed on to the evaluation constant; nothing here sets it
    bool m_SolveFeet = false; // set by the Animator before each evaluation
};

struct alignas(16) AvatarMemory
{
    xform m_AvatarX;
    xform m_LeftFootX; // the foot goals of the previous frame
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight;
    bool m_FirstEval;
    bool m_SkeletonPoseOutputReady;
};

enum
{
    kAvatarWorkspacePoseCount = 3
};

struct alignas(16) AvatarWorkspace
{
    // Poses of the human skeleton: local, global and work space of the kernels.
    SkeletonPose* m_BodySkeletonPose[kAvatarWorkspacePoseCount];
    xform m_RootX; // the avatar's root after this frame's human root motion
    bool m_FirstIKPass;
    bool m_EvaluateSkeleton;
    bool m_Write;
};

struct AvatarOutput
{
    ValueArray* m_Values = nullptr; // attached by the Animator
    ValueArrayWeights* m_Weights = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;             // the transform-hierarchy form
    SkeletonMatrixPose* m_SkeletonMatrixPose = nullptr; // the form of an optimised hierarchy
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBase = nullptr; // the retargeted pose
    HumanPose* m_HumanPose = nullptr;     // the pose the graph evaluates into
};

AvatarInput* CreateAvatarInput(const AvatarConstant& constant, pravik::memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, pravik::memory::Allocator& allocator);

// Identity transforms, pivot weight 0.5, first evaluation set; the Animator then writes its
// transform into m_AvatarX.
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, pravik::memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, pravik::memory::Allocator& allocator);

// The skeleton poses exist for an avatar with a skeleton and a human whose skeleton has nodes.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, pravik::memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, pravik::memory::Allocator& allocator);

// `transformHierarchy` picks the skeleton pose's form; `rootMotion` asks for a motion output on an
// avatar that has neither a human nor a root motion bone.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool transformHierarchy, bool rootMotion,
                                 pravik::memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, pravik::memory::Allocator& allocator);
