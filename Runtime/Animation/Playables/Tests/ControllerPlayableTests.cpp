#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
enum : uint32_t
{
    kSpeed = 100,
    kCount = 101,
    kJump = 102,
    kDriven = 103,
    kIdle = 10,
    kWalk = 20,
    kWave = 30,
};

// Layer 0: idle (clip 0) to walk (clip 1) once speed passes 0.5, back when it falls below; the
// jump trigger from any state to idle. Layer 1 (its own machine) waves (clip 2).
ControllerDesc TwoLayers()
{
    ControllerDesc desc;
    MachineDesc base;
    base.states = {ClipState(kIdle, 0, {ConditionTransition(1, {{kConditionModeGreater, kSpeed, 0.5f}}, 0.25f)}),
                   ClipState(kWalk, 1, {ConditionTransition(0, {{kConditionModeLess, kSpeed, 0.5f}}, 0.25f)})};
    base.anyState = {ConditionTransition(0, {{kConditionModeIf, kJump}}, 0.0f)};
    MachineDesc wave;
    wave.states = {ClipState(kWave, 2)};
    desc.machines = {base, wave};
    desc.layers = {LayerDesc{0}, LayerDesc{1, 0, 0.5f}};
    desc.parameters = {{kSpeed, kFloatType}, {kCount, kInt32Type}, {kJump, kTriggerType}, {kDriven, kFloatType}};
    return desc;
}

class ControllerPlayableFixture : public ::testing::Test
{
protected:
    ControllerPlayableFixture() : m_Source(TwoLayers())
    {
        m_Source.clips = {m_Clips.Make(2.0f, {{0, 2}}), m_Clips.Make(1.0f, {{10, 20}}),
                          m_Clips.Make(0.8f, {{-1, 1}})};
        // The first clip's curve animates the parameter kDriven.
        GenericBinding driven;
        driven.classID = kAnimatorClassID;
        driven.attribute = kDriven;
        m_Source.clips[0]->m_ClipBindingConstant.genericBindings.push_back(driven);
        m_Source.BuildValueSet();
    }

    static void Step(AnimatorControllerPlayable& playable, float dt, PlayableFrameInfo& frame)
    {
        frame.previousTime = frame.time;
        frame.time += dt;
        ++frame.updateCounter;
        playable.PrepareFrame(frame, nullptr);
    }
    void Step(AnimatorControllerPlayable& playable, float dt) { Step(playable, dt, m_Frame); }

    TestClips m_Clips;
    TestController m_Source;
    PlayableFrameInfo m_Frame;
};

TEST_F(ControllerPlayableFixture, ParametersAnswerTheirResultCodes)
{
    AnimatorControllerPlayable playable;
    float f = 5.0f;
    EXPECT_EQ(playable.SetFloat(kSpeed, 1.0f), kParameterNotValid);
    EXPECT_EQ(playable.GetFloat(kSpeed, f), kParameterNotValid);
    EXPECT_EQ(f, 0.0f);

    playable.SetController(&m_Source);
    ASSERT_TRUE(playable.IsValid());
    EXPECT_EQ(playable.SetFloat(kCount, 1.0f), kParameterTypeMismatch);
    EXPECT_EQ(playable.SetFloat(kDriven, 1.0f), kParameterDrivenByCurve);
    EXPECT_EQ(playable.SetFloat(999, 1.0f), kParameterMissing);
    EXPECT_EQ(playable.SetFloat(kSpeed, 0.75f), kParameterOk);
    EXPECT_EQ(playable.GetFloat(kSpeed, f), kParameterOk);
    EXPECT_EQ(f, 0.75f);
    int32_t n = 3;
    EXPECT_EQ(playable.GetInteger(kSpeed, n), kParameterTypeMismatch);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(playable.SetInteger(kCount, 7), kParameterOk);
    EXPECT_EQ(playable.GetInteger(kCount, n), kParameterOk);
    EXPECT_EQ(n, 7);
    bool b = false;
    EXPECT_EQ(playable.SetTrigger(kJump), kParameterOk);
    EXPECT_EQ(playable.GetBool(kJump, b), kParameterOk);
    EXPECT_TRUE(b);
    EXPECT_EQ(playable.ResetTrigger(kJump), kParameterOk);
    EXPECT_EQ(playable.GetBool(kJump, b), kParameterOk);
    EXPECT_FALSE(b);
    // A failed set changes nothing.
    EXPECT_EQ(playable.GetFloat(kSpeed, f), kParameterOk);
    EXPECT_EQ(f, 0.75f);
}

