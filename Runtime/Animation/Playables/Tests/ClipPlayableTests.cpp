#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/StateMachineRecords.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Director/PlayableFrameInfo.h"

namespace
{
class ClipPlayableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Curves 0-2 a position, 3-5 Euler degrees about y (0 to 90), 6 a float, 7 an integer pick.
        m_Clip = m_Clips.Make(2.0f, {{0, 2}, {1, 1}, {0, 0}, {0, 0}, {0, 90}, {0, 0}, {5, 7}, {1, 1}});
        m_Values = MakeValueConstant(
            {{1, kPositionType}, {2, kQuaternionType}, {3, kFloatType}, {4, kFloatType}, {5, kInt32Type}},
            m_Allocator);
        m_Defaults = CreateValueArray(*m_Values, m_Allocator);
        m_Defaults->m_PositionValues[0] = {9, 9, 9, 0};
        m_Defaults->m_QuaternionValues[0] = {0, 0, 0, 1};
        m_Defaults->m_FloatValues[1] = -4.0f;
        m_Defaults->m_IntValues[0] = -1;
        m_Bindings.m_PositionCurves = m_PositionCurves;
        m_Bindings.m_RotationCurves = m_RotationCurves;
        m_Bindings.m_RotationOrders = m_RotationOrders;
        m_Bindings.m_FloatCurves = m_FloatCurves;
        m_Bindings.m_IntCurves = m_IntCurves;
        m_Bindings.m_ObjectReferences = m_References;
        m_Bindings.m_ObjectReferenceCount = 2;
        m_Bindings.m_ObjectReferenceStride = 2;
        m_SetClip.m_Clip = m_Clip;
        m_SetClip.m_Bindings = m_Bindings;
        m_Constant.m_Values = m_Values;
        m_Constant.m_DefaultValues = m_Defaults;
        m_Constant.m_Clips = &m_SetClip;
        m_Constant.m_ClipCount = 1;
        m_Output = CreateAnimationNodeOutput(m_Constant, m_Allocator);
        m_Playable.SetClip(m_Clip);
    }
    void TearDown() override
    {
        ReleaseEvaluationTree(m_Playable);
        DestroyAnimationNodeOutput(m_Output, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Values, m_Allocator);
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
    }

    TestClips m_Clips;
    AnimationClip* m_Clip = nullptr;
    CountingAllocator m_Allocator;
    ValueArrayConstant* m_Values = nullptr;
    ValueArray* m_Defaults = nullptr;
    int32_t m_PositionCurves[1] = {0};
    int32_t m_RotationCurves[1] = {3};
    uint8_t m_RotationOrders[1] = {kOrderZXYForTests};
    int32_t m_FloatCurves[2] = {6, -1};
    int32_t m_IntCurves[1] = {7};
    int32_t m_References[4] = {111, 0, 222, 0};
    ClipValueBindings m_Bindings;
    AnimationSetClip m_SetClip;
    AnimatorEvaluationConstant m_Constant;
    AnimationNodeOutput* m_Output = nullptr;
    AnimationClipPlayable m_Playable;

    static constexpr uint8_t kOrderZXYForTests = 4;

    // `clip` bound for `constant`, last evaluated at 0.5 s and now at 1 s.
    static void BindBetweenHalfAndOneSecond(AnimationClipPlayable& playable, AnimationClip* clip,
                                            const AnimatorEvaluationConstant& constant)
    {
        playable.SetClip(clip);
        BindEvaluationTree(playable, constant);
        playable.GetFields().m_PreviousTime = 0.5f;
        playable.GetFields().m_Time = 1.0f;
    }
};

TEST_F(ClipPlayableFixture, TimeAdvancesOncePerUpdateWhilePlaying)
{
    PlayableFrameInfo frame;
    frame.updateCounter = 1;
    frame.previousTime = 1.0;
    frame.time = 1.25;
    m_Playable.PrepareFrame(frame, nullptr);
    m_Playable.PrepareFrame(frame, nullptr); // the same update: no second advance
    EXPECT_FLOAT_EQ(float(m_Playable.GetTime()), 0.25f);
    m_Playable.SetPlaybackRate(2.0f);
    frame.updateCounter = 2;
    m_Playable.PrepareFrame(frame, nullptr);
    EXPECT_FLOAT_EQ(float(m_Playable.GetTime()), 0.75f);
    EXPECT_FLOAT_EQ(m_Playable.GetFields().m_PreviousTime, 0.25f);

    m_Playable.SetPlayState(kPlayStatePaused);
    frame.updateCounter = 3;
    m_Playable.PrepareFrame(frame, nullptr);
    EXPECT_FLOAT_EQ(float(m_Playable.GetTime()), 0.75f);
    m_Playable.SetTime(1.5);
    EXPECT_FLOAT_EQ(float(m_Playable.GetTime()), 1.5f);
    EXPECT_FLOAT_EQ(m_Playable.GetFields().m_PreviousTime, 0.75f);
}

