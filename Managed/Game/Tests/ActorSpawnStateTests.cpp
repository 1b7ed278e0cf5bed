// The actor states that spawn, on real actors in the spawners' world: the registration order, the
// spawn behind after a miss (once while its spawn lives), the roar's burst inside the play area and
// its shrink, and the target choice over the level's actors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/SpawnerTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/ActorSpawnStates.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Runtime/Math/XorShift128.h"

namespace
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;
using game_tests::LoggedActor;
using game_tests::SpawnerWorld;

using SpawnStates = SpawnerWorld;

constexpr int32_t kSpawnedPrey = 10, kSpawningKind = 20, kSpawningRow = 5;

Game::UnitKindRef* UnitKindNamingAction(int32_t actionId)
{
    auto* record = qorvax::New<Game::UnitKindRecord>(
        game_tests::Row({{"value1", "0"}, {"value2", "0"}, {"value3", "0"}, {"value5", "0"}, {"text1", ""},
                         {"value4", "display"}, {"extraValue1", "0"}, {"extraValue2", "0"}}));
    record->value1 = actionId;
    return qorvax::New<Game::UnitKindRef>(record);
}

const char* LastPlayedClip(Game::Unit* unit)
{
    auto* animator = qorvax::DownCast<Game::UnitAnimator>(unit->get_Animator());
    static std::string name;
    name = animator != nullptr && animator->clipName != nullptr ? animator->clipName->ToUTF8() : "";
    return name.c_str();
}

TEST_F(SpawnStates, InitRegistersTheActorStatesInTheirOrder)
{
    LoggedActor* actor = MakeRealActor("Actor", {}, KindRecord(2));
    ASSERT_NE(actor, nullptr);
    std::vector<int32_t> codes;
    for (const auto& entry : actor->get_StateMachine()->states->m_Store.entries)
        codes.push_back(entry.key);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 4, 21, 7, 8, 9, 11, 22, 23, 14, 13, 17}));
    EXPECT_NE(qorvax::DownCast<Game::SpawnBehindState>(StateOf(actor, 22)), nullptr);
    EXPECT_NE(qorvax::DownCast<Game::RoarState>(StateOf(actor, 23)), nullptr);
}

