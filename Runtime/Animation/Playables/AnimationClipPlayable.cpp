#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <bit>

#include "Runtime/Animation/Bindings/AnimationSetMemory.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ClipHumanPose.h"
#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/HumanPoseCopy.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"
#include "Runtime/Animation/Evaluation/StateMachineRecords.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"
#include "Runtime/Director/PlayableFrameInfo.h"

namespace
{
float ClipLength(const ClipMuscleConstant* constant)
{
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}
} // namespace

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    m_Clip = clip;
    m_Fields.m_ClipLength = clip != nullptr ? ClipLength(clip->GetRuntimeAsset()) : 0.0f;
}

Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::CollectClips(std::vector<AnimationClip*>& list)
{
    if (m_Clip != nullptr) list.push_back(m_Clip);
    AnimationPlayable::CollectClips(list);
}

void AnimationClipPlayable::PrepareFrame(const PlayableFrameInfo& info, Playable*)
{
    if (GetPlayState() != kPlayStatePlaying || (m_Advanced && info.updateCounter == m_UpdateCounter)) return;
    m_Fields.m_PreviousTime = m_Fields.m_Time;
    m_Fields.m_Time += m_PlaybackRate * float(info.time - info.previousTime);
    m_UpdateCounter = info.updateCounter;
    m_Advanced = true;
}

void AnimationClipPlayable::SetTime(double time)
{
    m_Fields.m_PreviousTime = m_Fields.m_Time;
    m_Fields.m_Time = float(time);
}

void AnimationClipPlayable::BindEvaluation(const AnimatorEvaluationConstant& constant)
{
    if (m_EvaluationMemoryAllocated || m_Clip == nullptr) return;
    for (uint32_t i = 0; i < constant.m_ClipCount; ++i)
    {
        if (constant.m_Clips[i].m_Clip != m_Clip) continue;
        ClipMuscleConstant* muscle = m_Clip->GetRuntimeAsset();
        if (muscle == nullptr || muscle->m_Clip.IsNull()) return;
        m_SetClip = &constant.m_Clips[i];
        m_Constant = muscle;
        if (AnimationSetMemory* set = constant.m_ClipSetMemory)
        {
            m_ClipMemory = set->m_ClipMemory[i];
            m_SharedOutput = &set->m_ClipOutput;
        }
        else
        {
            const uint32_t curves = m_SetClip->m_CurveCount != kAllClipCurves ? uint32_t(m_SetClip->m_CurveCount)
                                                                              : ClipCurveCount(*muscle);
            m_ClipMemory = CreateClipMemory(*muscle->m_Clip, curves, m_Allocator);
            m_OwnsClipMemory = true;
        }
        m_EvaluationMemoryAllocated = true;
        return;
    }
}

void AnimationClipPlayable::FreeEvaluationMemory()
{
    if (m_OwnsClipMemory) DestroyClipMemory(m_ClipMemory, m_Allocator);
    m_ClipMemory = nullptr;
    m_SharedOutput = nullptr;
    m_OwnsClipMemory = false;
    m_Constant = nullptr;
    m_SetClip = nullptr;
}

void AnimationClipPlayable::ResetOutput(const AnimatorEvaluationConstant& constant, AnimationNodeOutput& output) const
{
    ResetAnimationNodeOutput(constant, output);
    // Without a clip to sample, a playable that does not keep values writes the defaults.
    if (!m_Fields.m_FlagB && output.m_Weights != nullptr && constant.m_DefaultValues != nullptr)
    {
        CopyValueArray(*constant.m_DefaultValues, *output.m_Values);
        FillValueArrayMask(*output.m_Weights, true);
    }
}

void AnimationClipPlayable::Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                                     AnimationNodeOutput& output)
{
    EvaluateInto(constant, state, output, nullptr, 0.0f);
}

void AnimationClipPlayable::EvaluateWeighted(const AnimatorEvaluationConstant& constant,
                                             const AnimatorEvaluationState& state, AnimationNodeOutput& scratch,
                                             const WeightedValueTarget* into, float weight)
{
    if (into != nullptr && AccumulatesDirectly(constant, state, scratch))
        EvaluateInto(constant, state, scratch, into, weight);
    else
        AnimationPlayable::EvaluateWeighted(constant, state, scratch, into, weight);
}

bool AnimationClipPlayable::AccumulatesDirectly(const AnimatorEvaluationConstant& constant,
                                                const AnimatorEvaluationState& state,
                                                const AnimationNodeOutput& scratch) const
{
    // The sample goes straight into the mixer's sums unless something reworks the values after
    // they are written: a human pose read from them, a root motion bone taken out of them, an
    // additive reference or a loop blend.
    return m_Constant != nullptr && m_ClipMemory != nullptr && scratch.m_Values != nullptr &&
           constant.m_DefaultValues != nullptr && !constant.m_IsHuman && constant.m_RootMotionMap == nullptr &&
           !state.m_Additive && !(m_Constant->m_LoopTime && m_Constant->m_LoopBlend);
}

