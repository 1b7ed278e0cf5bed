// The follower carried into a new scene comes back: SceneLoader.SpawnFollower waits half a second
// and, with the run's creature still there, shows the respawn effect at the end of its line and
// spawns a follower of that record there through the unit spawner (size 0.75, the creature's
// effective speed, its facing), into its line; GameFlow.Init starts one such respawn per carried id.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Data/SceneLoader.h"
#include "Managed/Game/Data/UnitMotion.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/SpawnTestWorld.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
namespace te = TovraEngine;

class FollowerRespawns : public game_tests::SpawnWorld
{
protected:
    void SetUp() override
    {
        SpawnWorld::SetUp();
        for (const char* path : {kCreaturePath, kFollowerPath})
            StorePrefab(path, false);
        OwnScriptOf<Game::SceneLoader>();
        OwnScriptOf<Game::FollowerUnit>();
        m_TestFactory = qorvax::GCHandleNew(Game::UnitSpawner::get_Instance()->factory);
        m_Clock = std::make_unique<game_tests::EngineClock>();
    }
    void TearDown() override
    {
        Game::UnitSpawner::get_Instance()->factory =
            static_cast<Game::UnitFactory*>(qorvax::GCHandleGetTarget(m_TestFactory));
        qorvax::GCHandleFree(m_TestFactory);
        Game::GameFlow::get_Instance()->pendingIds->Clear();
        Game::SceneLoader* loader = Game::SceneLoader::get_Instance();
        te::Object::DestroyImmediate(loader->get_gameObject());
        m_Clock.reset();
        SpawnWorld::TearDown();
    }
    // One frame: the clock moves on and the frame's coroutines run.
    void Frame(double seconds)
    {
        m_Clock->Frame(seconds);
        GetDelayedCallManager().Update(DelayedCallModeStartOfFrame);
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
    // The run's creature at the point, turned by the yaw, with its motion's speed and bonus and one
    // follower already in its line.
    Game::PlayerCreature* MakeCreature(te::Vector3 at, float yawDegrees, float speed, float bonus)
    {
        auto* creature = static_cast<Game::PlayerCreature*>(SpawnCreature(1, at));
        const float half = yawDegrees * 0.5f * float(M_PI) / 180.0f;
        creature->get_Mover()->SetRotation(0.0f, std::sin(half), 0.0f, std::cos(half));
        creature->get_Mover()->get_Motion()->SetSpeed(speed);
        creature->get_Mover()->get_Motion()->set_SpeedBonus(bonus);
        creature->get_Followers()->Add(SpawnFollower(1, {at.x, at.y, at.z - 1.0f}));
        Game::GameFlow::get_Instance()->PlayerUnit = creature;
        return creature;
    }
    // From here on the spawner makes the game's own follower class, which takes its size and speed
    // from the settings.
    static void GameFollowers() { Game::UnitSpawner::get_Instance()->factory = qorvax::New<Game::UnitFactory>(); }
    void TestFollowers()
    {
        Game::UnitSpawner::get_Instance()->factory = static_cast<Game::UnitFactory*>(qorvax::GCHandleGetTarget(m_TestFactory));
    }
    static int32_t Followers() { return Game::UnitSpawner::get_Instance()->get_GroupB()->get_Count(); }
    // The respawn effects the named object spawner holds.
    static std::vector<Game::SpawnedEffect*> RespawnEffects()
    {
        std::vector<Game::SpawnedEffect*> found;
        Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
            if (effect->get_gameObject()->get_name()->ToUTF8() == Game::Literals::kEffectRespawn)
                found.push_back(effect);
        });
        return found;
    }

private:
    qorvax::GCHandle m_TestFactory = 0;
    std::unique_ptr<game_tests::EngineClock> m_Clock;
};

