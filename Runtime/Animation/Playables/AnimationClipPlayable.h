#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/ClipSampling.h"
#include "Runtime/Animation/Evaluation/StateMachinePlayables.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

struct ClipMuscleConstant;

// Samples one clip. Its time advances with the graph's clock while it plays; a state machine
// keeps it paused and writes its times and state fields itself.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    AnimationClipPlayable() { m_Fields.m_FlagB = true; } // keeps values until a state says otherwise
    ~AnimationClipPlayable() override { FreeEvaluationMemory(); }

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }

    void PrepareFrame(const PlayableFrameInfo& info, Playable* parent) override;
    void SetTime(double time) override;
    double GetTime() const override { return double(m_Fields.m_Time); }

    void BindEvaluation(const AnimatorEvaluationConstant& constant) override;
    void Evaluate(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override;
    void EvaluateWeighted(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                          AnimationNodeOutput& scratch, const WeightedValueTarget* into, float weight) override;
    AnimationClipPlayable* AsClipPlayable() override { return this; }
    // Whether EvaluateWeighted into `scratch` would only sample the clip and accumulate its values,
    // every one bound, into the mixer's sums: a mixer may then sample it with SampleBoundValues
    // and blend the values itself.
    bool SamplesOnlyBoundValues(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                                const AnimationNodeOutput& scratch) const;
    // Floats SampleBoundValues writes.
    uint32_t SampledValueCount() const;
    // The clip's curves at its time into `values`, with the bindings to read them by.
    const ClipValueBindings& SampleBoundValues(float* values);
    bool WritesUnboundValues() const { return !m_Fields.m_FlagB; }
    void CollectClipInfo(float weight, std::vector<AnimationClipEventInfo>& list) override;
    void CollectClips(std::vector<AnimationClip*>& list) override;
    Object* GetAsset() const override;
    void SetEventFlags(uint32_t flags) override { m_Fields.m_EventCode = flags; }

    // The state machine's view: times, speed, mirror, cycle offset, keep-values flag, event flags.
    StateClipFields& GetFields() { return m_Fields; }
    void SetPlaybackRate(float rate) { m_PlaybackRate = rate; }

private:
    void FreeEvaluationMemory() override;
    // Evaluate, with the values accumulated into `into` at `weight` instead when it is given.
    void EvaluateInto(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                      AnimationNodeOutput& output, const WeightedValueTarget* into, float weight);
    void ResetOutput(const AnimatorEvaluationConstant& constant, AnimationNodeOutput& output) const;
    // A generic avatar's root motion bone: its transform at the current values (and at the start
    // and stop values when the clip loop-blends) becomes the motion, and the chain's values are
    // written back with the bone at rest.
    void TakeRootMotionBone(const AnimatorEvaluationConstant& constant, const ClipMuscleConstant& muscle,
                            ValueArray& values, const ValueArray* start, const ValueArray* stop,
                            MotionOutput& motion);
    // EvaluateWeighted's test for accumulating straight into the mixer's sums.
    bool AccumulatesDirectly(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                             const AnimationNodeOutput& scratch) const;
    // The clip time to sample at and, through `normalized`, its normalised time within the loop.
    float SampleTime(float& normalized) const;
    // A humanoid's root motion and pose from the sample; an additive one measured from the clip's
    // reference pose.
    void EvaluateHumanPose(const ClipMuscleConstant& muscle, const ClipTimeInfo& info, const float* values,
                           bool additive, AnimationNodeOutput& output);

    ClipMuscleConstant* m_Constant = nullptr;
    const AnimationSetClip* m_SetClip = nullptr;
    ClipMemory* m_ClipMemory = nullptr;
    ClipOutput* m_SharedOutput = nullptr; // the Animator's clip set's, when it keeps one
    bool m_OwnsClipMemory = false;
    StateClipFields m_Fields;
    AnimationClip* m_Clip = nullptr;
    float m_PlaybackRate = 1.0f;
    uint32_t m_UpdateCounter = 0;
    bool m_Advanced = false; // m_UpdateCounter holds a counter
};