TEST_F(ClipPlayableFixture, SamplingWritesTheBoundValuesAndLeavesTheRest)
{
    BindEvaluationTree(m_Playable, m_Constant);
    m_Playable.GetFields().m_Time = 1.0f; // halfway
    m_Playable.Evaluate(m_Constant, {}, *m_Output);
    const ValueArray& v = *m_Output->m_Values;
    ExpectFloat4Near(v.m_PositionValues[0], {1, 1, 0, 0}, 1e-4f);
    // 45 degrees about y, by the polynomial sine and cosine.
    ExpectFloat4Near(v.m_QuaternionValues[0], {0, std::sin(3.14159265f / 8), 0, std::cos(3.14159265f / 8)}, 1e-3f);
    EXPECT_NEAR(v.m_FloatValues[0], 6.0f, 1e-4f);
    EXPECT_EQ(v.m_IntValues[0], 222); // the pick 1 at stride 2
    // Unbound: the default, unwritten while the playable keeps values.
    EXPECT_EQ(v.m_FloatValues[1], -4.0f);
    EXPECT_FALSE(m_Output->m_Weights->m_FloatValues[1]);
    EXPECT_TRUE(m_Output->m_Weights->m_FloatValues[0]);
    m_Playable.GetFields().m_FlagB = false;
    m_Playable.Evaluate(m_Constant, {}, *m_Output);
    EXPECT_TRUE(m_Output->m_Weights->m_FloatValues[1]);

    // Additive: the values become deltas against the clip's start.
    AnimatorEvaluationState additive;
    additive.m_Additive = true;
    m_Playable.Evaluate(m_Constant, additive, *m_Output);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {1, 0, 0, 0}, 1e-4f);
    EXPECT_NEAR(m_Output->m_Values->m_FloatValues[0], 1.0f, 1e-4f);
}

TEST_F(ClipPlayableFixture, WithoutItsClipBoundNothingIsSampled)
{
    AnimatorEvaluationConstant unbound = m_Constant;
    unbound.m_ClipCount = 0;
    BindEvaluationTree(m_Playable, unbound);
    m_Playable.Evaluate(unbound, {}, *m_Output);
    EXPECT_FALSE(m_Output->m_Weights->m_FloatValues[0]);
    m_Playable.GetFields().m_FlagB = false; // not keeping values: the defaults
    m_Playable.Evaluate(unbound, {}, *m_Output);
    EXPECT_TRUE(m_Output->m_Weights->m_PositionValues[0]);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {9, 9, 9, 0});
}

