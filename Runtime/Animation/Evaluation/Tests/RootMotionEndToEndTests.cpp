#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/HumanPoseTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/MuscleClipTestSupport.h"

namespace
{
const float kQuarterTurn = 1.5707964f;

// Where a clip that walks 1 m along z while turning a quarter turn about y per second stands at
// clip time t.
xform StrideAt(float t)
{
    const float half = 0.5f * kQuarterTurn * t;
    return {{0.0f, 0.0f, t, 0.0f}, {0.0f, std::sin(half), 0.0f, std::cos(half)}, {1, 1, 1, 1}};
}

// The stride as a looping one-second clip: MotionT z a line, MotionQ y and w Hermite curves keyed
// every quarter second with their exact slopes, written as a key stream by the tools' encoder;
// start and stop values exact.
struct StrideClip
{
    TestMuscleClip test;
    CountingAllocator allocator;
    ClipMemory* memory;
    ClipOutput* output;

    StrideClip()
    {
        AnimationCurve y, w;
        const float rate = 0.5f * kQuarterTurn;
        for (int k = 0; k <= 4; ++k)
        {
            const float t = 0.25f * float(k);
            y.AddKey(SlopedKey(t, std::sin(rate * t), rate * std::cos(rate * t)));
            w.AddKey(SlopedKey(t, std::cos(rate * t), -rate * std::sin(rate * t)));
        }
        test.streamed = {MakeLine(0.0f, 1.0f, 1.0f), y, w};
        BindChannels(*test.constant, 0, {-1, -1, 0, -1, 1, -1, 2});
        test.deltas = {{0.0f, 1.0f}, {0.0f, std::sin(rate)}, {1.0f, std::cos(rate)}};
        test.constant->m_StopTime = 1.0f;
        test.constant->m_LoopTime = true;
        test.Build();
        memory = CreateClipMemory(test.clip, test.CurveCount(), allocator);
        output = CreateClipOutput(test.clip, allocator);
    }
    ~StrideClip()
    {
        DestroyClipMemory(memory, allocator);
        DestroyClipOutput(output, allocator);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    // One frame as the clip playable runs it: previous transforms, the sample, the root motion.
    MotionOutput Step(float previous, float current, float speed)
    {
        const ClipMuscleConstant& constant = *test.constant;
        const ClipTimeInfo info = {current, previous, 0, 0.0f, speed, false, 0.0f};
        MotionOutput motion;
        MotionOutputReset(motion);
        EvaluatePreviousTransforms(constant, info, motion, *memory);
        float normalized, cycles;
        const float time = NormalizedToClipTime(current, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset,
                                                constant.m_LoopTime, speed, normalized, cycles, current < 0.0f);
        EvaluateClip(test.clip, *memory, time, *output);
        xform root;
        EvaluateClipRootMotion(constant, info, output->m_Values, motion, root, *memory);
        return motion;
    }
};
} // namespace

TEST(RootMotionEndToEnd, ALoopingStrideSumsItsCyclesAcrossEveryLoop)
{
    StrideClip clip;
    const float dt = 1.0f / 60.0f;
    xform world = XFormIdentity();
    float distance = 0.0f, turn = 0.0f;
    int crossings = 0;
    for (int k = 1; k <= 150; ++k)
    {
        const float previous = float(k - 1) * dt, current = float(k) * dt;
        const MotionOutput motion = clip.Step(previous, current, 1.0f);
        ASSERT_NEAR(motion.m_DeltaTime, dt, 1e-6f) << k;
        // What the animator takes from the record.
        const xform delta = {MotionTranslationDelta(motion), MotionDeltaTransform(motion).q, {1, 1, 1, 1}};
        if (std::floor(current) != std::floor(previous))
        {
            // Out through the stop, in again from the start.
            ++crossings;
            const xform through = XformMul(XformInvMul(StrideAt(previous - std::floor(previous)), StrideAt(1.0f)),
                                           XformInvMul(StrideAt(0.0f), StrideAt(current - std::floor(current))));
            SCOPED_TRACE(testing::Message() << "crossing at frame " << k);
            ExpectXformNear(delta, through, 2e-5f);
        }
        world = XformMul(world, delta);
        distance += std::sqrt(Dot3(delta.t, delta.t));
        turn += 2.0f * std::atan2(delta.q.y, delta.q.w);
    }
    EXPECT_EQ(crossings, 2);
    EXPECT_NEAR(distance, 2.5f, 1e-3f);
    EXPECT_NEAR(turn, 2.5f * kQuarterTurn, 1e-3f); // 225°
    // Two whole cycles and a half one, composed.
    const xform cycle = StrideAt(1.0f);
    ExpectXformNear(world, XformMul(XformMul(cycle, cycle), StrideAt(0.5f)), 2e-3f);

    // At speed 0 time stands and nothing moves.
    for (int k = 1; k <= 10; ++k)
    {
        const MotionOutput motion = clip.Step(0.4f, 0.4f, 0.0f);
        EXPECT_EQ(motion.m_DeltaTime, 0.0f);
        EXPECT_EQ(Dot4(motion.m_LinearVelocity, motion.m_LinearVelocity), 0.0f);
        EXPECT_EQ(Dot4(motion.m_AngularVelocity, motion.m_AngularVelocity), 0.0f);
    }
}
