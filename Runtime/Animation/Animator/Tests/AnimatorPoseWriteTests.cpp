// What an Animator writes at the end of its second pass when it has no transform hierarchy (the
// global skeleton pose and its skinned-mesh roots), and the scene put back before it rebinds.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshAnimation.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// Root at (10, 0, 0) turned a quarter about y, so that a local offset (x, y, z) lands at
// (10 + z, y, -x). Body (a direct child, so a skinned-mesh root) and Body/Bone move by a clip along
// x = y = z = t; Tail, another direct child at (0, 0, 3), is animated by nothing.
class AnimatorPoseWriteTest : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Root = &NewGameObject("Root");
        m_Body = &TransformOf(NewGameObject("Body", &TransformOf(*m_Root)));
        m_Body->SetLocalPosition(Vector3f(1, 0, 0));
        m_Bone = &TransformOf(NewGameObject("Bone", m_Body));
        m_Bone->SetLocalPosition(Vector3f(0, 1, 0));
        m_Tail = &TransformOf(NewGameObject("Tail", &TransformOf(*m_Root)));
        m_Tail->SetLocalPosition(Vector3f(0, 0, 3));
        // Turned once the children are in place, so that their local rotations stay the identity.
        TransformOf(*m_Root).SetPosition(Vector3f(10, 0, 0));
        TransformOf(*m_Root).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) / 2));
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        for (AnimationPlayable* playable : m_Playables)
            playable->DestroySubtree(m_PlayableAllocator);
    }
    AnimationClipPlayable* ClipPlayable(AnimationClip* clip)
    {
        auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
        playable->SetClip(clip);
        return playable;
    }
    AnimationClip* MoveBodyAndBone()
    {
        return m_Clips.Make({{TransformBinding(Crc32OfString("Body"), kTransformPosition), {}},
                             {TransformBinding(Crc32OfString("Body/Bone"), kTransformPosition), {}}});
    }
    Animator& PlayOptimized(AnimationPlayable* root)
    {
        Animator& animator = AddAnimator(*m_Root);
        animator.m_HasTransformHierarchy = false;
        m_Playables.push_back(root);
        animator.Play(root, nullptr);
        return animator;
    }
    static Vector3f GlobalPosition(const Animator& animator, const char* path)
    {
        const AnimatorAvatarDataSet& data = animator.GetDataSet();
        const int32_t node = SkeletonFindNode(*data.m_AvatarConstant->m_AvatarSkeleton, Crc32OfString(path));
        EXPECT_GE(node, 0) << path;
        const float4& t = data.m_AvatarOutput->m_SkeletonMatrixPose->x[node].c[3];
        return Vector3f(t.x, t.y, t.z);
    }
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    }

    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    std::vector<AnimationPlayable*> m_Playables;
    Tovra::GameObject* m_Root = nullptr;
    Transform* m_Body = nullptr;
    Transform* m_Bone = nullptr;
    Transform* m_Tail = nullptr;
};
} // namespace