TEST_F(FollowerRespawns, HalfASecondLaterAFollowerJoinsTheEndOfTheLineWithTheCreaturesPaceAndFacing)
{
    const struct
    {
        float speed, bonus, pace;
    } cases[] = {{4.0f, 1.0f, 5.0f}, {1.0f, -3.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", bonus " << c.bonus);
        ResetSpawners();
        TestFollowers();
        // Facing +x with one follower: the line's next place is one unit behind along -x.
        Game::PlayerCreature* creature = MakeCreature({2.0f, 0.0f, 3.0f}, 90.0f, c.speed, c.bonus);
        const te::Vector3 end = {1.0f, 0.0f, 3.0f};
        const int32_t before = Followers();
        GameFollowers();
        Game::SceneLoader::get_Instance()->SpawnFollower(1);
        Frame(0.2);
        Frame(0.2);
        EXPECT_EQ(Followers(), before);
        EXPECT_TRUE(RespawnEffects().empty());
        Frame(0.2);
        ASSERT_EQ(Followers(), before + 1);
        Game::Unit* follower = creature->get_Followers()->get_Item(creature->get_Followers()->get_Count() - 1);
        ASSERT_EQ(creature->get_Followers()->get_Count(), 2);
        EXPECT_EQ(follower->get_Data()->id, 1);
        EXPECT_FLOAT_EQ(follower->get_View()->get_Size(), 0.75f);
        EXPECT_FLOAT_EQ(follower->get_Mover()->get_Motion()->get_Speed(), c.pace);
        const te::Quaternion facing = creature->get_Mover()->GetRotation();
        const te::Quaternion turned = follower->get_Mover()->GetRotation();
        EXPECT_NEAR(std::fabs(facing.x * turned.x + facing.y * turned.y + facing.z * turned.z + facing.w * turned.w), 1.0f, 1e-4f);
        const te::Vector3 at = follower->get_Mover()->GetPosition();
        EXPECT_NEAR(at.x, end.x, 1e-4f);
        EXPECT_NEAR(at.z, end.z, 1e-4f);
        const std::vector<Game::SpawnedEffect*> effects = RespawnEffects();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->get_Mode(), 1);
        const te::Vector3 shown = effects[0]->get_transform()->get_position();
        EXPECT_NEAR(shown.x, end.x, 1e-4f);
        EXPECT_NEAR(shown.z, end.z, 1e-4f);
    }
}

TEST_F(FollowerRespawns, WithoutACreatureNothingComes)
{
    Game::GameFlow::get_Instance()->PlayerUnit = nullptr;
    Game::SceneLoader::get_Instance()->SpawnFollower(1);
    for (int i = 0; i < 4; ++i) Frame(0.2);
    EXPECT_EQ(Followers(), 0);
    EXPECT_TRUE(RespawnEffects().empty());
}

TEST_F(FollowerRespawns, TheRunsStartBringsBackEveryCarriedFollowerInOrderBehindTheNewCreature)
{
    game_tests::FreshDataHub hub;
    Game::GameDataHub::get_Instance()->get_DataF()->set_SelectedId(1);
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    flow->levelRecord = nullptr;
    for (int32_t id : {1, 1})
        flow->pendingIds->Add(id);
    flow->Init();
    Game::PlayerCreature* creature = flow->get_PlayerUnit();
    ASSERT_NE(creature, nullptr);
    GameFollowers();
    Frame(0.3);
    EXPECT_EQ(creature->get_Followers()->get_Count(), 0);
    Frame(0.3);
    ASSERT_EQ(creature->get_Followers()->get_Count(), 2);
    // No stage record: the creature stands at the origin facing +z, so the line runs along -z.
    for (int32_t i = 0; i < 2; ++i)
    {
        Game::Unit* follower = creature->get_Followers()->get_Item(i);
        EXPECT_EQ(follower->get_Data()->id, 1);
        const te::Vector3 at = follower->get_Mover()->GetPosition();
        EXPECT_NEAR(at.x, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(at.z, -float(i), 1e-4f) << i;
    }
    EXPECT_EQ(RespawnEffects().size(), 2u);
    flow->get_StateMachine()->ChangeState(Game::GameFlow::kStartState);
}
} // namespace
