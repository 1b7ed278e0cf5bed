// The unit's states: the base's entry message, a composite state's sub-behaviours in order, the
// ground marker's check over the ground layer, and the halting state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
using game_tests::UnitLog;
using Strings = std::vector<std::string>;
namespace te = TovraEngine;

class CountingBase : public Game::StateBase
{
public:
    int32_t messages;

    void OnMessage(qorvax::Object*) override { ++messages; }

    QORVAX_CLASS(CountingBase, Game::StateBase, "GameTests.dll", "GameTests", "CountingBase")
    {
        c.Field("messages", &CountingBase::messages);
        c.Constructor(&Game::StateBase::ctor);
        c.VirtualMethod("OnMessage", &CountingBase::OnMessage);
    }
};

// Logs under its own number.
class RecordingBehaviour : public Game::UnitStateBase
{
public:
    int32_t number;

    void ctor(int32_t value) { number = value; }
    void Enter() override { UnitLog().push_back("b" + std::to_string(number) + " enter"); }
    void Update() override { UnitLog().push_back("b" + std::to_string(number) + " update"); }
    void Exit() override { UnitLog().push_back("b" + std::to_string(number) + " exit"); }
    void OnMessage(qorvax::Object*) override { UnitLog().push_back("b" + std::to_string(number) + " message"); }

    QORVAX_CLASS(RecordingBehaviour, Game::UnitStateBase, "GameTests.dll", "GameTests", "RecordingBehaviour")
    {
        c.Field("number", &RecordingBehaviour::number);
        c.Constructor(&RecordingBehaviour::ctor);
        c.VirtualMethod("Enter", &RecordingBehaviour::Enter);
        c.VirtualMethod("Update", &RecordingBehaviour::Update);
        c.VirtualMethod("Exit", &RecordingBehaviour::Exit);
        c.VirtualMethod("OnMessage", &RecordingBehaviour::OnMessage);
    }
};
const game_tests::DeclareForTests<CountingBase, RecordingBehaviour> kDeclaredUnitStateTests;

class UnitStates : public game_tests::UnitWorld
{
};

TEST_F(UnitStates, TheBaseHandsANonNullEntryArgumentOnAsOneMessage)
{
    auto* state = qorvax::New<CountingBase>();
    state->Enter(nullptr);
    EXPECT_EQ(state->messages, 0);
    state->Enter(Game::MoveEndedMessage::get_Instance());
    EXPECT_EQ(state->messages, 1);
}

TEST_F(UnitStates, ACompositeMessagesThenEntersItsBehavioursInListOrder)
{
    game_tests::TestUnit* unit = MakeUnit("Unit", {0.0f, 0.0f, 0.0f}, false);
    auto* state = qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(unit));
    state->AddBehaviour(qorvax::New<RecordingBehaviour>(0));
    state->AddBehaviour(qorvax::New<RecordingBehaviour>(1));
    struct Case
    {
        const char* name;
        void (*run)(Game::CompositeState*);
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"enter with an argument", [](Game::CompositeState* s) { s->Enter(Game::ClipFinishedMessage::get_Instance()); },
         {"b0 message", "b1 message", "b0 enter", "b1 enter"}},
        {"enter without one", [](Game::CompositeState* s) { s->Enter(nullptr); }, {"b0 enter", "b1 enter"}},
        {"update", [](Game::CompositeState* s) { s->Update(); }, {"b0 update", "b1 update"}},
        {"exit", [](Game::CompositeState* s) { s->Exit(); }, {"b0 exit", "b1 exit"}},
        {"null message", [](Game::CompositeState* s) { s->OnMessage(nullptr); }, {}},
    };
    for (const Case& c : cases)
    {
        UnitLog().clear();
        c.run(state);
        EXPECT_EQ(UnitLog(), c.expected) << c.name;
    }
}