TEST_F(AnimatorPoseWriteTest, AnOptimizedAnimatorWritesTheGlobalPoseAndOnlyItsSkinnedMeshRoots)
{
    Animator& animator = PlayOptimized(ClipPlayable(MoveBodyAndBone()));
    ASSERT_TRUE(animator.EnsureBindings());
    ASSERT_NE(animator.GetDataSet().m_AvatarOutput->m_SkeletonMatrixPose, nullptr);
    m_Tail->SetLocalPosition(Vector3f(0, 0, 7)); // the pose keeps the avatar's default for it

    animator.GetBinding()->AdvanceTime(0.5f);
    GetDirectorManager().RunPhase(3);
    EXPECT_FALSE(animator.GetDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
    GetDirectorManager().RunPhase(4);
    EXPECT_TRUE(animator.GetDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);

    ExpectNear(GlobalPosition(animator, "Body"), Vector3f(10.5f, 0.5f, -0.5f), "Body");
    ExpectNear(GlobalPosition(animator, "Body/Bone"), Vector3f(11, 1, -1), "Bone below the moved Body");
    ExpectNear(GlobalPosition(animator, "Tail"), Vector3f(13, 0, 0), "Tail from the default pose");

    // The skinned-mesh roots take their nodes' poses, their listeners told; Bone is left alone.
    ExpectNear(m_Body->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f), "Body local");
    ExpectNear(m_Body->GetPosition(), Vector3f(10.5f, 0.5f, -0.5f), "Body in the world");
    ExpectNear(m_Tail->GetLocalPosition(), Vector3f(0, 0, 3), "Tail local");
    EXPECT_EQ(m_Bone->GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(m_Body->GetPendingChangeMask(), 0);

    // The next first pass takes the pose away until the next write.
    animator.GetBinding()->AdvanceTime(0.25f);
    GetDirectorManager().RunPhase(3);
    EXPECT_FALSE(animator.GetDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
    GetDirectorManager().RunPhase(4);
    ExpectNear(GlobalPosition(animator, "Body/Bone"), Vector3f(11.5f, 1.5f, -1.5f), "Bone at 0.75 s");
}

TEST_F(AnimatorPoseWriteTest, AGraphChangePutsTheSceneBackBeforeTheBindingsAreMadeAgain)
{
    auto* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_PlayableAllocator);
    Playable::Connect(ClipPlayable(MoveBodyAndBone()), mixer, 0, -1);
    Animator& animator = AddAnimator(*m_Root);
    m_Playables.push_back(mixer);
    animator.Play(mixer, nullptr);
    animator.GetBinding()->AdvanceTime(0.5f);
    GetDirectorManager().RunPhase(3);
    GetDirectorManager().RunPhase(4);
    ExpectNear(m_Body->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f), "animated");

    // A new input: the old bindings put their defaults back, so the new ones capture those and
    // not the animated values.
    Playable::Connect(ClipPlayable(m_Clips.Make({{TransformBinding(Crc32OfString("Tail"), kTransformScale), {}}})),
                      mixer, 0, -1);
    animator.GetBinding()->AdvanceTime(0.1f);
    GetDirectorManager().RunPhase(3);
    EXPECT_EQ(m_Body->GetLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(m_Bone->GetLocalPosition(), Vector3f(0, 1, 0));
    const ValueArray& defaults = *animator.GetDataSet().m_DefaultValues;
    ASSERT_GE(defaults.m_PositionCount, 2u);
    EXPECT_EQ(defaults.m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(defaults.m_PositionValues[1].y, 1.0f);
}

TEST_F(AnimatorPoseWriteTest, TheGlobalPoseIsTheWrittenOneElseATemporaryFromTheDefaultPose)
{
    Animator& animator = PlayOptimized(ClipPlayable(MoveBodyAndBone()));
    ASSERT_TRUE(animator.EnsureBindings());
    const int32_t body =
        SkeletonFindNode(*animator.GetDataSet().m_AvatarConstant->m_AvatarSkeleton, Crc32OfString("Body"));

    // Nothing written yet: the default pose (Body at (1, 0, 0)) under the Animator's world pose.
    SkeletonMatrixPose* temporary = nullptr;
    const SkeletonMatrixPose* pose = animator.ComputeGlobalSkeletonPose(temporary);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose, temporary);
    const float4& t = pose->x[body].c[3];
    ExpectNear(Vector3f(t.x, t.y, t.z), Vector3f(10, 0, -1), "Body by default");
    Animator::ReleaseTemporaryPose(temporary);
    Animator::ReleaseTemporaryPose(nullptr);

    animator.GetBinding()->AdvanceTime(0.5f);
    GetDirectorManager().RunPhase(3);
    GetDirectorManager().RunPhase(4);
    EXPECT_EQ(animator.ComputeGlobalSkeletonPose(temporary), animator.GetDataSet().m_AvatarOutput->m_SkeletonMatrixPose);
    EXPECT_EQ(temporary, nullptr);

    // An Animator with a transform hierarchy has no such pose.
    Animator& withHierarchy = AddAnimator(NewGameObject("Other"));
    withHierarchy.BuildBindings();
    ASSERT_TRUE(withHierarchy.GetDataSet().m_Ready);
    EXPECT_EQ(withHierarchy.ComputeGlobalSkeletonPose(temporary), nullptr);
    EXPECT_EQ(temporary, nullptr);
}

// Bones (Body/Bone, Body) with Body as the root, after the frame at 0.5 s: both carry the root's
// quarter turn, Bone 0.5 along each axis from Body.
TEST_F(AnimatorPoseWriteTest, TheSkinningJobWritesWorldOrRootRelativeMatricesFromThePose)
{
    Animator& animator = PlayOptimized(ClipPlayable(MoveBodyAndBone()));
    animator.GetBinding()->AdvanceTime(0.5f);
    GetDirectorManager().RunPhase(3);
    GetDirectorManager().RunPhase(4);
    const Skeleton& skeleton = *animator.GetDataSet().m_AvatarConstant->m_AvatarSkeleton;
    const uint16_t bones[2] = {uint16_t(SkeletonFindNode(skeleton, Crc32OfString("Body/Bone"))),
                               uint16_t(SkeletonFindNode(skeleton, Crc32OfString("Body")))};
    auto* mesh = NewObjectWithLabel<SharedMeshData>(kMemVertexData, kMemVertexData);
    mesh->m_BindPose.push_back(Matrix4x4f::MakeTranslation(Vector3f(0, -1, 0)));
    mesh->m_BindPose.push_back(Matrix4x4f::MakeTranslation(Vector3f(-1, 0, 0)));

    struct Case
    {
        const char* name;
        bool global;
        bool bindPoses;
        Vector3f bone, body; // the two matrices' translations
        bool turned;         // their axes carry the root's quarter turn
    };
    const Case cases[] = {
        {"world", true, false, Vector3f(11, 1, -1), Vector3f(10.5f, 0.5f, -0.5f), true},
        {"relative to the root bone", false, false, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 0, 0), false},
        {"with bind poses", false, true, Vector3f(0.5f, -0.5f, 0.5f), Vector3f(-1, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f output[2];
        auto* data = NewObjectWithLabel<AnimatorSkinningJobData>(kMemTempJobAlloc);
        data->animator = &animator;
        data->boneIndices = bones;
        data->rootIndex = bones[1];
        data->boneCount = 2;
        data->globalMatrices = c.global;
        data->output = output;
        if (c.bindPoses)
        {
            mesh->AddRef(); // the job releases the reference it is handed
            data->meshData = mesh;
        }
        SkinFromAnimatorJob(data, 0);
        ExpectNear(output[0].GetPosition(), c.bone, c.name);
        ExpectNear(output[1].GetPosition(), c.body, c.name);
        ExpectNear(output[0].GetAxisX(), c.turned ? Vector3f(0, 0, -1) : Vector3f(1, 0, 0), c.name);
        EXPECT_EQ(output[0].Get(3, 3), 1.0f) << c.name;
        EXPECT_EQ(mesh->GetRefCount(), 1) << c.name;
    }
    mesh->Release();

    // Without a pose: one error and identity matrices.
    Animator& withHierarchy = AddAnimator(NewGameObject("Other"));
    Matrix4x4f output[2] = {Matrix4x4f::MakeTranslation(Vector3f(1, 2, 3)), Matrix4x4f::MakeTranslation(Vector3f(1, 2, 3))};
    auto* data = NewObjectWithLabel<AnimatorSkinningJobData>(kMemTempJobAlloc);
    data->animator = &withHierarchy;
    data->boneIndices = bones;
    data->boneCount = 2;
    data->output = output;
    const LogCapture log;
    SkinFromAnimatorJob(data, 0);
    EXPECT_EQ(log.Count("no animated pose. thread failure."), 1);
    EXPECT_EQ(log.Total(), 1u);
    EXPECT_TRUE(CompareApproximately(output[0], Matrix4x4f(), 0.0f));
    EXPECT_TRUE(CompareApproximately(output[1], Matrix4x4f(), 0.0f));
}