TEST_F(ClipPlayableFixture, EventRangesFollowTheEventFlags)
{
    AnimationEvent event;
    event.time = 0.5f;
    m_Clip->m_Events.push_back(event);
    StateClipFields& fields = m_Playable.GetFields();
    fields.m_SpeedModifier = 1.0f;
    std::vector<AnimationClipEventInfo> list;

    // Unweighted, without flag bits: nothing to report.
    m_Playable.CollectClipInfo(0.0f, list);
    EXPECT_TRUE(list.empty());

    struct Case
    {
        const char* what;
        uint32_t flags;
        float time, previousTime;
        float expectedTime, expectedPrevious;
    };
    const float before = std::bit_cast<float>(0xB58637BDu);
    const float after = std::bit_cast<float>(0x3F800008u);
    const Case cases[] = {
        {"plain", 0, 1.5f, 0.5f, 1.5f, 0.5f},
        {"bit 0 at time 0", 1, 0.0f, 0.0f, 0.0f, before},
        {"bit 0 at 1 second", 1, 1.0f, 0.5f, 1.0f, after},
        // The transition started at normalized 0.25 (0.5 s) and lasts 0.25 s fixed: it ends at 0.75 s.
        {"bit 1 ends at the transition's end", 2, 1.5f, 1.0f, 0.75f, 0.75f},
        {"bit 0 takes precedence", 3, 0.0f, 0.5f, 0.0f, before},
    };
    StateMachineMemory machine = {};
    machine.m_TransitionStartTime = 0.25f;
    machine.m_TransitionDuration = 0.25f;
    machine.m_FixedTransition = true;
    fields.m_Memory = &machine;
    for (const Case& c : cases)
    {
        list.clear();
        fields.m_EventCode = c.flags;
        fields.m_Time = c.time;
        fields.m_PreviousTime = c.previousTime;
        m_Playable.CollectClipInfo(0.5f, list);
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].m_Clip, m_Clip) << c.what;
        EXPECT_EQ(list[0].m_Weight, 0.5f) << c.what;
        EXPECT_EQ(list[0].m_ClipInfo.clipInstanceID, m_Clip->GetInstanceID()) << c.what;
        EXPECT_FLOAT_EQ(list[0].m_Time, c.expectedTime) << c.what;
        EXPECT_FLOAT_EQ(list[0].m_PreviousTime, c.expectedPrevious) << c.what;
    }

    // Past the stop time the transition's end does not bound the range.
    machine.m_TransitionStartTime = 0.9f;
    machine.m_TransitionDuration = 0.5f;
    list.clear();
    fields.m_EventCode = 2;
    fields.m_Time = 1.5f;
    fields.m_PreviousTime = 1.0f;
    m_Playable.CollectClipInfo(0.5f, list);
    EXPECT_FLOAT_EQ(list[0].m_Time, 1.5f);
}
TEST_F(ClipPlayableFixture, AGenericAvatarTakesItsRootMotionFromTheMotionCurves)
{
    // Curve 0 runs x from 0 to 2 in 2 s, curve 1 stays 0, curve 2 stays 1: the motion moves 1 m/s.
    AnimationClip* moving = m_Clips.Make(2.0f, {{0, 2}, {0, 0}, {1, 1}}, false);
    BindChannels(*m_Clips.Muscle(1).constant, 0, {0, 1, 1, 1, 1, 1, 2});
    m_Clips.Muscle(1).constant->m_LoopBlendPositionY = true;
    AnimationSetClip entry;
    entry.m_Clip = moving;
    AnimatorEvaluationConstant constant = m_Constant;
    constant.m_Clips = &entry;
    constant.m_HasRootMotion = true;
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
    AnimationClipPlayable playable;
    BindBetweenHalfAndOneSecond(playable, moving, constant);

    playable.Evaluate(constant, {}, *output);
    const MotionOutput& motion = *output->m_MotionOutput;
    EXPECT_NEAR(motion.m_LinearVelocity.x, 0.5f, 1e-4f); // the frame's delta, for parents to blend
    EXPECT_EQ(motion.m_GravityWeight, 1.0f);
    AnimatorEvaluationState perSecond;
    perSecond.m_VelocitiesPerSecond = true;
    playable.Evaluate(constant, perSecond, *output);
    EXPECT_NEAR(motion.m_LinearVelocity.x, 1.0f, 1e-4f);

    // Without root motion the record stays still.
    constant.m_HasRootMotion = false;
    playable.Evaluate(constant, {}, *output);
    EXPECT_EQ(motion.m_LinearVelocity.x, 0.0f);
    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, m_Allocator);
}

