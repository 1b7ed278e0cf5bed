// A two-layer controller played by a controller playable over three clips for 240 steps of
// 1/60 s: at every step the evaluated value equals the clips' values blended by the weights of a
// timeline computed here in seconds, in double precision, from the controller's description.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Director/PlayableFrameInfo.h"

namespace
{
enum : uint32_t
{
    kRunSpeed = 61,
};

struct RunClip
{
    double length, from, to;
    double ValueAt(double normalized) const { return from + (to - from) * (normalized - std::floor(normalized)); }
};
// Idle and walk on layer 0, a wave on layer 1; lengths such that no step lands on a loop's end.
const RunClip kRunClips[3] = {{1.93, 0.0, 2.0}, {0.71, 10.0, 20.0}, {0.83, -1.0, 1.0}};
const double kFade = 0.26;      // seconds, both ways; no step lands on its end
const double kWaveWeight = 0.5; // layer 1

ControllerDesc RunController()
{
    TransitionDesc toWalk = ConditionTransition(1, {{kConditionModeGreater, kRunSpeed, 0.5f}}, float(kFade));
    TransitionDesc toIdle = ConditionTransition(0, {{kConditionModeLess, kRunSpeed, 0.5f}}, float(kFade));
    toWalk.fixedDuration = toIdle.fixedDuration = true;
    MachineDesc locomotion;
    locomotion.states = {ClipState(10, 0, {toWalk}), ClipState(20, 1, {toIdle})};
    MachineDesc gestures;
    gestures.states = {ClipState(30, 2)};
    ControllerDesc desc;
    desc.machines = {locomotion, gestures};
    desc.layers = {LayerDesc{0}, LayerDesc{1, 0, float(kWaveWeight)}};
    desc.parameters = {{kRunSpeed, kFloatType}};
    return desc;
}

// Layer 0's machine in seconds: a condition starts a fade at progress 0; the fade ends when its
// progress reaches 1, and the next step the new state holds the mixer's first input alone.
struct RunTimeline
{
    int current = 0, next = -1, side0 = 0, side1 = -1;
    double time = 0.0, nextTime = 0.0, progress = 0.0;
    bool inTransition = false, swapPending = false;

    void Step(double dt, double speed)
    {
        if (swapPending)
        {
            side0 = side1;
            side1 = -1;
            swapPending = false;
        }
        time += dt / kRunClips[current].length;
        if (!inTransition)
        {
            const int target = current == 0 ? (speed > 0.5 ? 1 : -1) : (speed < 0.5 ? 0 : -1);
            if (target >= 0)
            {
                inTransition = true;
                next = side1 = target;
                progress = 0.0;
                nextTime = 0.0;
            }
        }
        else
        {
            progress += dt / kFade;
            nextTime += dt / kRunClips[next].length;
        }
        if (inTransition && progress >= 1.0)
        {
            current = next;
            time = nextTime;
            inTransition = false;
            swapPending = true;
        }
    }

    double Value() const
    {
        if (side1 < 0) return kRunClips[side0].ValueAt(time);
        const double w = inTransition ? progress : 1.0;
        const double a = inTransition ? kRunClips[side0].ValueAt(time) : 0.0;
        return (1.0 - w) * a + w * kRunClips[side1].ValueAt(inTransition ? nextTime : time);
    }
};

TEST(ControllerPlayableEndToEnd, TwoLayersBlendTheirClipsAlongTheTimelineFor240Steps)
{
    TestClips clips;
    TestController source(RunController());
    for (const RunClip& clip : kRunClips)
        source.clips.push_back(clips.Make(float(clip.length), {{float(clip.from), float(clip.to)}}));

    CountingAllocator allocator;
    ValueArrayConstant* values = MakeValueConstant({{7, kFloatType}}, allocator);
    ValueArray* defaults = CreateValueArray(*values, allocator);
    defaults->m_FloatValues[0] = 100.0f;
    const int32_t curve[1] = {0};
    std::vector<AnimationSetClip> set(3);
    for (size_t i = 0; i < set.size(); ++i)
    {
        set[i].m_Clip = source.clips[i];
        set[i].m_Bindings.m_FloatCurves = curve;
    }
    AnimatorEvaluationConstant constant;
    constant.m_Values = values;
    constant.m_DefaultValues = defaults;
    constant.m_Clips = set.data();
    constant.m_ClipCount = uint32_t(set.size());
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, allocator);

    AnimatorControllerPlayable playable;
    playable.SetController(&source);
    RunTimeline timeline;
    double waveTime = 0.0;
    double speed = 0.0;
    const double dt = 1.0 / 60.0;
    PlayableFrameInfo frame;
    int fades = 0;
    for (int s = 1; s <= 240; ++s)
    {
        SCOPED_TRACE(testing::Message() << "step " << s);
        if (s == 60) speed = 1.0;
        if (s == 150) speed = 0.0;
        ASSERT_EQ(playable.SetFloat(kRunSpeed, float(speed)), kParameterOk);
        frame.previousTime = frame.time;
        frame.time += dt;
        ++frame.updateCounter;
        playable.PrepareFrame(frame, nullptr);
        BindEvaluationTree(playable, constant);
        playable.Evaluate(constant, {}, *output);
        playable.ResetInputsChanged(constant, output);

        const bool wasFading = timeline.inTransition;
        timeline.Step(dt, speed);
        fades += !wasFading && timeline.inTransition;
        waveTime += dt / kRunClips[2].length;
        const double base = timeline.Value();
        const double expected = base + kWaveWeight * (kRunClips[2].ValueAt(waveTime) - base);
        ASSERT_NEAR(output->m_Values->m_FloatValues[0], expected, 2e-3);
        EXPECT_TRUE(output->m_Weights->m_FloatValues[0]);

        AnimatorStateInfo info{};
        ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
        EXPECT_EQ(info.nameHash, timeline.current == 0 ? 10 : 20);
    }
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(timeline.current, 0);

    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
}
} // namespace
