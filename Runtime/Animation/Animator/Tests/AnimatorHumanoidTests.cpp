// A humanoid Animator through the frame pipeline: its clips give the avatar's human pose, and the
// behaviours of a layer with the IK pass hear OnStateIK in each second pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Evaluation/Tests/SyntheticHumanoid.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace te = TovraEngine;

namespace
{
std::vector<std::string>& HeardIK()
{
    static std::vector<std::string> heard;
    return heard;
}
int gHumanoidFrame = 0;

class IKLogger : public te::StateMachineBehaviour
{
public:
    void IK(te::Animator*, te::AnimatorStateInfo info, int32_t layer)
    {
        HeardIK().push_back(std::to_string(gHumanoidFrame) + " ik " + std::to_string(info.m_FullPath) + " " +
                            std::to_string(layer));
    }
    QORVAX_CLASS(IKLogger, te::StateMachineBehaviour, "AnimatorHumanoidTests.dll", "AnimatorHumanoidTests", "IKLogger")
    {
        c.Method("OnStateIK", &IKLogger::IK);
    }
};

void DeclareHumanoidTestClasses()
{
    qorvax::ClassOf<IKLogger>();
}

enum : uint32_t
{
    kState = 10,
    kStatePath = kState + 2,
    kMuscle = 5,
};

class AnimatorHumanoid : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Scripting = StartAnimatorTestScripting("AnimatorHumanoidTests.dll", &DeclareHumanoidTestClasses);
        HeardIK().clear();
        gHumanoidFrame = 0;
        SyntheticHumanoid& h = m_Humanoid;
        m_Constant = CreateAvatarConstant(&h.GetSkeleton(), &h.GetPose(), &h.GetPose(), &h.GetHuman(), nullptr, -1,
                                          XFormIdentity(), m_Allocator);
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        for (int id : m_Sources)
            if (Object* source = FindInstanceIDInMap(id))
                Object::DeleteObjectNow(source);
        DestroyAvatarConstant(m_Constant, m_Allocator);
        StopAnimatorTestScripting(m_Scripting);
    }

    SyntheticHumanoid m_Humanoid;
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    AvatarConstant* m_Constant = nullptr;
    QorvaxManager* m_Scripting = nullptr;
    std::vector<int> m_Sources;
};
} // namespace

TEST_F(AnimatorHumanoid, TheClipsMusclesReachThePoseAndOnlyTheIKLayersBehavioursHearOnStateIK)
{
    // One clip whose only curve, a line through (0, 0) rising 1 a second, drives muscle 5.
    AnimationClip* clip = m_Clips.Make({{PropertyBinding(kAnimatorClassID, 1234, false, 8), {}}});
    BindChannels(*m_Clips.Muscle(0).constant, 42 + kMuscle, {0});
    ControllerDesc desc;
    for (uint32_t layer = 0; layer < 2; ++layer)
    {
        MachineDesc machine;
        machine.states = {ClipState(kState, 0)};
        desc.machines.push_back(machine);
        desc.layers.push_back(LayerDesc{layer});
    }
    TestController& controller = NewController(desc, {clip});
    for (uint32_t layer = 0; layer < 2; ++layer)
        HumanPoseMaskSetAll(controller.constant->m_LayerArray[layer]->m_BodyMask);
    controller.constant->m_LayerArray[1]->m_IKPass = true;
    ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<IKLogger>());
    auto* logger = static_cast<QorvaxBehaviour*>(
        ScriptingObjectGetCachedPtr(CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass), true)));
    m_Sources.push_back(logger->GetInstanceID());
    controller.behaviours = {PPtr<QorvaxBehaviour>(logger)};
    for (int32_t layer : {0, 1})
    {
        controller.lookup.m_Entries.push_back({kStatePath, layer, uint32_t(layer), 1});
        controller.lookup.m_BehaviourIndices.push_back(0);
    }
    TestAvatar& avatar = NewAvatar();
    avatar.constant = m_Constant;

    Tovra::GameObject& root = NewGameObject("Root");
    Animator& animator = AddAnimator(root);
    animator.SetAvatar(&avatar);
    animator.SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(animator.EnsureBindings());
    ASSERT_TRUE(animator.GetEvaluationConstant().m_IsHuman);

    for (gHumanoidFrame = 1; gHumanoidFrame <= 3; ++gHumanoidFrame)
    {
        animator.GetBinding()->AdvanceTime(0.1f);
        GetDirectorManager().RunPhase(3);
        // The graph evaluated the clip's muscle at the state's time.
        const HumanPose& pose = *animator.GetDataSet().m_AvatarOutput->m_HumanPoseBase;
        EXPECT_NEAR(pose.m_DoFArray[kMuscle], 0.1f * float(gHumanoidFrame), 1e-4f) << gHumanoidFrame;
        GetDirectorManager().RunPhase(4);
    }
    EXPECT_EQ(HeardIK(), (std::vector<std::string>{"1 ik 12 1", "2 ik 12 1", "3 ik 12 1"}));
    DestroyObjectWithChecks(&animator, true);
}
