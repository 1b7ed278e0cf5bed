// A two-layer controller played by a controller playable over three clips for 240 steps of
// 1/60 s: at every step the evaluated value equals the clips' values blended by the weights of a
// timeline computed here in seconds, in double precision, from the controller's description.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Animation/Playables/Tests/RunController.h"
#include "Runtime/Director/PlayableFrameInfo.h"

namespace
{
struct RunClip
{
    double length, from, to;
    double ValueAt(double normalized) const { return from + (to - from) * (normalized - std::floor(normalized)); }
};
// Idle and walk on layer 0, a wave on layer 1; lengths such that no step lands on a loop's end
// (nor on the fade's end).
const RunClip kRunClips[3] = {{1.93, 0.0, 2.0}, {0.71, 10.0, 20.0}, {0.83, -1.0, 1.0}};

double RunValue(const RunTimeline& timeline)
{
    double value = timeline.Side0Weight() * kRunClips[timeline.side0].ValueAt(timeline.time);
    if (timeline.side1 >= 0)
        value += timeline.Side1Weight() * kRunClips[timeline.side1].ValueAt(timeline.Side1Time());
    return value;
}

TEST(ControllerPlayableEndToEnd, TwoLayersBlendTheirClipsAlongTheTimelineFor240Steps)
{
    TestClips clips;
    TestController source(RunController(2));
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
    RunTimeline timeline{{kRunClips[0].length, kRunClips[1].length}};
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
        const double base = RunValue(timeline);
        const double expected = base + kRunWaveWeight * (kRunClips[2].ValueAt(waveTime) - base);
        ASSERT_NEAR(output->m_Values->m_FloatValues[0], expected, 2e-3);
        EXPECT_TRUE(output->m_Weights->m_FloatValues[0]);

        AnimatorStateInfo info{};
        ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
        EXPECT_EQ(info.nameHash, timeline.current == 0 ? kRunIdle : kRunWalk);
    }
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(timeline.current, 0);

    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
}
} // namespace
