#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Transform/Transform.h"

using namespace legacy_tests;

namespace legacy_state_tests
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class AnimationStateWorld : public LegacyWorld
{
protected:
    // A state of `clip` started at time 0, enabled at full weight.
    AnimationState& Start(AnimationClip& clip, int wrapMode)
    {
        // The clock stands at 0 until a test ticks it.
        EXPECT_EQ(Now(), 0.0);
        m_State.Init(clip.GetName(), &clip, 0.0, wrapMode, false);
        m_State.SetEnabled(true);
        m_State.SetWeightNow(1.0f, false);
        return m_State;
    }

    AnimationState m_State;
};
} // namespace legacy_state_tests

using namespace legacy_state_tests;

TEST(AnimationStateWrap, TimesMapIntoTheRangeByMode)
{
    const struct
    {
        int mode;
        float start, end, t, wrapped;
    } cases[] = {
        {kWrapModePingPong, 0, 2, 3.0f, 1.0f},
        {kWrapModePingPong, 0, 2, 4.5f, 0.5f},
        {kWrapModePingPong, 1, 3, 0.5f, 1.5f},
        {kWrapModeLoop, 0, 2, 5.0f, 1.0f},
        {kWrapModeLoop, 0, 2, -0.5f, 1.5f},
        {kWrapModeLoop, 1, 3, 3.5f, 1.5f},
        {kWrapModeOnce, 0, 2, 3.0f, 2.0f},
        {kWrapModeOnce, 0, 2, -1.0f, 0.0f},
        {kWrapModeClampForever, 1, 2, 0.5f, 1.0f},
        {kWrapModeDefault, 0, 2, 3.0f, 3.0f},
        {kWrapModeDefault, 0, 2, 1.25f, 1.25f},
        // A range of no length holds its start.
        {kWrapModeLoop, 1, 1, 5.0f, 1.0f},
        {kWrapModePingPong, 0, 0, 7.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AnimationState::WrapTime(c.t, c.start, c.end, c.mode), c.wrapped)
            << "mode " << c.mode << " t " << c.t;
}

TEST_F(AnimationStateWorld, StopTimeFollowsWrapModeAndSpeedSign)
{
    AnimationClip& clip = NewClip({"Walk", 0.5f, 2.0f});
    const struct
    {
        int mode;
        float speed, stopTime;
    } cases[] = {
        {kWrapModeDefault, 1, 2.0f},     {kWrapModeOnce, 1, 2.0f},          {kWrapModeOnce, -1, 0.5f},
        {kWrapModeLoop, 1, kInfinity},   {kWrapModePingPong, -2, -kInfinity}, {kWrapModeClampForever, 0, kInfinity},
    };
    for (const auto& c : cases)
    {
        AnimationState& state = Start(clip, c.mode);
        state.SetSpeed(c.speed);
        EXPECT_EQ(state.GetStopTime(), c.stopTime) << c.mode << " " << c.speed;
        EXPECT_EQ(state.GetEffectiveSpeed(), c.speed);
    }
}

// Steps of 0.5 s on [0, 2]: the wrapped time after each, and the step it stops in (0 for none).
TEST_F(AnimationStateWorld, UpdatesWrapAndStopByMode)
{
    AnimationClip& clip = NewClip({"Walk"});
    Animation& owner = NewAnimation({});
    const struct
    {
        int mode;
        float wrapped[5];
        int stopsAt;
        float finalTime;
    } cases[] = {
        {kWrapModeDefault, {0.5f, 1.0f, 1.5f, 2.0f, 0.0f}, 5, 2.5f},
        {kWrapModeOnce, {0.5f, 1.0f, 1.5f, 2.0f, 0.0f}, 5, 2.0f},
        {kWrapModeLoop, {0.5f, 1.0f, 1.5f, 0.0f, 0.5f}, 0, 0},
        {kWrapModePingPong, {0.5f, 1.0f, 1.5f, 2.0f, 1.5f}, 0, 0},
        {kWrapModeClampForever, {0.5f, 1.0f, 1.5f, 2.0f, 2.0f}, 0, 0},
    };
    for (const auto& c : cases)
    {
        AnimationState& state = Start(clip, c.mode);
        for (int step = 1; step <= 5; ++step)
        {
            const bool stopped = state.UpdateAnimation(0.5 * step, owner);
            EXPECT_EQ(stopped, step == c.stopsAt) << c.mode << " step " << step;
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.wrapped[step - 1]) << c.mode << " step " << step;
        }
        EXPECT_EQ(state.IsEnabled(), c.stopsAt == 0) << c.mode;
        if (c.stopsAt != 0)
        {
            // The sample of the update it stopped in sees it at its stop, on the smallest weight.
            state.BeginFinalSample();
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.finalTime) << c.mode;
            EXPECT_FLOAT_EQ(state.GetWeight(), 0.0001001f);
            EXPECT_TRUE(state.IsEnabled());
            state.EndFinalSample();
            EXPECT_EQ(state.GetWrappedTime(), 0.0f);
            EXPECT_EQ(state.GetWeight(), 0.0f);
            EXPECT_FALSE(state.IsEnabled());
        }
    }
}