TEST_F(SpawnStates, SpawnBehindSpawnsOnceAwayFromTheTargetAndOnlyReturnsWhileItsSpawnLives)
{
    AddActorKind(kSpawnedPrey, 0);
    AddRow(kSpawningRow, {{1, kSpawnedPrey, 100}});
    AddSlotSet(kStageSet, {});
    creatures->interval = 1000.0f;
    MakeLevelPlayer({0.0f, 0.0f, -15.0f}, 1.0f);
    Game::ActorKindRecord* record = AddActorKind(kSpawningKind, 2, 1.0f, kSpawningRow);
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->size = 1.5f;
    LoggedActor* actor = MakeRealActor("Spawner", {0.0f, 0.0f, 0.0f}, record, settings);
    LoggedActor* target = MakeRealActor("Target", {3.0f, 0.0f, 4.0f}, KindRecord(0));
    ASSERT_NE(target, nullptr);
    actor->get_Targeting()->SetTarget(target);
    Game::StateBase* state = StateOf(actor, 22);
    // One radius from the owner, away from the target: along -(3, 4) / 5.
    const float radius = actor->get_Radius();
    const te::Vector3 behind = {-0.6f * radius, 0.0f, -0.8f * radius};

    state->Enter(nullptr);
    EXPECT_STREQ(LastPlayedClip(actor), Game::Literals::kClipMiss);
    te::Vector3 heading = actor->get_Mover()->get_Motion()->targetPoint;
    EXPECT_NEAR(heading.x, behind.x, 1e-5f);
    EXPECT_NEAR(heading.z, behind.z, 1e-5f);
    TakeAsked(actor);
    state->Update();
    EXPECT_TRUE(TakeAsked(actor).empty()) << "nothing spawned yet";
    state->OnMessage(Game::ClipFinishedMessage::get_Instance());
    EXPECT_EQ(TakeAsked(actor), (std::vector<int32_t>{1}));
    std::vector<Game::Unit*> made = Actors();
    ASSERT_EQ(made.size(), 1u);
    Game::Unit* spawned = made[0];
    EXPECT_EQ(qorvax::DownCast<Game::ActorUnit>(spawned)->get_Settings()->id, kSpawnedPrey);
    EXPECT_FLOAT_EQ(qorvax::DownCast<Game::ActorUnit>(spawned)->get_Settings()->size, bt::SizeOf(actor));
    EXPECT_NEAR(spawned->GetAnchor().x, behind.x, 1e-5f);
    EXPECT_NEAR(spawned->GetAnchor().z, behind.z, 1e-5f);

    // Entered again while its spawn lives: it halts, plays nothing and goes back at once.
    state->Exit();
    actor->get_Mover()->MoveTo(5.0f, 0.0f, 5.0f);
    Game::UnitActionRelay::get_Instance()->PlayIdle(actor);
    state->Enter(nullptr);
    EXPECT_TRUE(actor->get_Mover()->get_Motion()->get_IsIdle());
    EXPECT_STREQ(LastPlayedClip(actor), Game::Literals::kClipIdle);
    state->Update();
    EXPECT_EQ(TakeAsked(actor), (std::vector<int32_t>{1}));
    EXPECT_EQ(Actors().size(), 1u);

    // Its spawn gone, the next entry spawns again.
    Game::UnitSpawner::get_Instance()->Despawn(spawned);
    EndFrame();
    state->Enter(nullptr);
    EXPECT_STREQ(LastPlayedClip(actor), Game::Literals::kClipMiss);
    state->Update();
    EXPECT_TRUE(TakeAsked(actor).empty());
    state->OnMessage(Game::ClipFinishedMessage::get_Instance());
    EXPECT_EQ(Actors().size(), 1u);
    EXPECT_EQ(TakeAsked(actor), (std::vector<int32_t>{1}));

    // A target gone by the miss's end spawns nothing and still sends the actor back.
    Game::UnitSpawner::get_Instance()->Despawn(Actors()[0]);
    te::Object::DestroyImmediate(target->get_gameObject());
    EndFrame();
    state->Enter(nullptr);
    state->OnMessage(Game::ClipFinishedMessage::get_Instance());
    EXPECT_TRUE(Actors().empty());
    EXPECT_EQ(TakeAsked(actor), (std::vector<int32_t>{1}));
}

// A roarer of size 2 one unit inside the area's edge: its ring of 2 crosses the edge.
TEST_F(SpawnStates, ARoarBurstsTenTriesInsideThePlayAreaAfterItsActionThenShrinks)
{
    AddActorKind(kSpawnedPrey, 0);
    AddRow(kSpawningRow, {{1, kSpawnedPrey, 100}});
    AddSlotSet(kStageSet, {});
    SetSetting(1, 0);
    creatures->interval = 1000.0f;
    // Near enough that the far-actor cull keeps the burst.
    MakeLevelPlayer({15.0f, 0.0f, 0.0f}, 1.0f);
    auto* roar = qorvax::New<Game::UnitAction>(11);
    roar->duration = 0.5f;
    roar->primary->name = qorvax::StringNew(Game::Literals::kClipIdle);
    Game::DataTableRegistry::get_Instance()->get_UnitActionTable()->Set(roar);
    Game::ActorKindRecord* record = AddActorKind(kSpawningKind, 2, 1.0f, kSpawningRow);
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->size = 2.0f;
    const te::Vector3 centre = {19.0f, 0.0f, 0.0f};
    LoggedActor* actor = MakeRealActor("Roarer", centre, record, settings);
    ASSERT_NE(actor, nullptr);
    Game::UnitTargeting* targeting = actor->get_Targeting();
    targeting->get_Candidates()->Clear();
    for (int32_t action : {1, 2, 11})
        targeting->get_Candidates()->Add(UnitKindNamingAction(action));
    Game::StateBase* state = StateOf(actor, 23);

    state->Enter(nullptr);
    EXPECT_EQ(targeting->get_Target(), actor);
    EXPECT_EQ(targeting->GetSelection(), targeting->get_Candidates()->get_Item(2));
    Frame(0.25);
    state->Update();
    Step();
    EXPECT_TRUE(Actors().empty()) << "the burst waits for the action's length";

    constexpr uint32_t kSeed = 777;
    GetScriptingRand().Seed(kSeed);
    int inside = 0;
    for (int i = 0; i < 10; ++i)
    {
        const float radians = te::Random::Range(0.0f, 360.0f) * 3.14159265358979f / 180.0f;
        const float x = centre.x + 2.0f * std::cos(radians), z = centre.z - 2.0f * std::sin(radians);
        if (std::fabs(x) <= 20.0f && std::fabs(z) <= 20.0f)
            ++inside;
    }
    ASSERT_GT(inside, 0);
    ASSERT_LT(inside, 10);
    GetScriptingRand().Seed(kSeed);
    Frame(0.25);
    state->Update();
    Step();
    const std::vector<Game::Unit*> burst = Actors();
    EXPECT_EQ(int(burst.size()), inside);
    for (Game::Unit* unit : burst)
    {
        EXPECT_TRUE(area->IsInside(unit->GetAnchor().x, unit->GetAnchor().z));
        EXPECT_NEAR(std::hypot(unit->GetAnchor().x - centre.x, unit->GetAnchor().z - centre.z), 2.0f, 1e-4f);
    }
    Frame(0.25);
    state->Update();
    Step();
    EXPECT_EQ(Actors().size(), burst.size()) << "one burst a roar";

    // The clip's end: the view shrinks by 0.5 at the smoothed value's pace; back to roaming once
    // more than 3 s have passed and the size has arrived.
    state->OnMessage(Game::ClipFinishedMessage::get_Instance());
    TakeAsked(actor);
    int backAt = 0;
    for (int frame = 1; frame <= 8 && backAt == 0; ++frame)
    {
        Frame(0.5);
        state->Update();
        for (int32_t code : TakeAsked(actor))
            if (code == 1)
                backAt = frame;
    }
    EXPECT_EQ(backAt, 7);
    EXPECT_FLOAT_EQ(actor->get_View()->get_Size(), 1.5f);
    state->Exit();
    EXPECT_EQ(targeting->get_Target(), nullptr);
}

