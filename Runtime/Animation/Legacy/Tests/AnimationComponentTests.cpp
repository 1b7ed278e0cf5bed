#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Legacy/AnimationUpdateLists.h"
#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/ModuleInterfaces.h"

using namespace legacy_tests;

namespace legacy_component_tests
{
bool InList(List<Animation>& list, Animation& animation)
{
    bool found = false;
    list.ForEach([&](Animation& listed) { found = found || &listed == &animation; });
    return found;
}

class AnimationComponentWorld : public LegacyWorld
{
protected:
    AnimationUpdateLists& Lists() { return *GetAnimationUpdateLists(); }
};
} // namespace legacy_component_tests

using namespace legacy_component_tests;

TEST_F(AnimationComponentWorld, StatesComeFromLegacyClipsOnly)
{
    AnimationClip& walk = NewClip({"Walk", 0, 1, kWrapModeLoop});
    AnimationClip& humanoid = NewClip({"Run", 0, 1, kWrapModeDefault, {}, false});
    AnimationClip& jump = NewClip({"Jump"});
    LogCapture log;
    Animation& animation = NewAnimation({&walk, &humanoid, nullptr, &jump});
    EXPECT_FALSE(animation.IsInManagerList());
    EXPECT_EQ(animation.GetStateCount(), 2);
    EXPECT_EQ(log.Count("The AnimationClip 'Run' used by the Animation component 'Animated' must be marked as Legacy."),
              1);
    EXPECT_EQ(log.Total(), 1u);
    EXPECT_EQ(animation.GetStateAtIndex(0)->GetName(), "Walk");
    EXPECT_EQ(animation.GetStateAtIndex(0)->GetWrapMode(), kWrapModeLoop);
    // The component's wrap mode stands in for a clip's 0.
    EXPECT_EQ(animation.GetState("Jump")->GetWrapMode(), animation.m_WrapMode);
    EXPECT_EQ(animation.GetStateAtIndex(2), nullptr);
    EXPECT_TRUE(animation.IsInManagerList());
}

TEST_F(AnimationComponentWorld, PlayMessagesNameTheStateOrTheClip)
{
    AnimationClip& walk = NewClip({"Walk"});
    AnimationClip& elsewhere = NewClip({"Elsewhere"});
    Animation& animation = NewAnimation({&walk});
    Animation& other = NewAnimation({&elsewhere});
    {
        LogCapture log;
        EXPECT_TRUE(animation.Play("Swim %s", Animation::kStopSameLayer));
        EXPECT_EQ(log.Count("The animation state Swim %s could not be played because it couldn't be found!\nPlease "
                            "attach an animation clip with the name 'Swim %s' or call this function only for existing "
                            "animations."),
                  1);
        EXPECT_FALSE(animation.IsPlaying());
    }
    {
        LogCapture log;
        EXPECT_EQ(animation.QueueCrossFade(other.GetState("Elsewhere"), 0.0f, Animation::kCompleteOthers, 0), nullptr);
        animation.CrossFade(*other.GetState("Elsewhere"), 0.0f, Animation::kStopSameLayer, true);
        EXPECT_EQ(log.Count("The animation state Elsewhere could not be played because it is not attached to the "
                            "animation component!\nYou have to provide an animation state that is attached to the "
                            "same animation component."),
                  2);
        EXPECT_EQ(animation.GetStateCount(), 1);
        EXPECT_EQ(animation.GetQueueLength(), 0u);
    }
    {
        LogCapture log;
        animation.m_Animation = PPtr<AnimationClip>(&elsewhere);
        EXPECT_FALSE(animation.PlayDefaultAnimation(Animation::kStopAllLayers));
        EXPECT_EQ(log.Count("Default clip could not be found in attached animations list."), 1);
        animation.m_Animation = PPtr<AnimationClip>();
        EXPECT_FALSE(animation.PlayDefaultAnimation(Animation::kStopAllLayers));
        EXPECT_EQ(log.Total(), 1u);
    }
}

