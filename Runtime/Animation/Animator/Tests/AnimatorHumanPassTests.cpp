// The second pass of an Animator with a human avatar: retargeting, the skeleton and its write,
// then one IK pass per controller layer that asks for it, each followed by the skeleton again.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
// A component that records the layers "OnAnimatorIK" names.
class IKPassListener : public Tovra::Component
{
public:
    // A listed class without an implementation of its own (ParticleEmitter).
    enum { kListenerClassID = 88 };
    explicit IKPassListener(MemoryLabel label) : Tovra::Component(label) {}
    int GetClassID() const override { return kListenerClassID; }
    std::vector<int> layers;
    bool destroyImmediateRefused = false;
    bool deactivate = false; // its game object, which releases the Animator's bindings mid-pass
};

void RecordIKPass(Object* receiver, int, MessageData& data)
{
    auto& listener = *static_cast<IKPassListener*>(receiver);
    listener.layers.push_back(data.GetInt());
    listener.destroyImmediateRefused = GetDisallowDestroyImmediate();
    if (listener.deactivate)
        listener.GetGameObject().Deactivate(0);
}

// "Character" with the synthetic humanoid's avatar (no fingers): its child "Hips" is the hips bone
// (a skeleton node's identifier is its name's, so only direct children bind), "Prop" a transform
// that a clip moves along x = y = z = t. The controller has two layers, each with a machine of one
// state playing that clip.
class AnimatorHumanPassTest : public AnimatorWorld
{
protected:
    static void SetUpTestSuite()
    {
        RegisterMessageHandler(IKPassListener::kListenerClassID, kAnimatorIK, &RecordIKPass,
                               kAnimatorIK.parameterClassID);
        BuildMessageHandlerTable();
    }
    // Takes the handlers back (a null handler is none): other suites lend the same listed class to
    // components of their own.
    static void TearDownTestSuite()
    {
        RegisterMessageHandler(IKPassListener::kListenerClassID, kAnimatorIK, nullptr, 0);
        BuildMessageHandlerTable();
    }
    void SetUp() override
    {
        m_Constant = CreateAvatarConstant(&m_Humanoid.GetSkeleton(), &m_Humanoid.GetPose(), &m_Humanoid.GetPose(),
                                          &m_Humanoid.GetHuman(), nullptr, -1, XFormIdentity(), m_Allocator);
        m_Avatar = &NewAvatar();
        m_Avatar->constant = m_Constant;
        m_Character = &NewGameObject("Character");
        m_Hips = &TransformOf(NewGameObject("Hips", &TransformOf(*m_Character)));
        m_Hips->SetLocalPosition(Vector3f(9, 9, 9));
        m_Prop = &TransformOf(NewGameObject("Prop", &TransformOf(*m_Character)));
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        DestroyAvatarConstant(m_Constant, m_Allocator);
    }
    // Layer 1 (or none) asks for the IK pass.
    Animator& PlayTwoLayers(bool ikOnLayer1, bool human = true) { return PlayTwoLayersOn(*m_Character, ikOnLayer1, human); }
    Animator& PlayTwoLayersOn(Tovra::GameObject& character, bool ikOnLayer1, bool human = true)
    {
        ControllerDesc desc;
        MachineDesc machine;
        machine.states = {ClipState(kFirstState, 0)};
        desc.machines = {machine, machine};
        desc.layers = {LayerDesc{0}, LayerDesc{1}};
        auto* controller = NewObjectWithLabel<TestController>(kMemBaseObject, desc);
        Object::AssignNewInstanceID(controller);
        m_Objects.insert(m_Objects.begin(), controller->GetInstanceID());
        controller->clips = {m_Clips.Make({{TransformBinding(Crc32OfString("Prop"), kTransformPosition), {}}})};
        controller->BuildValueSet();
        controller->constant->m_LayerArray[1]->m_IKPass = ikOnLayer1;

        Animator& animator = AddAnimator(character);
        if (human)
            animator.SetAvatar(m_Avatar);
        animator.SetRuntimeAnimatorController(controller);
        m_Listener = NewObjectWithLabel<IKPassListener>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Listener);
        character.AddComponentInternal(m_Listener);
        EXPECT_TRUE(animator.EnsureBindings()); // makes the controller playable and plays it
        return animator;
    }
    void Frame(Animator& animator, float delta)
    {
        animator.GetBinding()->AdvanceTime(delta);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    }

    SyntheticHumanoid m_Humanoid{SyntheticHumanoidOptions{true, true, true, true, false}};
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    AvatarConstant* m_Constant = nullptr;
    TestAvatar* m_Avatar = nullptr;
    Tovra::GameObject* m_Character = nullptr;
    Transform* m_Hips = nullptr;
    Transform* m_Prop = nullptr;
    IKPassListener* m_Listener = nullptr;
};
} // namespace

