// The Animator component: its stored form, the names scripts hash, the parameter messages, when it
// binds and rebinds, what it culls by, and what its bindings hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Rendering/Animation/RendererAnimationBinding.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
uint32_t PathHash(const char* path)
{
    return Crc32OfString(path);
}

void OnAnimatorObjectEvent(void* userData, Object*, int event)
{
    if (event == kAnimationEvent)
        ++*static_cast<int*>(userData);
}

class AnimatorComponentTest : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Root = &NewGameObject("Root");
        m_A = &TransformOf(NewGameObject("A", &TransformOf(*m_Root)));
        m_B = &TransformOf(NewGameObject("B", &TransformOf(*m_Root)));
        m_A->SetLocalPosition(Vector3f(1, 2, 3));
        m_B->SetLocalScale(Vector3f(2, 2, 2));
    }
    AnimationClip* MoveA() { return m_Clips.Make({{TransformBinding(PathHash("A"), kTransformPosition), {}}}); }

    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    Tovra::GameObject* m_Root = nullptr;
    Transform* m_A = nullptr;
    Transform* m_B = nullptr;
};
} // namespace

TEST(AnimatorNames, StringToHashIsTheCrcOfTheName)
{
    EXPECT_EQ(Animator::StringToHash("abc"), int32_t(0x352441C2));
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash("Speed"), int32_t(Crc32OfString("Speed")));
}

TEST(AnimatorStoredForm, SettingsSurviveTheBinaryForms)
{
    Animator written(kMemBaseObject);
    written.m_Avatar = PPtr<Avatar>(7001);
    written.m_Controller = PPtr<RuntimeAnimatorController>(7002);
    written.m_CullingMode = Animator::kCullCompletely;
    written.m_UpdateMode = Animator::kUpdateUnscaledTime;
    written.m_ApplyRootMotion = true;
    written.m_LinearVelocityBlending = true;
    written.m_HasTransformHierarchy = false;
    written.m_AllowConstantClipSamplingOptimization = false;
    const std::vector<UInt8> bytes = WriteStoredForm(written);
    Animator read(kMemBaseObject);
    EXPECT_EQ(ReadStoredForm(read, bytes), bytes.size());
    EXPECT_EQ(read.m_Avatar.GetInstanceID(), 7001);
    EXPECT_EQ(read.m_Controller.GetInstanceID(), 7002);
    EXPECT_EQ(read.m_CullingMode, Animator::kCullCompletely);
    EXPECT_EQ(read.m_UpdateMode, Animator::kUpdateUnscaledTime);
    EXPECT_TRUE(read.m_ApplyRootMotion);
    EXPECT_TRUE(read.m_LinearVelocityBlending);
    EXPECT_FALSE(read.m_HasTransformHierarchy);
    EXPECT_FALSE(read.m_AllowConstantClipSamplingOptimization);
    // Nothing resolves those references here: the Animator has neither avatar nor controller.
    EXPECT_EQ(read.GetRuntimeAnimatorController(), nullptr);

    // Reset keeps the references and the two other flags.
    read.Reset();
    EXPECT_EQ(read.m_CullingMode, Animator::kCullAlwaysAnimate);
    EXPECT_EQ(read.m_UpdateMode, Animator::kUpdateNormal);
    EXPECT_FALSE(read.m_ApplyRootMotion);
    EXPECT_TRUE(read.m_HasTransformHierarchy);
    EXPECT_TRUE(read.m_LinearVelocityBlending);
    EXPECT_EQ(read.m_Controller.GetInstanceID(), 7002);
}

// Version 2 stored a bool "m_AnimatePhysics" that stands for the update mode.
TEST(AnimatorStoredForm, VersionTwoReadsThePhysicsFlagAsTheUpdateMode)
{
    for (const bool animatePhysics : {true, false})
    {
        Animator layout(kMemBaseObject);
        layout.m_UpdateMode = Animator::kUpdateUnscaledTime;
        layout.m_AllowConstantClipSamplingOptimization = animatePhysics;
        TypeTree tree;
        GenerateTypeTree(layout, "Animator", tree, 0);
        tree.GetNode(0).m_Version = 2;
        // The last field's byte becomes the old flag.
        TypeTreeNode& last = tree.GetNode(tree.GetNodeCount() - 1);
        ASSERT_STREQ(tree.GetString(last.m_NameStrOffset), "m_AllowConstantClipSamplingOptimization");
        last.m_NameStrOffset = tree.AddString("m_AnimatePhysics");
        const std::vector<UInt8> bytes = WriteStoredForm(layout);
        dynamic_array<UInt8> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        MemoryCacheReader reader(data);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, data.size());
        Animator read(kMemBaseObject);
        read.TransferTypeTreeRead(transfer);
        EXPECT_EQ(read.m_UpdateMode, animatePhysics ? Animator::kUpdateAnimatePhysics : Animator::kUpdateNormal)
            << "overrides the stored mode 2";
    }
}

