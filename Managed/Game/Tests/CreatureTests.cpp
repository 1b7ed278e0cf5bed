// The player creature on live objects: Init's size, candidates and states, its refusals, the
// starvation countdown tick by tick (the warning, the lost level, the pause under a boost), the
// size glide, and the follower line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/CreatureTestWorld.h"
#include "Managed/Game/Units/CreatureEatState.h"
#include "Managed/Game/Units/CreatureStates.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
namespace te = TovraEngine;
using game_tests::CreatureWorld;
using game_tests::kCreatureLevels;
using game_tests::LoggedCreature;

using Creatures = CreatureWorld;

TEST_F(Creatures, InitSizesByTheLevelTakesTheSkillsAndRegistersTheTenStates)
{
    for (const auto& level : kCreatureLevels)
    {
        ClearSpawners();
        LoggedCreature* creature = MakeCreature("Creature", {1.0f, 0.0f, 2.0f}, ProfileAt(level.level));
        ASSERT_NE(creature, nullptr);
        EXPECT_FLOAT_EQ(creature->get_View()->get_Size(), level.size) << level.level;
        EXPECT_EQ(creature->get_KindId(), level.level);
        EXPECT_FLOAT_EQ(creature->get_View()->get_Fade(), 1.0f);
        Game::UnitTargeting* targeting = creature->get_Targeting();
        ASSERT_EQ(targeting->get_Candidates()->get_Count(), 1);
        auto* kind = qorvax::DownCast<Game::UnitKindRef>(targeting->GetSelection());
        ASSERT_NE(kind, nullptr);
        ASSERT_NE(kind->get_Record(), nullptr);
        EXPECT_EQ(kind->get_Record()->value1, kEatActionId);
        // Idle is the first state, entered at the machine's first update.
        EXPECT_EQ(creature->get_StateMachine()->get_CurrentStateCode(), 1);
        const struct
        {
            int32_t code;
            qorvax::Class* kind;
        } states[] = {{1, qorvax::ClassOf<Game::CreatureIdleState>()},
                      {7, qorvax::ClassOf<Game::CreatureTurnState>()},
                      {8, qorvax::ClassOf<Game::CreatureEatState>()},
                      {9, qorvax::ClassOf<Game::CreatureRecoverState>()},
                      {11, qorvax::ClassOf<Game::CreatureHeldState>()},
                      {2, qorvax::ClassOf<Game::CreatureDeathState>()},
                      {14, qorvax::ClassOf<Game::CreatureReactionState>()},
                      {19, qorvax::ClassOf<Game::CreatureGrowState>()},
                      {4, qorvax::ClassOf<Game::CreatureMoveState>()},
                      {15, qorvax::ClassOf<Game::CreatureFrozenState>()}};
        for (const auto& state : states)
        {
            Game::StateBase* registered = StateOf(creature, state.code);
            ASSERT_NE(registered, nullptr) << state.code;
            EXPECT_EQ(registered->GetClass(), state.kind) << state.code;
        }
    }
}

