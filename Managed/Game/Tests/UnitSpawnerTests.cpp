// The unit spawner and its factories on live objects: registration in all-units and the groups,
// removal and destruction, pause, anchors, layers and names, and the prefab override.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Tests/SpawnTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;
using game_tests::SpawnWorld;
using Game::UnitSpawner;

class Spawning : public SpawnWorld
{
protected:
    void SetUp() override
    {
        SpawnWorld::SetUp();
        StorePrefab(kPreyPath, true);
        StorePrefab(kOtherActorPath, false);
        StorePrefab(kCreaturePath, false);
        StorePrefab(kFollowerPath, false);
        StorePrefab(Game::Literals::kPrefabPreyAlternativeA, false);
        StorePrefab(Game::Literals::kPrefabPreyAlternativeB, false);
    }
    static UnitSpawner* Spawner() { return UnitSpawner::get_Instance(); }
    static int32_t IdOf(Game::Unit* unit) { return unit->get_gameObject()->GetInstanceID(); }
    // The engine's speed of the unit's run clip.
    static float RunClipSpeed(Game::Unit* unit)
    {
        auto* native = static_cast<::Animation*>(ScriptingObjectGetCachedPtr(
            reinterpret_cast<ScriptingObjectPtr>(unit->GetComponent<te::Animation>())));
        return native->GetState(Game::Literals::kClipRun)->GetSpeed();
    }
    static std::vector<int32_t> Keys(UnitSpawner::UnitMap* map)
    {
        std::vector<int32_t> keys;
        map->ForEach([&](int32_t id, Game::Unit*) { keys.push_back(id); });
        return keys;
    }
};