// A generic avatar whose root motion skeleton is a root and, 1 m above it, the root motion bone: the
// first clip moves the bone (its position value) from (0, 1, 0) to (2, 1, 0) over 2 s.
TEST_F(ClipPlayableFixture, AGenericRootMotionBoneBecomesTheMotionAndRestsInThePose)
{
    SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    uint32_t ids[2] = {11, 12};
    Skeleton skeleton{};
    skeleton.nodeCount = 2;
    skeleton.nodes = nodes;
    skeleton.ids = ids;
    xform restPlaces[2] = {XFormIdentity(), XFormIdentity()};
    restPlaces[1].t = float4{0, 5, 0, 0};
    SkeletonPose rest{};
    rest.count = 2;
    rest.x = restPlaces;
    AvatarConstant* avatar =
        CreateAvatarConstant(&skeleton, &rest, &rest, nullptr, &skeleton, 1, XFormIdentity(), m_Allocator);
    // Only the bone's translation is animated: position value 0.
    const SkeletonTQSMap map[2] = {{-1, -1, -1}, {0, -1, -1}};
    AnimatorEvaluationConstant constant = m_Constant;
    constant.m_Avatar = avatar;
    constant.m_RootMotionMap = map;
    constant.m_HasRootMotion = true;
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
    AnimationClipPlayable playable;
    BindBetweenHalfAndOneSecond(playable, m_Clip, constant);

    playable.Evaluate(constant, {}, *output);
    const MotionOutput& motion = *output->m_MotionOutput;
    // At 1 s the bone stands at (1, 1, 0): that is the motion; in the pose it rests at the identity.
    ExpectFloat4Near(motion.m_MotionX1.t, {1, 1, 0, 0}, 1e-4f);
    ExpectFloat4Near(output->m_Values->m_PositionValues[0], {0, 0, 0, 0}, 1e-6f);
    EXPECT_TRUE(output->m_Weights->m_PositionValues[0]);
    // The float the clip drives is left alone.
    EXPECT_NEAR(output->m_Values->m_FloatValues[0], 6.0f, 1e-4f);

    // Additive: no motion at all.
    AnimatorEvaluationState additive;
    additive.m_Additive = true;
    playable.Evaluate(constant, additive, *output);
    ExpectFloat4Near(motion.m_MotionX1.t, {0, 0, 0, 0}, 0.0f);

    // Without the map the avatar's bone is not taken: the value stays where the clip put it.
    constant.m_RootMotionMap = nullptr;
    playable.Evaluate(constant, {}, *output);
    ExpectFloat4Near(output->m_Values->m_PositionValues[0], {1, 1, 0, 0}, 1e-4f);

    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, m_Allocator);
    DestroyAvatarConstant(avatar, m_Allocator);
}

