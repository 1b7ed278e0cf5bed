// An Animator's built-in root-motion mover handing the frame's motion to the body that carries its
// game object: a Rigidbody takes it as velocity, a CharacterController moves by it, and only
// without either does the Animator set the transform itself.
#include <gtest/gtest.h>

#include <optional>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/HierarchyAvatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Settings/TimeManager.h"

using namespace physics_tests;

namespace
{
// A clip whose motion curves move 1 m/s along x, played with root motion by an Animator whose
// avatar has its root as the root-motion bone.
class AnimatorMoverTest : public PhysicsWorld
{
protected:
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        m_Clock.emplace();
    }
    void TearDown() override
    {
        ReleaseAnimation();
        PhysicsWorld::TearDown();
        m_Clock.reset();
    }
    // The Animator and what it plays, before the next case or the world goes.
    void ReleaseAnimation()
    {
        if (m_Animator != nullptr)
            DestroyObjectWithChecks(m_Animator, true);
        if (m_Playable != nullptr)
            m_Playable->DestroySubtree(m_PlayableAllocator);
        if (m_Avatar != nullptr)
            DestroyObjectWithChecks(m_Avatar, true);
        DestroyAvatarConstant(m_MotionConstant, m_AvatarAllocator);
        DestroyHierarchyAvatarConstant(m_Hierarchy, m_AvatarAllocator);
        m_Animator = nullptr;
        m_Playable = nullptr;
        m_Avatar = nullptr;
        m_MotionConstant = m_Hierarchy = nullptr;
    }
    void PlayRootMotion(GameObject& gameObject)
    {
        m_Hierarchy = CreateHierarchyAvatarConstant(TransformOf(gameObject), m_AvatarAllocator);
        m_MotionConstant = CreateAvatarConstant(m_Hierarchy->m_AvatarSkeleton.Get(), m_Hierarchy->m_DefaultPose.Get(),
                                                m_Hierarchy->m_DefaultPose.Get(), nullptr,
                                                m_Hierarchy->m_AvatarSkeleton.Get(), 0, XFormIdentity(), m_AvatarAllocator);
        m_Avatar = NewObjectWithLabel<TestAvatar>(kMemBaseObject);
        Object::AssignNewInstanceID(m_Avatar);
        m_Avatar->constant = m_MotionConstant;

        // Streamed curves 0 to 2 run along t, constants 3 to 6 are (0, 0, 0, 1): motion T = (t, 0, 0),
        // motion Q the identity. The bound path names no transform.
        const uint32_t nowhere = Crc32OfString("Nowhere");
        AnimationClip* clip = m_Clips.Make({{TransformBinding(nowhere, kTransformPosition), {}},
                                            {TransformBinding(nowhere, kTransformRotation), {0, 0, 0, 1}}});
        BindChannels(*m_Clips.Muscle(m_ClipCount++).constant, 0, {0, 3, 3, 3, 3, 3, 6});

        m_Animator = static_cast<Animator*>(AddComponent(gameObject, Animator::kClassID, nullptr, nullptr));
        m_Animator->m_ApplyRootMotion = true;
        m_Animator->SetAvatar(m_Avatar);
        m_Playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
        m_Playable->SetClip(clip);
        m_Animator->Play(m_Playable, nullptr);
    }
    void Frame(float delta)
    {
        m_Animator->GetBinding()->AdvanceTime(delta);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    }

    std::optional<FixedStepClock> m_Clock;
    ValueSetClips m_Clips;
    size_t m_ClipCount = 0;
    pravik::memory::PravikAllocator m_AvatarAllocator{kMemAnimation};
    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    AvatarConstant* m_Hierarchy = nullptr;
    AvatarConstant* m_MotionConstant = nullptr;
    TestAvatar* m_Avatar = nullptr;
    Animator* m_Animator = nullptr;
    AnimationClipPlayable* m_Playable = nullptr;
};
} // namespace

TEST_F(AnimatorMoverTest, TheBuiltinMoverReachesTheBodyThatCarriesTheGameObject)
{
    enum Carrier { kNone, kRigidbody, kController };
    struct Case
    {
        const char* name;
        Carrier carrier;
        float movedX; // where the transform is after a quarter second
    };
    const Case cases[] = {
        {"no body: the Animator moves the transform", kNone, 0.25f},
        {"a Rigidbody takes the motion as velocity and leaves the transform", kRigidbody, 0.0f},
        {"a CharacterController moves by it", kController, 0.25f},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeGameObject("Mover");
        Rigidbody* body = nullptr;
        if (c.carrier == kRigidbody)
        {
            Add<BoxCollider>(gameObject);
            body = &Add<Rigidbody>(gameObject);
            body->SetUseGravity(false);
        }
        if (c.carrier == kController)
            Add<CharacterController>(gameObject);
        gameObject.Activate();
        PlayRootMotion(gameObject);

        Frame(0.25f);
        const Vector3f position = TransformOf(gameObject).GetPosition();
        EXPECT_NEAR(position.x, c.movedX, 1e-4f) << c.name;
        EXPECT_NEAR(position.y, 0.0f, 1e-4f) << c.name;
        if (body != nullptr)
        {
            EXPECT_NEAR(body->GetVelocity().x, 0.25f * m_Clock->GetTimeManager().GetInvDeltaTime(), 1e-3f) << c.name;
            EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-4f) << c.name;
        }
        // Whatever moved it is where the next evaluation starts.
        EXPECT_NEAR(m_Animator->GetDataSet().m_AvatarMemory->m_AvatarX.t.x, c.movedX, 1e-4f) << c.name;

        ReleaseAnimation();
        DestroyObjectWithChecks(&gameObject, true);
    }
}