bool AnimationClipPlayable::SamplesOnlyBoundValues(const AnimatorEvaluationConstant& constant,
                                                   const AnimatorEvaluationState& state,
                                                   const AnimationNodeOutput& scratch) const
{
    // Without motion the direct path writes nothing of the scratch.
    return AccumulatesDirectly(constant, state, scratch) && m_SetClip->m_Bindings.m_EveryValueBound &&
           scratch.m_MotionOutput == nullptr;
}

uint32_t AnimationClipPlayable::SampledValueCount() const
{
    return GetClipCurveCount(*m_Constant->m_Clip);
}

const ClipValueBindings& AnimationClipPlayable::SampleBoundValues(float* values)
{
    float normalized = 0.0f;
    ClipOutput sampled = {values};
    EvaluateClip(*m_Constant->m_Clip, *m_ClipMemory, SampleTime(normalized), sampled);
    return m_SetClip->m_Bindings;
}

float AnimationClipPlayable::SampleTime(float& normalized) const
{
    const ClipMuscleConstant& muscle = *m_Constant;
    const float length = ClipLength(&muscle);
    const float normalizedTime = length != 0.0f ? m_Fields.m_Time / length : 0.0f;
    float integerPart = 0.0f;
    return NormalizedToClipTime(normalizedTime, muscle.m_StartTime, muscle.m_StopTime,
                                m_Fields.m_CycleOffset + muscle.m_CycleOffset, muscle.m_LoopTime,
                                m_Fields.m_TimeScale, normalized, integerPart, normalizedTime < 0.0f);
}

void AnimationClipPlayable::EvaluateInto(const AnimatorEvaluationConstant& constant,
                                         const AnimatorEvaluationState& state, AnimationNodeOutput& output,
                                         const WeightedValueTarget* into, float weight)
{
    if (m_Constant == nullptr || m_ClipMemory == nullptr || output.m_Values == nullptr ||
        constant.m_DefaultValues == nullptr)
    {
        ResetOutput(constant, output);
        return;
    }
    const ClipMuscleConstant& muscle = *m_Constant;
    const float length = ClipLength(&muscle);
    const float normalizedTime = length != 0.0f ? m_Fields.m_Time / length : 0.0f;
    float normalized = 0.0f;
    const float clipTime = SampleTime(normalized);

    // Root motion starts from the clip's transforms before sampling: a humanoid's at the previous
    // time, a generic avatar's from the motion (or root) curves.
    MotionOutput* motion = output.m_MotionOutput;
    const bool human = constant.m_IsHuman && motion != nullptr && output.m_HumanPose != nullptr;
    const bool genericRootMotion = motion != nullptr && constant.m_HasRootMotion && !constant.m_IsHuman;
    if (motion != nullptr) MotionOutputReset(*motion);
    const float previousNormalizedTime = length != 0.0f ? m_Fields.m_PreviousTime / length : 0.0f;
    const ClipTimeInfo info = {normalizedTime,   previousNormalizedTime, 0, 0.0f, m_Fields.m_TimeScale,
                               m_Fields.m_Mirror, m_Fields.m_CycleOffset};
    if (human)
        EvaluatePreviousTransforms(muscle, info, *motion, *m_ClipMemory);
    else if (genericRootMotion)
        EvaluateGenericRootMotion(muscle, info, *motion, *m_ClipMemory);

    ClipOutput* sampled = m_SharedOutput != nullptr ? m_SharedOutput : CreateClipOutput(*muscle.m_Clip, m_Allocator);
    EvaluateClip(*muscle.m_Clip, *m_ClipMemory, clipTime, *sampled);
    const bool keepValues = m_Fields.m_FlagB;
    if (into != nullptr)
        AccumulateValuesFromClip(*constant.m_DefaultValues, sampled->m_Values, m_SetClip->m_Bindings, !keepValues,
                                 weight, into->values, into->sums, into->mask);
    else
        WriteValuesFromClip(*constant.m_DefaultValues, sampled->m_Values, m_SetClip->m_Bindings, *output.m_Values,
                            *output.m_Weights, !keepValues);

    const bool loopBlend = muscle.m_LoopTime && muscle.m_LoopBlend;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;
    if (state.m_Additive || loopBlend)
    {
        start = CreateValueArray(*constant.m_Values, m_Allocator);
        stop = CreateValueArray(*constant.m_Values, m_Allocator);
        reference = CreateValueArray(*constant.m_Values, m_Allocator);
        CopyValueArray(*constant.m_DefaultValues, *start);
        CopyValueArray(*constant.m_DefaultValues, *stop);
        CopyValueArray(*constant.m_DefaultValues, *reference);
        WriteClipStartStopValues(muscle, m_SetClip->m_Bindings, *output.m_Weights, *start, *stop, reference);
        // A clip without its own reference set is referenced to its start.
        if (muscle.m_ValueArrayReferencePoseCount == 0) CopyValueArray(*start, *reference);
    }

    if (human)
        EvaluateHumanPose(muscle, info, sampled->m_Values, state.m_Additive, output);
    else if (genericRootMotion && state.m_Additive)
        MotionOutputReset(*motion);
    else if (genericRootMotion)
        TakeRootMotionBone(constant, muscle, *output.m_Values, loopBlend ? start : nullptr, loopBlend ? stop : nullptr,
                           *motion);

    if (motion != nullptr)
    {
        const int32_t gravity = constant.m_GravityWeightIndex;
        if (gravity >= 0 && uint32_t(gravity) < output.m_Weights->m_FloatCount && output.m_Weights->m_FloatValues[gravity])
            motion->m_GravityWeight = output.m_Values->m_FloatValues[gravity];
        else
            motion->m_GravityWeight = human || genericRootMotion ? (muscle.m_LoopBlendPositionY ? 1.0f : 0.0f) : 1.0f;
        // Parents blend per-frame deltas; completing the graph's output makes velocities again.
        if (!state.m_VelocitiesPerSecond)
        {
            motion->m_LinearVelocity = motion->m_DeltaTime * motion->m_LinearVelocity;
            motion->m_AngularVelocity = motion->m_DeltaTime * motion->m_AngularVelocity;
        }
    }
    if (start != nullptr)
    {
        if (state.m_Additive) SubtractReferenceValues(*reference, *output.m_Values, *output.m_Weights);
        if (loopBlend) ApplyLoopBlendValues(*start, *stop, *output.m_Values, normalized, *output.m_Weights);
        DestroyValueArray(reference, m_Allocator);
        DestroyValueArray(stop, m_Allocator);
        DestroyValueArray(start, m_Allocator);
    }
    if (sampled != m_SharedOutput) DestroyClipOutput(sampled, m_Allocator);
}