// The record's gravity weight: a bound gravity weight value the clip wrote wins over the clip's
// height setting; unwritten, the setting decides.
TEST_F(ClipPlayableFixture, ABoundGravityWeightValueSetsTheRecordsWeight)
{
    struct Case
    {
        const char* what;
        int32_t gravityIndex;
        bool loopBlendPositionY;
        float weight;
    };
    // Float value 0 is driven (5 to 7 over 2 s: 6 at 1 s); float value 1 is not.
    const Case cases[] = {
        {"the driven value", 0, false, 6.0f},
        {"an undriven value: the height setting", 1, true, 1.0f},
        {"no bound value: the height setting", -1, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimatorEvaluationConstant constant = m_Constant;
        constant.m_HasRootMotion = true;
        constant.m_GravityWeightIndex = c.gravityIndex;
        m_Clips.Muscle(0).constant->m_LoopBlendPositionY = c.loopBlendPositionY;
        AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
        AnimationClipPlayable playable;
        BindBetweenHalfAndOneSecond(playable, m_Clip, constant);
        playable.Evaluate(constant, {}, *output);
        EXPECT_NEAR(output->m_MotionOutput->m_GravityWeight, c.weight, 1e-4f);
        ReleaseEvaluationTree(playable);
        DestroyAnimationNodeOutput(output, m_Allocator);
    }
}

TEST_F(ClipPlayableFixture, AHumanoidClipGivesItsPoseRelativeToTheMotionAndAdditiveOnesRelativeToTheirStart)
{
    // Over 2 s: the motion walks x = t, the root x = 1 + 2t at height 0.9, the left foot 0.2 m ahead
    // of the root on the ground; muscle 5, a left finger and the third translation entry's y move.
    AnimationClip* walk = m_Clips.Make(
        2.0f, {{0, 2}, {0, 0}, {1, 1}, {1, 5}, {0.9f, 0.9f}, {1.2f, 5.2f}, {0.2f, 1.2f}, {0, -1}, {0, 0.4f}}, false);
    ClipMuscleConstant& muscle = *m_Clips.Muscle(1).constant;
    BindChannels(muscle, 0, {0, 1, 1, 1, 1, 1, 2});
    BindChannels(muscle, 7, {3, 4, 1, 1, 1, 1, 2});
    BindChannels(muscle, 14, {5, 1, 1, 1, 1, 1, 2});
    BindChannels(muscle, 42 + 5, {6});
    BindChannels(muscle, 94, {7});
    BindChannels(muscle, 134 + 2 * 3 + 1, {8});
    AnimationSetClip entry;
    entry.m_Clip = walk;
    AnimatorEvaluationConstant constant = m_Constant;
    constant.m_Clips = &entry;
    constant.m_IsHuman = true;
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
    ASSERT_NE(output->m_HumanPose, nullptr);
    ASSERT_NE(output->m_HumanPoseBase, nullptr);
    AnimationClipPlayable playable;
    BindBetweenHalfAndOneSecond(playable, walk, constant);

    playable.Evaluate(constant, {}, *output);
    const HumanPose& pose = *output->m_HumanPose;
    // At 1 s the motion stands at x 1, the root at 3: the pose's root is 2 m ahead of the character.
    ExpectFloat4Near(pose.m_RootX.t, {2, 0.9f, 0, 0}, 1e-4f);
    ExpectFloat4Near(pose.m_GoalArray[0].m_X.t, {2.2f, 0, 0, 0}, 1e-4f);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.7f, 1e-4f);
    EXPECT_EQ(pose.m_DoFArray[4], 0.0f) << "no curve";
    EXPECT_NEAR(pose.m_LeftHandPose.m_DoFArray[0], -0.5f, 1e-4f);
    EXPECT_NEAR(pose.m_TDoFArray[2].y, 0.2f, 1e-4f);
    ExpectFloat4Near(output->m_HumanPoseBase->m_GoalArray[0].m_X.t, pose.m_GoalArray[0].m_X.t, 0.0f);
    EXPECT_EQ(output->m_HumanPoseBase->m_DoFArray[5], pose.m_DoFArray[5]);
    // The motion moved 0.5 m in the 0.5 s since the previous time, handed on as the frame's delta.
    const MotionOutput& motion = *output->m_MotionOutput;
    EXPECT_NEAR(motion.m_DeltaTime, 0.5f, 1e-5f);
    EXPECT_NEAR(motion.m_LinearVelocity.x, 0.5f, 1e-4f);
    EXPECT_EQ(motion.m_GravityWeight, 0.0f) << "the clip does not keep its height in the pose";

    // Mirrored, the same pose with its sides exchanged.
    HumanPose mirrored = pose;
    HumanPoseMirror(mirrored);
    playable.GetFields().m_Mirror = true;
    playable.Evaluate(constant, {}, *output);
    ExpectFloat4Near(pose.m_RootX.t, mirrored.m_RootX.t, 1e-5f);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        ExpectFloat4Near(pose.m_GoalArray[goal].m_X.t, mirrored.m_GoalArray[goal].m_X.t, 1e-5f);
    for (int dof = 0; dof < kMuscleCount; ++dof)
        EXPECT_NEAR(pose.m_DoFArray[dof], mirrored.m_DoFArray[dof], 1e-5f) << dof;
    playable.GetFields().m_Mirror = false;

    // Additive: measured from the clip's start (root at x 1, muscle 5 at 0.2), without motion.
    AnimatorEvaluationState additive;
    additive.m_Additive = true;
    playable.Evaluate(constant, additive, *output);
    ExpectFloat4Near(pose.m_RootX.t, {1, 0, 0, 0}, 1e-4f);
    EXPECT_NEAR(pose.m_DoFArray[5], 0.5f, 1e-4f);
    ExpectFloat4Near(pose.m_GoalArray[0].m_X.t, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(pose.m_GoalArray[0].m_X.q, {0, 0, 0, 1}, 0.0f);
    EXPECT_EQ(motion.m_LinearVelocity.x, 0.0f);
    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, m_Allocator);
}
// A clip playable that always evaluates into its own output, which the mixer then accumulates.
class ClipThroughOwnOutput final : public AnimationClipPlayable
{
public:
    void EvaluateWeighted(const AnimatorEvaluationConstant& constant, const AnimatorEvaluationState& state,
                          AnimationNodeOutput& scratch, const WeightedValueTarget* into, float weight) override
    {
        AnimationPlayable::EvaluateWeighted(constant, state, scratch, into, weight);
    }
    // Not sampled by the mixer itself either.
    AnimationClipPlayable* AsClipPlayable() override { return nullptr; }
};

// A clip playable that a mixer evaluates as any other input: its values accumulate into the
// mixer's sums one clip at a time.
class ClipInTurn final : public AnimationClipPlayable
{
public:
    AnimationClipPlayable* AsClipPlayable() override { return nullptr; }
};

// Two clips under one mixer, the first at 1 s and the second at 0.5 s.
template <class Clip>
struct PairMix
{
    AnimationMixerPlayable mixer;
    Clip a, b;