TEST_F(AnimationComponentWorld, PlayingAutomaticallyStartsTheDefaultClip)
{
    AnimationClip& idle = NewClip({"Idle", 0, 1, kWrapModeLoop});
    AnimationClip& wave = NewClip({"Wave"});
    Animation& animation = NewAnimation({&idle, &wave}, true);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetState("Idle")->IsEnabled());
    EXPECT_EQ(animation.GetState("Idle")->GetWeight(), 1.0f);
    EXPECT_FALSE(animation.GetState("Wave")->IsEnabled());
    EXPECT_TRUE(InList(Lists().GetNormalList(), animation));
}

TEST_F(AnimationComponentWorld, CrossFadesFadeOrSnapTheSameLayer)
{
    AnimationClip& idle = NewClip({"Idle", 0, 1, kWrapModeLoop});
    AnimationClip& walk = NewClip({"Walk", 0, 1, kWrapModeLoop});
    AnimationClip& wave = NewClip({"Wave", 0, 1, kWrapModeLoop});
    const struct
    {
        float fade;
        int playMode;
        float walkWeight, idleWeight;
        bool idleEnabled, waveEnabled;
    } cases[] = {
        {0.5f, Animation::kStopSameLayer, 0.0f, 1.0f, true, true},
        {0.001f, Animation::kStopSameLayer, 1.0f, 0.0f, false, true},
        {0.001f, Animation::kStopAllLayers, 1.0f, 0.0f, false, false},
    };
    for (const auto& c : cases)
    {
        Animation& animation = NewAnimation({&idle, &walk, &wave});
        animation.GetState("Wave")->SetLayer(1);
        animation.Play("Idle", Animation::kStopAllLayers);
        animation.GetState("Wave")->SetEnabled(true);
        animation.CrossFade("Walk", c.fade, c.playMode);
        AnimationState& walkState = *animation.GetState("Walk");
        AnimationState& idleState = *animation.GetState("Idle");
        EXPECT_EQ(walkState.GetWeight(), c.walkWeight) << c.fade;
        EXPECT_TRUE(walkState.IsEnabled());
        EXPECT_EQ(walkState.IsFading(), c.fade > 0.001f);
        EXPECT_EQ(walkState.GetFadeOutLength(), c.fade);
        EXPECT_EQ(idleState.GetWeight(), c.idleWeight) << c.fade;
        EXPECT_EQ(idleState.IsEnabled(), c.idleEnabled) << c.fade;
        EXPECT_EQ(animation.GetState("Wave")->IsEnabled(), c.waveEnabled) << c.fade;
    }
}

// A cross-fade of 0.5 s into a Once clip of 2 s: in at 2 per second, out from 1.5 s, stopped at 2 s.
TEST_F(AnimationComponentWorld, ACrossFadedOnceStateFadesOutBeforeItsEnd)
{
    AnimationClip& wave = NewClip({"Wave", 0, 2, kWrapModeOnce});
    Animation& animation = NewAnimation({&wave});
    animation.CrossFade("Wave", 0.5f, Animation::kStopSameLayer);
    AnimationState& state = *animation.GetState("Wave");
    const double start = Now();
    const struct
    {
        double at;
        float weight;
        bool enabled;
    } steps[] = {{0.25, 0.5f, true}, {1.0, 1.0f, true}, {1.75, 0.5f, true}, {2.25, 0.0f, false}};
    for (const auto& s : steps)
    {
        EXPECT_TRUE(animation.UpdateAnimation(start + s.at)) << s.at;
        EXPECT_NEAR(state.GetWeight(), s.weight, 1e-5f) << s.at;
        EXPECT_EQ(state.IsEnabled(), s.enabled) << s.at;
    }
    EXPECT_FALSE(animation.UpdateAnimation(start + 2.5));
}