// The avatar constant's stored fields as the Animator's class start-up knows them: older data
// names the skeleton and its pose "m_Skeleton" and "m_SkeletonPose".
struct StoredAvatarFields
{
    SInt32 skeleton = 0;
    SInt32 skeletonPose = 0;
    xform rootMotionBoneX = XFormIdentity();
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(skeleton, "m_AvatarSkeleton");
        transfer.Transfer(skeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(rootMotionBoneX, "m_RootMotionBoneX");
    }
};

TEST(AnimatorStoredForm, AvatarConstantsOfOlderDataReadTheSkeletonUnderItsFormerNames)
{
    StoredAvatarFields stored;
    stored.skeleton = 40;
    stored.skeletonPose = 96;
    stored.rootMotionBoneX.t = {1, 2, 3, 0};
    TypeTree tree;
    GenerateTypeTree(stored, "AvatarConstant", tree, 0);
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeNode& node = tree.GetNode(i);
        const std::string name = tree.GetString(node.m_NameStrOffset);
        if (name == "m_AvatarSkeleton" || name == "m_AvatarSkeletonPose")
            node.m_NameStrOffset = tree.AddString(name == "m_AvatarSkeleton" ? "m_Skeleton" : "m_SkeletonPose");
    }
    dynamic_array<UInt8> data(kMemTempAlloc);
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(stored, "AvatarConstant");
    write.CompleteWriting();
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    StoredAvatarFields read;
    transfer.TransferRoot(read, "AvatarConstant");
    EXPECT_EQ(transfer.EndReading(), data.size());
    EXPECT_EQ(read.skeleton, 40);
    EXPECT_EQ(read.skeletonPose, 96);
    EXPECT_EQ(read.rootMotionBoneX.t.z, 3.0f);
}