TEST_F(Spawning, TwoUnitsAreKeptInAllUnitsAndTheirGroupAndTheFirstRemovedFromBoth)
{
    Game::Unit* first = SpawnActor(1, {1.0f, 0.0f, 2.0f});
    Game::Unit* second = SpawnActor(2, {3.0f, 0.0f, 4.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<int32_t> both = {IdOf(first), IdOf(second)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(Keys(Spawner()->get_AllUnits()), both);
    EXPECT_EQ(Keys(Spawner()->get_MainGroup()), both);
    EXPECT_TRUE(Keys(Spawner()->get_GroupA()).empty());
    EXPECT_TRUE(Keys(Spawner()->get_GroupB()).empty());
    EXPECT_EQ(Spawner()->GetUnit(IdOf(second)), second);
    EXPECT_TRUE(Spawner()->HasLiveInMainGroup());
    EXPECT_FALSE(Spawner()->HasLiveInGroupA());

    Spawner()->RemoveById(IdOf(first));
    EXPECT_EQ(Keys(Spawner()->get_AllUnits()), std::vector<int32_t>{IdOf(second)});
    EXPECT_EQ(Keys(Spawner()->get_MainGroup()), std::vector<int32_t>{IdOf(second)});
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(first, nullptr));
    EXPECT_FALSE(te::Object::op_Equality(second, nullptr));
}

TEST_F(Spawning, AUnitDestroyedElsewhereLeavesAllUnitsAndItsGroupOnRemoval)
{
    Game::Unit* follower = SpawnFollower(1, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(follower, nullptr);
    const int32_t id = IdOf(follower);
    te::Object::DestroyImmediate(follower->get_gameObject());
    Spawner()->RemoveById(id);
    EXPECT_TRUE(Keys(Spawner()->get_AllUnits()).empty());
    EXPECT_TRUE(Keys(Spawner()->get_GroupB()).empty());
    // A null or destroyed unit is no request at all.
    Spawner()->Despawn(nullptr);
    Spawner()->Despawn(follower);
}

TEST_F(Spawning, RegisteringAnIdTwiceIsRefusedAndTouchesNoGroup)
{
    Game::Unit* unit = SpawnActor(1, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(Spawner()->Register(IdOf(unit), unit));
    EXPECT_EQ(Keys(Spawner()->get_AllUnits()).size(), 1u);
    EXPECT_EQ(Keys(Spawner()->get_MainGroup()).size(), 1u);
    EXPECT_TRUE(Spawner()->Register(IdOf(unit) + 1000, unit));
    EXPECT_EQ(Keys(Spawner()->get_MainGroup()).size(), 1u);
}

TEST_F(Spawning, PausingSetsLiveUnitsClipSpeedToZeroAndPassesOverUnitsWithoutAnAnimator)
{
    Game::Unit* animated = SpawnActor(1, {0.0f, 0.0f, 0.0f});
    Game::Unit* still = SpawnActor(2, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(animated, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->get_Animator(), nullptr);
    auto* animator = dynamic_cast<Game::UnitAnimator*>(animated->get_Animator());
    ASSERT_NE(animator, nullptr);
    animator->Play(qorvax::StringNew(Game::Literals::kClipRun), 0.7f, 2);
    ASSERT_NE(animator->get_State(), nullptr);

    Game::GameFlow::get_Instance()->SetPaused(true);
    EXPECT_TRUE(Game::GameFlow::get_Instance()->get_Paused());
    EXPECT_EQ(RunClipSpeed(animated), 0.0f);
    Game::GameFlow::get_Instance()->SetPaused(false);
    EXPECT_FLOAT_EQ(RunClipSpeed(animated), 0.7f);
}

TEST_F(Spawning, ActorsAndThePlayerAreAnchoredAtTheirSpawnPointAndFollowersAtTheOrigin)
{
    const te::Vector3 at = {2.0f, 0.5f, -3.0f};
    Game::Unit* actor = SpawnActor(1, at);
    Game::Unit* player = SpawnCreature(1, at);
    Game::Unit* follower = SpawnFollower(1, at);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(follower, nullptr);
    ExpectVectorNear(actor->GetAnchor(), at);
    ExpectVectorNear(player->GetAnchor(), at);
    ExpectVectorNear(follower->GetAnchor(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Keys(Spawner()->get_GroupA()), std::vector<int32_t>{IdOf(player)});
    EXPECT_EQ(Keys(Spawner()->get_GroupB()), std::vector<int32_t>{IdOf(follower)});
    EXPECT_TRUE(Spawner()->HasLiveInGroupA());
    // Each lies under the root that survives scene loads, at the given point.
    for (Game::Unit* unit : {actor, player, follower})
    {
        EXPECT_EQ(unit->get_transform()->get_parent(), Spawner()->root->get_transform());
        ExpectVectorNear(unit->get_Mover()->GetPosition(), at);
    }
    EXPECT_EQ(Spawner()->root->get_name()->ToUTF8(), Game::Literals::kObjectUnitRoot);
}

TEST_F(Spawning, UnitsAreLayeredAndNamedAfterTheirFamily)
{
    const struct
    {
        Game::Unit* unit;
        int layer;
        const char* member;
    } cases[] = {
        {SpawnCreature(1, {}), kCreatureLayer, "Creature"},
        {SpawnActor(1, {}), kActorLayer, "Actor"},
        {SpawnFollower(1, {}), kFollowerLayer, "Follower"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(c.unit, nullptr) << c.member;
        te::GameObject* gameObject = c.unit->get_gameObject();
        EXPECT_EQ(gameObject->get_layer(), c.layer) << c.member;
        EXPECT_EQ(gameObject->get_name()->ToUTF8(), std::string(c.member) + "_" + std::to_string(IdOf(c.unit)));
    }
}

TEST_F(Spawning, ThePreyOfCreatures13And12IsTheAlternativePrefab)
{
    const struct
    {
        int32_t playerRecord;
        int32_t actor;
        bool plainFactory;
        std::string prefab;
    } cases[] = {
        {13, 1, false, Game::Literals::kPrefabPreyAlternativeA},
        {12, 1, false, Game::Literals::kPrefabPreyAlternativeB},
        {1, 1, false, kPreyPath},
        {0, 1, false, kPreyPath}, // no player unit
        {13, 2, false, kOtherActorPath}, // value 5 is above 1
        {13, 1, true, kPreyPath},
    };
    for (const auto& c : cases)
    {
        Game::GameFlow::get_Instance()->PlayerUnit =
            c.playerRecord == 0 ? nullptr
                                : static_cast<Game::PlayerCreature*>(SpawnCreature(c.playerRecord, {}));
        if (c.playerRecord != 0)
        {
            ASSERT_NE(Game::GameFlow::get_Instance()->PlayerUnit, nullptr);
            Game::GameFlow::get_Instance()->PlayerUnit->record->id = c.playerRecord;
        }
        if (c.plainFactory)
        {
            // The plain factory has no unit classes of its own either: its prefab choice is asked directly.
            Game::UnitFactory* plain = qorvax::New<Game::PlainUnitFactory>();
            Game::ActorKindRecord* record = Game::DataTableRegistry::get_Instance()->actorKindTable->Get(c.actor);
            EXPECT_EQ(plain->ActorPrefabPath(record)->ToUTF8(), c.prefab);
            continue;
        }
        Game::Unit* unit = SpawnActor(c.actor, {});
        ASSERT_NE(unit, nullptr) << c.playerRecord;
        EXPECT_EQ(PrefabOf(unit), c.prefab) << c.playerRecord << " " << c.actor;
    }
}

TEST_F(Spawning, MissingRecordsPrefabsAndComponentsGiveNullAndRegisterNothing)
{
    // Nothing refused leaves an object behind.
    const int32_t before = Spawner()->EnsureRoot() ? Spawner()->root->get_transform()->get_childCount() : -1;
    EXPECT_EQ(SpawnActor(99, {}), nullptr);
    EXPECT_EQ(SpawnActor(3, {}), nullptr); // its prefab is not stored
    EXPECT_EQ(SpawnFollower(7, {}), nullptr);
    EXPECT_EQ(SpawnCreature(77, {}), nullptr);
    EXPECT_EQ(Spawner()->Spawn(nullptr, 0, 0, 0, 0, 0, 0, 1), nullptr);
    EndFrame();
    EXPECT_EQ(Spawner()->root->get_transform()->get_childCount(), before);
    EXPECT_TRUE(Keys(Spawner()->get_AllUnits()).empty());
}

TEST_F(Spawning, TheFactoryMakesActorsActorUnitsOfTheSettingsRecord)
{
    OwnScriptOf<Game::ActorUnit>();
    Spawner()->factory = qorvax::New<Game::UnitFactory>();
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->id = 2;
    settings->size = 2.0f;
    Game::Unit* unit = Spawner()->Spawn(settings, 1.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    auto* actor = qorvax::DownCast<Game::ActorUnit>(unit);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->get_Record(), Game::DataTableRegistry::get_Instance()->actorKindTable->Get(2));
    EXPECT_EQ(actor->get_Settings(), settings);
    EXPECT_EQ(actor->get_StateMachine()->get_RequestedStateCode(), 21);
    EXPECT_EQ(Keys(Spawner()->get_MainGroup()).size(), 1u);
}

TEST_F(Spawning, TheFactoryMakesTheCreatureAPlayerCreatureOfTheProfilesRecord)
{
    OwnScriptOf<Game::PlayerCreature>();
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    Game::LevelTable* levels = registry->levelTable;
    // One level record, of size 1.5.
    game_tests::TableBytes bytes;
    bytes.Int32(1).Int32(1).Single(1.5f).Single(6.0f).Single(1.0f).Int32(0).Single(0.0f);
    registry->levelTable = game_tests::ReadTable<Game::LevelTable>(bytes.str());
    Spawner()->factory = qorvax::New<Game::UnitFactory>();
    auto* creature = qorvax::DownCast<Game::PlayerCreature>(SpawnCreature(1, {2.0f, 0.0f, 1.0f}));
    registry->levelTable = levels;
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->get_Record(), registry->creatureTable->Get(1));
    EXPECT_FLOAT_EQ(creature->get_View()->get_Size(), 1.5f);
    EXPECT_EQ(creature->get_StateMachine()->get_RequestedStateCode(), 1);
    EXPECT_EQ(Keys(Spawner()->get_GroupA()).size(), 1u);
}

TEST_F(Spawning, TheFactoryMakesFollowersFollowerUnitsAndASpawnedOneRisesFirst)
{
    OwnScriptOf<Game::FollowerUnit>();
    Spawner()->factory = qorvax::New<Game::UnitFactory>();
    auto* settings = qorvax::New<Game::FollowerSpawnSettings>();
    settings->size = 0.7f;
    settings->speed = 3.0f;
    for (bool spawned : {false, true})
    {
        Game::Unit* unit = spawned ? Spawner()->SpawnFollower(settings, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f)
                                   : Spawner()->CreateFollower(settings, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        auto* follower = qorvax::DownCast<Game::FollowerUnit>(unit);
        ASSERT_NE(follower, nullptr) << spawned;
        EXPECT_EQ(follower->get_Record(), Game::DataTableRegistry::get_Instance()->followerDataTable->GetById(1));
        EXPECT_EQ(follower->get_Data()->familyTag, 2);
        EXPECT_EQ(follower->get_SpawnSettings(), settings);
        EXPECT_EQ(follower->get_gameObject()->get_layer(), kFollowerLayer);
        EXPECT_EQ(follower->get_transform()->get_parent(), Spawner()->root->get_transform());
        ExpectVectorNear(follower->get_Mover()->GetPosition(), {1.0f, 1.0f, 2.0f});
        EXPECT_EQ(Keys(Spawner()->get_GroupB()).size(), spawned ? 1u : 0u) << spawned;
        // A made follower idles first; one placed in the level rises out of the ground first.
        Game::UnitStateMachine* machine = follower->get_StateMachine();
        EXPECT_EQ(machine->get_RequestedStateCode(), spawned ? 21 : 1) << spawned;
        EXPECT_FLOAT_EQ(follower->get_View()->get_Fade(), 1.0f) << spawned;
        if (!spawned)
            continue;
        machine->Update();
        EXPECT_EQ(machine->get_CurrentStateCode(), 21);
        EXPECT_LT(follower->get_View()->get_Fade(), 0.1f);
    }
}

TEST_F(Spawning, AFollowerWithoutItsRecordOrSettingsIsNotMadeAndTheCauseLogged)
{
    OwnScriptOf<Game::FollowerUnit>();
    Spawner()->factory = qorvax::New<Game::UnitFactory>();
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    const struct
    {
        const char* name;
        int32_t dataId;
        bool settings, table;
        const char* logged;
    } cases[] = {{"a missing record", 7, true, true, "no follower record 7"},
                 {"no settings", 1, false, true, "no follower spawn settings"},
                 {"no follower table", 1, true, false, "no follower record 1"}};
    Game::FollowerDataTable* table = registry->followerDataTable;
    for (const auto& c : cases)
    {
        auto* settings = qorvax::New<Game::FollowerSpawnSettings>();
        settings->dataId = c.dataId;
        registry->followerDataTable = c.table ? table : nullptr;
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_EQ(Spawner()->SpawnFollower(c.settings ? settings : nullptr, 0, 0, 0, 0, 0, 0, 1), nullptr) << c.name;
        registry->followerDataTable = table;
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_NE(log.Entries()[0].message.find(c.logged), std::string::npos) << c.name;
        EXPECT_TRUE(Keys(Spawner()->get_AllUnits()).empty()) << c.name;
    }
}

TEST_F(Spawning, APreviewIsMadeWithoutRegistration)
{
    auto* profile = qorvax::New<Game::CreatureProfile>();
    Game::Unit* preview = Spawner()->CreatePlayer(profile, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(Keys(Spawner()->get_AllUnits()).empty());
    EXPECT_TRUE(Keys(Spawner()->get_GroupA()).empty());
}

TEST_F(Spawning, DestroyingAllKeepsGroupAAndDestroyingTheMainGroupKeepsAllUnits)
{
    Game::Unit* player = SpawnCreature(1, {});
    Game::Unit* actor = SpawnActor(1, {});
    Game::Unit* follower = SpawnFollower(1, {});
    ASSERT_NE(actor, nullptr);
    Spawner()->DestroyMainGroup();
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(actor, nullptr));
    EXPECT_FALSE(te::Object::op_Equality(follower, nullptr));
    EXPECT_EQ(Keys(Spawner()->get_AllUnits()).size(), 3u);
    EXPECT_TRUE(Keys(Spawner()->get_MainGroup()).empty());
    EXPECT_FALSE(Spawner()->HasLiveInMainGroup());

    Spawner()->DestroyAll();
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(player, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(follower, nullptr));
    EXPECT_TRUE(Keys(Spawner()->get_AllUnits()).empty());
    EXPECT_TRUE(Keys(Spawner()->get_GroupB()).empty());
    EXPECT_EQ(Keys(Spawner()->get_GroupA()).size(), 1u);
    EXPECT_FALSE(Spawner()->HasLiveInGroupA());
}
} // namespace