void AnimationClipPlayable::TakeRootMotionBone(const AnimatorEvaluationConstant& constant, const ClipMuscleConstant& muscle,
                                               ValueArray& values, const ValueArray* start, const ValueArray* stop,
                                               MotionOutput& motion)
{
    const AvatarConstant* avatar = constant.m_Avatar;
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_RootMotionSkeleton.Get() : nullptr;
    const int32_t bone = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
    if (skeleton == nullptr || constant.m_RootMotionMap == nullptr || bone < 0 || uint32_t(bone) >= skeleton->nodeCount)
        return;
    // The chain's parts without a value rest where the avatar's default pose holds them.
    SkeletonPose* rest = CreateSkeletonPose(*skeleton, m_Allocator);
    const SkeletonPose* defaults = avatar->m_DefaultPose.Get();
    const int32_t* avatarNodes = avatar->m_RootMotionSkeletonIndexArray.Get();
    for (uint32_t n = 0; n < skeleton->nodeCount; ++n)
    {
        const int32_t a = avatarNodes != nullptr && n < avatar->m_RootMotionSkeletonIndexCount ? avatarNodes[n] : -1;
        rest->x[n] = defaults != nullptr && a >= 0 && uint32_t(a) < defaults->count ? defaults->x[a] : XFormIdentity();
    }
    SkeletonPose* local = CreateSkeletonPose(*skeleton, m_Allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, m_Allocator);
    const auto boneAt = [&](const ValueArray& at) {
        SkeletonPoseCopy(*rest, *local);
        SkeletonPoseFromValuesChain(*skeleton, *rest, at, constant.m_RootMotionMap, *local, bone, -1);
        SkeletonPoseComputeGlobalChain(*skeleton, *local, *global, bone, -1);
        return global->x[bone];
    };
    const bool mirror = muscle.m_Mirror != m_Fields.m_Mirror;
    const xform current = boneAt(values);
    motion.m_MotionX1 = mirror ? MirrorXform(current) : current;
    if (start != nullptr && stop != nullptr)
    {
        const xform first = boneAt(*start), last = boneAt(*stop);
        motion.m_MotionX2 = mirror ? MirrorXform(first) : first;
        motion.m_MotionX3 = mirror ? MirrorXform(last) : last;
    }
    // The bone's motion is the record's now: its own place in the pose goes back to rest.
    boneAt(values);
    local->x[bone] = XFormIdentity();
    ValuesFromSkeletonPoseChain(*skeleton, *local, constant.m_RootMotionMap, values, bone, -1);
    DestroySkeletonPose(global, m_Allocator);
    DestroySkeletonPose(local, m_Allocator);
    DestroySkeletonPose(rest, m_Allocator);
}

