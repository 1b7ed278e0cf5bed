// State machine behaviours as the frame pipeline calls them: the Animator's state machines change
// state and the behaviours of the states hear enter, update, exit and move at the frames they do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace te = TovraEngine;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
int gFrame = 0;
// Run by a behaviour after it recorded a call.
std::function<void()> gWhileHeard;

void Hear(const char* message, const te::AnimatorStateInfo& info, int32_t layer)
{
    Heard().push_back(std::to_string(gFrame) + " " + message + " " + std::to_string(info.m_FullPath) + " " +
                      std::to_string(layer));
    if (gWhileHeard)
        gWhileHeard();
}

class StateLogger : public te::StateMachineBehaviour
{
public:
    void Enter(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { Hear("enter", info, layer); }
    void Update(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { Hear("update", info, layer); }
    void Exit(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { Hear("exit", info, layer); }
    QORVAX_CLASS(StateLogger, te::StateMachineBehaviour, "AnimatorStateMessageTests.dll", "AnimatorStateMessageTests",
                 "StateLogger")
    {
        c.Method("OnStateEnter", &StateLogger::Enter);
        c.Method("OnStateUpdate", &StateLogger::Update);
        c.Method("OnStateExit", &StateLogger::Exit);
    }
};

class StateMover : public te::StateMachineBehaviour
{
public:
    void Move(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { Hear("move", info, layer); }
    QORVAX_CLASS(StateMover, te::StateMachineBehaviour, "AnimatorStateMessageTests.dll", "AnimatorStateMessageTests",
                 "StateMover")
    {
        c.Method("OnStateMove", &StateMover::Move);
    }
};

void DeclareStateMessageTestClasses()
{
    qorvax::ClassOf<StateLogger>();
    qorvax::ClassOf<StateMover>();
}

// Full path identifiers of the controller's states (the builder's name + 2).
enum : int32_t
{
    kFirst = 10,
    kSecond = 20,
    kFirstPath = kFirst + 2,
    kSecondPath = kSecond + 2,
};

class AnimatorStateMessages : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Scripting = StartAnimatorTestScripting("AnimatorStateMessageTests.dll", &DeclareStateMessageTestClasses);
        m_Root = &NewGameObject("Root");
        NewGameObject("A", &TransformOf(*m_Root));
        Heard().clear();
        gFrame = 0;
        gWhileHeard = nullptr;
    }
    void TearDown() override
    {
        gWhileHeard = nullptr;
        AnimatorWorld::TearDown();
        for (int id : m_Sources)
            if (Object* source = FindInstanceIDInMap(id))
                Object::DeleteObjectNow(source);
        StopAnimatorTestScripting(m_Scripting);
    }

    template <class Script>
    PPtr<QorvaxBehaviour> NewBehaviour()
    {
        ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<Script>());
        auto* behaviour = static_cast<QorvaxBehaviour*>(
            ScriptingObjectGetCachedPtr(CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass), true)));
        m_Sources.push_back(behaviour->GetInstanceID());
        return PPtr<QorvaxBehaviour>(behaviour);
    }
    // Behaviour `index` on the state of full path `path` in `layer`; keys must come in order.
    static void Attach(TestController& controller, uint32_t path, int32_t layer, uint32_t index)
    {
        StateMachineBehaviourLookup& lookup = controller.lookup;
        lookup.m_Entries.push_back({path, layer, uint32_t(lookup.m_BehaviourIndices.size()), 1});
        lookup.m_BehaviourIndices.push_back(index);
    }
    // One layer per machine; in each the first state leaves for the second after half its 1 s clip
    // over `duration` (of the clip's length).
    TestController& TwoStateController(float duration, AnimationClip* clip, size_t layers = 1)
    {
        ControllerDesc desc;
        for (size_t i = 0; i < layers; ++i)
        {
            MachineDesc machine;
            machine.states = {ClipState(kFirst, 0, {ExitTimeTransition(1, 0.5f, duration)}), ClipState(kSecond, 0)};
            desc.machines.push_back(machine);
            desc.layers.push_back(LayerDesc{uint32_t(i)});
        }
        return NewController(desc, {clip});
    }
    AnimationClip* MoveA() { return m_Clips.Make({{TransformBinding(Crc32OfString("A"), kTransformPosition), {}}}); }
    Animator& Play(TestController& controller)
    {
        Animator& animator = AddAnimator(*m_Root);
        animator.SetRuntimeAnimatorController(&controller);
        EXPECT_TRUE(animator.EnsureBindings());
        return animator;
    }
    // Frames of both passes, each `delta` long, counted on from the last.
    void Frames(Animator& animator, int count, float delta = 0.1f)
    {
        for (int i = 0; i < count; ++i)
        {
            ++gFrame;
            animator.GetBinding()->AdvanceTime(delta);
            GetDirectorManager().RunPhase(3);
            GetDirectorManager().RunPhase(4);
        }
    }

    QorvaxManager* m_Scripting = nullptr;
    Tovra::GameObject* m_Root = nullptr;
    std::vector<int> m_Sources;
};
} // namespace

