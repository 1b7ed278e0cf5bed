// The removal zone over the unit spawner with units of each family on the unit layers: what each
// layer kind removes (the game's actor and follower units, not another class), what the game flow
// keeps of the player's creature, the zone's sound, and the entries it passes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Tests/SpawnTestWorld.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitRemovalZone.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Physics.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

namespace
{
namespace te = TovraEngine;
using Game::GameFlow;
using Game::UnitSpawner;

class RemovalZones : public game_tests::SpawnWorld
{
protected:
    void SetUp() override
    {
        SpawnWorld::SetUp();
        for (const char* path : {kOtherActorPath, kCreaturePath, kFollowerPath})
            StorePrefab(path, false);
        OwnScriptOf<Game::UnitRemovalZone>();
        OwnScriptOf<Game::ActorUnit>();
        OwnScriptOf<Game::FollowerUnit>();
        OwnScriptOf<Game::SoundSource>(); // the sound player adds its sources by type
        m_Zone = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Zone")))->AddComponent<Game::UnitRemovalZone>();
        Game::SoundPlayer::get_Instance()->ClearSounds();
    }
    void TearDown() override
    {
        Game::SoundPlayer::get_Instance()->ClearSounds();
        GameFlow::get_Instance()->playerProfile = nullptr;
        GameFlow::get_Instance()->pendingIds->Clear();
        SpawnWorld::TearDown();
    }
    // The unit's object with a collider, as the zone's trigger meets it.
    te::Collider* Touching(Game::Unit* unit)
    {
        Tovra::GameObject& native = *static_cast<Tovra::GameObject*>(NativeObject(unit->get_gameObject()));
        AddComponent(native, BoxCollider::kClassID, nullptr, nullptr);
        return unit->GetComponent<te::Collider>();
    }
    static ::Object* NativeObject(te::Object* managed)
    {
        return ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed));
    }
    // A unit of the game's own class of its family (the test factory makes test units).
    Game::Unit* SpawnGameUnit(bool follower, te::Vector3 at)
    {
        UnitSpawner* spawner = UnitSpawner::get_Instance();
        Game::UnitFactory* testFactory = spawner->factory;
        spawner->factory = qorvax::New<Game::UnitFactory>();
        Game::Unit* unit = follower ? SpawnFollower(1, at) : SpawnActor(2, at);
        spawner->factory = testFactory;
        return unit;
    }
    static bool Registered(Game::Unit* unit, int32_t id) { return UnitSpawner::get_Instance()->GetUnit(id) == unit; }
    static int ZoneSounds()
    {
        int count = 0;
        auto* pool = Game::SoundPlayer::get_Instance()->pool;
        for (int32_t i = 0; pool != nullptr && i < pool->get_Count(); ++i)
            if (pool->get_Item(i)->clipName->ToUTF8() == Game::Literals::kSoundZone)
                ++count;
        return count;
    }
    static std::vector<int32_t> PendingIds()
    {
        std::vector<int32_t> ids;
        GameFlow::IdList* list = GameFlow::get_Instance()->pendingIds;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            ids.push_back(list->get_Item(i));
        return ids;
    }

    Game::UnitRemovalZone* m_Zone = nullptr;
};

TEST_F(RemovalZones, TheCreatureHandsItsProfileAndItsLiveFollowersIdsToTheFlowInLineOrderThenGoes)
{
    auto* creature = static_cast<Game::PlayerCreature*>(SpawnCreature(1, {0, 0, 0}));
    ASSERT_NE(creature, nullptr);
    creature->profile = qorvax::New<Game::CreatureProfile>();
    Game::Unit* first = SpawnFollower(1, {1, 0, 0});
    Game::Unit* last = SpawnActor(2, {2, 0, 0}); // a record of id 2 in the line
    creature->get_Followers()->Add(first);
    creature->get_Followers()->Add(nullptr);
    creature->get_Followers()->Add(last);
    GameFlow::get_Instance()->PlayerUnit = creature;
    GameFlow::get_Instance()->pendingIds->Add(99);
    const int32_t id = creature->get_gameObject()->GetInstanceID();
    m_Zone->OnTriggerEnter(Touching(creature));
    EXPECT_EQ(GameFlow::get_Instance()->playerProfile, creature->profile);
    EXPECT_EQ(PendingIds(), (std::vector<int32_t>{first->get_Data()->id, last->get_Data()->id}));
    EXPECT_FALSE(Registered(creature, id));
    EXPECT_EQ(ZoneSounds(), 1);
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(creature, nullptr));
}

