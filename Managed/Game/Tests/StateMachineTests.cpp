// The state machine and the state base: registration, deferred changes with their argument,
// requests made from inside the states' own operations, forwarding to the current state, and the
// state messages with their shared instances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/Game/Data/StateMachine.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Units/StateBase.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
using Game::StateBase;
using Game::StateMessage;

enum class TestCode : int32_t
{
    None = 0,
    A = 1,
    B = 2,
    C = 3,
    Unregistered = 9,
};
QORVAX_ENUM(TestCode, "GameTests.dll", "GameTests", "TestCode")
{
    c.Value("None", TestCode::None);
    c.Value("A", TestCode::A);
    c.Value("B", TestCode::B);
    c.Value("C", TestCode::C);
    c.Value("Unregistered", TestCode::Unregistered);
}

using Machine = Game::StateMachine<TestCode>;

// What the states did, in order, and a hook each operation calls after recording itself.
std::vector<std::string> g_Calls;
std::function<void(const std::string& call)> g_Hook;

std::string KindOf(qorvax::Object* value)
{
    if (value == nullptr)
        return "null";
    return std::to_string(static_cast<StateMessage*>(value)->get_Kind());
}

// Records every operation; Enter is the base's, so a non-null argument shows as OnMessage first.
class RecordingState : public StateBase
{
public:
    int32_t letter;

    void Enter(qorvax::Object* argument) override
    {
        Record(Name() + ".Enter(" + KindOf(argument) + ")");
        StateBase::Enter(argument);
    }
    void Update() override { Record(Name() + ".Update"); }
    void Exit() override { Record(Name() + ".Exit"); }
    void OnMessage(qorvax::Object* message) override { Record(Name() + ".OnMessage(" + KindOf(message) + ")"); }
    void OnInput(float x, float z, float strength) override
    {
        Record(Name() + ".OnInput(" + std::to_string(x) + "," + std::to_string(z) + "," +
               std::to_string(strength) + ")");
    }
    void OnInputReleased() override { Record(Name() + ".OnInputReleased"); }

    QORVAX_CLASS(RecordingState, StateBase, "GameTests.dll", "GameTests", "RecordingState")
    {
        c.Field("letter", &RecordingState::letter);
        c.VirtualMethod("Enter", &RecordingState::Enter);
        c.VirtualMethod("Update", &RecordingState::Update);
        c.VirtualMethod("Exit", &RecordingState::Exit);
        c.VirtualMethod("OnMessage", &RecordingState::OnMessage);
        c.VirtualMethod("OnInput", &RecordingState::OnInput);
        c.VirtualMethod("OnInputReleased", &RecordingState::OnInputReleased);
    }

private:
    std::string Name() const { return std::string(1, char(letter)); }
    static void Record(const std::string& call)
    {
        g_Calls.push_back(call);
        if (g_Hook)
            g_Hook(call);
    }
};

// Only OnMessage overridden: what the base's Enter does with its argument.
class MessageOnlyState : public StateBase
{
public:
    void OnMessage(qorvax::Object* message) override { g_Calls.push_back("OnMessage(" + KindOf(message) + ")"); }
    QORVAX_CLASS(MessageOnlyState, StateBase, "GameTests.dll", "GameTests", "MessageOnlyState")
    {
        c.VirtualMethod("OnMessage", &MessageOnlyState::OnMessage);
    }
};

// A machine that records the two-argument requests it receives.
class CountingMachine : public Machine
{
public:
    using Machine::ChangeState;
    using Request = void (CountingMachine::*)(TestCode, qorvax::Object*);
    void ChangeState(TestCode code, qorvax::Object* argument) override
    {
        g_Calls.push_back("ChangeState(" + std::to_string(int32_t(code)) + "," + KindOf(argument) + ")");
        Machine::ChangeState(code, argument);
    }
    QORVAX_CLASS(CountingMachine, Machine, "GameTests.dll", "GameTests", "CountingMachine")
    {
        c.Constructor(&CountingMachine::ctor);
        c.VirtualMethod("ChangeState", static_cast<Request>(&CountingMachine::ChangeState));
    }
};

StateMessage* MessageOfKind(int32_t kind)
{
    return qorvax::New<StateMessage>(kind);
}