    PairMix(AnimationClip* first, AnimationClip* second)
    {
        a.SetClip(first);
        b.SetClip(second);
        Playable::Connect(&a, &mixer, -1, -1);
        Playable::Connect(&b, &mixer, -1, -1);
    }
    ~PairMix() { ReleaseEvaluationTree(mixer); }
    void Evaluate(const AnimatorEvaluationConstant& constant, const float (&weights)[2], bool keepValues,
                  AnimationNodeOutput& output)
    {
        BindEvaluationTree(mixer, constant);
        mixer.SetInputWeight(0, weights[0]);
        mixer.SetInputWeight(1, weights[1]);
        a.GetFields().m_FlagB = b.GetFields().m_FlagB = keepValues;
        a.GetFields().m_Time = 1.0f;
        b.GetFields().m_Time = 0.5f;
        mixer.Evaluate(constant, {}, output);
    }
};

// a at 0.3 and a nested mixer at 0.45 (weights below 1: the defaults fill), the nested one of b at
// 0.6 and c at 0.7 (above 1). a and c play the fixture's clip, b a clip without its rotation.
template <class Clip>
struct TwoLevelMix
{
    AnimationMixerPlayable root;
    AnimationMixerPlayable nested;
    Clip a, b, c;

    TwoLevelMix(AnimationClip* first, AnimationClip* second)
    {
        a.SetClip(first);
        b.SetClip(second);
        c.SetClip(first);
        Playable::Connect(&a, &root, -1, -1);
        Playable::Connect(&nested, &root, -1, -1);
        Playable::Connect(&b, &nested, -1, -1);
        Playable::Connect(&c, &nested, -1, -1);
        root.SetInputWeight(0, 0.3f);
        root.SetInputWeight(1, 0.45f);
        nested.SetInputWeight(0, 0.6f);
        nested.SetInputWeight(1, 0.7f);
    }
    ~TwoLevelMix() { ReleaseEvaluationTree(root); }
    void Evaluate(const AnimatorEvaluationConstant& constant, bool keepValues, AnimationNodeOutput& output)
    {
        BindEvaluationTree(root, constant);
        for (Clip* clip : {&a, &b, &c})
            clip->GetFields().m_FlagB = keepValues;
        a.GetFields().m_Time = b.GetFields().m_Time = 1.0f;
        c.GetFields().m_Time = 0.5f;
        root.Evaluate(constant, {}, output);
    }
};

TEST_F(ClipPlayableFixture, AClipSampledIntoAMixerGivesWhatItsOwnOutputWould)
{
    // Curves 0-2 a position, 3 the second float; no rotation, integer or first float.
    AnimationClip* second = m_Clips.Make(2.0f, {{4, 0}, {-2, 2}, {1, 3}, {7, 7}});
    int32_t positions[1] = {0};
    int32_t floats[2] = {-1, 3};
    AnimationSetClip clips[2] = {m_SetClip, {}};
    clips[1].m_Clip = second;
    clips[1].m_Bindings.m_PositionCurves = positions;
    clips[1].m_Bindings.m_FloatCurves = floats;
    m_Constant.m_Clips = clips;
    m_Constant.m_ClipCount = 2;

    for (const bool keepValues : {true, false})
    {
        SCOPED_TRACE(keepValues ? "unbound values kept" : "unbound values written");
        TwoLevelMix<AnimationClipPlayable> direct(m_Clip, second);
        TwoLevelMix<ClipThroughOwnOutput> throughOutput(m_Clip, second);
        AnimationNodeOutput* directOutput = CreateAnimationNodeOutput(m_Constant, m_Allocator);
        AnimationNodeOutput* reference = CreateAnimationNodeOutput(m_Constant, m_Allocator);
        direct.Evaluate(m_Constant, keepValues, *directOutput);
        throughOutput.Evaluate(m_Constant, keepValues, *reference);

        const ValueArray& v = *directOutput->m_Values;
        const ValueArray& r = *reference->m_Values;
        const ValueArrayMask& vf = *directOutput->m_Weights;
        const ValueArrayMask& rf = *reference->m_Weights;
        // Bit for bit: the same operations in the same order.
        EXPECT_EQ(std::memcmp(&v.m_PositionValues[0], &r.m_PositionValues[0], sizeof(float4)), 0);
        EXPECT_EQ(std::memcmp(&v.m_QuaternionValues[0], &r.m_QuaternionValues[0], sizeof(float4)), 0);
        for (uint32_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(v.m_FloatValues[i], r.m_FloatValues[i]) << i;
            EXPECT_EQ(vf.m_FloatValues[i], rf.m_FloatValues[i]) << i;
        }
        EXPECT_EQ(v.m_IntValues[0], r.m_IntValues[0]);
        EXPECT_EQ(vf.m_PositionValues[0], rf.m_PositionValues[0]);
        EXPECT_EQ(vf.m_QuaternionValues[0], rf.m_QuaternionValues[0]);
        EXPECT_EQ(vf.m_IntValues[0], rf.m_IntValues[0]);

        // a (1, 1, 0), b (2, 0, 2), c (0.5, 1, 0): 0.3 a + 0.45 (0.6 b + 0.7 c) + 0.25 of the default 9s.
        ExpectFloat4Near(v.m_PositionValues[0], {3.2475f, 2.865f, 2.79f, 0}, 1e-4f);
        DestroyAnimationNodeOutput(reference, m_Allocator);
        DestroyAnimationNodeOutput(directOutput, m_Allocator);
    }
}