TEST(AnimatorParameters, ReportParameterErrorNamesTheParameter)
{
    const struct
    {
        int result;
        const char* message; // null: nothing logged
    } cases[] = {
        {kParameterDrivenByCurve, "Parameter 'Jump' is controlled by a curve."},
        {kParameterMissing, "Parameter 'Jump' does not exist."},
        {kParameterTypeMismatch, "Parameter type 'Jump' does not match."},
        {kParameterOk, nullptr},
        {kParameterNotValid, nullptr},
        {kParameterNoControllerPlayable, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Animator::ReportParameterError(c.result, "Jump");
        if (c.message == nullptr)
            EXPECT_EQ(log.Total(), 0u) << c.result;
        else
        {
            EXPECT_EQ(log.Count(c.message), 1) << c.result;
            EXPECT_EQ(log.Total(), 1u) << c.result;
        }
    }
}

TEST_F(AnimatorComponentTest, WithoutControllerOrGraphItNeverBindsNorPlays)
{
    Animator& animator = AddAnimator(*m_Root);
    EXPECT_TRUE(animator.IsActiveAndEnabled());
    EXPECT_FALSE(animator.EnsureBindings()) << "skipped by every update";
    EXPECT_EQ(animator.GetBinding(), nullptr) << "in no director list";
    EXPECT_EQ(animator.GetRootPlayable(), nullptr);
    // The avatar records exist all the same, over a skeleton of the hierarchy.
    const AnimatorAvatarDataSet& data = animator.GetDataSet();
    ASSERT_TRUE(data.m_Ready);
    EXPECT_TRUE(data.m_OwnsDefaultAvatar);
    ASSERT_NE(data.m_AvatarConstant->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(data.m_AvatarConstant->m_AvatarSkeleton->nodeCount, 3u);
    EXPECT_EQ(data.m_AvatarConstant->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(data.m_AvatarConstant->m_Human.Get(), nullptr);
    // The avatar's place follows the Animator's transform.
    TransformOf(*m_Root).SetPosition(Vector3f(4, 5, 6));
    TransformOf(*m_Root).SetLocalScale(Vector3f(2, 3, 4));
    const xform& avatarX = data.m_AvatarMemory->m_AvatarX;
    EXPECT_EQ(avatarX.t.x, 4.0f);
    EXPECT_EQ(avatarX.t.z, 6.0f);
    EXPECT_EQ(avatarX.s.y, 3.0f);
    EXPECT_EQ(avatarX.s.w, 1.0f);
    // Triggers have nobody to answer: 64, and the Animator reports nothing.
    LogCapture log;
    const int result = animator.SetTrigger(Animator::StringToHash("Jump"));
    EXPECT_EQ(result, kParameterNoControllerPlayable);
    Animator::ReportParameterError(result, "Jump");
    EXPECT_EQ(animator.ResetTrigger(Animator::StringToHash("Jump")), kParameterNoControllerPlayable);
    animator.CrossFade(0, 1, 0.0f, 0.1f, 0.0f);
    EXPECT_EQ(log.Total(), 0u);
}

TEST_F(AnimatorComponentTest, AControllerGivenInCodeIsPlayedAndAnswersTriggers)
{
    TestController& controller = NewController({MoveA()});
    Animator& animator = AddAnimator(*m_Root);
    animator.SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(animator.EnsureBindings());
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(animator.GetRootPlayable(), playable);
    EXPECT_EQ(playable->GetController(), &controller);
    ASSERT_NE(animator.GetBinding(), nullptr);
    EXPECT_EQ(animator.GetBinding()->GetRootPlayable(0), playable);
    EXPECT_EQ(animator.GetBinding()->GetTimeUpdateMode(), PlayerBinding::kTimeUpdateDeltaTime);
    EXPECT_EQ(animator.GetBinding()->GetEvaluationPhase(), 3);
    EXPECT_EQ(animator.GetDataSet().m_ValueSet, controller.GetAnimationSetBindings());
    EXPECT_EQ(animator.GetAnimationClips(), controller.clips);
    EXPECT_EQ(animator.GetEvaluationConstant().m_ClipCount, 1u);
    // Its clips are sampled through the Animator's clip set memory.
    const AnimationSetMemory* clipSet = animator.GetEvaluationConstant().m_ClipSetMemory;
    ASSERT_NE(clipSet, nullptr);
    EXPECT_EQ(clipSet, animator.GetDataSet().m_ClipSetMemory);
    EXPECT_NE(clipSet->m_ClipMemory[0], nullptr);

    EXPECT_EQ(animator.SetTrigger(kJump), kParameterOk);
    bool jump = false;
    EXPECT_EQ(playable->GetBool(kJump, jump), kParameterOk);
    EXPECT_TRUE(jump);
    EXPECT_EQ(animator.ResetTrigger(kJump), kParameterOk);
    EXPECT_EQ(playable->GetBool(kJump, jump), kParameterOk);
    EXPECT_FALSE(jump);
    EXPECT_EQ(animator.SetTrigger(kSpeed), kParameterTypeMismatch);
    const int unknown = animator.SetTrigger(Animator::StringToHash("Nope"));
    EXPECT_EQ(unknown, kParameterMissing);
    LogCapture log;
    Animator::ReportParameterError(unknown, "Nope");
    EXPECT_EQ(log.Count("Parameter 'Nope' does not exist."), 1);

    // Disabling stops the playing; enabling plays the same controller playable again.
    animator.SetEnabled(false);
    EXPECT_EQ(animator.GetBinding(), nullptr);
    animator.SetEnabled(true);
    ASSERT_NE(animator.GetBinding(), nullptr);
    EXPECT_EQ(animator.GetBinding()->GetRootPlayable(0), playable);
}

TEST_F(AnimatorComponentTest, UpdateModesPickTheClockAndThePhase)
{
    const struct
    {
        int mode, timeUpdate, phase;
    } cases[] = {{Animator::kUpdateNormal, PlayerBinding::kTimeUpdateDeltaTime, 3},
                 {Animator::kUpdateAnimatePhysics, PlayerBinding::kTimeUpdateDeltaTime, 0},
                 {Animator::kUpdateUnscaledTime, PlayerBinding::kTimeUpdateUnscaledTime, 3}};
    TestController& controller = NewController({MoveA()});
    for (const auto& c : cases)
    {
        Tovra::GameObject& go = NewGameObject("Moded");
        Animator& animator = AddAnimator(go);
        animator.m_UpdateMode = c.mode;
        animator.SetRuntimeAnimatorController(&controller);
        ASSERT_TRUE(animator.EnsureBindings()) << c.mode;
        ASSERT_NE(animator.GetBinding(), nullptr);
        EXPECT_EQ(animator.GetBinding()->GetTimeUpdateMode(), c.timeUpdate) << c.mode;
        EXPECT_EQ(animator.GetBinding()->GetEvaluationPhase(), c.phase) << c.mode;
    }
}

TEST_F(AnimatorComponentTest, ChangesToControllerMotionOrAvatarRebuildBeforeTheNextUpdate)
{
    AnimationClip* clip = MoveA();
    TestController& controller = NewController({clip});
    TestAvatar& avatar = NewAvatar();
    Animator& animator = AddAnimator(*m_Root);
    animator.SetAvatar(&avatar);
    animator.SetRuntimeAnimatorController(&controller);
    int cleared = 0;
    animator.AddEventListener(&OnAnimatorObjectEvent, &cleared);

    // Each source of a change, told through its user list, clears the bindings; the next
    // EnsureBindings (every update calls it) builds them again.
    const struct
    {
        const char* what;
        PeerLinkList* users;
        const MessageIdentifier* message;
    } cases[] = {{"avatar", &avatar.GetUserList(), &kDidModifyAvatar},
                 {"controller", &controller.GetUserList(), &kDidModifyAnimatorController}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(animator.EnsureBindings()) << c.what;
        ASSERT_EQ(c.users->size(), 1u) << c.what;
        const int before = cleared;
        c.users->SendMessageToPeers(*c.message);
        EXPECT_FALSE(animator.HasBindings()) << c.what;
        EXPECT_EQ(cleared, before + 1) << "the skinned renderers hear event 3: " << c.what;
        EXPECT_EQ(c.users->size(), 0u) << c.what;
        EXPECT_TRUE(animator.EnsureBindings()) << c.what;
    }
    // Every Animator using the avatar hears of a change to its data.
    Animator& other = AddAnimator(NewGameObject("Other"));
    other.SetAvatar(&avatar);
    other.SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(other.EnsureBindings());
    ASSERT_EQ(avatar.GetUserList().size(), 2u);
    avatar.NotifyUsersOfChange();
    EXPECT_FALSE(animator.HasBindings());
    EXPECT_FALSE(other.HasBindings());
    EXPECT_TRUE(animator.EnsureBindings());
    EXPECT_TRUE(other.EnsureBindings());
    // The clip's motion messages reach the Animator the same way.
    Tovra::GameObject& messaged = *m_Root;
    MessageData none;
    messaged.DispatchMessage(kDidModifyMotion, none);
    EXPECT_FALSE(animator.HasBindings());
    EXPECT_TRUE(animator.EnsureBindings());
    animator.RemoveEventListener(&OnAnimatorObjectEvent, &cleared);
}

TEST_F(AnimatorComponentTest, CullingModesWithoutRenderersAndARendererAdded)
{
    const struct
    {
        int mode;
        bool visible;
    } cases[] = {{Animator::kCullAlwaysAnimate, true}, {Animator::kCullUpdateTransforms, false},
                 {Animator::kCullCompletely, false}};
    for (const auto& c : cases)
    {
        Tovra::GameObject& go = NewGameObject("Culled");
        Animator& animator = AddAnimator(go, c.mode);
        EXPECT_EQ(animator.IsVisible(), c.visible) << c.mode;
        EXPECT_TRUE(animator.GetCullingRenderers().empty());
    }
    Animator& animator = AddAnimator(*m_Root, Animator::kCullUpdateTransforms);
    ASSERT_TRUE(animator.GetCullingRenderers().empty());
    auto* renderer = static_cast<Renderer*>(
        AddComponent(m_A->GetGameObject(), MeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    // The renderer sits on a child: only a component added to the Animator's own object is heard.
    EXPECT_TRUE(animator.GetCullingRenderers().empty());
    auto* own = static_cast<Renderer*>(AddComponent(*m_Root, MeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_EQ(animator.GetCullingRenderers().size(), 2u);
    EXPECT_EQ(animator.GetCullingRenderers()[0], own);
    EXPECT_EQ(animator.GetCullingRenderers()[1], renderer);
    EXPECT_FALSE(animator.IsVisible()) << "waits for the renderers' reports";
    own->NotifyEventListeners(kBecameVisibleEvent);
    EXPECT_TRUE(animator.IsVisible());
    DestroyObjectWithChecks(own, true);
    ASSERT_EQ(animator.GetCullingRenderers().size(), 1u);
    EXPECT_EQ(animator.GetCullingRenderers()[0], renderer);
}

TEST_F(AnimatorComponentTest, AGraphGivenToPlayIsBoundAndADestroyedChildIsForgotten)
{
    // References to an avatar and a controller that are not there load as nothing: the Animator
    // binds the graph's generic properties.
    AnimationClip* clip = m_Clips.Make({{TransformBinding(PathHash("A"), kTransformPosition), {}},
                                        {TransformBinding(PathHash("B"), kTransformScale), {}}});
    Animator& animator = AddAnimator(*m_Root);
    animator.m_Avatar = PPtr<Avatar>(123456);
    animator.m_Controller = PPtr<RuntimeAnimatorController>(123457);
    auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    playable->SetClip(clip);
    animator.Play(playable, nullptr);
    ASSERT_TRUE(animator.EnsureBindings());
    EXPECT_EQ(animator.GetRootPlayable(), playable);
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    const AnimatorPropertyTargets& targets = *animator.GetDataSet().m_PropertyTargets;
    ASSERT_EQ(targets.m_TransformCount, 2u);
    EXPECT_EQ(targets.m_Transforms[0].m_Target, m_A);
    EXPECT_EQ(targets.m_Transforms[1].m_Target, m_B);
    // The defaults are the scene's values.
    const ValueArray& defaults = *animator.GetDataSet().m_DefaultValues;
    EXPECT_EQ(defaults.m_PositionValues[0].y, 2.0f);
    EXPECT_EQ(defaults.m_ScaleValues[0].x, 2.0f);
    ASSERT_EQ(clip->GetUserList().size(), 1u) << "the clip knows its user";

    DestroyObjectWithChecks(&m_A->GetGameObject(), true);
    EXPECT_EQ(targets.m_Transforms[0].m_Target, nullptr);
    EXPECT_TRUE(animator.EnsureBindings()) << "keeps running";
    AnimatorBinder::ApplyTransformValues(targets, *animator.GetDataSet().m_AvatarOutput->m_Values, nullptr);
    EXPECT_EQ(m_B->GetLocalScale(), Vector3f(2, 2, 2));

    // The Animator going unlinks it from the clip.
    DestroyObjectWithChecks(&animator, true);
    EXPECT_EQ(clip->GetUserList().size(), 0u);
    playable->DestroySubtree(m_PlayableAllocator);
}

namespace
{
// The animation module with the renderers' bindings while it lives, as the engine starts them.
struct ScopedRendererBindings
{
    ScopedRendererBindings()
    {
        CreatePravikAnimation();
        InitializeRendererAnimationBindings();
    }
    ~ScopedRendererBindings()
    {
        CleanupRendererAnimationBindings();
        DestroyPravikAnimation();
    }
};
} // namespace

TEST_F(AnimatorComponentTest, AnimatedMaterialPropertiesAreDroppedWhenTheGameObjectGoesInactive)
{
    ASSERT_EQ(GetDizezidAnimation(), nullptr);
    const ScopedRendererBindings bindings;
    auto* renderer = static_cast<Renderer*>(AddComponent(m_A->GetGameObject(), MeshRenderer::kClassID, nullptr, nullptr));
    GenericBinding red;
    AnimatedPropertyBinder::MakeBinding("A", kRendererClassID, 0, "material._Color.r", false, red);
    ASSERT_EQ(red.customType, kRendererMaterialPropertyBinding);
    AnimationClip* clip = m_Clips.Make({{red, {}}});
    Animator& animator = AddAnimator(*m_Root);
    auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    playable->SetClip(clip);
    animator.Play(playable, nullptr);
    ASSERT_TRUE(animator.EnsureBindings());
    const AnimatorPropertyTargets& targets = *animator.GetDataSet().m_PropertyTargets;
    ASSERT_EQ(targets.m_FloatCount, 1u);
    ASSERT_EQ(targets.m_Floats[0].targetObject, renderer);
    ValueArray& values = *animator.GetDataSet().m_AvatarOutput->m_Values;
    values.m_FloatValues[0] = 0.5f;
    AnimatorBinder::ApplyFloatValues(targets, values);
    EXPECT_NE(renderer->GetPropertyBlock(), nullptr) << "the write made the renderer's block";

    m_Root->SetActive(false);
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    EXPECT_FALSE(animator.HasBindings());
    DestroyObjectWithChecks(&animator, true);
    playable->DestroySubtree(m_PlayableAllocator);
}

TEST_F(AnimatorComponentTest, TheDirectorPreparesTheControllerAtItsPhaseAndTheBindingsFollowTheGraph)
{
    TestController& controller = NewController({MoveA(), MoveA()});
    Animator& animator = AddAnimator(*m_Root);
    animator.SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(animator.EnsureBindings());
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    PlayerBinding& binding = *animator.GetBinding();
    ASSERT_TRUE(binding.IsRegistered());
    ASSERT_EQ(GetDirectorManager().GetMainThreadEntries(3).size(), 1u) << "animation playables prepare on the main thread";

    // Each frame the binding's clock advances and phase 3 runs the state machines; the states'
    // playables they make change the graph, and the Animator binds them.
    AnimatorStateInfo info{};
    float previous = -1.0f;
    for (int frame = 1; frame <= 4; ++frame)
    {
        binding.AdvanceTime(0.1f);
        GetDirectorManager().RunPhase(3);
        ASSERT_TRUE(playable.GetStateInfo(0, 0, info)) << frame;
        EXPECT_EQ(info.nameHash, kFirstState) << frame;
        EXPECT_GT(info.normalizedTime, previous) << "the state goes on: " << frame;
        previous = info.normalizedTime;
        EXPECT_TRUE(animator.HasBindings()) << frame;
        EXPECT_EQ(animator.GetRootPlayable(), &playable) << frame;
    }
    EXPECT_NE(playable.GetMemory()->m_FirstEval, 0) << "a controller update with time passing";
    // The state's clip playable sits in its state mixer under the layer's mixer.
    Playable* state = playable.GetLayerMotionMixer(0)->GetInput(0);
    ASSERT_NE(state, nullptr);
    auto* clip = dynamic_cast<AnimationClipPlayable*>(state->GetInput(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetClip(), controller.clips[0]);
    // A cross-fade is taken by the next updates.
    animator.CrossFade(0, kSecondState, 0.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 2; ++frame)
    {
        binding.AdvanceTime(0.1f);
        GetDirectorManager().RunPhase(3);
    }
    ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
    EXPECT_EQ(info.nameHash, kSecondState);
}

TEST_F(AnimatorComponentTest, AClipConnectedIntoThePlayedGraphJoinsTheBindings)
{
    AnimationClip* moveA = MoveA();
    AnimationClip* scaleB = m_Clips.Make({{TransformBinding(PathHash("B"), kTransformScale), {}}});
    Animator& animator = AddAnimator(*m_Root);
    auto* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_PlayableAllocator);
    auto* first = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    first->SetClip(moveA);
    Playable::Connect(first, mixer, 0, -1);
    animator.Play(mixer, nullptr);
    ASSERT_TRUE(animator.EnsureBindings());
    EXPECT_EQ(animator.GetAnimationClips(), std::vector<AnimationClip*>{moveA});
    EXPECT_EQ(animator.GetDataSet().m_ValueSet->m_TransformCount, 1u);

    // The director sees the graph change at the Animator's phase; the bindings are made anew.
    auto* second = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    second->SetClip(scaleB);
    Playable::Connect(second, mixer, 0, -1);
    animator.GetBinding()->AdvanceTime(0.1f);
    GetDirectorManager().RunPhase(3);
    ASSERT_TRUE(animator.HasBindings());
    EXPECT_EQ(animator.GetAnimationClips(), (std::vector<AnimationClip*>{moveA, scaleB}));
    const AnimatorPropertyTargets& targets = *animator.GetDataSet().m_PropertyTargets;
    ASSERT_EQ(targets.m_TransformCount, 2u);
    EXPECT_EQ(targets.m_Transforms[0].m_Target, m_A);
    EXPECT_EQ(targets.m_Transforms[1].m_Target, m_B);
    EXPECT_EQ(animator.GetEvaluationConstant().m_ClipCount, 2u) << "the new clip is bound for evaluation";

    DestroyObjectWithChecks(&animator, true);
    static_cast<AnimationPlayable*>(mixer)->DestroySubtree(m_PlayableAllocator);
}
