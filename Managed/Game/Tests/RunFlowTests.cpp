// The run controller's flow states on live objects: the start's single update, the stick turned
// into a move of the player (the release threshold, inverted controls, the states that keep it
// still), the 3-second level-up pause, the followers' rescale and the game over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/Game/Tests/CreatureTestWorld.h"
#include "Managed/Game/Units/FlowStates.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Time.h"

namespace
{
namespace te = TovraEngine;
using game_tests::CreatureWorld;
using game_tests::kCreatureLevels;
using game_tests::LoggedCreature;

class RunFlow : public CreatureWorld
{
protected:
    void SetUp() override
    {
        CreatureWorld::SetUp();
        // The world's flow machine is a fresh one: it gets the four flow states of its own.
        Game::StateMachine<int32_t>* machine = Flow()->get_StateMachine();
        machine->AddState(0, qorvax::New<Game::FlowStartState>());
        machine->AddState(1, qorvax::New<Game::FlowPlayState>());
        m_LevelUp = qorvax::New<Game::FlowLevelUpState>();
        machine->AddState(2, m_LevelUp);
        machine->AddState(3, qorvax::New<Game::FlowGameOverState>());
    }
    void TearDown() override
    {
        Flow()->set_InvertControls(false);
        Flow()->SetPaused(false);
        Flow()->set_Elapsed(0.0f);
        Flow()->levelIndex = 0;
        CreatureWorld::TearDown();
    }
    static Game::GameFlow* Flow() { return Game::GameFlow::get_Instance(); }
    static int32_t RequestedFlow() { return Flow()->get_StateMachine()->get_RequestedStateCode(); }
    Game::SpawnDirector* MakeDirector() { return AddScript<Game::SpawnDirector>(NewGameObject("Spawn Director")); }
    Game::StateBase* Play() { return Flow()->get_StateMachine()->states->get_Item(1); }

