// The run controller's flow states on live objects: the start's single update, the stick turned
// into a move of the player (the release threshold, inverted controls, the states that keep it
// still), the 3-second level-up pause, the followers' rescale and the game over.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Units/GameFlowRunner.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/CreatureTestWorld.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/GameDataHub.h"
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
    EXPECT_TRUE(director->get_Paused());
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
    EXPECT_FALSE(director->get_Paused());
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
    EXPECT_TRUE(director->get_Paused());
}
} // namespace

namespace
{
class BossTour : public RunFlow
{
protected:
    Game::BossTourState* Tour()
    {
        return static_cast<Game::BossTourState*>(m_LevelUp->get_SubMachine()->states->get_Item(1));
    }
};

TEST_F(BossTour, WithoutABossPlayResumesAfterTheBanner)
{
    Game::SpawnDirector* director = MakeDirector();
    MakeCreature("Creature", {});
    director->SetPaused(true);
    Flow()->SetPaused(true);
    Game::BossTourState* tour = Tour();
    tour->Enter(nullptr);
    EXPECT_FALSE(director->get_Paused());
    EXPECT_FALSE(Flow()->get_Paused());
    Frame(1.0);
    tour->Update();
    EXPECT_EQ(tour->get_Phase(), 0);
    EXPECT_EQ(RequestedFlow(), 0);
    Frame(0.5);
    tour->Update();
    EXPECT_EQ(RequestedFlow(), 1);
}

TEST_F(BossTour, TheAimGlidesToTheBossWaitsForItsRoarAndGlidesBack)
{
    MakeMainCamera({}, {90.0f, 0.0f, 0.0f});
    Game::CameraFollowZoom* rig = AddScript<Game::CameraFollowZoom>(NewGameObject("Camera Rig"));
    LoggedCreature* creature = MakeCreature("Creature", {0.0f, 0.0f, 0.0f});
    game_tests::LoggedActor* boss = MakeRealActor("Boss", {4.0f, 0.0f, 2.0f}, KindRecord(7));
    boss->ChangeState(1, nullptr);
    boss->get_StateMachine()->Update();
    TakeAsked(boss);
    Flow()->SetTarget(boss);
    Game::BossTourState* tour = Tour();
    // The tour as the banner's end leaves it: the aim from the player to the boss.
    tour->phase = 1;
    for (auto [value, from, to] : {std::tuple{tour->smoothX, 0.0f, 4.0f}, std::tuple{tour->smoothZ, 0.0f, 2.0f}})
    {
        value->SetCurrent(from);
        value->SetRate(0.5f);
        value->SetTarget(to);
    }
    // Rate 0.5: each leg takes 2 s.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.5);
        tour->Update();
        EXPECT_EQ(tour->get_Phase(), 1) << i;
    }
    game_tests::ExpectVectorNear(rig->get_AimOffset(), {3.0f, 0.0f, 1.5f}, 1e-4f);
    Frame(0.5);
    tour->Update();
    EXPECT_EQ(tour->get_Phase(), 2);
    EXPECT_EQ(TakeAsked(boss), std::vector<int32_t>{23});
    boss->get_StateMachine()->Update();
    tour->Update();
    EXPECT_EQ(tour->get_Phase(), 2) << "while it roars";
    boss->ChangeState(1, nullptr);
    boss->get_StateMachine()->Update();
    tour->Update();
    EXPECT_EQ(tour->get_Phase(), 3);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(RequestedFlow(), 0) << i;
        Frame(0.5);
        tour->Update();
    }
    game_tests::ExpectVectorNear(rig->get_AimOffset(), creature->get_Mover()->GetPosition(), 1e-4f);
    EXPECT_EQ(RequestedFlow(), 1);
}
} // namespace

namespace
{
// The run's start through the real spawner and factory: the creature table's record 1 on a prefab
// of the test's own.
class RunStart : public RunFlow
{
protected:
    static constexpr const char* kPrefab = "Test/RunCreature";

