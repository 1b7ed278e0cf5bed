#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/AnimationNodeOutput.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"

namespace
{
TEST(AnimationNodeOutput, PartsFollowTheConstantsFlagsAndCompletionRestoresVelocities)
{
    CountingAllocator allocator;
    ValueArrayConstant* values = MakeValueConstant({{1, kFloatType}, {2, kPositionType}}, allocator);
    ValueArray* defaults = CreateValueArray(*values, allocator);
    defaults->m_FloatValues[0] = 3.0f;
    defaults->m_PositionValues[0] = {1, 2, 3, 0};
    AnimatorEvaluationConstant constant;
    constant.m_Values = values;
    constant.m_DefaultValues = defaults;

    AnimationNodeOutput* plain = CreateAnimationNodeOutput(constant, allocator);
    EXPECT_EQ(plain->m_MotionOutput, nullptr);
    EXPECT_EQ(plain->m_HumanPose, nullptr);
    constant.m_HasRootMotion = true;
    AnimationNodeOutput* moving = CreateAnimationNodeOutput(constant, allocator);
    ASSERT_NE(moving->m_MotionOutput, nullptr);
    EXPECT_EQ(moving->m_HumanPose, nullptr);
    constant.m_IsHuman = true;
    AnimationNodeOutput* human = CreateAnimationNodeOutput(constant, allocator);
    EXPECT_NE(human->m_HumanPose, nullptr);
    EXPECT_NE(human->m_HumanPoseBase, nullptr);
    constant.m_IsHuman = false;

    // The values an evaluation left unwritten take their defaults.
    ResetAnimationNodeOutput(constant, *moving);
    moving->m_Values->m_FloatValues[0] = 8.0f;
    moving->m_Weights->m_FloatValues[0] = true;
    moving->m_Values->m_PositionValues[0] = {9, 9, 9, 0};
    struct Case
    {
        float deltaTime;
        bool perSecond;
        float expectedX;
    };
    for (const Case& c : {Case{0.5f, false, 4.0f}, Case{0.0f, false, 0.0f}, Case{0.5f, true, 2.0f}})
    {
        moving->m_MotionOutput->m_LinearVelocity = {2.0f, 0, 0, 0}; // per frame, as the playables blend it
        AnimatorEvaluationState state;
        state.m_DeltaTime = c.deltaTime;
        state.m_VelocitiesPerSecond = c.perSecond;
        FillValueArrayMask(*moving->m_Weights, false);
        moving->m_Weights->m_FloatValues[0] = true;
        CompleteAnimationNodeOutput(constant, state, *moving);
        EXPECT_EQ(moving->m_MotionOutput->m_DeltaTime, c.deltaTime);
        EXPECT_FLOAT_EQ(moving->m_MotionOutput->m_LinearVelocity.x, c.expectedX);
    }
    EXPECT_EQ(moving->m_Values->m_FloatValues[0], 8.0f);
    ExpectFloat4Near(moving->m_Values->m_PositionValues[0], {1, 2, 3, 0});

    CopyAnimationNodeOutput(constant, *moving, *plain);
    EXPECT_EQ(plain->m_Values->m_FloatValues[0], 8.0f);
    DestroyAnimationNodeOutput(plain, allocator);
    DestroyAnimationNodeOutput(moving, allocator);
    DestroyAnimationNodeOutput(human, allocator);
    DestroyAnimationNodeOutput(nullptr, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
} // namespace