class StateMachines : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    void SetUp() override
    {
        g_Calls.clear();
        g_Hook = nullptr;
        machine = qorvax::New<Machine>();
        states.clear();
        for (char name : {'A', 'B', 'C'})
        {
            auto* state = qorvax::New<RecordingState>();
            state->letter = name;
            states.push_back(state);
            EXPECT_TRUE(machine->AddState(TestCode(name - 'A' + 1), state));
        }
    }
    void TearDown() override
    {
        g_Hook = nullptr;
        g_Calls.clear();
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> taken;
        taken.swap(g_Calls);
        return taken;
    }

    Machine* machine = nullptr;
    std::vector<RecordingState*> states;
};

TEST_F(StateMachines, ANewMachineHasNoStateAndDoesNothing)
{
    EXPECT_EQ(machine->get_CurrentState(), nullptr);
    EXPECT_EQ(machine->get_CurrentStateCode(), TestCode::None);
    EXPECT_EQ(machine->get_RequestedStateCode(), TestCode::None);
    machine->Update();
    machine->SendToCurrentState(MessageOfKind(5));
    machine->SendValuesToCurrentState(1, 2, 3);
    machine->NotifyCurrentState();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(StateMachines, ACodeRegistersOnceAndTheFirstStateStays)
{
    auto* impostor = qorvax::New<RecordingState>();
    impostor->letter = 'X';
    EXPECT_FALSE(machine->AddState(TestCode::A, impostor));
    machine->ChangeState(TestCode::A);
    machine->Update();
    EXPECT_EQ(machine->get_CurrentState(), states[0]);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A.Enter(null)", "A.Update"}));
}

// Each case: what happens before and between two updates, and the calls the states saw in all.
TEST_F(StateMachines, ChangesAreCarriedOutAtTheNextUpdate)
{
    struct Case
    {
        const char* what;
        std::function<void(Machine*)> requests;
        std::function<void(const std::string&, Machine*)> hook;
        std::vector<std::string> calls;
        TestCode current;
        TestCode requested;
    };
    const Case cases[] = {
        {"the first change enters without an exit, and updates the state in the same update",
         [](Machine* m) { m->ChangeState(TestCode::B, MessageOfKind(4)); },
         nullptr,
         {"B.Enter(4)", "B.OnMessage(4)", "B.Update", "B.Update"},
         TestCode::B,
         TestCode::B},
        {"an unregistered code keeps the earlier request and its argument",
         [](Machine* m) {
             m->ChangeState(TestCode::A, MessageOfKind(1));
             m->ChangeState(TestCode::Unregistered, MessageOfKind(2));
         },
         nullptr,
         {"A.Enter(1)", "A.OnMessage(1)", "A.Update", "A.Update"},
         TestCode::A,
         TestCode::A},
        {"of two requests only the second enters, with its own argument",
         [](Machine* m) {
             m->ChangeState(TestCode::A, MessageOfKind(1));
             m->ChangeState(TestCode::C, MessageOfKind(3));
         },
         nullptr,
         {"C.Enter(3)", "C.OnMessage(3)", "C.Update", "C.Update"},
         TestCode::C,
         TestCode::C},
        {"a request in Update runs at the next update",
         [](Machine* m) { m->ChangeState(TestCode::A); },
         [](const std::string& call, Machine* m) {
             if (call == "A.Update")
                 m->ChangeState(TestCode::B, MessageOfKind(2));
         },
         {"A.Enter(null)", "A.Update", "A.Exit", "B.Enter(2)", "B.OnMessage(2)", "B.Update"},
         TestCode::B,
         TestCode::B},
        {"a request in Enter is recorded but never carried out",
         [](Machine* m) { m->ChangeState(TestCode::A); },
         [](const std::string& call, Machine* m) {
             if (call == "A.Enter(null)")
                 m->ChangeState(TestCode::C, MessageOfKind(3));
         },
         {"A.Enter(null)", "A.Update", "A.Update"},
         TestCode::A,
         TestCode::C},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        g_Hook = c.hook ? [&c, this](const std::string& call) { c.hook(call, machine); }
                        : std::function<void(const std::string&)>();
        c.requests(machine);
        machine->Update();
        machine->Update();
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(machine->get_CurrentStateCode(), c.current);
        EXPECT_EQ(machine->get_RequestedStateCode(), c.requested);
        g_Hook = nullptr;
    }
}

TEST_F(StateMachines, TheRequestedCodeLeadsTheCurrentOneUntilTheUpdate)
{
    machine->ChangeState(TestCode::A);
    machine->Update();
    machine->ChangeState(TestCode::B);
    EXPECT_EQ(machine->get_RequestedStateCode(), TestCode::B);
    EXPECT_EQ(machine->get_CurrentStateCode(), TestCode::A);
    EXPECT_EQ(machine->get_CurrentState(), states[0]);
    machine->Update();
    EXPECT_EQ(machine->get_CurrentStateCode(), TestCode::B);
    EXPECT_EQ(machine->get_CurrentState(), states[1]);
}

TEST_F(StateMachines, RequestingTheCurrentCodeReentersTheSameState)
{
    machine->ChangeState(TestCode::A);
    machine->Update();
    TakeCalls();
    machine->ChangeState(TestCode::A, MessageOfKind(6));
    machine->Update();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A.Exit", "A.Enter(6)", "A.OnMessage(6)", "A.Update"}));
    EXPECT_EQ(machine->get_CurrentState(), states[0]);
}

TEST_F(StateMachines, ARequestInExitRetargetsTheChangeInProgress)
{
    machine->ChangeState(TestCode::A);
    machine->Update();
    TakeCalls();
    g_Hook = [this](const std::string& call) {
        if (call == "A.Exit")
            machine->ChangeState(TestCode::C, MessageOfKind(3));
    };
    machine->ChangeState(TestCode::B, MessageOfKind(2));
    machine->Update();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"A.Exit", "C.Enter(3)", "C.OnMessage(3)", "C.Update"}));
    EXPECT_EQ(machine->get_CurrentStateCode(), TestCode::C);
    EXPECT_EQ(machine->get_RequestedStateCode(), TestCode::C);
}

