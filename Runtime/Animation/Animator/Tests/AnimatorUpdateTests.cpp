// The Animators' frame pipeline run through the director's phases: which phases its passes take,
// what each pass leaves in the scene, and how culling and zero deltas change it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Settings/TimeManager.h"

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

// Called at each "OnAnimatorMove" when set: the frame trace looks at the scene there.
std::function<void(RootMotionTakeover&)> gOnAnimatorMove;

void TakeOverRootMotion(Object* receiver, int, MessageData&)
{
    auto& takeover = *static_cast<RootMotionTakeover*>(receiver);
    if (gOnAnimatorMove) gOnAnimatorMove(takeover);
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
    // Takes the handlers back (a null handler is none): other suites lend the same listed class to
    // components of their own.
    static void TearDownTestSuite()
    {
        RegisterMessageHandler(RootMotionTakeover::kTakeoverClassID, kAnimatorMove, nullptr, 0);
        RegisterMessageHandler(RootMotionTakeover::kTakeoverClassID, kAnimatorMoveBuiltin, nullptr, 0);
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

namespace
{
// Three roots P, Q and R, each with a child "A" that its own Animator's clip moves along
// x = y = z = clip time: P always animates, Q culls to state machines and root motion (mode 1), R
// culls completely (mode 2). P and Q take over root motion by script.
class AnimatorFrameTraceTest : public AnimatorRootMotionTest
{
protected:
    void TearDown() override
    {
        gOnAnimatorMove = nullptr;
        AnimatorRootMotionTest::TearDown();
    }
    struct Rig
    {
        Tovra::GameObject* root;
        Transform* a;
        Animator* animator;
    };
    Rig& AddRig(const char* name, int cullingMode, bool takeover)
    {
        Tovra::GameObject& root = NewGameObject(name);
        Transform& a = TransformOf(NewGameObject("A", &TransformOf(root)));
        a.SetLocalPosition(Vector3f(5, 5, 5));
        Animator& animator = AddAnimator(root, cullingMode);
        auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
        m_Playables.push_back(playable);
        playable->SetClip(m_Clips.Make({{TransformBinding(Crc32OfString("A"), kTransformPosition), {}}}));
        animator.Play(playable, nullptr);
        if (takeover)
        {
            animator.m_ApplyRootMotion = true;
            auto* script = NewObjectWithLabel<RootMotionTakeover>(kMemBaseObject, kMemBaseObject);
            Object::AssignNewInstanceID(script);
            root.AddComponentInternal(script);
        }
        m_Rigs.push_back({&root, &a, &animator});
        return m_Rigs.back();
    }
    // Each rig's evaluated x and its A's written x, as "P 0.5/0.25".
    std::string Scene() const
    {
        std::string text;
        for (const Rig& rig : m_Rigs)
            text += std::string(text.empty() ? "" : " ") + rig.root->GetName() + " " +
                    Number(EvaluatedX(*rig.animator)) + "/" + Number(rig.a->GetLocalPosition().x);
        return text;
    }
    static std::string Number(float value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    }
    // Both passes over every rig's binding, with the job groups each ran.
    void TracedFrame(float delta)
    {
        for (const Rig& rig : m_Rigs)
            rig.animator->GetBinding()->AdvanceTime(delta);
        const uint64_t before = Animator::GetJobGroupCount();
        GetDirectorManager().RunPhase(3);
        m_Trace.push_back("first pass: " + std::to_string(Animator::GetJobGroupCount() - before) + " group, " + Scene());
        const uint64_t between = Animator::GetJobGroupCount();
        GetDirectorManager().RunPhase(4);
        m_Trace.push_back("second pass: " + std::to_string(Animator::GetJobGroupCount() - between) + " group, " + Scene());
    }

    std::vector<Rig> m_Rigs;
    std::vector<std::string> m_Trace;
};
} // namespace

TEST_F(AnimatorFrameTraceTest, BothPassesOfThreeAnimatorsRunOneGroupPerStepWithTheScriptsBetween)
{
    m_Rigs.reserve(3);
    AddRig("P", Animator::kCullAlwaysAnimate, true);
    AddRig("Q", Animator::kCullUpdateTransforms, true);
    Rig& r = AddRig("R", Animator::kCullCompletely, false);
    ASSERT_FALSE(m_Rigs[1].animator->IsVisible());
    // R is seen for its first evaluation, then culled.
    r.animator->SetVisible(true);
    TracedFrame(0.25f);
    r.animator->SetVisible(false);
    m_Trace.clear();

    gOnAnimatorMove = [this](RootMotionTakeover& script) {
        m_Trace.push_back(std::string("OnAnimatorMove ") + script.GetGameObject().GetName() + " " + Scene() +
                          (GetDisallowDestroyImmediate() ? ", destroying refused" : ""));
    };
    TracedFrame(0.25f);
    // The graphs of P and Q are one job group before any script runs; R stays out of the first pass
    // (culled after its first evaluation) and Q, invisible, out of the second, whose single write
    // group writes only P.
    EXPECT_EQ(m_Trace, (std::vector<std::string>{
                           "OnAnimatorMove P P 0.5/0.25 Q 0.5/5 R 0.25/0.25, destroying refused",
                           "OnAnimatorMove Q P 0.5/0.25 Q 0.5/5 R 0.25/0.25, destroying refused",
                           "first pass: 1 group, P 0.5/0.25 Q 0.5/5 R 0.25/0.25",
                           "second pass: 1 group, P 0.5/0.5 Q 0.5/5 R 0.25/0.25",
                       }));
}

namespace
{
// A clock the test moves: the time manager's unscaled delta is what the test advanced.
double s_TraceClockNow = 100.0;
uint64_t TraceClockTicks()
{
    return uint64_t(std::llround(s_TraceClockNow * 1e9));
}
bool TraceClockTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = *denominator = 1;
    return true;
}

class AnimatorTimeScaleTest : public AnimatorPipelineTest
{
protected:
    void SetUp() override
    {
        AnimatorPipelineTest::SetUp();
        m_Layer = GetDefaultPlatformLayer();
        m_Layer.GetTicks = &TraceClockTicks;
        m_Layer.GetTimebase = &TraceClockTimebase;
        SetPlatformLayer(&m_Layer);
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        m_Time->Reset();
        m_Time->SetMaximumAllowedTimestep(1.0f);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        m_Time->ResetClocks(true);
        // The first update after a reset keeps the clock.
        m_Time->Update();
    }
    void TearDown() override
    {
        AnimatorPipelineTest::TearDown();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        SetPlatformLayer(nullptr);
    }
    // A frame of the player loop's order: the clock, the director's time, both passes.
    void LoopFrame(double seconds)
    {
        s_TraceClockNow += seconds;
        m_Time->Update();
        GetDirectorManager().AdvanceFrameTime();
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    }

    PlatformLayer m_Layer{};
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(AnimatorTimeScaleTest, UnscaledTimeAnimatesWhileTheTimeScaleIsZero)
{
    m_Time->SetTimeScale(0.0f);
    Animator& scaled = PlayMoveA(Animator::kCullAlwaysAnimate, Animator::kUpdateNormal);
    Tovra::GameObject& other = NewGameObject("Other");
    Transform& otherA = TransformOf(NewGameObject("A", &TransformOf(other)));
    Animator& unscaled = AddAnimator(other);
    unscaled.m_UpdateMode = Animator::kUpdateUnscaledTime;
    auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    m_Playables.push_back(playable);
    playable->SetClip(m_Clips.Make({{TransformBinding(Crc32OfString("A"), kTransformPosition), {}}}));
    unscaled.Play(playable, nullptr);

    LoopFrame(0.25);
    LoopFrame(0.25);
    EXPECT_FLOAT_EQ(EvaluatedX(unscaled), 0.5f);
    EXPECT_EQ(otherA.GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(EvaluatedX(scaled), 0.0f);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(0, 0, 0)) << "written at clip time 0, the clock stopped";
}