TEST_F(ClipPlayableFixture, TwoClipsBindingEveryValueBlendInOnePassAsTheyWouldInTurn)
{
    // Curves 0-2 a position, 3-6 a quaternion, 7-8 the floats, 9 the integer's pick. At their
    // times the rotations lie in opposite hemispheres, so the second is flipped.
    AnimationClip* first = m_Clips.Make(
        2.0f, {{0, 2}, {1, 1}, {-1, 0}, {0, 0.6f}, {0, 0}, {0.2f, -0.1f}, {1, 0.8f}, {5, 7}, {-3, 1}, {0, 0}});
    AnimationClip* second = m_Clips.Make(
        2.0f, {{4, 0}, {-2, 2}, {1, 3}, {-0.5f, 0.1f}, {0.3f, 0}, {0, 0}, {-0.8f, -1}, {2, 2}, {0, -6}, {1, 1}});
    int32_t positions[1] = {0};
    int32_t rotations[1] = {3};
    uint8_t orders[1] = {kQuaternionCurves};
    int32_t floats[2] = {7, 8};
    int32_t ints[1] = {9};
    AnimationSetClip clips[2];
    for (int k = 0; k < 2; ++k)
    {
        clips[k].m_Clip = k == 0 ? first : second;
        clips[k].m_Bindings = {positions, rotations, orders, nullptr, floats, ints, m_References, 2, 2, true};
    }
    m_Constant.m_Clips = clips;
    m_Constant.m_ClipCount = 2;

    const float weights[][2] = {{0.5f, 0.5f}, {0.3f, 0.4f}, {0.7f, 0.6f}, {0.25f, 0.75f}};
    for (const auto& weight : weights)
        for (const bool keepValues : {true, false})
        {
            SCOPED_TRACE(testing::Message() << weight[0] << " and " << weight[1] << (keepValues ? " kept" : ""));
            PairMix<AnimationClipPlayable> onePass(first, second);
            PairMix<ClipInTurn> inTurn(first, second);
            AnimationNodeOutput* output = CreateAnimationNodeOutput(m_Constant, m_Allocator);
            AnimationNodeOutput* reference = CreateAnimationNodeOutput(m_Constant, m_Allocator);
            onePass.Evaluate(m_Constant, weight, keepValues, *output);
            inTurn.Evaluate(m_Constant, weight, keepValues, *reference);

            ExpectSameBits(*output->m_Values, *reference->m_Values);
            ExpectSameBits(*output->m_Weights, *reference->m_Weights);

            const ValueArray& v = *output->m_Values;
            // (1, 1, -0.5) and (3, -1, 1.5), the weight missing to 1 from the default 9s.
            const float w0 = weight[0], w1 = weight[1], fill = std::max(0.0f, 1.0f - w0 - w1);
            ExpectFloat4Near(v.m_PositionValues[0], {w0 + 3 * w1 + 9 * fill, w0 - w1 + 9 * fill,
                                                      -0.5f * w0 + 1.5f * w1 + 9 * fill, 0},
                             1e-5f);
            // The stronger clip's pick: the first reference for the first clip, else the second.
            EXPECT_EQ(v.m_IntValues[0], w0 >= w1 ? 111 : 222);
            DestroyAnimationNodeOutput(reference, m_Allocator);
            DestroyAnimationNodeOutput(output, m_Allocator);
        }
}
} // namespace
