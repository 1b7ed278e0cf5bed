#pragma once

#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/ClipValueBindings.h"
#include "Runtime/Animation/Evaluation/HumanPose.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/SkeletonValues.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

class AnimationClip;

// One clip the Animator's bindings know: how many of its curves to evaluate and where they land in
// the value array. A value set counts them (0 when every value of the clip is a shared constant
// that the defaults carry); a list made without one leaves kAllClipCurves.
inline constexpr int32_t kAllClipCurves = -1;
struct AnimationSetMemory;

struct AnimationSetClip
{
    AnimationClip* m_Clip = nullptr;
    int32_t m_CurveCount = kAllClipCurves;
    ClipValueBindings m_Bindings;
};

// What the Animator hands to every animation playable: its value layout with the defaults, the
// clips it bound, its avatar, and whether the graph carries root motion and a human pose.
struct AnimatorEvaluationConstant
{
    const ValueArrayConstant* m_Values = nullptr;
    const ValueArray* m_DefaultValues = nullptr;
    const AnimationSetClip* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    // The clips' sampling memory when the Animator keeps it; playables without it keep their own.
    AnimationSetMemory* m_ClipSetMemory = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    // Per node of the avatar's root motion skeleton, the value slots that animate it; null without
    // a root motion bone.
    const SkeletonTQSMap* m_RootMotionMap = nullptr;
    // The float slot of the bound gravity weight value, -1 for none.
    int32_t m_GravityWeightIndex = -1;
    bool m_HasRootMotion = false;
    bool m_IsHuman = false;
};

// One evaluation's settings, passed down the graph and changed on the way by layer mixers.
struct AnimatorEvaluationState
{
    float m_DeltaTime = 0.0f;
    bool m_Additive = false;
    bool m_VelocitiesPerSecond = false; // the root motion velocities are left per second
    const HumanPoseMask* m_HumanMask = nullptr;
};

// What an animation playable evaluates into. A flag per value tells which values it wrote; the
// root motion record exists with root motion or a human, the human poses with a human.
struct AnimationNodeOutput
{
    ValueArray* m_Values;
    ValueArrayMask* m_Weights;
    MotionOutput* m_MotionOutput;
    HumanPose* m_HumanPose;
    HumanPose* m_HumanPoseBase;
};

AnimationNodeOutput* CreateAnimationNodeOutput(const AnimatorEvaluationConstant& constant,
                                               pravik::memory::Allocator& allocator);
void DestroyAnimationNodeOutput(AnimationNodeOutput* output, pravik::memory::Allocator& allocator);
// Both made for the same constant.
void CopyAnimationNodeOutput(const AnimatorEvaluationConstant& constant, const AnimationNodeOutput& source,
                             AnimationNodeOutput& destination);
// Nothing written: every flag 0, the root motion and human poses reset.
void ResetAnimationNodeOutput(const AnimatorEvaluationConstant& constant, AnimationNodeOutput& output);
// After a graph evaluation: the values it did not write take their defaults, and the per-frame
// deltas the playables blended become velocities again.
void CompleteAnimationNodeOutput(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                                 AnimationNodeOutput& output);
