#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/AvatarKernels.h"
#include "Runtime/Animation/Evaluation/AvatarMemoryBlob.h"
#include "Runtime/Animation/Evaluation/BlobValueWriters.h"
#include "Runtime/Animation/Evaluation/EulerRotation.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"
#include "Runtime/GraphicsDevice/BlobWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Math/Quaternionf.h"

namespace
{
void ExpectNear4(const float4& expected, const float4& actual, float tolerance, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    EXPECT_NEAR(expected.w, actual.w, tolerance) << what;
}

TEST(AvatarConstant, AGenericConstantHasNoHumanArraysAndNoRootMotionBone)
{
    CountingAllocator allocator;
    AvatarConstant* constant =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, XFormIdentity(), allocator);
    EXPECT_EQ(allocator.AlignmentOf(constant), 16u);
    EXPECT_TRUE(constant->m_Human.IsNull());
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 0u);
    EXPECT_TRUE(constant->m_HumanSkeletonIndexArray.IsNull());
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexCount, 0u);
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexCount, 0u);
    EXPECT_EQ(constant->m_SkeletonNameIDCount, 0u);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    ExpectNear4({0, 0, 0, 1}, constant->m_RootMotionBoneX.q, 0.0f);
    EXPECT_EQ(AvatarHumanWithSkeleton(*constant), nullptr);

    // A generic avatar gets a motion output only when asked for root motion, and no human poses.
    AvatarOutput* plain = CreateAvatarOutput(*constant, false, false, allocator);
    AvatarOutput* moving = CreateAvatarOutput(*constant, true, true, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    EXPECT_EQ(plain->m_MotionOutput, nullptr);
    EXPECT_EQ(plain->m_SkeletonMatrixPose, nullptr);
    EXPECT_NE(moving->m_MotionOutput, nullptr);
    EXPECT_EQ(moving->m_HumanPose, nullptr);
    EXPECT_EQ(workspace->m_BodySkeletonPose[0], nullptr);
    DestroyAvatarOutput(plain, allocator);
    DestroyAvatarOutput(moving, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarOutput(nullptr, allocator);
    DestroyAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(AvatarConstant, IndexArraysMatchNodesByIdentifierBothWays)
{
    TestSkeleton humanSkeleton;
    humanSkeleton.AddNode("hips", -1);
    humanSkeleton.AddNode("spine", 0);
    humanSkeleton.AddNode("tail", 1); // not in the avatar
    humanSkeleton.Finish();
    TestSkeleton avatarSkeleton;
    avatarSkeleton.AddNode("root", -1);
    avatarSkeleton.AddNode("hips", 0);
    avatarSkeleton.AddNode("prop", 0);
    avatarSkeleton.AddNode("spine", 1);
    avatarSkeleton.Finish();
    Human human = {};
    human.skeleton = &humanSkeleton.Get();

    CountingAllocator allocator;
    AvatarConstant* constant = CreateAvatarConstant(&avatarSkeleton.Get(), nullptr, nullptr, &human, nullptr, -1,
                                                    XFormIdentity(), allocator);
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 3u);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[1], 3);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[2], -1);
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, 4u);
    const int32_t reverse[4] = {-1, 0, -1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[i], reverse[i]) << i;
    DestroyAvatarConstant(constant, allocator);

    // Without a human, a root motion bone maps the root motion skeleton instead.
    constant = CreateAvatarConstant(&avatarSkeleton.Get(), nullptr, nullptr, nullptr, &humanSkeleton.Get(), 3,
                                    XFormIdentity(), allocator);
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 0u);
    ASSERT_EQ(constant->m_RootMotionSkeletonIndexCount, 3u);
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray[1], 3);
    AvatarOutput* output = CreateAvatarOutput(*constant, false, false, allocator);
    EXPECT_NE(output->m_MotionOutput, nullptr); // a root motion bone moves the avatar
    ASSERT_NE(output->m_SkeletonMatrixPose, nullptr);
    EXPECT_EQ(output->m_SkeletonMatrixPose->count, 4u);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(AvatarMemory, ANewMemoryAndItsBlobHoldTheFieldsInOrder)
{
    CountingAllocator allocator;
    AvatarConstant* constant =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, XFormIdentity(), allocator);
    AvatarMemory* memory = CreateAvatarMemory(*constant, allocator);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    ExpectNear4({0, 0, 0, 1}, memory->m_AvatarX.q, 0.0f);
    ExpectNear4({1, 1, 1, 1}, memory->m_RightFootX.s, 0.0f);

    memory->m_AvatarX.t = {1, 2, 3, 0};
    memory->m_RightFootX.q = {0.5f, 0.5f, 0.5f, 0.5f};
    memory->m_Pivot = {7, 8, 9, 0};
    memory->m_PivotWeight = 0.25f;
    memory->m_SkeletonPoseOutputReady = true;
    EXPECT_EQ(SizeAvatarMemoryBlob(*memory), 176u); // 3 × 48 + 16 + 4 + 2, to 16 bytes

    for (bool swap : {false, true})
    {
        BlobWriter writer(swap ? kBlobWriterSwapBytes : 0, 24, false);
        ASSERT_TRUE(WriteAvatarMemoryBlob(*memory, writer));
        const dynamic_array<uint8_t>& bytes = writer.GetBuffer();
        ASSERT_GE(bytes.size(), 166u);
        auto word = [&](size_t offset) {
            uint32_t w;
            std::memcpy(&w, bytes.data() + offset, 4);
            if (swap) w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
            float f;
            std::memcpy(&f, &w, 4);
            return f;
        };
        EXPECT_EQ(word(4), 2.0f) << swap;          // m_AvatarX.t.y
        EXPECT_EQ(word(48 * 2 + 16), 0.5f) << swap; // m_RightFootX.q.x
        EXPECT_EQ(word(144 + 8), 9.0f) << swap;     // m_Pivot.z
        EXPECT_EQ(word(160), 0.25f) << swap;        // m_PivotWeight
        EXPECT_EQ(bytes[164], 1u) << swap;          // m_FirstEval
        EXPECT_EQ(bytes[165], 1u) << swap;          // m_SkeletonPoseOutputReady
    }
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST(AvatarBlob, IndexArraysGoWordByWordInTheWritersByteOrderAfterTheFieldBefore)
{
    const uint32_t indices[] = {0xFFFFFFFFu, 7u, 0x01020304u};
    OffsetPtr<uint32_t> array;
    array = const_cast<uint32_t*>(indices);
    for (bool swap : {false, true})
    {
        BlobWriter writer(swap ? kBlobWriterSwapBytes : 0, 24, false);
        ASSERT_TRUE(writer.BeginBlock(32, indices, 16));
        size_t position = 0;
        const uint8_t flag = 1;
        ASSERT_TRUE(writer.WriteBytes(&flag, 1));
        ++position;
        ASSERT_TRUE(WriteUInt32ArrayBlob(3, array, writer, position));
        EXPECT_EQ(position, 16u) << "padded to 4, then three words";
        ASSERT_TRUE(WriteUInt32ArrayBlob(0, OffsetPtr<uint32_t>(), writer, position));
        EXPECT_EQ(position, 16u) << "an empty array writes nothing";
        ASSERT_TRUE(writer.EndBlock());
        const dynamic_array<uint8_t>& bytes = writer.GetBuffer();
        for (uint32_t i = 0; i < 3; ++i)
        {
            uint32_t word;
            std::memcpy(&word, bytes.data() + 4 + 4 * i, 4);
            if (swap) SwapEndianBytes(word);
            EXPECT_EQ(word, indices[i]) << swap << " " << i;
        }
        EXPECT_EQ(bytes[1], 0u) << "padding is zero";
    }
}

