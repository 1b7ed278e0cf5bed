#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerHarness.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace behaviour_tests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Called from inside a behaviour: what the test wants to happen mid-message.
void (*gDuringCall)() = nullptr;

std::string Describe(const char* method, TovraEngine::Animator* animator, int32_t a, int32_t layer)
{
    return std::string(method) + " " + std::to_string(a) + " " + std::to_string(layer) +
           (animator != nullptr ? " animator" : " no animator");
}

class StateRecorder : public TovraEngine::StateMachineBehaviour
{
public:
    void Enter(TovraEngine::Animator* a, TovraEngine::AnimatorStateInfo info, int32_t layer)
    {
        Calls().push_back(Describe("enter", a, info.m_FullPath, layer));
        if (gDuringCall != nullptr) gDuringCall();
    }
    void Update(TovraEngine::Animator* a, TovraEngine::AnimatorStateInfo info, int32_t layer)
    {
        Calls().push_back(Describe("update", a, info.m_FullPath, layer));
    }
    void MachineEnter(TovraEngine::Animator* a, int32_t path) { Calls().push_back(Describe("machine enter", a, path, 0)); }
    QORVAX_CLASS(StateRecorder, TovraEngine::StateMachineBehaviour, "BehaviourTests.dll", "BehaviourTests",
                 "StateRecorder")
    {
        c.Method("OnStateEnter", &StateRecorder::Enter);
        c.Method("OnStateUpdate", &StateRecorder::Update);
        c.Method("OnStateMachineEnter", &StateRecorder::MachineEnter);
    }
};

// Declares the controller playable parameter.
class PlayableRecorder : public TovraEngine::StateMachineBehaviour
{
public:
    void Enter(TovraEngine::Animator*, TovraEngine::AnimatorStateInfo, int32_t, ControllerPlayable* playable)
    {
        Calls().push_back(playable == nullptr ? "enter with null playable" : "enter with playable");
    }
    QORVAX_CLASS(PlayableRecorder, TovraEngine::StateMachineBehaviour, "BehaviourTests.dll", "BehaviourTests",
                 "PlayableRecorder")
    {
        c.Method("OnStateEnter", &PlayableRecorder::Enter);
    }
};

class ThrowingBehaviour : public TovraEngine::StateMachineBehaviour
{
public:
    void Enter(TovraEngine::Animator*, TovraEngine::AnimatorStateInfo, int32_t)
    {
        Calls().push_back("throws");
        qorvax::RaiseNullReference("thrown by a behaviour");
    }
    QORVAX_CLASS(ThrowingBehaviour, TovraEngine::StateMachineBehaviour, "BehaviourTests.dll", "BehaviourTests",
                 "ThrowingBehaviour")
    {
        c.Method("OnStateEnter", &ThrowingBehaviour::Enter);
    }
};

// A wrong third parameter: the method table refuses it.
class WrongSignature : public TovraEngine::StateMachineBehaviour
{
public:
    void Enter(TovraEngine::Animator*, TovraEngine::AnimatorStateInfo, float) { Calls().push_back("wrong"); }
    QORVAX_CLASS(WrongSignature, TovraEngine::StateMachineBehaviour, "BehaviourTests.dll", "BehaviourTests",
                 "WrongSignature")
    {
        c.Method("OnStateEnter", &WrongSignature::Enter);
    }
};

void DeclareBehaviourTestClasses()
{
    qorvax::ClassOf<StateRecorder>();
    qorvax::ClassOf<PlayableRecorder>();
    qorvax::ClassOf<ThrowingBehaviour>();
    qorvax::ClassOf<WrongSignature>();
}

// The behaviours and lookup of a test, answering as a controller playable would.
class TestSender final : public IStateMachineBehaviourSender
{
public:
    bool IsValid() const override { return valid; }
    bool HasBehaviours() const override { return !behaviours.empty(); }
    const std::vector<PPtr<QorvaxBehaviour>>& GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourLookup* GetBehaviourLookup() const override { return &lookup; }