TEST_F(AnimationComponentWorld, QueuedPlaysStartWhenTheLayerEnds)
{
    AnimationClip& wave = NewClip({"Wave", 0, 1, kWrapModeOnce});
    AnimationClip& idle = NewClip({"Idle", 0, 1, kWrapModeLoop});

    // On an idle component the clone starts at the next update.
    Animation& idleComponent = NewAnimation({&wave});
    idleComponent.Play("Wave", Animation::kQueuedPlay);
    ASSERT_EQ(idleComponent.GetStateCount(), 2);
    AnimationState& clone = *idleComponent.GetStateAtIndex(1);
    EXPECT_EQ(clone.GetName(), "Wave - Queued Clone");
    EXPECT_EQ(clone.GetParentName(), "Wave");
    EXPECT_TRUE(clone.IsQueuedClone() && clone.IsClone());
    EXPECT_FALSE(clone.IsEnabled());
    EXPECT_TRUE(idleComponent.UpdateAnimation(Now()));
    EXPECT_TRUE(clone.IsEnabled());
    EXPECT_EQ(clone.GetWeight(), 1.0f);
    EXPECT_EQ(idleComponent.GetQueueLength(), 0u);
    // Reaching its end destroys it in that update, with no final sample asked for.
    EXPECT_FALSE(idleComponent.UpdateAnimation(Now() + 1.5));
    EXPECT_EQ(idleComponent.GetStateCount(), 1);

    // Behind a looping state the entry waits; cleared by a cross-fade, the clone goes at the next
    // update.
    Animation& busy = NewAnimation({&idle, &wave});
    busy.Play("Idle", Animation::kStopSameLayer);
    AnimationState* waiting = busy.QueueCrossFade(busy.GetState("Wave"), 0.2f, Animation::kCompleteOthers, 0);
    ASSERT_NE(waiting, nullptr);
    busy.UpdateAnimation(Now() + 5.0);
    EXPECT_FALSE(waiting->IsEnabled());
    EXPECT_EQ(busy.GetQueueLength(), 1u);
    busy.CrossFade("Idle", 0.0f, Animation::kStopSameLayer);
    EXPECT_EQ(busy.GetQueueLength(), 0u);
    EXPECT_EQ(busy.GetStateCount(), 3);
    busy.UpdateAnimation(Now() + 5.5);
    EXPECT_EQ(busy.GetStateCount(), 2);
}

// A queued entry with fade f starts f seconds before the Once state ahead of it ends.
TEST_F(AnimationComponentWorld, AQueuedFadeStartsBeforeTheEndOfTheStateAhead)
{
    AnimationClip& wave = NewClip({"Wave", 0, 2, kWrapModeOnce});
    AnimationClip& bow = NewClip({"Bow", 0, 1, kWrapModeOnce});
    Animation& animation = NewAnimation({&wave, &bow});
    animation.Play("Wave", Animation::kStopSameLayer);
    AnimationState* clone = animation.QueueCrossFade(animation.GetState("Bow"), 0.5f, Animation::kCompleteOthers, 0);
    const double start = Now();
    animation.UpdateAnimation(start + 1.4);
    EXPECT_FALSE(clone->IsEnabled());
    animation.UpdateAnimation(start + 1.6);
    EXPECT_TRUE(clone->IsEnabled());
    EXPECT_TRUE(clone->IsFading());
    EXPECT_TRUE(animation.GetState("Wave")->IsFading());
}

// Two clips of lengths 1 and 2 at times 0.5 and 0.5, equal weights: phases 0.5 and 0.25 meet at
// 0.375; speeds 1/1 + 1/2 over 2 give 0.75 per length.
TEST_F(AnimationComponentWorld, SyncedLayersRunAtTheWeightedPhase)
{
    AnimationClip& shortClip = NewClip({"Short", 0, 1, kWrapModeLoop});
    AnimationClip& longClip = NewClip({"Long", 0, 2, kWrapModeLoop});
    Animation& animation = NewAnimation({&shortClip, &longClip});
    AnimationState& a = *animation.GetState("Short");
    AnimationState& b = *animation.GetState("Long");
    for (AnimationState* state : {&a, &b})
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f);
        state->SetTime(0.5);
    }
    animation.AddSyncLayer(0);
    animation.UpdateAnimation(Now());
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.375);
    EXPECT_DOUBLE_EQ(b.GetTime(), 0.75);
    EXPECT_FLOAT_EQ(a.GetEffectiveSpeed(), 0.75f);
    EXPECT_FLOAT_EQ(b.GetEffectiveSpeed(), 1.5f);
}