TEST_F(UnitStates, TheGroundMarkerIsCheckedOncePastAFifthOfASecondAndShowsWithinHalfAUnit)
{
    MakeGround(0.0f);
    game_tests::TestUnit* unit = MakeUnit("Unit", {0.0f, 0.4f, 0.0f}, false);
    Tovra::GameObject& marker = NewGameObject("Marker");
    unit->get_View()->set_GroundMarker(Managed(marker));
    auto* state = qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(unit));
    // Hidden first, so that a check that shows it is seen.
    Managed(marker)->SetActive(false);
    for (int frame = 1; frame <= 2; ++frame)
    {
        Frame(0.1);
        state->UpdateGroundMarker();
        EXPECT_FALSE(unit->get_View()->IsGroundMarkerVisible()) << "frame " << frame;
    }
    Frame(0.1);
    state->UpdateGroundMarker();
    EXPECT_TRUE(unit->get_View()->IsGroundMarkerVisible());
    EXPECT_EQ(state->markerTimer, 0.0f);

    struct Case
    {
        float height;
        bool shown;
    };
    for (const Case& c : {Case{0.6f, false}, Case{0.4f, true}, Case{-0.3f, true}, Case{1.5f, false}})
    {
        unit->get_Mover()->SetPosition(0.0f, c.height, 0.0f);
        Frame(0.25);
        state->UpdateGroundMarker();
        EXPECT_EQ(unit->get_View()->IsGroundMarkerVisible(), c.shown) << c.height;
    }
    // Off the ground's edge nothing is hit: hidden.
    unit->get_Mover()->SetPosition(0.0f, 0.4f, 0.0f);
    Frame(0.25);
    state->UpdateGroundMarker();
    ASSERT_TRUE(unit->get_View()->IsGroundMarkerVisible());
    unit->get_Mover()->SetPosition(500.0f, 0.4f, 0.0f);
    Frame(0.25);
    state->UpdateGroundMarker();
    EXPECT_FALSE(unit->get_View()->IsGroundMarkerVisible());
}

TEST_F(UnitStates, TheMarkerSeesOnlyTheGroundLayer)
{
    MakeGround(0.0f, 0);
    game_tests::TestUnit* unit = MakeUnit("Unit", {0.0f, 0.2f, 0.0f}, false);
    Tovra::GameObject& marker = NewGameObject("Marker");
    unit->get_View()->set_GroundMarker(Managed(marker));
    auto* state = qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(unit));
    Frame(0.3);
    state->UpdateGroundMarker();
    EXPECT_FALSE(unit->get_View()->IsGroundMarkerVisible());
}

TEST_F(UnitStates, TheHaltStateStopsTheMoverAfterEnteringItsBehaviours)
{
    game_tests::TestUnit* unit = MakeUnit("Unit", {0.0f, 0.0f, 0.0f}, false);
    auto* state = qorvax::New<Game::HaltState>(static_cast<Game::Unit*>(unit));
    state->AddBehaviour(qorvax::New<RecordingBehaviour>(0));
    unit->get_Mover()->MoveTo(5.0f, 0.0f, 5.0f);
    ASSERT_EQ(unit->get_Mover()->get_Mode(), 1);
    state->Enter(Game::MoveEndedMessage::get_Instance());
    EXPECT_EQ(UnitLog(), (Strings{"b0 message", "b0 enter"}));
    EXPECT_EQ(unit->get_Mover()->get_Mode(), 0);
    EXPECT_TRUE(unit->get_Mover()->get_Motion()->get_IsIdle());
}
} // namespace

namespace
{
bool RaisesNullReference(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName() == std::string("System.NullReferenceException");
    }
    return false;
}

TEST_F(UnitStates, AStateWithoutAnOwnerAndAUnitNeverSetUpRaiseTheNullReferenceError)
{
    auto* orphan = qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(nullptr));
    auto* halt = qorvax::New<Game::HaltState>(static_cast<Game::Unit*>(nullptr));
    game_tests::TestUnit* bare = AddScript<game_tests::TestUnit>(NewGameObject("Bare"));
    Frame(0.3);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"marker without owner", [orphan] { orphan->UpdateGroundMarker(); }},
        {"halt without owner", [halt] { halt->Enter(nullptr); }},
        {"change before setup", [bare] { bare->ChangeState(1, nullptr); }},
        {"alive before setup", [bare] { Game::Unit::IsAlive(bare); }},
        {"setup without a record", [bare] { bare->Setup(1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_TRUE(RaisesNullReference(call)) << name;
}
} // namespace