TEST_F(AnimationStateWorld, ClampForeverHoldsItsEndAndNeverStops)
{
    AnimationClip& clip = NewClip({"Hold"});
    Animation& owner = NewAnimation({});
    AnimationState& state = Start(clip, kWrapModeClampForever);
    EXPECT_FALSE(state.UpdateAnimation(100.0, owner));
    EXPECT_EQ(state.GetWrappedTime(), 2.0f);
    EXPECT_DOUBLE_EQ(state.GetTime(), 100.0);
    EXPECT_TRUE(state.IsEnabled());
}

TEST_F(AnimationStateWorld, AnUnknownWrapModeIsReportedAndStillAdvances)
{
    AnimationClip& clip = NewClip({"Odd"});
    Animation& owner = NewAnimation({});
    AnimationState& state = Start(clip, 5);
    LogCapture log;
    EXPECT_FALSE(state.UpdateAnimation(2.5, owner));
    EXPECT_EQ(log.Count("Unknown wrapMode"), 1);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 2.5f);
    EXPECT_TRUE(state.IsEnabled());
}

// A fade-out of 0.5 s before the stop time 2 (Once): it starts at 1.5 and ends at weight 0 at 2.
TEST_F(AnimationStateWorld, TheAutomaticFadeOutStartsBeforeTheStopTime)
{
    AnimationClip& clip = NewClip({"Wave"});
    Animation& owner = NewAnimation({});
    AnimationState& state = Start(clip, kWrapModeOnce);
    state.SetFadeOutLength(0.5f);
    const struct
    {
        double time;
        float weight;
        bool fading, stopped;
    } steps[] = {
        {1.4, 1.0f, false, false},
        {1.6, 0.8f, true, false}, // overshoot 0.1 at -2 per second
        {1.9, 0.2f, true, false},
        {2.1, 0.0f, false, true},
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ(state.UpdateAnimation(s.time, owner), s.stopped) << s.time;
        EXPECT_NEAR(state.GetWeight(), s.weight, 1e-5f) << s.time;
        EXPECT_EQ(state.IsFading(), s.fading) << s.time;
    }
    EXPECT_FALSE(state.IsEnabled());
}

TEST_F(AnimationStateWorld, FadesKeepTheFasterRunningFadeToTheSameTarget)
{
    AnimationClip& clip = NewClip({"Idle"});
    const struct
    {
        float firstLength, secondLength, secondTarget, speed;
    } cases[] = {
        {0.25f, 1.0f, 0.0f, -4.0f},     // slower to the same target: the running fade stays
        {1.0f, 0.25f, 0.0f, -4.0f},     // faster replaces it
        {0.25f, 1.0f, 0.5f, -0.5f},     // another target always replaces it
        {0.25f, 0.0005f, 0.0f, -100000.0f}, // 0.001 s or less is instant
    };
    for (const auto& c : cases)
    {
        AnimationState& state = Start(clip, kWrapModeLoop);
        state.Fade(0.0f, c.firstLength, false);
        state.Fade(c.secondTarget, c.secondLength, true);
        EXPECT_FLOAT_EQ(state.GetFadeSpeed(), c.speed) << c.firstLength << " " << c.secondLength;
        EXPECT_EQ(state.GetFadeTarget(), c.secondTarget);
        EXPECT_EQ(state.GetFlags() & (AnimationState::kFading | AnimationState::kStopWhenFaded),
                  AnimationState::kFading | AnimationState::kStopWhenFaded);
    }
    // A fade to where the weight already is ends at once.
    AnimationState& state = Start(clip, kWrapModeLoop);
    state.Fade(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
}

TEST_F(AnimationStateWorld, SpeedSignChangesSearchTheEventIndexAgain)
{
    AnimationClip& clip = NewClip({"Walk", 0, 2, kWrapModeDefault, {{1.0f, "Step"}}});
    AnimationState& state = Start(clip, kWrapModeOnce);
    Animation& owner = NewAnimation({});
    state.UpdateAnimation(0.5, owner);
    EXPECT_EQ(state.GetEventSearchState(), 0); // found the event at 1, still ahead
    EXPECT_EQ(state.GetEventIndex(), 0);
    state.SetSpeed(2.0f);
    EXPECT_EQ(state.GetEventSearchState(), 0);
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetEventSearchState(), 0x200);
    EXPECT_EQ(state.GetStopTime(), 0.0f);
    state.SetTime(4.0);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 2.0f);
}