float4 AxisQuaternion(int axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    float4 q = {0, 0, 0, std::cos(half)};
    (&q.x)[axis] = std::sin(half);
    return q;
}

TEST(EulerRotation, EveryOrderMatchesTheComposedAxisRotations)
{
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        ExpectNear4({0, 0, 0, 1}, EulerDegreesToQuaternion({0, 0, 0, 0}, order), 1e-6f, "identity");
        for (int axis = 0; axis < 3; ++axis)
        {
            float4 degrees = {0, 0, 0, 0};
            (&degrees.x)[axis] = 70.0f;
            ExpectNear4(AxisQuaternion(axis, 70.0f), EulerDegreesToQuaternion(degrees, order), 2e-4f, "one axis");
        }
        // Three angles at once against the engine's own conversion (radians); the polynomial is good
        // to about 1e-3.
        const float4 degrees = {30.0f, -50.0f, 110.0f, 0.0f};
        Quaternionf expected;
        const float k = 3.14159265f / 180.0f;
        QuaternionFromEuler(expected, Vector3f(degrees.x * k, degrees.y * k, degrees.z * k), order);
        const float4 actual = EulerDegreesToQuaternion(degrees, order);
        const float sign = expected.w * actual.w + expected.x * actual.x < 0.0f ? -1.0f : 1.0f;
        ExpectNear4({sign * expected.x, sign * expected.y, sign * expected.z, sign * expected.w}, actual, 1.5e-3f,
                    "three axes");
    }
}