    bool valid = true;
    std::vector<PPtr<QorvaxBehaviour>> behaviours;
    StateMachineBehaviourLookup lookup;
};
TestSender* gSender = nullptr;

class BehaviourMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool started = [] {
            qorvax::Initialize("AnimationPlayablesTests");
            RegisterAllInternalCalls();
            RegisterTovraEngineAssembly();
            qorvax::RegisterAssemblyDefinition("BehaviourTests.dll", &DeclareBehaviourTestClasses);
            return true;
        }();
        (void)started;
        InstallScriptingEngineSlots();
        RegisterStateMachineBehaviourMethods();
        m_Scripting = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripting->m_AssemblyNames = {"TovraEngine.dll", "BehaviourTests.dll"};
        SetGlobalManagerSlot(kQorvaxManager, m_Scripting);
        m_Scripting->AwakeAfterLoad(0);
        m_Animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Record = {m_Animator, nullptr, &m_Sender};
        gSender = &m_Sender;
        gDuringCall = nullptr;
        Calls().clear();
    }
    void TearDown() override
    {
        gSender = nullptr;
        gDuringCall = nullptr;
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = PPtr<Object>(*it).Resolve()) Object::DeleteObjectNow(object);
        Object::DeleteObjectNow(m_Animator);
        SetGlobalManagerSlot(kQorvaxManager, nullptr);
        Object::DeleteObjectNow(m_Scripting);
        UnregisterStateMachineBehaviourMethods();
    }

    template <class Script>
    QorvaxBehaviour& NewBehaviour()
    {
        ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<Script>());
        ScriptingObjectPtr managed = CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass), true);
        auto* behaviour = static_cast<QorvaxBehaviour*>(ScriptingObjectGetCachedPtr(managed));
        m_Objects.push_back(behaviour->GetInstanceID());
        return *behaviour;
    }
    // One lookup entry per key, naming the behaviours at `indices` of the instance list.
    static void AddEntry(StateMachineBehaviourLookup& lookup, uint32_t key1, int32_t key2,
                         std::vector<uint32_t> indices)
    {
        lookup.m_Entries.push_back({key1, key2, uint32_t(lookup.m_BehaviourIndices.size()), uint32_t(indices.size())});
        lookup.m_BehaviourIndices.insert(lookup.m_BehaviourIndices.end(), indices.begin(), indices.end());
    }
    static AnimatorStateInfo State(int32_t fullPath)
    {
        AnimatorStateInfo info{};
        info.fullPathHash = fullPath;
        return info;
    }

    QorvaxManager* m_Scripting = nullptr;
    Animator* m_Animator = nullptr;
    TestSender m_Sender;
    StateMachineBehaviourSenderRecord m_Record;
    std::vector<int> m_Objects;
};
} // namespace behaviour_tests

using namespace behaviour_tests;

TEST(BehaviourLookup, FindsKeysByBothWordsInSortedOrder)
{
    StateMachineBehaviourLookup lookup;
    lookup.m_Entries = {{5, -1, 0, 1}, {5, 2, 1, 2}, {0x90000000u, 0, 3, 1}};
    const struct
    {
        uint32_t key1;
        int32_t key2;
        int expected; // entry index, -1 none
    } cases[] = {{5, -1, 0}, {5, 2, 1}, {0x90000000u, 0, 2}, {5, 0, -1}, {4, -1, -1}, {0x90000000u, 1, -1}};
    for (const auto& c : cases)
    {
        const StateMachineBehaviourLookupEntry* found = lookup.Find(c.key1, c.key2);
        EXPECT_EQ(found == nullptr ? -1 : int(found - lookup.m_Entries.data()), c.expected) << c.key1 << "," << c.key2;
    }
}