TEST_F(AnimationComponentWorld, StopAndRewindReachEveryState)
{
    AnimationClip& walk = NewClip({"Walk", 0, 2, kWrapModeLoop});
    AnimationClip& wave = NewClip({"Wave"});
    Animation& animation = NewAnimation({&walk, &wave});
    animation.Play("Walk", Animation::kStopSameLayer);
    animation.Play("Wave", Animation::kQueuedPlay);
    animation.UpdateAnimation(Now() + 0.5);
    EXPECT_DOUBLE_EQ(animation.GetState("Walk")->GetTime(), 0.5);
    animation.Rewind();
    EXPECT_EQ(animation.GetState("Walk")->GetTime(), 0.0);
    EXPECT_TRUE(animation.IsPlaying());
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.GetQueueLength(), 0u);
    EXPECT_EQ(animation.GetStateCount(), 3);
}

TEST_F(AnimationComponentWorld, ListsFollowTheStepAndTheStates)
{
    AnimationClip& walk = NewClip({"Walk", 0, 2, kWrapModeLoop});
    Animation& physics = NewAnimation({&walk}, true, true);
    EXPECT_TRUE(InList(Lists().GetFixedStepList(), physics));
    EXPECT_FALSE(InList(Lists().GetNormalList(), physics));

    // Without playing automatically nothing is built until asked for.
    Animation& lazy = NewAnimation({&walk});
    EXPECT_FALSE(lazy.IsInManagerList());
    EXPECT_EQ(lazy.GetStateCount(), 1);
    EXPECT_TRUE(InList(Lists().GetNormalList(), lazy));

    lazy.SetEnabled(false);
    EXPECT_FALSE(lazy.IsInManagerList());
    lazy.SetEnabled(true);
    EXPECT_TRUE(lazy.IsInManagerList());

    // The frame's update leaves the fixed-step list alone.
    Frame(0.25f);
    EXPECT_EQ(physics.GetState("Walk")->GetTime(), 0.0);
}

TEST_F(AnimationComponentWorld, TheFixedStepUpdatesThePhysicsList)
{
    AnimationClip& walk = NewClip({"Walk", 0, 2, kWrapModeLoop});
    Animation& physics = NewAnimation({&walk}, true, true);
    Animation& frame = NewAnimation({&walk}, true);
    Tick(0.25f);
    m_Time->StepFixedClock();
    ASSERT_TRUE(m_Time->IsInFixedStep());
    const double fixedTime = Now();
    GetPlayerLoopCallbacks().AnimationUpdate();
    EXPECT_NEAR(physics.GetState("Walk")->GetTime(), fixedTime, 1e-9);
    EXPECT_EQ(frame.GetState("Walk")->GetTime(), 0.0);
    while (m_Time->StepFixedClock())
    {
    }
}

TEST_F(AnimationComponentWorld, InvisibleRenderersHoldTheAnimationUntilOneIsSeen)
{
    AnimationClip& walk = NewClip({"Walk", 0, 10, kWrapModeLoop});
    Tovra::GameObject& root = NewGameObject("Animated");
    Tovra::GameObject& body = NewGameObject("Body");
    static_cast<Transform*>(body.QueryTransform())->SetParent(static_cast<Transform*>(root.QueryTransform()));
    auto* renderer =
        static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    body.AddComponentNoAwake(renderer);
    renderer->AwakeAfterLoad(0);
    Animation& animation = AddAnimation(root, {&walk}, true, false, Animation::kCullByRenderers);
    ASSERT_EQ(animation.GetRenderers().size(), 1u);
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.IsInManagerList());

    Frame(0.5f);
    EXPECT_EQ(animation.GetState("Walk")->GetTime(), 0.0);
    renderer->BecameVisible();
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_NEAR(animation.GetState("Walk")->GetTime(), Now(), 1e-6);
    renderer->BecameInvisible();
    EXPECT_FALSE(animation.IsInManagerList());

    DestroyObjectWithChecks(renderer, true);
    EXPECT_TRUE(animation.GetRenderers().empty());
}

