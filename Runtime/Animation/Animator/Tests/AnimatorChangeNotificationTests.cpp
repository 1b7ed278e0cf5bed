// What the scene hears of the second pass's writes: every written hierarchy's changes are sent
// once, whether the write step sent them or the pass's last loop, and a component below an
// Animator that listens to transform changes hears them.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"

namespace
{
class AnimatorChangeNotificationTest : public AnimatorWorld
{
protected:
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        for (AnimationClipPlayable* playable : m_Playables)
            playable->DestroySubtree(m_PlayableAllocator);
    }
    // Plays on `root` a clip moving the child at `path` along x = y = z = clip time.
    Animator& PlayMove(Tovra::GameObject& root, const char* path)
    {
        Animator& animator = AddAnimator(root);
        auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
        m_Playables.push_back(playable);
        playable->SetClip(m_Clips.Make({{TransformBinding(Crc32OfString(path), kTransformPosition), {}}}));
        animator.Play(playable, nullptr);
        m_Animators.push_back(&animator);
        return animator;
    }
    void Frame(float delta)
    {
        for (Animator* animator : m_Animators)
            animator->GetBinding()->AdvanceTime(delta);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    }
    static void ExpectAt(const Transform& transform, const Vector3f& expected, const char* what)
    {
        const Vector3f actual = transform.GetPosition();
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
        EXPECT_EQ(transform.GetPendingChangeMask(), 0) << what << ": changes left unsent";
    }

    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    std::vector<AnimationClipPlayable*> m_Playables;
    std::vector<Animator*> m_Animators;
};
} // namespace

TEST_F(AnimatorChangeNotificationTest, EveryWrittenHierarchyIsSentItsChangesOnceAFrame)
{
    // Three rigs Root/A/Leaf, A animated, Leaf not: a stale world position below A means A's
    // changes never reached it.
    std::vector<Transform*> leaves;
    for (int r = 0; r < 3; ++r)
    {
        Tovra::GameObject& root = NewGameObject("Root");
        TransformOf(root).SetPosition(Vector3f(float(10 * r), 0, 0));
        Transform& a = TransformOf(NewGameObject("A", &TransformOf(root)));
        Transform& leaf = TransformOf(NewGameObject("Leaf", &a));
        leaf.SetLocalPosition(Vector3f(0, 1, 0));
        PlayMove(root, "A");
        leaves.push_back(&leaf);
    }
    for (const float t : {0.25f, 0.5f, 1.0f})
    {
        // Read first, so that every cached world matrix is valid before the pass.
        for (Transform* leaf : leaves)
            (void)leaf->GetPosition();
        Frame(t - m_Animators[0]->GetBinding()->GetFrameInfo().time);
        for (int r = 0; r < 3; ++r)
        {
            ExpectAt(*leaves[size_t(r)]->GetParent(), Vector3f(float(10 * r) + t, t, t), "A");
            ExpectAt(*leaves[size_t(r)], Vector3f(float(10 * r) + t, t + 1, t), "Leaf");
        }
    }
}

TEST_F(AnimatorChangeNotificationTest, AnAnimatorBelowAnotherHearsItsRootMovedByTheOuterOne)
{
    // Outer/A is moved by the outer Animator; the inner Animator sits on A/Inner and moves its own
    // child B. The inner one's avatar position follows its root only if it hears the outer write.
    Tovra::GameObject& outer = NewGameObject("Outer");
    Transform& a = TransformOf(NewGameObject("A", &TransformOf(outer)));
    Tovra::GameObject& innerObject = NewGameObject("Inner", &a);
    Transform& inner = TransformOf(innerObject);
    inner.SetLocalPosition(Vector3f(0, 0, 2));
    Transform& b = TransformOf(NewGameObject("B", &inner));
    // Either order in the phase list: the inner Animator first, then the outer one.
    Animator& innerAnimator = PlayMove(innerObject, "B");
    PlayMove(outer, "A");
    for (const float t : {0.25f, 0.5f})
    {
        Frame(t - m_Animators[0]->GetBinding()->GetFrameInfo().time);
        ExpectAt(a, Vector3f(t, t, t), "A");
        ExpectAt(inner, Vector3f(t, t, t + 2), "Inner");
        ExpectAt(b, Vector3f(2 * t, 2 * t, 2 * t + 2), "B");
        const xform& avatarX = innerAnimator.GetDataSet().m_AvatarMemory->m_AvatarX;
        EXPECT_NEAR(avatarX.t.x, t, 1e-5f);
        EXPECT_NEAR(avatarX.t.z, t + 2, 1e-5f) << "the inner Animator heard its root move";
    }
}