TEST_F(AnimatorHumanPassTest, TheIKPassRunsOncePerSecondPassForTheLayerThatAsksForIt)
{
    Animator& animator = PlayTwoLayers(true);
    ASSERT_TRUE(animator.GetEvaluationConstant().m_IsHuman);
    Frame(animator, 0.25f);
    EXPECT_EQ(m_Listener->layers, std::vector<int>{1});
    EXPECT_TRUE(m_Listener->destroyImmediateRefused);
    EXPECT_FALSE(GetDisallowDestroyImmediate());
    Frame(animator, 0.25f);
    EXPECT_EQ(m_Listener->layers, (std::vector<int>{1, 1}));

    // The skeleton made from the retargeted pose is written into the bound bone; the rest of the
    // values into their transforms.
    const AnimatorAvatarDataSet& data = animator.GetDataSet();
    const SkeletonPose& pose = *data.m_AvatarOutput->m_SkeletonPose;
    const float4& hips = pose.x[m_Humanoid.BoneNode(kBoneHips)].t;
    EXPECT_NE(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_EQ(m_Hips->GetLocalPosition(), Vector3f(hips.x, hips.y, hips.z));
    EXPECT_EQ(m_Prop->GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f));
    // The last IK layer evaluated the skeleton again and its write cleared the flag.
    const AvatarWorkspace& workspace = *data.m_AvatarWorkspace;
    EXPECT_FALSE(workspace.m_FirstIKPass);
    EXPECT_TRUE(workspace.m_EvaluateSkeleton);
    EXPECT_FALSE(workspace.m_Write);
}

TEST_F(AnimatorHumanPassTest, NoIKPassWithoutAnIKLayerOrAHumanAvatar)
{
    struct Case
    {
        const char* name;
        bool ikOnLayer1;
        bool human;
    };
    for (const Case& c : {Case{"no layer asks", false, true}, Case{"a generic avatar", true, false}})
    {
        Animator& animator = PlayTwoLayers(c.ikOnLayer1, c.human);
        ASSERT_NE(animator.GetBinding(), nullptr) << c.name;
        Frame(animator, 0.25f);
        EXPECT_TRUE(m_Listener->layers.empty()) << c.name;
        EXPECT_EQ(m_Prop->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f)) << c.name;
        if (c.human)
            EXPECT_NE(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9)) << c.name;
        else
            EXPECT_EQ(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9)) << c.name;
        DestroyObjectWithChecks(&animator, true);
        DestroyObjectWithChecks(m_Listener, true);
        m_Prop->SetLocalPosition(Vector3f(0, 0, 0));
        m_Hips->SetLocalPosition(Vector3f(9, 9, 9));
    }
}

// Whether the skeleton is written is decided when the bindings are built: an Animator given the
// humanoid avatar after playing generic writes the hips from the next frame, and stops once the
// avatar is taken away again.
TEST_F(AnimatorHumanPassTest, AnAvatarChangedBetweenFramesDecidesTheSkeletonWriteOfTheNextFrame)
{
    Animator& animator = PlayTwoLayers(false, false);
    Frame(animator, 0.25f);
    EXPECT_EQ(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9));

    animator.SetAvatar(m_Avatar);
    Frame(animator, 0.25f);
    EXPECT_TRUE(animator.GetEvaluationConstant().m_IsHuman);
    EXPECT_NE(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9));

    animator.SetAvatar(nullptr);
    m_Hips->SetLocalPosition(Vector3f(9, 9, 9));
    Frame(animator, 0.25f);
    EXPECT_FALSE(animator.GetEvaluationConstant().m_IsHuman);
    EXPECT_EQ(m_Hips->GetLocalPosition(), Vector3f(9, 9, 9));
    // New bindings start the controller again: the clip is a frame in.
    EXPECT_EQ(m_Prop->GetLocalPosition(), Vector3f(0.25f, 0.25f, 0.25f));
}

// A script releasing one Animator's bindings in its IK pass stops that Animator's later steps of
// the pass (AddressSanitizer would see them reach the freed records); the other goes on.
TEST_F(AnimatorHumanPassTest, BindingsReleasedInTheIKPassStopThatAnimatorOnly)
{
    Animator& leaving = PlayTwoLayers(true);
    IKPassListener& leavingListener = *m_Listener;
    leavingListener.deactivate = true;
    Tovra::GameObject& other = NewGameObject("Other");
    Transform& otherHips = TransformOf(NewGameObject("Hips", &TransformOf(other)));
    otherHips.SetLocalPosition(Vector3f(9, 9, 9));
    Animator& staying = PlayTwoLayersOn(other, true);

    leaving.GetBinding()->AdvanceTime(0.25f);
    Frame(staying, 0.25f);
    EXPECT_EQ(leavingListener.layers, std::vector<int>{1});
    EXPECT_FALSE(leaving.HasBindings());
    EXPECT_EQ(m_Listener->layers, std::vector<int>{1});
    EXPECT_TRUE(staying.HasBindings());
    EXPECT_NE(otherHips.GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_FALSE(staying.GetDataSet().m_AvatarMemory->m_FirstEval) << "its pass went to the end";
}