TEST_F(AnimatorStateMessages, StatesHearEnterUpdateAndExitAtTheFramesTheyChange)
{
    const struct
    {
        float duration;
        int frames;
        std::vector<std::string> expected;
    } cases[] = {
        // The exit time falls in frame 5; a transition of no length ends there.
        {0.0f,
         6,
         {"1 enter 12 0", "2 update 12 0", "3 update 12 0", "4 update 12 0", "5 exit 12 0", "5 enter 22 0",
          "6 update 22 0"}},
        // 0.2 of the clip: frames 6 and 7 play both states, the first is left in frame 7.
        {0.2f,
         8,
         {"1 enter 12 0", "2 update 12 0", "3 update 12 0", "4 update 12 0", "5 update 12 0", "5 enter 22 0",
          "6 update 12 0", "6 update 22 0", "7 exit 12 0", "7 update 22 0", "8 update 22 0"}},
    };
    for (const auto& c : cases)
    {
        Heard().clear();
        gFrame = 0;
        TestController& controller = TwoStateController(c.duration, MoveA());
        controller.behaviours = {NewBehaviour<StateLogger>()};
        Attach(controller, kFirstPath, 0, 0);
        Attach(controller, kSecondPath, 0, 0);
        Animator& animator = Play(controller);
        // No time passing yet: the controller has not started its first evaluation.
        --gFrame;
        Frames(animator, 1, 0.0f);
        EXPECT_TRUE(Heard().empty()) << c.duration;
        Frames(animator, c.frames);
        EXPECT_EQ(Heard(), c.expected) << c.duration;
        DestroyObjectWithChecks(&animator, true);
    }
}

TEST_F(AnimatorStateMessages, ABehaviourHandlingOnStateMoveKeepsTheRootWhereItIs)
{
    // The clip moves the Animator's own transform: without root motion its values are written to it
    // unless something takes the move over.
    const struct
    {
        bool mover;
        Vector3f root;
    } cases[] = {{false, Vector3f(0.2f, 0.2f, 0.2f)}, {true, Vector3f(5, 5, 5)}};
    for (const auto& c : cases)
    {
        Heard().clear();
        gFrame = 0;
        TransformOf(*m_Root).SetLocalPosition(Vector3f(5, 5, 5));
        TestController& controller =
            TwoStateController(0.0f, m_Clips.Make({{TransformBinding(0, kTransformPosition), {}}}));
        controller.behaviours = {c.mover ? NewBehaviour<StateMover>() : NewBehaviour<StateLogger>()};
        Attach(controller, kFirstPath, 0, 0);
        Animator& animator = Play(controller);
        Frames(animator, 2);
        const Vector3f root = TransformOf(*m_Root).GetLocalPosition();
        EXPECT_NEAR(root.x, c.root.x, 1e-5f) << c.mover;
        EXPECT_NEAR(root.y, c.root.y, 1e-5f) << c.mover;
        if (c.mover)
        {
            EXPECT_EQ(Heard(), (std::vector<std::string>{"1 move 12 0", "2 move 12 0"}));
        }
        DestroyObjectWithChecks(&animator, true);
    }
}

TEST_F(AnimatorStateMessages, ABehaviourDeactivatingItsAnimatorStopsTheMessagesOfTheFrame)
{
    TestController& controller = TwoStateController(0.0f, MoveA(), 2);
    controller.behaviours = {NewBehaviour<StateLogger>()};
    Attach(controller, kFirstPath, 0, 0);
    Attach(controller, kFirstPath, 1, 0);
    Animator& animator = Play(controller);
    Frames(animator, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1 enter 12 0", "1 enter 12 1"}));

    Heard().clear();
    gWhileHeard = [this] { m_Root->SetActive(false); };
    Frames(animator, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"2 update 12 0"})) << "layer 1 hears nothing";
    EXPECT_FALSE(animator.HasBindings());
}