TEST_F(Creatures, InitRefusesAMissingRecordOrProfileWithAnError)
{
    for (bool withRecord : {false, true})
    {
        LoggedCreature* creature = AddScript<LoggedCreature>(NewGameObject("Creature"));
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_FALSE(creature->Init(withRecord ? CreatureRecordOf(1) : nullptr, withRecord ? nullptr : ProfileAt(1),
                                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(creature->get_StateMachine(), nullptr);
    }
}

TEST_F(Creatures, StarvationWarnsWithFiveSecondsLeftAndCostsALevelAtTheEnd)
{
    LoggedCreature* creature = MakeCreature("Creature", {}, ProfileAt(2));
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    flow->starvationWarning = false;
    creature->RefillStarvation();
    EXPECT_FLOAT_EQ(creature->get_StarveTimer(), float(kStarveSeconds));
    for (int second = 1; second <= kStarveSeconds + 5; ++second)
    {
        Frame(1.0);
        creature->Tick();
        const float left = float(kStarveSeconds - second);
        if (second < kStarveSeconds)
        {
            EXPECT_FLOAT_EQ(creature->get_StarveTimer(), left) << second;
            EXPECT_EQ(flow->starvationWarning, left <= 5.0f) << second;
            // The fraction is written before the step.
            EXPECT_FLOAT_EQ(flow->starvationFraction, 1.0f - (left + 1.0f) / float(kStarveSeconds)) << second;
            EXPECT_EQ(Visuals(Game::Literals::kEffectEndingWarning), left <= 5.0f ? 1 : 0) << second;
        }
        else
        {
            // From the end on nothing moves: one level lost, the warning gone, until a refill.
            EXPECT_EQ(creature->get_Profile()->levelState->get_Level(), 1) << second;
            EXPECT_FALSE(flow->starvationWarning) << second;
            EXPECT_FLOAT_EQ(creature->get_StarveTimer(), 0.0f) << second;
        }
    }
    // The size glides to the level-1 record's size, not to the level number.
    EXPECT_FLOAT_EQ(creature->sizeSmoothing->get_Target(), kCreatureLevels[0].size);
    EXPECT_EQ(Visuals(Game::Literals::kEffectEndingWarning), 1);
}

TEST_F(Creatures, AnyBoostHoldsTheCountdownAndTheFraction)
{
    const struct
    {
        const char* name;
        bool Game::UnitBrain::*flag;
    } boosts[] = {{"speed", &Game::UnitBrain::speedBoostActive},
                  {"size", &Game::UnitBrain::sizeBoostActive},
                  {"slow-all", &Game::UnitBrain::slowAllActive}};
    for (const auto& boost : boosts)
    {
        ClearSpawners();
        LoggedCreature* creature = MakeCreature("Creature", {}, ProfileAt(2));
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        creature->RefillStarvation();
        Frame(1.0);
        creature->Tick();
        const float fraction = flow->starvationFraction;
        creature->get_Brain()->*boost.flag = true;
        for (int i = 0; i < 5; ++i)
        {
            Frame(1.0);
            creature->Tick();
        }
        EXPECT_FLOAT_EQ(creature->get_StarveTimer(), float(kStarveSeconds - 1)) << boost.name;
        EXPECT_FLOAT_EQ(flow->starvationFraction, fraction) << boost.name;
        creature->get_Brain()->*boost.flag = false;
    }
}

TEST_F(Creatures, ANewSizeTargetGlidesTheViewAndRefillsTheCountdown)
{
    LoggedCreature* creature = MakeCreature("Creature", {});
    creature->SetSizeTarget(2.0f);
    EXPECT_FLOAT_EQ(creature->get_StarveTimer(), float(kStarveSeconds));
    // The smoothing's default rate of 1.5 arrives in 1 / 1.5 s.
    const float step = 0.1f;
    float expected = kCreatureLevels[0].size;
    for (int i = 0; i < 10; ++i)
    {
        Frame(step);
        creature->Tick();
        expected = std::min(2.0f, expected + 1.5f * (2.0f - kCreatureLevels[0].size) * step);
        EXPECT_NEAR(creature->get_View()->get_Size(), expected, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(creature->get_View()->get_Size(), 2.0f);
}

TEST_F(Creatures, TheFollowerLineKeepsEachUnitOnceAndDropsGoneOnes)
{
    LoggedCreature* creature = MakeCreature("Creature", {});
    std::vector<game_tests::TestUnit*> units;
    for (const char* name : {"F1", "F2", "F3", "F4", "F5"})
    {
        units.push_back(MakeUnit(name, {}, false));
        units.back()->get_StateMachine()->Update();
    }
    for (game_tests::TestUnit* unit : units)
        creature->AddFollower(unit);
    creature->AddFollower(units[1]);
    auto line = [&] {
        std::vector<Game::Unit*> kept;
        for (Game::Unit* follower : *creature->get_Followers())
            kept.push_back(follower);
        return kept;
    };
    EXPECT_EQ(line(), (std::vector<Game::Unit*>{units[0], units[2], units[3], units[4], units[1]}));
    // Followers 2 and 4 of the line go.
    te::Object::DestroyImmediate(units[2]->get_gameObject());
    te::Object::DestroyImmediate(units[4]->get_gameObject());
    EXPECT_EQ(creature->get_Followers()->get_Count(), 5);
    creature->RelinkFollowers();
    EXPECT_EQ(line(), (std::vector<Game::Unit*>{units[0], units[3], units[1]}));
    // The line's first standing or running follower.
    units[0]->ChangeState(2, nullptr);
    units[0]->get_StateMachine()->Update();
    EXPECT_EQ(creature->GetFirstReadyFollower(), units[3]);
}

TEST_F(Creatures, TheBrainStatesDropGoneFollowersEveryFrame)
{
    LoggedCreature* creature = MakeCreature("Creature", {});
    game_tests::TestUnit* kept = MakeUnit("Kept", {}, false);
    game_tests::TestUnit* gone = MakeUnit("Gone", {}, false);
    creature->AddFollower(gone);
    creature->AddFollower(kept);
    te::Object::DestroyImmediate(gone->get_gameObject());
    StateOf(creature, 9)->Update();
    ASSERT_EQ(creature->get_Followers()->get_Count(), 1);
    EXPECT_EQ(creature->get_Followers()->get_Item(0), kept);
}

TEST_F(Creatures, TheLineEndLiesAsManyUnitsBehindAsThereAreFollowers)
{
    LoggedCreature* creature = MakeCreature("Creature", {3.0f, 1.0f, -2.0f});
    // Turned 90 degrees about the up axis: it faces +x, so behind is -x.
    const float half = std::sqrt(0.5f);
    creature->get_Mover()->SetRotation(0.0f, half, 0.0f, half);
    for (int count = 0; count <= 3; ++count)
    {
        if (count > 0)
            creature->AddFollower(MakeUnit("F", {}, false));
        const te::Vector3 end = creature->GetLineEnd();
        EXPECT_NEAR(end.x, 3.0f - float(count), 1e-5f) << count;
        EXPECT_FLOAT_EQ(end.y, 1.0f) << count;
        EXPECT_NEAR(end.z, -2.0f, 1e-5f) << count;
    }
}
} // namespace
