// The debug screen's finish button over live units in the spawner's groups: the main group's live
// units at 0 hit points and asked for the held state, the dead ones and the other groups left, and
// a finished unit's next ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Screens/DebugScreen.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace
{
using game_tests::TestUnit;
namespace te = TovraEngine;

class DebugFinish : public game_tests::UnitWorld
{
protected:
    void TearDown() override
    {
        Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
        for (Game::UnitSpawner::UnitMap* group : {spawner->get_MainGroup(), spawner->get_GroupA(), spawner->get_GroupB()})
            group->Clear();
        UnitWorld::TearDown();
    }
    Game::DebugScreen* Screen()
    {
        OwnScriptOf<Game::DebugScreen>();
        return Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Debug")))->AddComponent<Game::DebugScreen>();
    }
};

TEST_F(DebugFinish, OnlyTheMainGroupsLiveUnitsAreFinished)
{
    TestUnit::Codes() = {1, 2, 11};
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    TestUnit* actors[3] = {MakeUnit("Actor A", {0, 0, 0}, false), MakeUnit("Actor B", {2, 0, 0}, false),
                           MakeUnit("Actor C", {4, 0, 0}, false)};
    TestUnit* creature = MakeUnit("Creature", {6, 0, 0}, false);
    for (TestUnit* unit : actors)
    {
        unit->get_Stats()->get_HitPoints()->set_Maximum(10);
        unit->get_Stats()->get_HitPoints()->SetValue(10);
        unit->Tick();
    }
    creature->get_Stats()->get_HitPoints()->set_Maximum(10);
    creature->get_Stats()->get_HitPoints()->SetValue(10);
    creature->Tick();
    // Actor B is already dying: its request for state 2 stands.
    actors[1]->ChangeState(2, nullptr);
    for (int i = 0; i < 3; ++i)
        spawner->get_MainGroup()->Add(10 + i, actors[i]);
    spawner->get_GroupA()->Add(20, creature);
    Screen()->FinishAllActors();
    EXPECT_EQ(actors[0]->get_Stats()->get_HitPoints()->get_Value(), 0);
    EXPECT_TRUE(actors[0]->IsInState(11));
    EXPECT_EQ(actors[2]->get_Stats()->get_HitPoints()->get_Value(), 0);
    EXPECT_TRUE(actors[2]->IsInState(11));
    EXPECT_EQ(actors[1]->get_Stats()->get_HitPoints()->get_Value(), 10) << "dead units are passed over";
    EXPECT_TRUE(actors[1]->IsInState(2));
    EXPECT_EQ(creature->get_Stats()->get_HitPoints()->get_Value(), 10) << "outside the main group";
    EXPECT_TRUE(creature->IsCurrentState(1));
    EXPECT_FALSE(creature->IsInState(11));
}

TEST_F(DebugFinish, AFinishedUnitIsHeldNextTickAndWithoutAStateTwoStaysThere)
{
    struct Case
    {
        std::vector<int32_t> codes;
        int32_t afterSecondTick; // the current state one tick after being held
    };
    // With state 2 the death check of the held tick takes effect the tick after.
    const Case cases[] = {{{1, 11}, 11}, {{1, 2, 11}, 2}};
    int32_t key = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codes.size());
        TestUnit::Codes() = c.codes;
        TestUnit* unit = MakeUnit("Actor", {0, 0, 0}, false);
        unit->get_Stats()->get_HitPoints()->set_Maximum(10);
        unit->get_Stats()->get_HitPoints()->SetValue(10);
        unit->Tick();
        Game::UnitSpawner::get_Instance()->get_MainGroup()->Add(key++, unit);
        Screen()->FinishAllActors();
        EXPECT_TRUE(unit->IsCurrentState(1)) << "a request only records";
        unit->Tick();
        EXPECT_TRUE(unit->IsCurrentState(11));
        EXPECT_EQ(unit->deathRequests, 1) << "the same tick's death check sees 0 hit points";
        unit->Tick();
        EXPECT_TRUE(unit->IsCurrentState(c.afterSecondTick));
        unit->Tick();
        EXPECT_TRUE(unit->IsCurrentState(c.afterSecondTick));
    }
}
} // namespace