TEST_F(AnimationComponentWorld, TheNetworkRecordCarriesEnabledWeightAndTime)
{
    AnimationClip& walk = NewClip({"Walk", 0, 2, kWrapModeLoop});
    AnimationClip& wave = NewClip({"Wave"});
    Animation& animation = NewAnimation({&walk, &wave});
    IAnimationStateNetworkProvider& provider = *GetAnimationStateNetworkProvider();
    EXPECT_EQ(provider.GetStateCount(animation), 2);
    animation.GetState("Walk")->SetEnabled(true);
    animation.GetState("Walk")->SetWeight(0.75f);
    animation.GetState("Walk")->SetTime(1.5);

    uint8_t record[24];
    std::memset(record, 0xAB, sizeof(record));
    EXPECT_EQ(provider.WriteStates(animation, record, sizeof(record), 5), 2);
    const uint8_t expected[24] = {1, 0, 0, 0, 0, 0, 0x40, 0x3F, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record, expected, sizeof(record)), 0);

    // A record naming five states fills the two there are, and no more than the bytes hold.
    Animation& copy = NewAnimation({&walk, &wave});
    uint8_t five[60] = {};
    std::memcpy(five, record, sizeof(record));
    std::memset(five + 24, 1, sizeof(five) - 24);
    EXPECT_EQ(provider.ReadStates(copy, five, sizeof(five), 5), 2);
    EXPECT_TRUE(copy.GetState("Walk")->IsEnabled());
    EXPECT_EQ(copy.GetState("Walk")->GetWeight(), 0.75f);
    EXPECT_EQ(copy.GetState("Walk")->GetTime(), 1.5);
    EXPECT_FALSE(copy.GetState("Wave")->IsEnabled());
    EXPECT_EQ(provider.ReadStates(copy, five, 13, 5), 1);
    EXPECT_EQ(provider.ReadStates(copy, five, sizeof(five), -3), 0);
}

// A hierarchy's destructors run on the deleting thread: its states must have left their clips'
// lists by the time the destruction call returns.
TEST_F(AnimationComponentWorld, DestroyingTheGameObjectLetsGoOfTheClipsAtOnce)
{
    AnimationClip& walk = NewClip({"Walk", 0, 2, kWrapModeLoop});
    Tovra::GameObject& root = NewGameObject("Animated");
    Animation& animation = AddAnimation(root, {&walk}, true, false, Animation::kNoCulling);
    animation.Play("Walk", Animation::kQueuedPlay);
    EXPECT_EQ(walk.GetAnimationStates().size(), 2u);
    DestroyObjectWithChecks(&root, true);
    EXPECT_TRUE(walk.GetAnimationStates().empty());
}

namespace legacy_component_curve_tests
{
TEST_F(AnimationComponentWorld, QueuedClonesShareTheirSourcesCurveTable)
{
    AnimationClip& wave = NewClip({"Wave", 0, 1, kWrapModeOnce});
    Animation& animation = NewAnimation({&wave});
    AnimationState& source = *animation.GetState("Wave");
    source.AllocateCurves(3);
    EXPECT_TRUE((source.GetFlags() & AnimationState::kOwnsCurves) != 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.GetCurve(i), nullptr);
    const int marker = 0;
    source.SetCurve(2, &marker);

    animation.Play("Wave", Animation::kQueuedPlay);
    ASSERT_EQ(animation.GetStateCount(), 2);
    AnimationState& clone = *animation.GetStateAtIndex(1);
    EXPECT_EQ(clone.GetCurveCount(), 3);
    EXPECT_EQ(clone.GetCurve(2), &marker);
    EXPECT_FALSE((clone.GetFlags() & AnimationState::kOwnsCurves) != 0);

    // Releasing the clone's view leaves the source's table alone; the clone may then own its own.
    clone.ReleaseCurves();
    EXPECT_FALSE(clone.HasCurves());
    EXPECT_EQ(source.GetCurve(2), &marker);
    clone.AllocateCurves(1);
    EXPECT_EQ(clone.GetCurve(0), nullptr);
    source.ReleaseCurves();
    EXPECT_FALSE(source.HasCurves());
    EXPECT_EQ(source.GetCurveCount(), 0);
}
} // namespace legacy_component_curve_tests