TEST_F(ControllerPlayableFixture, TheTreeHasALayerMixerWithOneMixerPerLayer)
{
    AnimatorControllerPlayable playable;
    playable.SetController(&m_Source);
    AnimationLayerMixerPlayable* layers = playable.GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->GetInputCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        Playable* mixer = playable.GetLayerMotionMixer(i);
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->GetInputCount(), 2);
        EXPECT_EQ(mixer->GetInput(0), nullptr);
        EXPECT_EQ(mixer->GetInputWeight(1), 1.0f);
    }
    EXPECT_FALSE(playable.HasChangedInputs());
    EXPECT_FALSE(playable.CanPrepareInParallel());

    Step(playable, 0.1f);
    // The machines placed a state mixer holding a paused clip playable of each layer's state.
    auto* clip = dynamic_cast<AnimationClipPlayable*>(playable.GetLayerMotionMixer(1)->GetInput(0)->GetInput(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetClip(), m_Source.clips[2]);
    EXPECT_EQ(clip->GetPlayState(), kPlayStatePaused);
    EXPECT_NEAR(clip->GetTime(), 0.1, 1e-6);
    // Layer 0 counts in full, layer 1 by its weight.
    EXPECT_EQ(layers->GetInputWeight(0), 1.0f);
    EXPECT_NEAR(layers->GetInputWeight(1), 0.5f, 1e-6f);

    // Another controller rebuilds everything; none leaves no tree.
    playable.SetController(nullptr);
    EXPECT_FALSE(playable.IsValid());
    EXPECT_EQ(playable.GetLayerMixer(), nullptr);
}

TEST_F(ControllerPlayableFixture, ADamagedControllerMakesNoTree)
{
    ControllerDesc desc = TwoLayers();
    desc.layers[1].machine = 7;
    TestController damaged(desc);
    LogCapture log;
    AnimatorControllerPlayable playable;
    playable.SetController(&damaged);
    EXPECT_FALSE(playable.IsValid());
    EXPECT_EQ(playable.GetInputCount(), 0);
    EXPECT_EQ(log.Count("Animator controller cannot be played"), 1);
    float f;
    EXPECT_EQ(playable.SetFloat(kSpeed, 1.0f), kParameterNotValid);
    EXPECT_EQ(playable.GetFloat(kSpeed, f), kParameterNotValid);
    Step(playable, 0.1f); // nothing to run
}