TEST_F(StateMachines, MessagesInputAndReleaseReachTheCurrentStateUnchanged)
{
    machine->ChangeState(TestCode::B);
    machine->Update();
    TakeCalls();
    StateMessage* message = MessageOfKind(8);
    machine->SendToCurrentState(message);
    machine->SendValuesToCurrentState(0.5f, -2.0f, 0.25f);
    machine->NotifyCurrentState();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"B.OnMessage(8)", "B.OnInput(0.500000,-2.000000,0.250000)",
                                                     "B.OnInputReleased"}));
}

TEST_F(StateMachines, TheOneArgumentRequestGoesThroughTheTwoArgumentSlot)
{
    auto* counting = qorvax::New<CountingMachine>();
    counting->AddState(TestCode::A, states[0]);
    Machine* base = counting;
    base->ChangeState(TestCode::A);
    base->ChangeState(TestCode::Unregistered);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ChangeState(1,null)", "ChangeState(9,null)"}));
    EXPECT_EQ(counting->get_RequestedStateCode(), TestCode::A);
}

TEST_F(StateMachines, TheBaseEnterHandsOnlyANonNullArgumentToOnMessage)
{
    auto* state = qorvax::New<MessageOnlyState>();
    state->Enter(nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    state->Enter(MessageOfKind(2));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"OnMessage(2)"}));
    // The other operations of the base do nothing.
    auto* plain = qorvax::New<StateBase>();
    plain->Update();
    plain->Exit();
    plain->OnMessage(MessageOfKind(1));
    plain->OnInput(1, 2, 3);
    plain->OnInputReleased();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(StateMachines, AStateRegisteredAsNullRaisesTheNullReferenceErrorOnEntry)
{
    EXPECT_TRUE(machine->AddState(TestCode::Unregistered, nullptr));
    machine->ChangeState(TestCode::Unregistered);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([this] { machine->Update(); }), "System.NullReferenceException");
}

TEST(StateMessages, TheThreeCommonKindsAreSharedInstances)
{
    game_tests::EnsureGameRuntime();
    struct Case
    {
        const char* className;
        StateMessage* (*instance)();
        int32_t kind;
    };
    const Case cases[] = {
        {"MoveEndedMessage", []() -> StateMessage* { return Game::MoveEndedMessage::get_Instance(); }, 1},
        {"ClipFinishedMessage", []() -> StateMessage* { return Game::ClipFinishedMessage::get_Instance(); }, 2},
        {"EffectFinishedMessage", []() -> StateMessage* { return Game::EffectFinishedMessage::get_Instance(); }, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        StateMessage* first = c.instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, c.instance());
        EXPECT_EQ(first->get_Kind(), c.kind);
        EXPECT_EQ(first->GetClass()->GetName(), c.className);
        EXPECT_TRUE(first->GetClass()->IsSubclassOf(qorvax::ClassOf<StateMessage>()));
    }
    EXPECT_EQ(qorvax::New<StateMessage>(12)->get_Kind(), 12);
}
} // namespace
