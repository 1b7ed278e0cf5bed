// Both passes of several Animators with the job system's workers, and skinning jobs reading the
// optimized Animators' poses on workers between frames: the next first pass waits for them
// through the pose fence before it changes the pose. With enough Animators the passes' steps take
// helpers on the workers beside the main thread.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshAnimation.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
// Rig i sits at (10 i, 0, 0); its Body and Body/Bone move by a clip along x = y = z = t. Even rigs
// have no transform hierarchy.
class AnimatorPipelineConcurrency : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_OwnJobSystem = !JobSystemExists();
        if (m_OwnJobSystem)
            CreateJobSystem();
        AnimationClip* clip = m_Clips.Make({{TransformBinding(Crc32OfString("Body"), kTransformPosition), {}},
                                            {TransformBinding(Crc32OfString("Body/Bone"), kTransformPosition), {}}});
        for (int i = 0; i < m_RigCount; ++i)
        {
            Tovra::GameObject& root = NewGameObject("Rig");
            Transform& body = TransformOf(NewGameObject("Body", &TransformOf(root)));
            NewGameObject("Bone", &body);
            TransformOf(root).SetPosition(Vector3f(10.0f * float(i), 0, 0));
            Animator& animator = AddAnimator(root);
            animator.m_HasTransformHierarchy = i % 2 != 0;
            auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
            playable->SetClip(clip);
            m_Playables.push_back(playable);
            animator.Play(playable, nullptr);
            m_Animators.push_back(&animator);
            m_Bodies.push_back(&body);
        }
    }
    void TearDown() override
    {
        for (Animator* animator : m_Animators)
            WaitForJobGroup(animator->GetPoseFence());
        AnimatorWorld::TearDown();
        for (AnimationClipPlayable* playable : m_Playables)
            playable->DestroySubtree(m_PlayableAllocator);
        if (m_OwnJobSystem)
            DestroyJobSystem();
    }
    // Scheduled as a skinned renderer does it: after the pose fence, and left there.
    void ScheduleSkin(Animator& animator, const uint16_t* bones, Matrix4x4f* output)
    {
        auto* data = NewObjectWithLabel<AnimatorSkinningJobData>(kMemTempJobAlloc);
        data->animator = &animator;
        data->boneIndices = bones;
        data->boneCount = 2;
        data->globalMatrices = true;
        data->output = output;
        JobGroupHandle& fence = animator.GetPoseFence();
        JobGroupHandle skin;
        EnqueueJobAfter(skin, &SkinFromAnimatorJob, data, fence);
        fence = skin;
    }

    // Ten frames of both passes, skinning the optimized rigs after each, then every rig's pose.
    void RunFramesAndCheckPoses()
    {
        std::vector<std::array<uint16_t, 2>> bones(static_cast<size_t>(m_RigCount));
        std::vector<std::array<Matrix4x4f, 2>> skins(static_cast<size_t>(m_RigCount));
        for (int i = 0; i < m_RigCount; i += 2)
        {
            ASSERT_TRUE(m_Animators[size_t(i)]->EnsureBindings());
            const Skeleton& skeleton = *m_Animators[size_t(i)]->GetDataSet().m_AvatarConstant->m_AvatarSkeleton;
            bones[size_t(i)] = {uint16_t(SkeletonFindNode(skeleton, Crc32OfString("Body/Bone"))),
                                uint16_t(SkeletonFindNode(skeleton, Crc32OfString("Body")))};
        }
        const int kFrames = 10;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (Animator* animator : m_Animators)
                animator->GetBinding()->AdvanceTime(0.05f);
            GetDirectorManager().RunPhase(3);
            GetDirectorManager().RunPhase(4);
            for (int i = 0; i < m_RigCount; i += 2)
                ScheduleSkin(*m_Animators[size_t(i)], bones[size_t(i)].data(), skins[size_t(i)].data());
        }

        // At 0.5 s Body is at (0.5, 0.5, 0.5) in its rig and Bone as far again.
        for (int i = 0; i < m_RigCount; ++i)
        {
            Animator& animator = *m_Animators[size_t(i)];
            WaitForJobGroup(animator.GetPoseFence());
            const float x = 10.0f * float(i);
            if (i % 2 != 0)
            {
                EXPECT_NEAR(m_Bodies[size_t(i)]->GetPosition().x, x + 0.5f, 1e-4f) << i;
                continue;
            }
            EXPECT_NEAR(skins[size_t(i)][0].GetPosition().x, x + 1.0f, 1e-4f) << i;
            EXPECT_NEAR(skins[size_t(i)][0].GetPosition().y, 1.0f, 1e-4f) << i;
            EXPECT_NEAR(skins[size_t(i)][1].GetPosition().x, x + 0.5f, 1e-4f) << i;
            EXPECT_NEAR(m_Bodies[size_t(i)]->GetPosition().x, x + 0.5f, 1e-4f) << "a skinned-mesh root: " << i;
        }
    }

    int m_RigCount = 8;
    bool m_OwnJobSystem = false;
    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    std::vector<AnimationClipPlayable*> m_Playables;
    std::vector<Animator*> m_Animators;
    std::vector<Transform*> m_Bodies;
};

// Enough Animators that, at the sanitizer builds' speed, a step's work pays for helpers (several
// milliseconds of it): each step after the first of its kind runs on the main thread and on
// workers at once.
class AnimatorStepHelpersConcurrency : public AnimatorPipelineConcurrency
{
protected:
    AnimatorStepHelpersConcurrency() { m_RigCount = 400; }
};
} // namespace

TEST_F(AnimatorPipelineConcurrency, PassesAndSkinningJobsOfEightAnimatorsOnWorkers)
{
    RunFramesAndCheckPoses();
}

TEST_F(AnimatorStepHelpersConcurrency, FourHundredAnimatorsShareTheirStepsWithWorkers)
{
    RunFramesAndCheckPoses();
}