    Game::FlowLevelUpState* m_LevelUp = nullptr;
};

TEST_F(RunFlow, TheStartLastsOneUpdate)
{
    MakeCreature("Creature", {});
    Flow()->get_StateMachine()->ChangeState(0);
    Flow()->get_StateMachine()->Update();
    EXPECT_EQ(Flow()->get_StateMachine()->get_CurrentStateCode(), 0);
    EXPECT_EQ(RequestedFlow(), 1);
}

TEST_F(RunFlow, TheStickMovesThePlayerAlongTheCamerasGroundDirection)
{
    // The camera pitched 45 degrees down: the stick's top is the ground's +z.
    MakeMainCamera({0.0f, 10.0f, -10.0f}, {45.0f, 0.0f, 0.0f});
    const struct
    {
        const char* name;
        float x, z, strength;
        bool inverted;
        te::Vector3 direction;
    } cases[] = {{"right", 1.0f, 0.0f, 1.0f, false, {1.0f, 0.0f, 0.0f}},
                 {"top", 0.0f, 1.0f, 0.5f, false, {0.0f, 0.0f, 1.0f}},
                 {"top, inverted", 0.0f, 1.0f, 1.0f, true, {0.0f, 0.0f, -1.0f}},
                 {"just above the release", 1.0f, 0.0f, 0.25f, false, {1.0f, 0.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        ClearSpawners();
        LoggedCreature* creature = MakeCreature("Creature", {2.0f, 0.0f, 3.0f});
        Flow()->set_InvertControls(c.inverted);
        Frame(0.05);
        const float frame = te::Time::get_deltaTime();
        Play()->OnInput(c.x, c.z, c.strength);
        // The move uses the speed the motion had, then the speed becomes the stick's share of the
        // record's speed at the level's factor.
        const float reach = frame * c.strength * kCreatureSpeed;
        game_tests::ExpectVectorNear(creature->get_Mover()->get_Motion()->GetTargetPoint(),
                                     {2.0f + c.direction.x * reach, 0.0f, 3.0f + c.direction.z * reach}, 1e-5f);
        EXPECT_FLOAT_EQ(creature->get_Mover()->get_Motion()->get_Speed(),
                        c.strength * kCreatureSpeed * kCreatureLevels[0].speedFactor)
            << c.name;
        EXPECT_EQ(TakeAsked(creature), std::vector<int32_t>{4}) << c.name;
        EXPECT_EQ(creature->get_View()->get_SecondMarker() != nullptr &&
                      creature->get_View()->get_SecondMarker()->get_activeSelf(),
                  false)
            << c.name;
    }
}

TEST_F(RunFlow, AWeakStickOrABusyPlayerDoesNotMove)
{
    MakeMainCamera({}, {45.0f, 0.0f, 0.0f});
    const struct
    {
        const char* name;
        float strength;
        int32_t current;   // the state entered before the input
        int32_t requested; // then requested (0: none)
    } cases[] = {{"strength 0.2 releases", 0.2f, 4, 0},
                 {"held requested", 1.0f, 1, 11},
                 {"reacting", 1.0f, 14, 0},
                 {"frozen", 1.0f, 15, 0}};
    for (const auto& c : cases)
    {
        ClearSpawners();
        LoggedCreature* creature = MakeCreature("Creature", {});
        creature->ChangeState(c.current, nullptr);
        creature->get_StateMachine()->Update();
        if (c.requested != 0)
            creature->ChangeState(c.requested, nullptr);
        const te::Vector3 target = creature->get_Mover()->get_Motion()->GetTargetPoint();
        Frame(0.05);
        Play()->OnInput(1.0f, 0.0f, c.strength);
        SCOPED_TRACE(c.name);
        game_tests::ExpectVectorNear(creature->get_Mover()->get_Motion()->GetTargetPoint(), target, 0.0f);
        // The release stands a running player.
        const int32_t expected = c.requested != 0 ? c.requested : c.current == 4 ? 1 : c.current;
        EXPECT_EQ(creature->get_StateMachine()->get_RequestedStateCode(), expected) << c.name;
    }
}

TEST_F(RunFlow, PlayCountsTheTimeAndEndsWhenThePlayerDies)
{
    LoggedCreature* creature = MakeCreature("Creature", {});
    Flow()->set_Elapsed(1.0f);
    Frame(0.25);
    Play()->Update();
    EXPECT_FLOAT_EQ(Flow()->get_Elapsed(), 1.0f + te::Time::get_deltaTime());
    EXPECT_EQ(RequestedFlow(), 0);
    creature->ChangeState(2, nullptr);
    Play()->Update();
    EXPECT_EQ(RequestedFlow(), 3);
}

TEST_F(RunFlow, TheLevelUpPauseStandsEverythingForThreeSecondsThenPlays)
{
    Game::SpawnDirector* director = MakeDirector();
    LoggedCreature* creature = MakeCreature("Creature", {4.0f, 0.0f, 4.0f}, ProfileAt(2));
    creature->ChangeState(4, nullptr);
    creature->get_StateMachine()->Update();
    Game::StateMachine<int32_t>* machine = Flow()->get_StateMachine();
    machine->ChangeState(2);
    machine->Update();
    // The player is back at the start (no stage: the origin), standing; the spawning stands.
    game_tests::ExpectVectorNear(creature->get_Mover()->GetPosition(), {0.0f, 0.0f, 0.0f}, 1e-6f);
    EXPECT_EQ(creature->get_StateMachine()->get_RequestedStateCode(), 1);
    EXPECT_TRUE(Flow()->get_Paused());
    EXPECT_TRUE(director->paused);
    EXPECT_EQ(Flow()->get_LevelIndex(), 2);
    double waited = 0.0;
    while (waited + 0.5 < 3.0)
    {
        Frame(0.5);
        waited += 0.5;
        machine->Update();
        EXPECT_EQ(RequestedFlow(), 2) << waited;
        EXPECT_TRUE(Flow()->get_Paused()) << waited;
    }
    Frame(0.5);
    machine->Update();
    EXPECT_EQ(RequestedFlow(), 1);
    EXPECT_FALSE(Flow()->get_Paused());
    EXPECT_FALSE(director->paused);
}

TEST_F(RunFlow, TheRescaleSizesFollowersByTheLevelsScaleAndDropsTheSmallest)
{
    auto* stage = qorvax::New<Game::CompositeRecord>();
    const struct
    {
        int32_t index;
        float offset;
        float factor; // the follower's size factor
        bool kept;
    } cases[] = {{0, 0.0f, 0.19f, false}, {0, 0.0f, 0.2f, true}, {0, 0.0f, 0.7f, true},
                 {3, 1.0f, 0.5f, true},   {3, 1.0f, 0.3f, false}, {-2, 1.0f, 0.19f, false}};
    for (const auto& c : cases)
    {
        ClearSpawners();
        stage->secondFactor = c.offset;
        Flow()->levelRecord = stage;
        Flow()->levelIndex = c.index;
        game_tests::TestUnit* follower = MakeUnit("Follower", {}, false);
        follower->get_Data()->value3 = c.factor;
        PutInGroup(2, follower);
        m_LevelUp->Rescale();
        const float sum = float(c.index) + c.offset;
        const float scale = sum <= 0.0f ? 1.0f : sum * kScaleValue;
        if (c.kept)
            EXPECT_FLOAT_EQ(follower->get_View()->get_Size(), c.factor / scale) << c.factor;
        EndFrame();
        EXPECT_EQ(te::Object::op_Equality(follower, nullptr), !c.kept) << c.index << " " << c.factor;
    }
}

TEST_F(RunFlow, GameOverStandsTheSpawning)
{
    Game::SpawnDirector* director = MakeDirector();
    Flow()->get_StateMachine()->ChangeState(3);
    Flow()->get_StateMachine()->Update();
    EXPECT_TRUE(director->paused);
}
} // namespace