TEST_F(BehaviourMessages, StateMessagesReachTheKeysBehavioursInOrder)
{
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>()),
                           PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    AddEntry(m_Sender.lookup, 77, 1, {1, 0});
    AddEntry(m_Sender.lookup, 90, 0, {0});

    EXPECT_TRUE(SendStateMessage(m_Record, State(77), 1, kStateMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter 77 1 animator", "enter 77 1 animator"}));
    Calls().clear();
    EXPECT_TRUE(SendStateMessage(m_Record, State(77), 1, kStateMessageUpdate));
    EXPECT_EQ(Calls().size(), 2u);
    Calls().clear();

    // No entry for the key (the layer is part of it), a callback the class lacks, a state machine key.
    EXPECT_FALSE(SendStateMessage(m_Record, State(77), 0, kStateMessageEnter));
    EXPECT_FALSE(SendStateMessage(m_Record, State(77), 1, kStateMessageExit));
    EXPECT_TRUE(SendStateMachineMessage(m_Record, 90, 0, kStateMachineMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"machine enter 90 0 animator"}));
}

TEST_F(BehaviourMessages, SkipsWhatCannotReceive)
{
    QorvaxBehaviour& disabled = NewBehaviour<StateRecorder>();
    disabled.SetEnabled(false);
    QorvaxBehaviour& gone = NewBehaviour<StateRecorder>();
    const int goneID = gone.GetInstanceID();
    DestroyObjectWithChecks(&gone, false);
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&disabled), PPtr<QorvaxBehaviour>(goneID),
                           PPtr<QorvaxBehaviour>(&NewBehaviour<WrongSignature>()),
                           PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    // Index 9 lies past the instance list.
    AddEntry(m_Sender.lookup, 1, 0, {0, 1, 9, 2, 3});
    EXPECT_TRUE(SendStateMessage(m_Record, State(1), 0, kStateMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter 1 0 animator"}));
}

TEST_F(BehaviourMessages, AnUnknownIdentifierWarnsPerBehaviourAndCallsNothing)
{
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    AddEntry(m_Sender.lookup, 1, 0, {0});
    serialize_test::LogCapture log;
    EXPECT_FALSE(SendStateMessage(m_Record, State(1), 0, 3));
    EXPECT_EQ(log.Count("Unknow Message ID: 3"), 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BehaviourMessages, AFourParameterCallbackGetsThePlayablesScriptObject)
{
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<PlayableRecorder>())};
    AddEntry(m_Sender.lookup, 1, 0, {0});
    // No playable at all, then the engine's own controller playable (no script object).
    EXPECT_TRUE(SendStateMessage(m_Record, State(1), 0, kStateMessageEnter));
    AnimatorControllerPlayable playable;
    m_Record.m_Playable = &playable;
    EXPECT_TRUE(SendStateMessage(m_Record, State(1), 0, kStateMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter with null playable", "enter with null playable"}));
}

TEST_F(BehaviourMessages, AThrowingBehaviourDoesNotStopTheOthers)
{
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<ThrowingBehaviour>()),
                           PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    AddEntry(m_Sender.lookup, 1, 0, {0, 1});
    AddEntry(m_Sender.lookup, 2, 0, {0});
    serialize_test::LogCapture log;
    EXPECT_TRUE(SendStateMessage(m_Record, State(1), 0, kStateMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"throws", "enter 1 0 animator"}));
    EXPECT_EQ(log.Count("thrown by a behaviour"), 1);
    // Only a throwing call: none completed.
    EXPECT_FALSE(SendStateMessage(m_Record, State(2), 0, kStateMessageEnter));
}