// An actor unit or follower unit goes when it is on its own family's layer; a unit of another class
// or on another layer passes through.
TEST_F(RemovalZones, EachLayerKindRemovesItsUnitClassAndOtherLayersAndClassesPassThrough)
{
    enum Made
    {
        kActorUnit,
        kFollowerUnit,
        kOtherUnit
    };
    const struct
    {
        const char* what;
        Made made;
        int layer;
        bool removed;
    } cases[] = {
        {"actor unit on the actor layer", kActorUnit, kActorLayer, true},
        {"follower unit on the follower layer", kFollowerUnit, kFollowerLayer, true},
        {"actor unit on the follower layer", kActorUnit, kFollowerLayer, false},
        {"follower unit on the actor layer", kFollowerUnit, kActorLayer, false},
        {"another unit class on the actor layer", kOtherUnit, kActorLayer, false},
        {"another unit class on the follower layer", kOtherUnit, kFollowerLayer, false},
        {"actor unit on the ground layer", kActorUnit, kGroundLayer, false},
        {"actor unit on the default layer", kActorUnit, 0, false},
    };
    for (const auto& c : cases)
    {
        Game::Unit* unit = c.made == kOtherUnit ? SpawnActor(2, {0, 0, 0}) : SpawnGameUnit(c.made == kFollowerUnit, {0, 0, 0});
        ASSERT_NE(unit, nullptr) << c.what;
        te::Collider* collider = Touching(unit);
        unit->get_gameObject()->set_layer(c.layer);
        const int32_t id = unit->get_gameObject()->GetInstanceID();
        m_Zone->OnTriggerEnter(collider);
        EXPECT_EQ(Registered(unit, id), !c.removed) << c.what;
        EXPECT_EQ(ZoneSounds(), 0) << c.what;
    }
    EXPECT_TRUE(PendingIds().empty());
}

TEST_F(RemovalZones, AFollowerWithoutAPlayerUnitIsRemovedAlone)
{
    Game::Unit* follower = SpawnGameUnit(true, {0, 0, 0});
    ASSERT_NE(follower, nullptr);
    const int32_t id = follower->get_gameObject()->GetInstanceID();
    ASSERT_EQ(GameFlow::get_Instance()->get_PlayerUnit(), nullptr);
    m_Zone->OnTriggerEnter(Touching(follower));
    EXPECT_FALSE(Registered(follower, id));
}

TEST_F(RemovalZones, AFollowerLeavingRelinksThePlayersLine)
{
    auto* creature = static_cast<Game::PlayerCreature*>(SpawnCreature(1, {0, 0, 0}));
    ASSERT_NE(creature, nullptr);
    GameFlow::get_Instance()->PlayerUnit = creature;
    auto* gone = static_cast<Game::FollowerUnit*>(SpawnGameUnit(true, {1, 0, 0}));
    auto* leaving = static_cast<Game::FollowerUnit*>(SpawnGameUnit(true, {2, 0, 0}));
    auto* last = static_cast<Game::FollowerUnit*>(SpawnGameUnit(true, {3, 0, 0}));
    for (Game::FollowerUnit* follower : {gone, leaving, last})
        creature->AddFollower(follower);
    te::Object::DestroyImmediate(gone->get_gameObject());
    m_Zone->OnTriggerEnter(Touching(leaving));
    // The gone follower's place is closed: the leaving one follows the creature until it goes.
    ASSERT_EQ(creature->get_Followers()->get_Count(), 2);
    EXPECT_EQ(leaving->get_Leader(), creature);
    EXPECT_EQ(last->get_Leader(), leaving);
    GameFlow::get_Instance()->PlayerUnit = nullptr;
}

TEST_F(RemovalZones, ACreatureWithoutAPlayerUnitStillGoesWithItsSoundAndTheFlowKeepsWhatItHad)
{
    Game::Unit* creature = SpawnCreature(1, {0, 0, 0});
    GameFlow::get_Instance()->pendingIds->Add(7);
    m_Zone->OnTriggerEnter(Touching(creature));
    EXPECT_EQ(PendingIds(), (std::vector<int32_t>{7}));
    EXPECT_EQ(ZoneSounds(), 1);
}

TEST_F(RemovalZones, AUnitRemovedAlreadyOrNoColliderDoesNothing)
{
    auto* creature = static_cast<Game::PlayerCreature*>(SpawnCreature(1, {0, 0, 0}));
    te::Collider* collider = Touching(creature);
    GameFlow::get_Instance()->PlayerUnit = creature;
    UnitSpawner::get_Instance()->Despawn(creature);
    // Its object lives to the end of the frame and may still touch the zone.
    GameFlow::get_Instance()->pendingIds->Add(5);
    m_Zone->OnTriggerEnter(collider);
    m_Zone->OnTriggerEnter(nullptr);
    EXPECT_EQ(PendingIds(), (std::vector<int32_t>{5}));
    EXPECT_EQ(GameFlow::get_Instance()->playerProfile, nullptr);
    EXPECT_EQ(ZoneSounds(), 0);
}
} // namespace
