// The run controller's state: its stored values and their floors, the level record and its goal
// tests, the target, the input forwarding and the reset before a run.
#include <gtest/gtest.h>

#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
namespace te = TovraEngine;

// Remembers the input it was handed.
class InputState : public Game::StateBase
{
public:
    float x;
    float z;
    float strength;
    int32_t releases;

    void OnInput(float valueX, float valueZ, float valueStrength) override
    {
        x = valueX;
        z = valueZ;
        strength = valueStrength;
    }
    void OnInputReleased() override { ++releases; }

    QORVAX_CLASS(InputState, Game::StateBase, "GameTests.dll", "GameTests", "InputState")
    {
        c.Constructor(&Game::StateBase::ctor);
        c.VirtualMethod("OnInput", &InputState::OnInput);
        c.VirtualMethod("OnInputReleased", &InputState::OnInputReleased);
    }
};
const game_tests::DeclareForTests<InputState> kDeclaredGameFlowStateTests;

Game::CompositeRecord* Stage() { return qorvax::New<Game::CompositeRecord>(game_tests::Row({{"id", "1"}})); }

class GameFlowState : public game_tests::UnitWorld
{
protected:
    void SetUp() override
    {
        game_tests::UnitWorld::SetUp();
        flow = qorvax::New<Game::GameFlow>();
    }
    Game::GameFlow* flow = nullptr;
};

TEST_F(GameFlowState, WithoutALevelRecordAHundredSecondsRemainWhateverHasElapsed)
{
    for (float elapsed : {0.0f, 30.0f, 250.0f})
    {
        flow->set_Elapsed(elapsed);
        EXPECT_EQ(flow->get_RemainingTime(), 100.0f) << elapsed;
    }
    EXPECT_FALSE(flow->IsLevelGoalReached());
}

TEST_F(GameFlowState, NegativeAmountsAndTimesStoreZero)
{
    struct Case
    {
        int64_t amount;
        int64_t stored;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{7, 7}, Case{INT64_MIN, 0}, Case{INT64_MAX, INT64_MAX}})
    {
        flow->set_RunAmountA(c.amount);
        flow->set_RunAmountB(c.amount);
        EXPECT_EQ(flow->get_RunAmountA(), c.stored) << c.amount;
        EXPECT_EQ(flow->get_RunAmountB(), c.stored) << c.amount;
    }
    flow->set_Elapsed(-1.0f);
    EXPECT_EQ(flow->get_Elapsed(), 0.0f);
    flow->set_Elapsed(2.5f);
    EXPECT_EQ(flow->get_Elapsed(), 2.5f);
}

TEST_F(GameFlowState, TheRemainingTimeAndTheGoalTestsReadTheLevelRecord)
{
    auto* record = Stage();
    record->factor = 90.0f;
    record->valueB = 3;
    flow->set_LevelRecord(record);
    flow->set_Elapsed(25.0f);
    EXPECT_FLOAT_EQ(flow->get_RemainingTime(), 90.0f - 25.0f);
    // No player creature yet: level 0 reaches neither goal.
    EXPECT_FALSE(flow->IsLevelGoalReached());
    EXPECT_FALSE(flow->IsLevelGoalNearlyReached());
}

TEST_F(GameFlowState, ATargetSetsTheFlagWhichANullTargetLeavesAsItWas)
{
    game_tests::TestUnit* unit = MakeUnit("Boss", {0.0f, 0.0f, 0.0f}, false);
    flow->SetTarget(nullptr);
    EXPECT_FALSE(flow->get_HasTarget());
    flow->SetTarget(unit);
    EXPECT_TRUE(flow->get_HasTarget());
    EXPECT_EQ(flow->get_Target(), unit);
    flow->SetTarget(nullptr);
    EXPECT_EQ(flow->get_Target(), nullptr);
    EXPECT_TRUE(flow->get_HasTarget());
}

TEST_F(GameFlowState, PauseIndexFlagsAndInputAreStoredAndForwarded)
{
    flow->SetPaused(true);
    EXPECT_TRUE(flow->get_Paused());
    flow->SetLevelIndex(2);
    EXPECT_EQ(flow->get_LevelIndexAsFloat(), 2.0f);
    flow->set_InvertControls(true);
    flow->set_EffectFlag(true);
    EXPECT_TRUE(flow->get_InvertControls());
    EXPECT_TRUE(flow->get_EffectFlag());
    auto* state = qorvax::New<InputState>();
    // The flow's own states stand aside for the recording one.
    flow->stateMachine = qorvax::New<Game::StateMachine<int32_t>>();
    flow->get_StateMachine()->AddState(1, state);
    flow->get_StateMachine()->ChangeState(1);
    flow->get_StateMachine()->Update();
    flow->SendInput(0.5f, -0.25f, 0.75f);
    flow->SendInputReleased();
    EXPECT_EQ(state->x, 0.5f);
    EXPECT_EQ(state->z, -0.25f);
    EXPECT_EQ(state->strength, 0.75f);
    EXPECT_EQ(state->releases, 1);
}

TEST_F(GameFlowState, StartRunClearsTheRunsCountsTheScoreAndTheHubsFlags)
{
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    hub->loaded = true;
    hub->set_Continue(true);
    hub->get_PlayerData()->SetCounterE(40);
    flow->runCount0 = 1;
    flow->runCount3 = 4;
    flow->pendingIds->Add(12);
    flow->StartRun();
    EXPECT_FALSE(hub->get_Loaded());
    EXPECT_FALSE(hub->get_Continue());
    EXPECT_EQ(hub->get_PlayerData()->GetCounterE(), 0);
    EXPECT_EQ(flow->runCount0, 0);
    EXPECT_EQ(flow->runCount3, 0);
    EXPECT_EQ(flow->pendingIds->get_Count(), 0);
}

TEST_F(GameFlowState, AStageMissingFromTheTableIsLoggedAndLeavesNoRecord)
{
    flow->set_LevelRecord(Stage());
    LogCapture log;
    flow->LoadLevelRecord(999);
    EXPECT_EQ(flow->get_LevelRecord(), nullptr);
    EXPECT_EQ(flow->get_RemainingTime(), 100.0f);
    EXPECT_EQ(log.Count("no stage record 999"), 1);
}
} // namespace