TEST_F(ControllerPlayableFixture, GotoStateFindsTheLayerAndRefusesWhatItCannotReach)
{
    AnimatorControllerPlayable playable;
    EXPECT_FALSE(playable.GotoState(0, kWalk, 0.0f, 0.0f, 0.0f)); // not valid: silent
    playable.SetController(&m_Source);
    Step(playable, 0.1f);
    const StateMachineMemory& base = *playable.GetMemory()->m_StateMachineMemory[0];
    LogCapture log;

    // A cross-fade to the state playing now, at minus infinity, changes nothing.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(playable.GotoState(0, kIdle, -inf, 0.2f, 0.0f));
    EXPECT_FALSE(base.m_ActiveGotoState);
    Step(playable, 0.1f);
    AnimatorStateInfo after{};
    ASSERT_TRUE(playable.GetStateInfo(0, 0, after));
    EXPECT_EQ(after.nameHash, int32_t(kIdle));
    EXPECT_FALSE(playable.GetStateInfo(0, 1, after)); // no transition

    EXPECT_FALSE(playable.GotoState(-1, 777, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count("Animator.GotoState: State could not be found"), 1);
    EXPECT_EQ(log.Count("Invalid Layer Index '-1'"), 1);
    EXPECT_FALSE(playable.GotoState(5, kWalk, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count("Invalid Layer Index '5'"), 1);
    EXPECT_FALSE(base.m_ActiveGotoState);
    EXPECT_EQ(log.Total(), 3u);

    EXPECT_TRUE(playable.GotoState(-1, 0, 0.0f, 0.0f, 0.0f)); // id 0: layer 0
    EXPECT_TRUE(base.m_ActiveGotoState);
    EXPECT_EQ(log.Total(), 3u);

    // Found by its full path identifier in layer 0's machine.
    EXPECT_TRUE(playable.GotoState(-1, kWalk + 2, 0.5f, 0.0f, 0.0f)); // the full path identifier
    EXPECT_TRUE(base.m_ActiveGotoState);
    Step(playable, 0.01f);
    Step(playable, 0.01f);
    ASSERT_TRUE(playable.GetStateInfo(0, 0, after));
    EXPECT_EQ(after.nameHash, int32_t(kWalk));
    EXPECT_EQ(after.fullPathHash, int32_t(kWalk + 2));
}

TEST_F(ControllerPlayableFixture, ARestoredSnapshotContinuesTheSameTimeline)
{
    AnimatorControllerPlayable recorded;
    recorded.SetController(&m_Source);
    recorded.SetFloat(kSpeed, 1.0f);
    for (int i = 0; i < 20; ++i)
        Step(recorded, 1.0f / 60.0f);
    ASSERT_TRUE(recorded.SnapshotMemory());
    EXPECT_NE(recorded.GetMemoryBlobSize(), 0u);
    EXPECT_TRUE(recorded.IsValid());

    AnimatorControllerPlayable replayed;
    replayed.SetController(&m_Source);
    PlayableFrameInfo replayFrame;
    Step(replayed, 1.0f / 60.0f, replayFrame);
    ASSERT_TRUE(replayed.RestoreMemory(*recorded.GetMemory()));
    for (int i = 0; i < 60; ++i)
    {
        Step(recorded, 1.0f / 60.0f);
        Step(replayed, 1.0f / 60.0f, replayFrame);
        for (int which = 0; which < 2; ++which)
        {
            AnimatorStateInfo a{}, b{};
            const bool hasA = recorded.GetStateInfo(0, which, a);
            ASSERT_EQ(hasA, replayed.GetStateInfo(0, which, b)) << i;
            if (!hasA) continue;
            EXPECT_EQ(a.nameHash, b.nameHash) << i;
            EXPECT_FLOAT_EQ(a.normalizedTime, b.normalizedTime) << i;
        }
        auto* clip = dynamic_cast<AnimationClipPlayable*>(replayed.GetLayerMotionMixer(0)->GetInput(0)->GetInput(0));
        ASSERT_NE(clip, nullptr) << i; // the machine rebuilt the state's playables
    }

    // Restored again, the blob is rewritten inside the buffer it already has.
    const ControllerMemory* buffer = replayed.GetMemory();
    const size_t size = replayed.GetMemoryBlobSize();
    ASSERT_TRUE(replayed.RestoreMemory(*recorded.GetMemory()));
    EXPECT_EQ(replayed.GetMemory(), buffer);
    EXPECT_EQ(replayed.GetMemoryBlobSize(), size);

    // A memory of another controller is refused.
    ControllerDesc one;
    one.machines.resize(1);
    one.machines[0].states = {ClipState(kIdle, 0)};
    one.layers = {LayerDesc{0}};
    TestController other(one);
    AnimatorControllerPlayable foreign;
    foreign.SetController(&other);
    LogCapture log;
    EXPECT_FALSE(replayed.RestoreMemory(*foreign.GetMemory()));
    EXPECT_EQ(log.Count("Animator state does not match its controller"), 1);
}
} // namespace
