#pragma once
// The game's world with what units stand in: a physics manager in its slot, layers with the
// game's ground layer, a clock the test moves, and units of a test kind whose states record what
// they are told. The run controller is unpaused before and after every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/Unit.h"

class Object;
class PhysicsManager;
class TagManager;

namespace game_tests
{
// What the recording states and behaviours heard, in order ("enter 4", "message 1", ...).
std::vector<std::string>& UnitLog();

// A state whose every operation is logged under its code; its sub-behaviours run as the base runs
// them.
class RecordingState : public Game::CompositeState
{
public:
    int32_t code;

    void ctor(Game::Unit* unit, int32_t stateCode)
    {
        CompositeState::ctor(unit);
        code = stateCode;
    }
    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void Exit() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(RecordingState, Game::CompositeState, "GameTests.dll", "GameTests", "RecordingState")
    {
        c.Field("code", &RecordingState::code);
        c.Constructor(&RecordingState::ctor);
        c.VirtualMethod("Enter", &RecordingState::Enter);
        c.VirtualMethod("Update", &RecordingState::Update);
        c.VirtualMethod("Exit", &RecordingState::Exit);
        c.VirtualMethod("OnMessage", &RecordingState::OnMessage);
    }
};

// A unit kind that registers the codes it is given as recording states and starts in the first;
// every request of state 2 is counted.
class TestUnit : public Game::Unit
{
public:
    int32_t deathRequests;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void ChangeState(int32_t code, qorvax::Object* argument) override;
    // The codes Init registers (1 and 2 unless a test says otherwise).
    static std::vector<int32_t>& Codes();

    QORVAX_CLASS(TestUnit, Game::Unit, "GameTests.dll", "GameTests", "TestUnit")
    {
        c.Field("deathRequests", &TestUnit::deathRequests);
        c.VirtualMethod("Init", &TestUnit::Init);
        c.VirtualMethod("ChangeState", &TestUnit::ChangeState);
    }
};

class UnitWorld : public GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The ground layer's number in this world.
    static constexpr int kGroundLayer = 8;

    // A test unit set up at the point, facing +z; with a body it carries a character controller.
    TestUnit* MakeUnit(const char* name, TovraEngine::Vector3 at, bool withBody);
    // A record with the defaults (speed 5, both factors 1).
    static Game::UnitDataRecord* DefaultRecord();
    // A flat box whose top is at height `top`, 200 wide, on the layer.
    void MakeGround(float top, int layer = kGroundLayer);
    // A legacy animation on the object holding a one-second clip of each name (not played
    // automatically); the world destroys the clips at the end.
    void AddLegacyAnimation(Tovra::GameObject& gameObject, std::vector<const char*> clipNames);
    // One frame of the seconds, then the unit's engine message.
    void Frame(double seconds) { m_Clock->Frame(seconds); }

private:
    PhysicsManager* m_Physics = nullptr;
    TagManager* m_Tags = nullptr;
    bool m_OwnTags = false;
    std::unique_ptr<EngineClock> m_Clock;
    std::vector<::Object*> m_Clips;
};
} // namespace game_tests
