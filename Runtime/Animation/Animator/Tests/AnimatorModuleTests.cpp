// What code outside animation asks an Animator through the animation module: the skeleton indices
// of bones, the pose fence; and where the Animator finds its avatar's skeleton.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/HierarchyAvatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// A rig, Hips with Spine below it, whose hierarchy avatar the tests give Animators elsewhere.
class AnimatorModuleTest : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        Tovra::GameObject& rig = NewGameObject("Rig");
        AddRig(TransformOf(rig));
        m_Constant = CreateHierarchyAvatarConstant(TransformOf(rig), m_Allocator);
        m_Avatar = &NewAvatar();
        m_Avatar->SetName("Rig Avatar");
        m_Avatar->constant = m_Constant;
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        DestroyHierarchyAvatarConstant(m_Constant, m_Allocator);
    }
    void AddRig(Transform& parent)
    {
        Tovra::GameObject& hips = NewGameObject("Hips", &parent);
        NewGameObject("Spine", &TransformOf(hips));
    }

    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    AvatarConstant* m_Constant = nullptr;
    TestAvatar* m_Avatar = nullptr;
    PravikAnimation m_Module;
};
} // namespace

TEST_F(AnimatorModuleTest, BonesBindToSkeletonNodesOfAnOptimizedAnimatorOnly)
{
    Tovra::GameObject& character = NewGameObject("Character");
    Animator& animator = AddAnimator(character);
    animator.m_HasTransformHierarchy = false;
    animator.SetAvatar(m_Avatar);

    uint16_t indices[3] = {7, 7, 7};
    EXPECT_TRUE(m_Module.BindSkeletonBones(animator, nullptr, 0, indices)) << "no bones bind at once";
    const uint32_t ids[3] = {Crc32OfString("Hips/Spine"), Crc32OfString("Hips"), Crc32OfString("Tail")};
    {
        const LogCapture log;
        EXPECT_FALSE(m_Module.BindSkeletonBones(animator, ids, 3, indices));
        EXPECT_EQ(log.Count("The input bones do not match the skeleton of the Avatar(Rig Avatar)."), 1);
        EXPECT_EQ(log.Total(), 1u);
    }
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], uint16_t(-1));
    EXPECT_TRUE(m_Module.BindSkeletonBones(animator, ids, 2, indices));
    EXPECT_EQ(m_Module.GetAnimatorFence(animator), &animator.GetPoseFence());

    // An Animator with a transform hierarchy binds its bones as transforms: no answer, no message.
    Animator& withHierarchy = AddAnimator(NewGameObject("Other"));
    withHierarchy.SetAvatar(m_Avatar);
    const LogCapture log;
    EXPECT_FALSE(m_Module.BindSkeletonBones(withHierarchy, ids, 2, indices));
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_EQ(m_Module.GetAnimatorFence(TransformOf(character)), nullptr) << "not an Animator";
}

TEST_F(AnimatorModuleTest, TheAvatarRootIsTheTransformMatchingMostNodesTheFirstOnATie)
{
    // Character holds an empty child, then two copies of the rig under Body.
    Tovra::GameObject& character = NewGameObject("Character");
    NewGameObject("Empty", &TransformOf(character));
    Tovra::GameObject& body = NewGameObject("Body", &TransformOf(character));
    Tovra::GameObject& first = NewGameObject("First", &TransformOf(body));
    AddRig(TransformOf(first));
    Tovra::GameObject& second = NewGameObject("Second", &TransformOf(body));
    AddRig(TransformOf(second));
    Animator& animator = AddAnimator(character);
    EXPECT_EQ(animator.FindAvatarRoot(), &TransformOf(character)) << "without an avatar its own transform";
    animator.SetAvatar(m_Avatar);
    EXPECT_EQ(animator.FindAvatarRoot(), &TransformOf(first));
    // The skeleton binds there.
    if (!animator.GetDataSet().m_Ready)
        animator.BuildBindings();
    ASSERT_NE(animator.GetDataSet().m_SkeletonBindings, nullptr);
    EXPECT_EQ(animator.GetDataSet().m_SkeletonBindings->m_RootGameObjectID, first.GetInstanceID());

    // Where nothing matches, its own transform again.
    Animator& other = AddAnimator(NewGameObject("Unrelated"));
    other.SetAvatar(m_Avatar);
    EXPECT_EQ(other.FindAvatarRoot(), &TransformOf(other.GetGameObject()));
}