void AnimationClipPlayable::EvaluateHumanPose(const ClipMuscleConstant& muscle, const ClipTimeInfo& info,
                                              const float* values, bool additive, AnimationNodeOutput& output)
{
    HumanPose& pose = *output.m_HumanPose;
    MotionOutput& motion = *output.m_MotionOutput;
    xform root;
    EvaluateClipRootMotion(muscle, info, values, motion, root, *m_ClipMemory);
    EvaluateClipHumanPose(muscle, values, root, muscle.m_Mirror != info.m_Mirror, pose);
    if (additive)
    {
        // What the clip adds to the layers below: no motion of its own, goals where they are.
        HumanPose reference;
        EvaluateClipReferencePose(muscle, reference);
        HumanPoseSub(pose, pose, reference);
        for (HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = XFormIdentity();
        MotionOutputReset(motion);
    }
    if (output.m_HumanPoseBase != nullptr) HumanPoseCopy(*output.m_HumanPoseBase, pose, 0);
}

void AnimationClipPlayable::CollectClipInfo(float weight, std::vector<AnimationClipEventInfo>& list)
{
    const uint32_t flags = m_Fields.m_EventCode;
    ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetRuntimeAsset() : nullptr;
    if (m_Clip != nullptr && muscle != nullptr && !m_Clip->m_Events.empty() && (weight > 0.0f || (flags & 3u) != 0))
    {
        const float length = ClipLength(muscle);
        const float divisor = length != 0.0f ? length : 1.0f;
        AnimationClipEventInfo info = {};
        info.m_Clip = m_Clip;
        info.m_StateInfo = {int32_t(m_Fields.m_StateIDs[0]), int32_t(m_Fields.m_StateIDs[1]),
                            int32_t(m_Fields.m_StateIDs[2]), m_Fields.m_NormalizedTime,
                            m_Fields.m_Duration, m_Fields.m_Speed,
                            m_Fields.m_SpeedModifier, int32_t(m_Fields.m_StateIDs[3]),
                            m_Fields.m_FlagC ? 1 : 0};
        info.m_ClipInfo = {m_Clip->GetInstanceID(), weight};
        info.m_Weight = weight;
        info.m_Speed = m_Fields.m_TimeScale * m_Fields.m_SpeedModifier;

        const float offset = m_Fields.m_CycleOffset + muscle->m_CycleOffset;
        const bool wrap = m_Fields.m_Time < 0.0f;
        float normalized = 0.0f, integerPart = 0.0f;
        const auto clipTime = [&](float t, bool loop) {
            return NormalizedToClipTime(t, muscle->m_StartTime, muscle->m_StopTime, offset, loop, m_Fields.m_TimeScale,
                                        normalized, integerPart, wrap);
        };
        info.m_Time = clipTime(m_Fields.m_Time / divisor, muscle->m_LoopTime);
        info.m_PreviousTime = clipTime(m_Fields.m_PreviousTime / divisor, muscle->m_LoopTime);

        bool adjusted = false;
        if ((flags & 1u) != 0)
        {
            // Events at the very start or end of the clip fire on the frame the state begins.
            if (info.m_Time == 0.0f || info.m_PreviousTime == 0.0f)
            {
                info.m_PreviousTime = std::bit_cast<float>(0xB58637BDu);
                adjusted = true;
            }
            else if (info.m_Time == 1.0f || info.m_PreviousTime == 1.0f)
            {
                info.m_PreviousTime = std::bit_cast<float>(0x3F800008u);
                adjusted = true;
            }
        }
        const StateMachineMemory* machine = m_Fields.m_Memory;
        if (!adjusted && (flags & 2u) != 0 && muscle->m_LoopTime && machine != nullptr)
        {
            // A state being left stops firing where the transition ends.
            float end = NormalizedToClipTime(machine->m_TransitionStartTime, muscle->m_StartTime, muscle->m_StopTime,
                                             offset, true, m_Fields.m_TimeScale, normalized, integerPart,
                                             machine->m_TransitionStartTime < 0.0f);
            if (integerPart != 0.0f && end == 0.0f) end += length;
            end += machine->m_FixedTransition ? machine->m_TransitionDuration : length * machine->m_TransitionDuration;
            if (!(end > muscle->m_StopTime))
            {
                info.m_Time = end;
                if (info.m_PreviousTime > end) info.m_PreviousTime = end;
            }
        }
        list.push_back(info);
    }
    AnimationPlayable::CollectClipInfo(weight, list);
}
