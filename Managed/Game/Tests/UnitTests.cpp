// The unit on live game objects: its tick order, the death request, the state predicates, the
// size figures and the pause of the run controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/StatusEffect.h"

namespace
{
using game_tests::TestUnit;
using game_tests::UnitLog;
using Strings = std::vector<std::string>;
namespace te = TovraEngine;

// Counts its updates; never finishes.
class CountingEffect : public Game::StatusEffect
{
public:
    int32_t updates;

    void Update() override { ++updates; }

    QORVAX_CLASS(CountingEffect, Game::StatusEffect, "GameTests.dll", "GameTests", "CountingEffect")
    {
        c.Field("updates", &CountingEffect::updates);
        c.Constructor(&Game::StatusEffect::ctor);
        c.VirtualMethod("Update", &CountingEffect::Update);
    }
};
const game_tests::DeclareForTests<CountingEffect> kDeclaredUnitTests;

class UnitOnObjects : public game_tests::UnitWorld
{
protected:
    TestUnit* Unit(const char* name = "Unit") { return MakeUnit(name, {0.0f, 0.0f, 0.0f}, false); }
};

TEST_F(UnitOnObjects, SetupMakesEveryPartAndStartsNoStateUntilTheFirstTick)
{
    TestUnit* unit = Unit();
    EXPECT_EQ(unit->get_KindId(), 7);
    EXPECT_NE(unit->get_View(), nullptr);
    EXPECT_NE(unit->get_Stats(), nullptr);
    EXPECT_NE(unit->get_Targeting(), nullptr);
    EXPECT_NE(unit->get_Brain(), nullptr);
    EXPECT_NE(unit->get_Tally(), nullptr);
    // No animation component in its hierarchy: no controller, and the tick runs without one.
    EXPECT_EQ(unit->get_Animator(), nullptr);
    ASSERT_NE(unit->get_Mover(), nullptr);
    EXPECT_NE(dynamic_cast<Game::StraightMotion*>(unit->get_Mover()->get_Motion()), nullptr);
    EXPECT_EQ(unit->get_Mover()->get_Motion()->get_Speed(), 5.0f);
    EXPECT_TRUE(UnitLog().empty());
    unit->Tick();
    EXPECT_EQ(UnitLog(), (Strings{"enter 1", "update 1"}));
    EXPECT_TRUE(unit->IsIdle());
}

TEST_F(UnitOnObjects, HitPointsAtZeroRequestDeathOnceAndTheUnitIsDeadFromTheRequest)
{
    TestUnit::Codes() = {5, 2};
    TestUnit* unit = Unit();
    unit->Tick();
    ASSERT_TRUE(unit->IsCurrentState(5));
    unit->get_Stats()->get_HitPoints()->SetValue(0);
    unit->Tick();
    EXPECT_EQ(unit->deathRequests, 1);
    EXPECT_FALSE(Game::Unit::IsAlive(unit));
    EXPECT_TRUE(unit->IsCurrentState(5));
    // The next tick enters state 2 before its death check, which then asks nothing more.
    unit->Tick();
    unit->Tick();
    EXPECT_EQ(unit->deathRequests, 1);
    EXPECT_TRUE(unit->IsCurrentState(2));
    EXPECT_FALSE(Game::Unit::IsAlive(unit));
}

TEST_F(UnitOnObjects, AKindWithoutADeadStateRepeatsTheRequestEveryTickAndStaysAlive)
{
    TestUnit::Codes() = {1};
    TestUnit* unit = Unit();
    unit->get_Stats()->get_HitPoints()->SetValue(0);
    for (int tick = 1; tick <= 3; ++tick)
    {
        unit->Tick();
        EXPECT_EQ(unit->deathRequests, tick);
        EXPECT_TRUE(Game::Unit::IsAlive(unit));
        EXPECT_TRUE(unit->IsCurrentState(1));
    }
}

TEST_F(UnitOnObjects, StatePredicatesReadTheRequestedAndTheCurrentCode)
{
    TestUnit::Codes() = {1, 2, 4, 8, 10};
    TestUnit* unit = Unit();
    unit->Tick();
    unit->ChangeState(4, nullptr);
    EXPECT_TRUE(unit->IsInState(4));
    EXPECT_FALSE(unit->IsCurrentState(4));
    EXPECT_TRUE(unit->IsIdle());
    // Two requests before a tick: only the second is carried out; the first is never entered.
    unit->ChangeState(8, nullptr);
    EXPECT_TRUE(unit->IsEngaged());
    UnitLog().clear();
    unit->Tick();
    EXPECT_EQ(UnitLog(), (Strings{"exit 1", "enter 8", "update 8"}));
    EXPECT_TRUE(unit->IsEngaged());
    EXPECT_FALSE(unit->IsIdle());
    unit->ChangeState(10, nullptr);
    unit->Tick();
    EXPECT_TRUE(unit->IsIdle());
    // An unregistered code changes nothing.
    unit->ChangeState(3, nullptr);
    EXPECT_FALSE(unit->IsInState(3));
}

TEST_F(UnitOnObjects, RadiusReachAndCombinedSizeFollowTheViewAndTheRecord)
{
    TestUnit* unit = Unit("A");
    TestUnit* other = Unit("B");
    unit->get_Data()->radiusFactor = 1.5f;
    unit->get_Data()->reachFactor = 2.0f;
    unit->get_View()->SetSize(2.0f);
    unit->get_View()->SetBaseSize(0.5f);
    EXPECT_FLOAT_EQ(unit->get_Radius(), 1.5f * 2.0f);
    EXPECT_FLOAT_EQ(unit->get_Reach(), 2.0f * (0.5f + 2.0f));
    other->get_View()->SetSize(3.0f);
    EXPECT_FLOAT_EQ(Game::Unit::CombinedSize(unit, other, 0.5f), 0.5f * 2.0f + 0.5f * 3.0f);
    other->ChangeState(2, nullptr);
    EXPECT_EQ(Game::Unit::CombinedSize(unit, other, 0.5f), 0.0f);
    EXPECT_EQ(Game::Unit::CombinedSize(unit, nullptr, 0.5f), 0.0f);
    EXPECT_FALSE(Game::Unit::IsAlive(nullptr));
    // Speed 5 with a bonus of -1: (4 * 0.3 + 1) * 0.7.
    unit->get_Mover()->get_Motion()->set_SpeedBonus(-1.0f);
    EXPECT_FLOAT_EQ(unit->GetAnimationSpeedFactor(), (4.0f * 0.3f + 1.0f) * 0.7f);
    unit->get_Mover()->get_Motion()->set_SpeedBonus(-9.0f);
    EXPECT_FLOAT_EQ(unit->GetAnimationSpeedFactor(), 0.7f);
}

TEST_F(UnitOnObjects, NothingAdvancesWhileTheRunIsPaused)
{
    TestUnit* unit = Unit();
    auto* effect = qorvax::New<CountingEffect>(static_cast<Game::Unit*>(unit));
    unit->get_Brain()->AddEffect(effect);
    unit->get_Mover()->MoveTo(10.0f, 0.0f, 0.0f);
    const te::Vector3 facing = unit->get_Mover()->get_Motion()->GetFacing();
    Game::GameFlow::get_Instance()->SetPaused(true);
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.1);
        unit->Update();
    }
    EXPECT_TRUE(UnitLog().empty());
    EXPECT_EQ(effect->updates, 0);
    EXPECT_EQ(unit->get_Mover()->get_Motion()->GetFacing(), facing);
    EXPECT_FALSE(unit->get_Mover()->get_Motion()->get_IsIdle());
    Game::GameFlow::get_Instance()->SetPaused(false);
    Frame(0.1);
    unit->Update();
    EXPECT_EQ(UnitLog(), (Strings{"enter 1", "update 1"}));
    EXPECT_EQ(effect->updates, 1);
}

TEST_F(UnitOnObjects, EffectsAndTallyRunOnlyForALiveUnit)
{
    TestUnit* unit = Unit("A");
    TestUnit* gone = Unit("B");
    unit->Tick();
    gone->Tick();
    auto* effect = qorvax::New<CountingEffect>(static_cast<Game::Unit*>(unit));
    unit->get_Brain()->AddEffect(effect);
    unit->get_Tally()->Add(gone, 3);
    gone->ChangeState(2, nullptr);
    unit->UpdateEffectsAndTally();
    EXPECT_EQ(effect->updates, 1);
    EXPECT_EQ(unit->get_Tally()->get_Entries()->get_Count(), 0);
    unit->ChangeState(2, nullptr);
    unit->UpdateEffectsAndTally();
    EXPECT_EQ(effect->updates, 1);
}
} // namespace
