// The Animators' frame pipeline run through the director's phases: which phases its passes take,
// what each pass leaves in the scene, and how culling and zero deltas change it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
bool PhaseCalls(int phase, DirectorPhaseCallbackFunction function)
{
    const std::vector<DirectorPhaseCallback>& callbacks = GetDirectorManager().GetPhaseCallbacks(phase);
    return std::any_of(callbacks.begin(), callbacks.end(),
                       [&](const DirectorPhaseCallback& callback) { return callback.function == function; });
}

// A root whose child A's position a clip moves along x = y = z = clip time.
class AnimatorPipelineTest : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Root = &NewGameObject("Root");
        m_A = &TransformOf(NewGameObject("A", &TransformOf(*m_Root)));
        m_A->SetLocalPosition(Vector3f(5, 5, 5));
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        for (AnimationClipPlayable* playable : m_Playables)
            playable->DestroySubtree(m_PlayableAllocator);
    }
    Animator& PlayMoveA(int cullingMode = Animator::kCullAlwaysAnimate, int updateMode = Animator::kUpdateNormal)
    {
        Animator& animator = AddAnimator(*m_Root, cullingMode);
        animator.m_UpdateMode = updateMode;
        auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
        m_Playables.push_back(playable);
        playable->SetClip(m_Clips.Make({{TransformBinding(Crc32OfString("A"), kTransformPosition), {}}}));
        animator.Play(playable, nullptr);
        return animator;
    }
    // One frame of the director's phases for the Animator's binding.
    void Frame(Animator& animator, float delta, int firstPhase = 3)
    {
        animator.GetBinding()->AdvanceTime(delta);
        GetDirectorManager().RunPhase(firstPhase);
        GetDirectorManager().RunPhase(firstPhase + 1);
    }
    float EvaluatedX(const Animator& animator) const
    {
        return animator.GetDataSet().m_AvatarOutput->m_Values->m_PositionValues[0].x;
    }

    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    std::vector<AnimationClipPlayable*> m_Playables;
    Tovra::GameObject* m_Root = nullptr;
    Transform* m_A = nullptr;
};
} // namespace

TEST_F(AnimatorPipelineTest, ThePassesTakeTheirPhasesAndOnlyTheSecondWritesTheScene)
{
    Animator& animator = PlayMoveA();
    EXPECT_TRUE(PhaseCalls(3, &Animator::UpdateFirstPass));
    EXPECT_TRUE(PhaseCalls(4, &Animator::UpdateSecondPass));
    EXPECT_FALSE(PhaseCalls(0, &Animator::UpdateFirstPass));

    animator.GetBinding()->AdvanceTime(0.25f);
    GetDirectorManager().RunPhase(3);
    EXPECT_FLOAT_EQ(EvaluatedX(animator), 0.25f) << "the first pass evaluates the graph";
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(5, 5, 5)) << "and leaves the scene";
    EXPECT_TRUE(animator.GetDataSet().m_AvatarMemory->m_FirstEval);
    GetDirectorManager().RunPhase(4);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f));
    EXPECT_FALSE(animator.GetDataSet().m_AvatarMemory->m_FirstEval) << "a second pass with time passing";

    Frame(animator, 0.5f);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.75f, 0.75f, 0.75f));
}

TEST_F(AnimatorPipelineTest, AnimatorsThatAnimatePhysicsRunInTheFixedStepPhases)
{
    Animator& animator = PlayMoveA(Animator::kCullAlwaysAnimate, Animator::kUpdateAnimatePhysics);
    EXPECT_TRUE(PhaseCalls(0, &Animator::UpdateFirstPass));
    EXPECT_TRUE(PhaseCalls(1, &Animator::UpdateSecondPass));
    Frame(animator, 0.5f, 0);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(AnimatorPipelineTest, AZeroDeltaKeepsTheFirstEvaluationPending)
{
    Animator& animator = PlayMoveA();
    Frame(animator, 0.0f);
    EXPECT_TRUE(animator.GetDataSet().m_AvatarMemory->m_FirstEval);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0, 0, 0)) << "still written, at clip time 0";
    Frame(animator, 0.1f);
    EXPECT_FALSE(animator.GetDataSet().m_AvatarMemory->m_FirstEval);
}