    void SetUp() override
    {
        RunFlow::SetUp();
        OwnScriptOf<Game::PlayerCreature>();
        Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
        m_SavedCreatures = qorvax::GCHandleNew(registry->creatureTable);
        registry->creatureTable = qorvax::New<Game::CreatureTable>();
        Game::CreatureRecord* record = CreatureRecordOf(1);
        record->text1 = qorvax::StringNew(kPrefab);
        registry->creatureTable->Add(record);
        Tovra::GameObject& prefab = NewGameObject(kPrefab);
        namespace L = Game::Literals;
        AddLegacyAnimation(prefab, {L::kClipIdle, L::kClipRun, L::kClipMiss, L::kClipGrow});
        AddResource(kPrefab, prefab);
    }
    void TearDown() override
    {
        Game::DataTableRegistry::get_Instance()->creatureTable =
            static_cast<Game::CreatureTable*>(qorvax::GCHandleGetTarget(m_SavedCreatures));
        qorvax::GCHandleFree(m_SavedCreatures);
        Flow()->playerProfile = nullptr;
        RunFlow::TearDown();
    }

private:
    qorvax::GCHandle m_SavedCreatures = 0;
};

TEST_F(RunStart, InitSpawnsTheSelectedCreatureSizesTheCameraAndEntersTheStart)
{
    for (int32_t level : {1, 2})
    {
        game_tests::FreshDataHub hub;
        // The shop's selection picks the creature.
        Game::GameDataHub::get_Instance()->get_DataF()->set_SelectedId(1);
        ClearSpawners();
        MakeMainCamera({}, {90.0f, 0.0f, 0.0f});
        Game::CameraFollowZoom* rig = AddScript<Game::CameraFollowZoom>(NewGameObject("Camera Rig"));
        Game::GameFlow* flow = Flow();
        flow->playerProfile = level > 1 ? ProfileAt(level) : nullptr;
        flow->set_RunAmountA(5);
        flow->set_Elapsed(9.0f);
        flow->levelIndex = 3;
        flow->Init();
        Game::PlayerCreature* player = flow->get_PlayerUnit();
        ASSERT_NE(player, nullptr) << level;
        EXPECT_EQ(player->get_Record()->id, 1);
        EXPECT_EQ(player->get_Profile()->levelState->get_Level(), level);
        if (level > 1)
            EXPECT_EQ(player->get_Profile(), flow->playerProfile);
        // The countdown runs from the start only for a creature past level 1.
        EXPECT_FLOAT_EQ(player->get_StarveTimer(), level > 1 ? float(kStarveSeconds) : 0.0f) << level;
        EXPECT_EQ(flow->get_RunAmountA(), 0);
        EXPECT_FLOAT_EQ(flow->get_Elapsed(), 0.0f);
        EXPECT_EQ(flow->get_LevelIndex(), 0);
        EXPECT_EQ(RequestedFlow(), 0);
        EXPECT_FLOAT_EQ(rig->get_TargetSize(), kCreatureLevels[level - 1].camera) << level;
        EXPECT_TRUE(rig->IsAtTarget());
        // No stage record: the start is the origin.
        game_tests::ExpectVectorNear(player->get_Mover()->GetPosition(), {0.0f, 0.0f, 0.0f});
        game_tests::ExpectVectorNear(rig->get_AimOffset(), {0.0f, 0.0f, 0.0f});
    }
}
} // namespace

namespace
{
using RunnerStart = RunStart;

TEST_F(RunnerStart, TheRunnerStartsTheRunOnceInTheGameStateWhenTheLevelsPartsExist)
{
    game_tests::FreshDataHub hub;
    Game::GameDataHub::get_Instance()->get_DataF()->set_SelectedId(1);
    Game::GameState* state = Game::GameState::get_Instance();
    const int32_t saved = state->state;
    // The HUD's wake loads the tables once: the test's tables stand in for them.
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    const bool loaded = registry->loaded;
    registry->loaded = true;
    for (int32_t mode : {2, 1})
    {
        ClearSpawners();
        state->state = mode;
        auto* runner = AddScript<Game::GameFlowRunner>(NewGameObject("Runner"));
        runner->Start();
        EXPECT_EQ(runner->disabled, mode != 2);
        // The mode counts at the start only; back to the test's, so that the director wakes
        // without a slot spawner of its own.
        state->state = saved;
        runner->Update();
        EXPECT_EQ(Flow()->get_PlayerUnit(), nullptr) << mode;
        // The spawn director and the play area, not yet the HUD: nothing happens.
        MakeDirector();
        MakePlayArea({}, {20.0f, 1.0f, 20.0f});
        runner->Update();
        EXPECT_EQ(Flow()->get_PlayerUnit(), nullptr) << mode;
        AddScript<Game::UIGameHud>(NewGameObject("Hud"));
        runner->Update();
        Game::PlayerCreature* first = Flow()->get_PlayerUnit();
        EXPECT_EQ(first != nullptr, mode == 2) << mode;
        runner->Update();
        // Started once; the second step carries the start state's one update on to play.
        EXPECT_EQ(Flow()->get_PlayerUnit(), first) << mode;
        if (mode == 2)
            EXPECT_EQ(Flow()->get_StateMachine()->get_CurrentStateCode(), 1);
    }
    state->state = saved;
    registry->loaded = loaded;
}
} // namespace