TEST_F(AnimationStateWorld, ClipChangesReachTheStatesPlayingIt)
{
    AnimationClip& clip = NewClip({"Walk", 0, 2});
    AnimationState& state = Start(clip, kWrapModeLoop);
    state.TakeDirty();
    clip.m_FloatCurves[0].curve.AddKey(Keyframe(3.0f, 1.0f));
    AnimationEvent event;
    event.time = 1.0f;
    clip.m_Events.push_back(event);
    clip.AwakeAfterLoad(0);
    EXPECT_EQ(state.GetRangeEnd(), 3.0f);
    EXPECT_NE(state.GetFlags() & AnimationState::kHasEvents, 0);
    EXPECT_EQ(state.TakeDirty(), AnimationState::kRebuildBindings);

    DestroyObjectWithChecks(&clip, true);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_EQ(state.GetFlags() & AnimationState::kHasEvents, 0);
    EXPECT_EQ(state.TakeDirty(), AnimationState::kRebuildBindings);
}

TEST_F(AnimationStateWorld, MixingTransformsNameNodesOrWholeBranches)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& arm = NewGameObject("Arm");
    Tovra::GameObject& hand = NewGameObject("Hand");
    Transform& rootTransform = *static_cast<Transform*>(root.QueryTransform());
    Transform& armTransform = *static_cast<Transform*>(arm.QueryTransform());
    Transform& handTransform = *static_cast<Transform*>(hand.QueryTransform());
    armTransform.SetParent(&rootTransform);
    handTransform.SetParent(&armTransform);
    AnimationClip& clip = NewClip({"Wave"});
    AnimationState& state = Start(clip, kWrapModeLoop);
    EXPECT_TRUE(state.MixesTransform(handTransform));
    state.AddMixingTransform(armTransform, false);
    EXPECT_TRUE(state.MixesTransform(armTransform));
    EXPECT_FALSE(state.MixesTransform(handTransform));
    EXPECT_FALSE(state.MixesTransform(rootTransform));
    state.AddMixingTransform(armTransform, true);
    EXPECT_TRUE(state.MixesTransform(handTransform));
}

namespace legacy_state_order_tests
{
TEST_F(AnimationStateWorld, SortsHigherLayersThenDescendingNames)
{
    struct Entry
    {
        const char* name;
        int layer;
    };
    const Entry entries[] = {{"Walk", 0}, {"Run", 0}, {"Wave", 1}, {"Walking", 0}, {"\xC3walk", 0}, {"Aim", 2}};
    AnimationClip& clip = NewClip({"Clip", 0, 1, kWrapModeLoop});
    std::vector<std::unique_ptr<AnimationState>> states;
    for (const Entry& e : entries)
    {
        states.push_back(std::make_unique<AnimationState>());
        states.back()->Init(e.name, &clip, 0.0, kWrapModeDefault, false);
        states.back()->SetLayer(e.layer);
    }
    std::sort(states.begin(), states.end(),
              [](const std::unique_ptr<AnimationState>& a, const std::unique_ptr<AnimationState>& b)
              { return AnimationState::SortsBefore(*a, *b); });
    // Bytes compare unsigned (0xC3 after every letter), a name before its prefix.
    const char* expected[] = {"Aim", "Wave", "\xC3walk", "Walking", "Walk", "Run"};
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(states[i]->GetName(), expected[i]) << i;
}
} // namespace legacy_state_order_tests