TEST_F(AnimatorPipelineTest, InvisibleAnimatorsByCullingModeAndBecomingVisibleForcesOneUpdate)
{
    // Without renderers a culling Animator is invisible.
    Animator& transformsOnly = PlayMoveA(Animator::kCullUpdateTransforms);
    ASSERT_FALSE(transformsOnly.IsVisible());
    Frame(transformsOnly, 0.25f);
    EXPECT_FLOAT_EQ(EvaluatedX(transformsOnly), 0.25f) << "mode 1 still evaluates";
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(5, 5, 5)) << "but leaves the transforms";

    // Becoming visible catches up at once, without waiting for the phases.
    transformsOnly.SetVisible(true);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f));
    transformsOnly.SetVisible(true);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f)) << "already visible: no second update";
}

TEST_F(AnimatorPipelineTest, CullCompletelyRunsNothingOnceItHasEvaluated)
{
    Animator& animator = PlayMoveA(Animator::kCullCompletely);
    ASSERT_FALSE(animator.IsVisible());
    Frame(animator, 0.25f);
    EXPECT_FLOAT_EQ(EvaluatedX(animator), 0.25f) << "the first evaluation still runs";

    // Evaluated once while visible, then culled: the graph is left alone.
    animator.SetVisible(true);
    Frame(animator, 0.25f);
    EXPECT_FALSE(animator.GetDataSet().m_AvatarMemory->m_FirstEval);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f));
    animator.SetVisible(false);
    Frame(animator, 0.25f);
    EXPECT_FLOAT_EQ(EvaluatedX(animator), 0.5f);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f));
    animator.SetVisible(true);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.75f, 0.75f, 0.75f)) << "the forced update";
}

namespace
{
// A component that takes over root motion: "OnAnimatorMove" moves its game object's transform.
class RootMotionTakeover : public Tovra::Component
{
public:
    // A listed class without an implementation of its own (ParticleEmitter).
    enum { kTakeoverClassID = 88 };
    explicit RootMotionTakeover(MemoryLabel label) : Tovra::Component(label) {}
    int GetClassID() const override { return kTakeoverClassID; }
    int moves = 0;
    int builtinMoves = 0;
    bool destroyImmediateRefused = false;
};

void TakeOverRootMotion(Object* receiver, int, MessageData&)
{
    auto& takeover = *static_cast<RootMotionTakeover*>(receiver);
    ++takeover.moves;
    takeover.destroyImmediateRefused = GetDisallowDestroyImmediate();
    static_cast<Transform*>(takeover.GetGameObject().QueryTransform())->SetPosition(Vector3f(7, 0, 0));
}

void CountBuiltinMove(Object* receiver, int, MessageData&)
{
    ++static_cast<RootMotionTakeover*>(receiver)->builtinMoves;
}

class AnimatorRootMotionTest : public AnimatorPipelineTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterMessageHandler(RootMotionTakeover::kTakeoverClassID, kAnimatorMove, &TakeOverRootMotion,
                               kMessageParameterNone);
        RegisterMessageHandler(RootMotionTakeover::kTakeoverClassID, kAnimatorMoveBuiltin, &CountBuiltinMove,
                               kAnimatorMoveBuiltin.parameterClassID);
        BuildMessageHandlerTable();
    }
};
} // namespace

TEST_F(AnimatorRootMotionTest, AScriptHandlingOnAnimatorMoveTakesOverAndTheAvatarFollows)
{
    Animator& animator = PlayMoveA();
    animator.m_ApplyRootMotion = true;
    auto* takeover = NewObjectWithLabel<RootMotionTakeover>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(takeover);
    m_Root->AddComponentInternal(takeover);
    Frame(animator, 0.25f);
    EXPECT_EQ(takeover->moves, 1);
    EXPECT_TRUE(takeover->destroyImmediateRefused);
    EXPECT_FALSE(GetDisallowDestroyImmediate()) << "restored after the pass";
    EXPECT_EQ(takeover->builtinMoves, 0) << "the built-in mover stays out";
    const xform& avatarX = animator.GetDataSet().m_AvatarMemory->m_AvatarX;
    EXPECT_EQ(avatarX.t.x, 7.0f) << "the next evaluation starts from where the script put it";
    EXPECT_EQ(TransformOf(*m_Root).GetPosition(), Vector3f(7, 0, 0));
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f));
}