TEST_F(BehaviourMessages, ASenderMadeInvalidStopsTheLoop)
{
    m_Sender.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>()),
                           PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    AddEntry(m_Sender.lookup, 1, 0, {0, 1});
    gDuringCall = [] { gSender->valid = false; };
    EXPECT_TRUE(SendStateMessage(m_Record, State(1), 0, kStateMessageEnter));
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(BehaviourMessages, TheControllerPlayableCopiesItsControllersBehaviours)
{
    ControllerDesc desc;
    MachineDesc machine;
    machine.states = {ClipState(10, 0)};
    desc.machines = {machine};
    desc.layers = {LayerDesc{0}};
    TestClips clips;
    TestController controller(desc);
    controller.clips = {clips.Make(1.0f, {{0, 1}})};
    QorvaxBehaviour& copied = NewBehaviour<StateRecorder>();
    controller.behaviours = {PPtr<QorvaxBehaviour>(&copied), PPtr<QorvaxBehaviour>(0)};
    AddEntry(controller.lookup, 10, 0, {0});

    AnimatorControllerPlayable playable;
    EXPECT_TRUE(playable.GetControllerClips().empty());
    EXPECT_FALSE(playable.HasBehaviours());
    playable.CreateBehaviours(m_Animator);
    EXPECT_FALSE(playable.HasBehaviours()) << "no controller yet";
    playable.SetController(&controller);
    EXPECT_EQ(playable.GetControllerClips(), controller.clips);
    playable.CreateBehaviours(m_Animator);
    ASSERT_EQ(playable.GetBehaviours().size(), 2u);
    QorvaxBehaviour* instance = playable.GetBehaviours()[0].Resolve();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, &copied);
    EXPECT_EQ(instance->GetScriptClass(), copied.GetScriptClass());
    EXPECT_EQ(instance->GetHideFlags(), 61);
    EXPECT_EQ(playable.GetBehaviours()[1].GetInstanceID(), 0) << "kept as it is";
    const int instanceID = instance->GetInstanceID();
    playable.CreateBehaviours(m_Animator);
    EXPECT_EQ(playable.GetBehaviours()[0].GetInstanceID(), instanceID) << "made once";

    EXPECT_TRUE(playable.AcceptsMessages());
    EXPECT_TRUE(SendStateMessage(playable.GetBehaviourSenderRecord(), State(10), 0, kStateMessageEnter));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter 10 0 animator"}));

    playable.DestroyBehaviours();
    EXPECT_FALSE(playable.HasBehaviours());
    EXPECT_EQ(PPtr<Object>(instanceID).Resolve(), nullptr);
    EXPECT_NE(PPtr<Object>(copied.GetInstanceID()).Resolve(), nullptr) << "the controller's own stays";
}

TEST_F(BehaviourMessages, AStateMachineEnteredDuringPrepareFrameReachesItsBehaviours)
{
    // State 0 leaves after half its clip through the entry selector 77, which leads to state 1.
    MachineDesc machine;
    machine.states = {ClipState(10, 0, {ExitTimeTransition(kSelectorStateEncoding, 0.5f, 0.0f)}), ClipState(20, 0)};
    machine.selectors = {SelectorDesc{77, true, {{1, {}}}}};
    ControllerDesc desc;
    desc.machines = {machine};
    desc.layers = {LayerDesc{0}};
    TestClips clips;
    TestController controller(desc);
    controller.clips = {clips.Make(1.0f, {{0, 1}})};
    controller.behaviours = {PPtr<QorvaxBehaviour>(&NewBehaviour<StateRecorder>())};
    AddEntry(controller.lookup, 77, 0, {0});

    AnimatorControllerPlayable playable;
    playable.SetController(&controller);
    playable.CreateBehaviours(m_Animator);
    PlayableFrameInfo frame;
    int steps = 0;
    for (; steps < 10 && Calls().empty(); ++steps)
    {
        frame.previousTime = frame.time;
        frame.time += 0.1;
        ++frame.updateCounter;
        playable.PrepareFrame(frame, nullptr);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"machine enter 77 0 animator"}));
    EXPECT_EQ(steps, 5) << "the exit time is reached at 0.5 s";
    playable.DestroyBehaviours();
}