// A humanoid avatar whose skeleton is the human skeleton itself, with its records.
class AvatarKernelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Constant = CreateAvatarConstant(&m_Humanoid.GetSkeleton(), &m_Humanoid.GetPose(), &m_Humanoid.GetPose(),
                                          &m_Humanoid.GetHuman(), nullptr, -1, XFormIdentity(), m_Allocator);
        m_Input = CreateAvatarInput(*m_Constant, m_Allocator);
        m_Memory = CreateAvatarMemory(*m_Constant, m_Allocator);
        m_Workspace = CreateAvatarWorkspace(*m_Constant, m_Allocator);
        m_Output = CreateAvatarOutput(*m_Constant, true, false, m_Allocator);
        m_Motion = m_Output->m_MotionOutput;
        m_Pose = m_Output->m_HumanPose;
        m_Motion->m_DeltaTime = 0.1f;
        m_Motion->m_Weight = 1.0f;
    }
    void TearDown() override
    {
        DestroyAvatarOutput(m_Output, m_Allocator);
        DestroyAvatarWorkspace(m_Workspace, m_Allocator);
        DestroyAvatarMemory(m_Memory, m_Allocator);
        DestroyAvatarInput(m_Input, m_Allocator);
        DestroyAvatarConstant(m_Constant, m_Allocator);
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
    }
    // Feet in the motion output and the pose: the left at x = -0.1, the right at x = 0.1.
    void PlaceFeet(const float4& leftGoalT, const float4& rightGoalT)
    {
        m_Motion->m_LeftFootX = {{-0.1f, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
        m_Motion->m_RightFootX = {{0.1f, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
        m_Pose->m_GoalArray[0].m_X = {leftGoalT, {0, 0, 0, 1}, {1, 1, 1, 1}};
        m_Pose->m_GoalArray[1].m_X = {rightGoalT, {0, 0, 0, 1}, {1, 1, 1, 1}};
    }

    SyntheticHumanoid m_Humanoid;
    CountingAllocator m_Allocator;
    AvatarConstant* m_Constant = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarMemory* m_Memory = nullptr;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarOutput* m_Output = nullptr;
    MotionOutput* m_Motion = nullptr;
    HumanPose* m_Pose = nullptr;
};

TEST_F(AvatarKernelFixture, TheHumanRecordsExistForAHumanWithASkeleton)
{
    EXPECT_EQ(AvatarHumanWithSkeleton(*m_Constant), &m_Humanoid.GetHuman());
    for (SkeletonPose* pose : m_Workspace->m_BodySkeletonPose)
    {
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->count, m_Humanoid.GetSkeleton().nodeCount);
    }
    EXPECT_NE(m_Output->m_SkeletonPose, nullptr);
    EXPECT_EQ(m_Output->m_SkeletonMatrixPose, nullptr);
    EXPECT_NE(m_Output->m_HumanPoseBase, nullptr);
    for (uint32_t i = 0; i < m_Constant->m_HumanSkeletonIndexCount; ++i)
        EXPECT_EQ(m_Constant->m_HumanSkeletonIndexArray[i], int32_t(i));
}

TEST_F(AvatarKernelFixture, ThePivotWeightLeansToTheStillFootAndFallsBackToHalf)
{
    struct Case
    {
        const char* what;
        float4 left, right;
        float deltaTime;
        float weight;
    };
    const Case cases[] = {
        {"both feet still", {-0.1f, 0, 0, 0}, {0.1f, 0, 0, 0}, 0.1f, 0.5f},
        {"left moving, right still", {-0.1f, 0, 0.3f, 0}, {0.1f, 0, 0, 0}, 0.1f, 1.0f},
        {"right moving, left still", {-0.1f, 0, 0, 0}, {0.1f, 0, 0.3f, 0}, 0.1f, 0.0f},
        {"no time passed", {-0.1f, 0, 0.3f, 0}, {0.1f, 0, 0, 0}, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        m_Memory->m_PivotWeight = 0.3f;
        m_Motion->m_DeltaTime = c.deltaTime;
        PlaceFeet(c.left, c.right);
        AvatarHumanRootMotion(*m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
        EXPECT_NEAR(m_Memory->m_PivotWeight, c.weight, 1e-5f) << c.what;
        const float4 expectedPivot = c.left + c.weight * (c.right - c.left);
        ExpectNear4(expectedPivot, m_Memory->m_Pivot, 1e-5f, c.what);
    }
}

TEST_F(AvatarKernelFixture, ThePivotCorrectionWaitsForTheFirstEvaluationToPass)
{
    m_Motion->m_LinearVelocity = {1.0f, 0, 0, 0}; // 0.1 over the frame
    m_Memory->m_Pivot = {0.2f, 0.5f, 0.3f, 0};
    PlaceFeet({-0.1f, 0, 0, 0}, {0.1f, 0, 0, 0});
    m_Memory->m_AvatarX.t = {1, 0, 0, 0};

    AvatarHumanRootMotion(*m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
    ExpectNear4({1.1f, 0, 0, 0}, m_Workspace->m_RootX.t, 1e-5f, "first evaluation");
    ExpectNear4({1.0f, 0, 0, 0}, m_Motion->m_LinearVelocity, 1e-5f, "first evaluation");

    // The pivot between the feet was (0, 0, 0): the stored pivot pulls x and z, never y.
    m_Memory->m_FirstEval = false;
    m_Memory->m_Pivot = {0.2f, 0.5f, 0.3f, 0};
    m_Memory->m_PivotWeight = 0.5f;
    AvatarHumanRootMotion(*m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
    ExpectNear4({1.3f, 0, 0.3f, 0}, m_Workspace->m_RootX.t, 1e-5f, "corrected");
    ExpectNear4({3.0f, 0, 3.0f, 0}, m_Motion->m_LinearVelocity, 1e-4f, "corrected");

    // The root update moves the avatar by the corrected motion.
    AvatarRootUpdate(*m_Constant, *m_Input, *m_Output, *m_Memory);
    ExpectNear4({1.3f, 0, 0.3f, 0}, m_Memory->m_AvatarX.t, 1e-5f, "root update");
}

TEST_F(AvatarKernelFixture, TheFootSolverLimitsAFootToTheRootsSpeedAndItsAllowance)
{
    m_Input->m_LimitFootMotion = true;
    m_Input->m_DeltaTime = 0.1f;
    m_Memory->m_FirstEval = false;
    m_Memory->m_LeftFootX = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    m_Workspace->m_RootX = m_Memory->m_AvatarX; // the root did not move
    struct Case
    {
        const char* what;
        float allowance;
        float deltaTime;
        float expectedZ;
    };
    const Case cases[] = {
        {"limit at 0.1 keeps the translation", 0.1f, 0.1f, 0.0f},
        {"limit 0.5 allows 0.05 in 0.1 s", 0.5f, 0.1f, 0.05f},
        {"limit above 1 doubles", 2.0f, 0.1f, 0.4f},
        {"fast enough passes", 50.0f, 0.1f, 1.0f},
        {"no time passed keeps the foot", 50.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        m_Memory->m_LeftFootX.t = {0, 0, 0, 0};
        m_Input->m_DeltaTime = c.deltaTime;
        m_Motion->m_MaximumVector = {c.allowance, 100.0f, 0, 0};
        m_Pose->m_GoalArray[0].m_X = {{0, 0, 1.0f, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
        AvatarFootSolver(1, *m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
        EXPECT_NEAR(m_Memory->m_LeftFootX.t.z, c.expectedZ, 1e-5f) << c.what;
        EXPECT_NEAR(m_Pose->m_GoalArray[0].m_X.t.z, c.expectedZ, 1e-5f) << c.what;
        EXPECT_EQ(m_Pose->m_GoalArray[0].m_WeightT, 1.0f) << c.what;
        EXPECT_EQ(m_Pose->m_GoalArray[0].m_WeightR, 1.0f) << c.what;
    }
}

TEST_F(AvatarKernelFixture, TheFootSolverLimitsRotationAndAddsTheFootOffset)
{
    m_Input->m_LimitFootMotion = true;
    m_Input->m_DeltaTime = 0.1f;
    m_Memory->m_FirstEval = false;
    m_Workspace->m_RootX = m_Memory->m_AvatarX;
    m_Humanoid.GetHuman().feetSpacing = 0.05f;
    m_Humanoid.GetHuman().scale = 2.0f;
    m_Memory->m_AvatarX.s = {1.5f, 1.5f, 1.5f, 1};
    m_Workspace->m_RootX = m_Memory->m_AvatarX;
    const float4 turned = AxisQuaternion(1, 90.0f);

    // A rotation allowance at 10 degrees per second or less keeps the stored rotation.
    m_Motion->m_MaximumVector = {100.0f, 0.17453292f, 100.0f, 0.17453292f};
    m_Pose->m_GoalArray[1].m_X = {{0.3f, 0, 0, 0}, turned, {1, 1, 1, 1}};
    AvatarFootSolver(0, *m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
    ExpectNear4({0, 0, 0, 1}, m_Memory->m_RightFootX.q, 1e-6f, "rotation kept");
    // The right foot's offset: +z × scale × spacing × the avatar's scale, turned by the goal.
    ExpectNear4({0.3f, 0, 0.15f, 0}, m_Pose->m_GoalArray[1].m_X.t, 1e-5f, "offset");

    // With time to spare the rotation passes: 90 degrees in 0.1 s against an allowance of 20 rad/s.
    m_Memory->m_RightFootX = XFormIdentity();
    m_Motion->m_MaximumVector = {100.0f, 20.0f, 100.0f, 20.0f};
    m_Pose->m_GoalArray[1].m_X = {{0, 0, 0, 0}, turned, {1, 1, 1, 1}};
    AvatarFootSolver(0, *m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
    ExpectNear4(turned, m_Memory->m_RightFootX.q, 1e-4f, "rotation passed");
    // Turned a quarter about y, the offset's +z becomes +x.
    ExpectNear4({0.15f, 0, 0, 0}, m_Pose->m_GoalArray[1].m_X.t, 1e-4f, "offset turned");
}

TEST_F(AvatarKernelFixture, WhileTheFirstEvaluationLastsTheSolverOnlySetsWeightsAndTheOffset)
{
    m_Input->m_LimitFootMotion = true;
    m_Input->m_DeltaTime = 0.1f;
    m_Memory->m_LeftFootX.t = {5, 5, 5, 0};
    m_Pose->m_GoalArray[0].m_X = {{0, 0, 1.0f, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    AvatarFootSolver(1, *m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
    ExpectNear4({0, 0, 1.0f, 0}, m_Pose->m_GoalArray[0].m_X.t, 0.0f);
    ExpectNear4({5, 5, 5, 0}, m_Memory->m_LeftFootX.t, 0.0f);
    EXPECT_EQ(m_Pose->m_GoalArray[0].m_WeightT, 1.0f);
}

TEST_F(AvatarKernelFixture, TheSkeletonPassesStoreTheFeetAndPlaceTheHumanUnderTheAvatar)
{
    HumanPoseInit(*m_Pose);
    m_Pose->m_RootX = m_Humanoid.GetHuman().rootX;
    m_Pose->m_GoalArray[0].m_X = {{-0.2f, 0.1f, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    m_Pose->m_GoalArray[1].m_X = {{0.2f, 0.1f, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    m_Pose->m_GoalArray[2].m_WeightT = 0.0f;
    m_Memory->m_AvatarX.t = {3, 0, 0, 0};

    AvatarRetarget(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, 1);
    AvatarSkeletonIK(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, 1);
    // No weight asked for IK; the goals are stored all the same.
    ExpectNear4(m_Pose->m_GoalArray[0].m_X.t, m_Memory->m_LeftFootX.t, 0.0f, "left foot");
    ExpectNear4(m_Pose->m_GoalArray[1].m_X.t, m_Memory->m_RightFootX.t, 0.0f, "right foot");
    for (const HumanGoal& goal : m_Pose->m_GoalArray)
        EXPECT_EQ(goal.m_WeightT + goal.m_WeightR + goal.m_HintWeightT, 0.0f);

    AvatarSkeletonOutput(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
    // The avatar skeleton's root is the human skeleton's root: it carries the avatar transform,
    // and every other node carries the workspace pose.
    const SkeletonPose& out = *m_Output->m_SkeletonPose;
    ExpectNear4({3, 0, 0, 0}, out.x[0].t, 1e-5f, "root");
    const SkeletonPose& body = *m_Workspace->m_BodySkeletonPose[1];
    for (uint32_t i = 1; i < out.count; ++i)
        ExpectNear4(body.x[i].t, out.x[i].t, 1e-6f, "node");
}
} // namespace