TEST_F(SpawnStates, ChoosingATargetDrawsAmongLiveActorsOrTakesTheWeakest)
{
    LoggedActor* chooser = MakeRealActor("Chooser", {}, KindRecord(2));
    auto* state = qorvax::New<Game::ChooseTargetState>(static_cast<Game::ActorUnit*>(chooser));
    // No actor in the level: no draw, no target.
    chooser->get_Targeting()->SetTarget(chooser);
    state->ChooseTarget(nullptr);
    EXPECT_EQ(chooser->get_Targeting()->get_Target(), nullptr);

    std::vector<std::pair<int32_t, Game::Unit*>> byId;
    const int32_t hitPoints[] = {5, 3, 7, 3};
    for (int32_t points : hitPoints)
    {
        LoggedActor* unit = MakeRealActor("Candidate", {}, KindRecord(0));
        unit->get_Stats()->get_HitPoints()->set_Maximum(10);
        unit->get_Stats()->get_HitPoints()->SetValue(points);
        PutInGroup(1, unit);
        byId.emplace_back(unit->get_gameObject()->GetInstanceID(), unit);
    }
    std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    auto* drawn = qorvax::New<Game::ChooseTargetRequest>();
    drawn->random = true;
    for (qorvax::Object* request : {static_cast<qorvax::Object*>(nullptr), static_cast<qorvax::Object*>(drawn)})
        for (uint32_t seed : {3u, 8u, 21u})
        {
            GetScriptingRand().Seed(seed);
            const int32_t index = te::Random::RangeInt(0, int32_t(byId.size()));
            GetScriptingRand().Seed(seed);
            state->ChooseTarget(request);
            EXPECT_EQ(chooser->get_Targeting()->get_Target(), byId[size_t(index)].second) << seed;
        }

    // The weakest by hit points; of two equal, the one with the lower id.
    Game::Unit* weakest = nullptr;
    int32_t lowest = 0;
    for (const auto& [id, unit] : byId)
        if (weakest == nullptr || unit->get_Stats()->get_HitPoints()->get_Value() < lowest)
        {
            weakest = unit;
            lowest = unit->get_Stats()->get_HitPoints()->get_Value();
        }
    ASSERT_EQ(lowest, 3);
    state->ChooseTarget(qorvax::New<Game::ChooseTargetRequest>());
    EXPECT_EQ(chooser->get_Targeting()->get_Target(), weakest);
}
} // namespace
