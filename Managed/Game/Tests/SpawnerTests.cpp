// The spawn director, the creature stream, the slot spawner and the slot marker on live objects,
// frame by frame: the gate, the play area, sizes to one decimal, the far-actor cull and the slots it
// closes, slot delays and reach, the level chances, the slot actors' sizes, the boss, the spawns on
// request and the bad rows and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Tests/SpawnerTestWorld.h"
#include "Managed/Game/Units/SpawnPointSetTable.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/Game/Units/SpawnSlotMarker.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace bt = Game::behaviour;
using game_tests::LoggedActor;
using game_tests::SpawnerWorld;

using Spawners = SpawnerWorld;

constexpr int32_t kSpawnerPrey = 10, kSpawnerOther = 11;

// The settings an actor was spawned with.
Game::ActorSpawnSettings* SpawnSettingsOf(Game::Unit* unit)
{
    auto* actor = bt::As<Game::ActorUnit>(unit);
    return actor == nullptr ? nullptr : actor->get_Settings();
}

// The test's own rounding: the float tenths count to the nearest integer, halves to even.
float TenthsRoundedToEven(float value)
{
    std::fesetround(FE_TONEAREST);
    return std::nearbyint(value / 0.1f) * 0.1f;
}

// Where the turn by the angle about the up axis takes the right unit vector, scaled.
te::Vector3 SpawnRingPoint(te::Vector3 centre, float degrees, float radius)
{
    const float radians = degrees * 3.14159265358979f / 180.0f;
    return {centre.x + std::cos(radians) * radius, centre.y, centre.z - std::sin(radians) * radius};
}

TEST_F(Spawners, SizesKeepOneDecimalAndExactHalvesRoundToTheEvenTenth)
{
    const struct
    {
        float value;
        int32_t tenths;
        bool halfway;
    } cases[] = {{0.25f, 2, true}, {0.35f, 4, true}, {0.45f, 4, true}, {1.25f, 12, true},
                 {0.26f, 3, false}, {0.74f, 7, false}, {2.0f, 20, false}};
    for (const auto& c : cases)
    {
        const float quotient = c.value / 0.1f;
        ASSERT_EQ(quotient - std::floor(quotient) == 0.5f, c.halfway) << c.value;
        EXPECT_EQ(Game::spawning::RoundToTenth(c.value), float(c.tenths) * 0.1f) << c.value;
    }
    // Through the delayed spawn: with no spread the draw is the player's size itself.
    AddActorKind(kSpawnerPrey, 0);
    AddRow(7, {{1, kSpawnerPrey, 100}});
    AddSlotSet(kStageSet, {});
    SetSetting(1, 0);
    creatures->interval = 1000.0f;
    for (const auto& c : cases)
    {
        if (!c.halfway)
            continue;
        ClearAll();
        MakeLevelPlayer({}, c.value);
        slots->StartDelayedSpawn(7, 1.0f, 0.0f, 0.0f);
        Step();
        const std::vector<Game::Unit*> made = Actors();
        ASSERT_EQ(made.size(), 1u) << c.value;
        EXPECT_EQ(SpawnSettingsOf(made[0])->size, float(c.tenths) * 0.1f) << c.value;
    }
}

TEST_F(Spawners, APausedDirectorSpawnsNothingAndStartedRoutinesStopAtTheirNextCheck)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(kStageRow, {{1, kSpawnerPrey, 100}});
    AddSlotSet(kStageSet, {{kStageRow, 2.0f, 0.0f, 0.0f, true}});
    SetSetting(2, 5);
    MakeLevelPlayer({}, 1.0f);

    director->SetPaused(true);
    EXPECT_EQ(creatures->SpawnAt(kStageRow, 1.0f, 0.0f, 0.0f, 1.0f), nullptr);
    slots->StartDelayedSpawn(kStageRow, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(slots->SpawnBoss(), nullptr) << "no point set is loaded while paused";
    for (int frame = 0; frame < 4; ++frame)
        Step(0.5);
    EXPECT_TRUE(Actors().empty());

    // Unpaused for one frame: the stream starts an attempt, the slot spawner loads its set; the
    // attempt then finds the director paused.
    director->SetPaused(false);
    Step(0.5);
    ASSERT_NE(slots->get_PointSet(), nullptr);
    director->SetPaused(true);
    Step(0.5);
    EXPECT_TRUE(Actors().empty());

    // Another frame starts an attempt and the slot's routine; paused, both stop and the slot is
    // free to try again.
    director->SetPaused(false);
    Step(0.5);
    Game::SpawnSlotRecord* slot = slots->get_PointSet()->get_Slots()->get_Item(0);
    EXPECT_TRUE(slot->busy);
    slots->StartDelayedSpawn(kStageRow, 1.0f, 0.0f, 0.0f);
    director->SetPaused(true);
    Step(0.5);
    EXPECT_TRUE(Actors().empty());
    EXPECT_FALSE(slot->busy);
    EXPECT_EQ(slot->timer, 0.0f);

    // Open again, everything spawns.
    director->SetPaused(false);
    Step(0.5);
    Step(0.5);
    EXPECT_FALSE(Actors().empty());
    EXPECT_FALSE(te::Object::op_Equality(slot->unit, nullptr));
}

// The player 2 from the area's edge on a ring of 5: the attempts whose point lies outside drop.
TEST_F(Spawners, TheStreamNeverSpawnsOutsideThePlayAreaAndSizesItsCreaturesNearThePlayer)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(kStageRow, {{1, kSpawnerPrey, 100}});
    AddSlotSet(kStageSet, {});
    SetSetting(1, 20);
    SetSetting(2, 100);
    const te::Vector3 at = {18.0f, 0.0f, 0.0f};
    MakeLevelPlayer(at, 1.0f);
    Step(0.5);
    int inside = 0, outside = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        // The attempt's draws in order: the angle, the entry, the coin (few bigger ones so far),
        // the size.
        GetScriptingRand().Seed(seed);
        const float angle = te::Random::Range(0.0f, 360.0f);
        te::Random::RangeInt(0, 100);
        const bool bigger = te::Random::RangeInt(0, 2) == 0;
        const float spread = 20.0f * (1.0f / 100.0f);
        const float drawn = bigger ? te::Random::Range(1.0f + 0.1f, 1.0f + spread + 0.1f)
                                   : te::Random::Range(1.0f - spread - 0.1f, 1.0f);
        const te::Vector3 point = SpawnRingPoint(at, angle, 5.0f);
        const bool expectSpawn = std::fabs(point.x) <= 20.0f && std::fabs(point.z) <= 20.0f;
        const size_t before = Actors().size();
        GetScriptingRand().Seed(seed);
        Step(0.5);
        const std::vector<Game::Unit*> now = Actors();
        ASSERT_EQ(now.size(), before + (expectSpawn ? 1 : 0)) << seed;
        if (!expectSpawn)
        {
            ++outside;
            continue;
        }
        ++inside;
        Game::Unit* made = nullptr;
        for (Game::Unit* unit : now)
            if (std::fabs(unit->GetAnchor().x - point.x) < 1e-4f && std::fabs(unit->GetAnchor().z - point.z) < 1e-4f)
                made = unit;
        ASSERT_NE(made, nullptr) << seed;
        EXPECT_EQ(made->GetAnchor().y, 100.0f) << seed;
        EXPECT_EQ(SpawnSettingsOf(made)->id, kSpawnerPrey) << seed;
        EXPECT_EQ(SpawnSettingsOf(made)->size, TenthsRoundedToEven(drawn)) << seed;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST_F(Spawners, FarActorsVanishAndTheirSlotsNeverRefill)
{
    AddActorKind(kSpawnerPrey, 0);
    creatures->interval = 1000.0f;
    // Reach 18 × max(size, 1).
    const struct
    {
        float playerSize;
        float reach;
    } cases[] = {{0.5f, 18.0f}, {1.0f, 18.0f}, {2.0f, 36.0f}};
    for (const auto& c : cases)
    {
        ClearAll();
        MakeLevelPlayer({}, c.playerSize);
        Game::Unit* near = Game::spawning::SpawnActor(kSpawnerPrey, 1.0f, 0.0f, {0.0f, 0.0f, c.reach - 0.1f},
                                                      te::Quaternion::get_identity());
        Game::Unit* far = Game::spawning::SpawnActor(kSpawnerPrey, 1.0f, 0.0f, {c.reach + 0.1f, 0.0f, 0.0f},
                                                     te::Quaternion::get_identity());
        ASSERT_NE(far, nullptr);
        Step();
        EXPECT_FALSE(te::Object::op_Equality(near, nullptr)) << c.playerSize;
        EXPECT_TRUE(te::Object::op_Equality(far, nullptr)) << c.playerSize;
    }

    // A held player removes nothing.
    ClearAll();
    game_tests::TestPlayer* player = MakeLevelPlayer({}, 1.0f);
    Game::Unit* far = Game::spawning::SpawnActor(kSpawnerPrey, 1.0f, 0.0f, {30.0f, 0.0f, 0.0f}, te::Quaternion::get_identity());
    player->Game::Unit::ChangeState(11, nullptr);
    Step();
    EXPECT_FALSE(te::Object::op_Equality(far, nullptr));

    // A slot's actor left far behind closes its slot for good.
    ClearAll();
    AddRow(3, {{1, kSpawnerPrey, 100}});
    AddSlotSet(kStageSet, {{3, 3.0f, 0.0f, 0.0f, true}});
    player = MakeLevelPlayer({}, 1.0f);
    Step();
    Step();
    Step();
    Game::SpawnSlotRecord* slot = slots->get_PointSet()->get_Slots()->get_Item(0);
    ASSERT_FALSE(te::Object::op_Equality(slot->unit, nullptr));
    EXPECT_EQ(qorvax::DownCast<Game::ActorUnit>(slot->unit)->get_Slot(), slot);
    player->get_Mover()->SetPosition(30.0f, 0.0f, 0.0f);
    Step();
    EXPECT_TRUE(te::Object::op_Equality(slot->unit, nullptr));
    EXPECT_EQ(slot->timer, std::numeric_limits<float>::max());
    player->get_Mover()->SetPosition(0.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 20; ++frame)
        Step();
    EXPECT_TRUE(Actors().empty());
}

TEST_F(Spawners, SlotsFillInTheFrameTheirDelayGivesWithinEightTimesThePlayersSize)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(3, {{1, kSpawnerPrey, 100}});
    creatures->interval = 1000.0f;
    const std::vector<SpawnerWorld::Slot> layout = {
        {3, 2.0f, 0.0f, 0.0f, true},  // counts from the second frame
        {3, 3.0f, 0.0f, 1.0f, true},  // four frames of 0.25 s
        {3, 9.0f, 0.0f, 0.0f, true},  // beyond 8 × 1
        {3, 4.0f, 0.0f, 0.0f, false}, // not ready: closed
    };
    AddSlotSet(kStageSet, layout);
    game_tests::TestPlayer* player = MakeLevelPlayer({}, 1.0f);
    // Frame 1 loads the set; a counting frame k adds 0.25 s; the frame the timer reaches the
    // delay starts the routine, which spawns the frame after.
    std::vector<int> expected;
    for (const auto& slot : layout)
    {
        int fills = 0;
        if (slot.ready && slot.x <= 8.0f)
        {
            int k = 1;
            while (0.25f * float(k) < slot.delay)
                ++k;
            fills = 1 + k + 1;
        }
        expected.push_back(fills);
    }
    std::vector<int> filled(layout.size(), 0);
    for (int frame = 1; frame <= 10; ++frame)
    {
        Step(0.25);
        qorvax::List<Game::SpawnSlotRecord*>* list = slots->get_PointSet()->get_Slots();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (filled[size_t(i)] == 0 && !te::Object::op_Equality(list->get_Item(i)->unit, nullptr))
                filled[size_t(i)] = frame;
    }
    EXPECT_EQ(filled, expected);
    Game::SpawnSlotRecord* first = slots->get_PointSet()->get_Slots()->get_Item(0);
    Game::Unit* unit = first->unit;
    EXPECT_EQ(unit->GetAnchor().x, 2.0f);
    EXPECT_EQ(unit->GetAnchor().z, 0.0f);
    EXPECT_EQ(unit->get_Mover()->GetRotation().w, 1.0f);
    EXPECT_EQ(qorvax::DownCast<Game::ActorUnit>(unit)->get_Slot(), first);

    // The player within reach of the far slot: it fills.
    player->get_Mover()->SetPosition(6.0f, 0.0f, 0.0f);
    Step(0.25);
    Step(0.25);
    EXPECT_FALSE(te::Object::op_Equality(slots->get_PointSet()->get_Slots()->get_Item(2)->unit, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(slots->get_PointSet()->get_Slots()->get_Item(3)->unit, nullptr));
}

TEST_F(Spawners, LevelChancesSuppressEmptySlotsAtLevelsTwoAndThreeFromAFixedSeed)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(3, {{1, kSpawnerPrey, 100}});
    creatures->interval = 1000.0f;
    std::vector<SpawnerWorld::Slot> layout;
    for (int i = 0; i < 8; ++i)
        layout.push_back({3, 1.0f + 0.5f * float(i), 0.0f, 0.0f, true});
    AddSlotSet(kStageSet, layout);
    SetSetting(202, 40);
    SetSetting(203, 70);
    game_tests::TestPlayer* player = MakeLevelPlayer({}, 1.0f, 2);
    Step();
    auto units = [&] {
        std::vector<bool> has;
        qorvax::List<Game::SpawnSlotRecord*>* list = slots->get_PointSet()->get_Slots();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            has.push_back(!te::Object::op_Equality(list->get_Item(i)->unit, nullptr));
        return has;
    };

    // Level 2: each empty slot, in order, stays open when the draw is at most 40.
    constexpr uint32_t kSeed = 4242;
    GetScriptingRand().Seed(kSeed);
    std::vector<bool> expected;
    for (size_t i = 0; i < layout.size(); ++i)
        expected.push_back(!(40 < te::Random::RangeInt(0, 100)));
    ASSERT_NE(std::count(expected.begin(), expected.end(), true), 0);
    ASSERT_NE(std::count(expected.begin(), expected.end(), false), 0);
    GetScriptingRand().Seed(kSeed);
    Step();
    Step();
    EXPECT_EQ(units(), expected);
    for (int frame = 0; frame < 5; ++frame)
        Step();
    EXPECT_EQ(units(), expected) << "suppressed slots stay empty";

    // Level 3: only the empty slots draw again, against 70.
    player->profile->levelState->level = 3;
    constexpr uint32_t kSecondSeed = 99;
    GetScriptingRand().Seed(kSecondSeed);
    std::vector<bool> third = expected;
    for (size_t i = 0; i < layout.size(); ++i)
        if (!expected[i])
            third[i] = !(70 < te::Random::RangeInt(0, 100));
    GetScriptingRand().Seed(kSecondSeed);
    Step();
    Step();
    EXPECT_EQ(units(), third);

    // Back at level 1 nothing is suppressed.
    player->profile->levelState->level = 1;
    Step();
    Step();
    EXPECT_EQ(units(), std::vector<bool>(layout.size(), true));
}

TEST_F(Spawners, ASlotActorsSizeFollowsItsKindAndThePlayersLevelWithItsSpeedBonus)
{
    AddSlotSet(kStageSet, {{3, 2.0f, 0.0f, 0.0f, true}});
    SetSetting(20, 1);
    SetSetting(22, 2);
    Game::PlayerData* progress = Game::GameDataHub::get_Instance()->get_PlayerData();
    const struct
    {
        const char* name;
        int32_t kind;
        int32_t level; // 0: no creature profile
        int32_t smallWeight, largeWeight;
        float sizeFactor;
        int64_t counterE;
        int32_t divisor;
        float size, bonus;
        bool divisorError;
    } cases[] = {
        {"kind 1", 1, 1, 100, 0, 1.0f, 25, 10, 0.65f, 0.0f, false},
        {"kind 4", 4, 2, 100, 0, 1.0f, 25, 10, 0.65f, 0.0f, false},
        {"kind 5", 5, 3, 100, 0, 1.0f, 25, 10, 0.65f, 0.0f, false},
        {"kind 3 its factor", 3, 1, 100, 0, 1.7f, 25, 10, 1.7f, 0.0f, false},
        {"kind 8", 8, 1, 100, 0, 1.0f, 25, 10, 0.7f, 0.0f, false},
        {"small at level 1", 0, 1, 100, 0, 1.0f, 25, 10, 0.7f, 2.0f, false},
        {"small at level 2", 0, 2, 100, 0, 1.0f, 15, 10, 1.3f, 1.0f, false},
        {"small at level 3", 0, 3, 100, 0, 1.0f, 5, 10, 2.2f, 0.0f, false},
        {"no profile is level 1", 0, 0, 100, 0, 1.0f, 0, 10, 0.7f, 0.0f, false},
        {"level 4", 0, 4, 100, 0, 1.0f, 0, 10, 1.0f, 0.0f, false},
        {"large at level 1", 2, 1, 0, 100, 1.0f, 0, 10, 1.3f, 0.0f, false},
        {"large at level 2", 2, 2, 0, 100, 1.0f, 0, 10, 2.2f, 0.0f, false},
        {"large at level 3", 2, 3, 0, 100, 1.0f, 0, 10, 3.71f, 0.0f, false},
        {"no weights: the small sizes", 2, 2, 0, 0, 1.0f, 0, 10, 1.3f, 0.0f, false},
        {"kind 6", 6, 3, 0, 100, 1.0f, 0, 10, 0.7f, 0.0f, false},
        {"kind 7 its factor", 7, 2, 100, 0, 3.0f, 30, 10, 3.0f, 2.0f, false},
        {"the bonus at its most", 0, 1, 100, 0, 1.0f, 1000, 10, 0.7f, 2.0f, false},
        {"a divisor of 0", 0, 1, 100, 0, 1.0f, 25, 0, 0.7f, 0.0f, true},
    };
    int32_t id = 100;
    for (const auto& c : cases)
    {
        ClearAll();
        MakeLevelPlayer({}, 1.0f, c.level);
        SetSetting(200, c.smallWeight);
        SetSetting(201, c.largeWeight);
        SetSetting(21, c.divisor);
        progress->SetCounterE(c.counterE);
        AddActorKind(++id, c.kind, c.sizeFactor);
        AddRow(id, {{1, id, 100}});
        Step();
        Game::SpawnSlotRecord* slot = slots->get_PointSet()->get_Slots()->get_Item(0);
        auto* entry = qorvax::New<Game::SpawnEntry>(1, id, 100);
        managed_api_tests::ManagedApiLogRecorder log;
        Game::Unit* unit = slots->SpawnSlotActor(entry, slot);
        ASSERT_NE(unit, nullptr) << c.name;
        EXPECT_FLOAT_EQ(SpawnSettingsOf(unit)->size, c.size) << c.name;
        EXPECT_FLOAT_EQ(SpawnSettingsOf(unit)->speedBonus, c.bonus) << c.name;
        EXPECT_EQ(slot->unit, unit) << c.name;
        const std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> logged = log.Entries();
        ASSERT_EQ(logged.size(), c.divisorError ? 1u : 0u) << c.name;
        if (c.divisorError)
        {
            EXPECT_NE(logged[0].message.find("setting 21"), std::string::npos) << logged[0].message;
        }
    }
    progress->SetCounterE(0);
}

TEST_F(Spawners, TheBossTakesTheFirstEmptyReadyIdleSlot)
{
    AddActorKind(kSpawnerPrey, 0);
    AddActorKind(kSpawnerOther, 7, 2.0f);
    AddRow(3, {{1, kSpawnerPrey, 100}});
    AddRow(4, {{1, kSpawnerOther, 100}});
    creatures->interval = 1000.0f;
    AddSlotSet(kStageSet, {{3, 30.0f, 0.0f, 0.0f, false}, {4, 31.0f, 0.0f, 0.0f, true}, {3, 32.0f, 0.0f, 0.0f, true}});
    EXPECT_EQ(slots->SpawnBoss(), nullptr) << "no point set yet";
    MakeLevelPlayer({}, 1.0f);
    Step();
    Game::Unit* boss = slots->SpawnBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(SpawnSettingsOf(boss)->id, kSpawnerOther);
    EXPECT_EQ(boss->GetAnchor().x, 31.0f);
    Game::SpawnSlotRecord* second = slots->get_PointSet()->get_Slots()->get_Item(1);
    EXPECT_EQ(second->unit, boss);
    EXPECT_TRUE(second->busy);
    Game::Unit* next = slots->SpawnBoss();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetAnchor().x, 32.0f);
    EXPECT_EQ(slots->SpawnBoss(), nullptr);
}

TEST_F(Spawners, SpawnAtGivesTheActorOrAFollowerAndMissingRowsOrRecordsSpawnNothing)
{
    AddActorKind(kSpawnerPrey, 0);
    AddFollower(5, 0.5f);
    AddRow(1, {{1, kSpawnerPrey, 100}});
    AddRow(2, {{2, 5, 100}});
    AddRow(3, {{1, 999, 100}});
    AddSlotSet(kStageSet, {});
    creatures->interval = 1000.0f;
    MakeLevelPlayer({}, 1.0f);

    Game::Unit* actor = creatures->SpawnAt(1, 1.0f, 0.0f, 2.0f, 1.5f);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(SpawnSettingsOf(actor)->size, 1.5f);
    EXPECT_EQ(actor->GetAnchor().z, 2.0f);
    EXPECT_EQ(creatures->SpawnAt(2, 1.0f, 0.0f, 2.0f, 1.5f), nullptr);
    EXPECT_EQ(Followers().size(), 1u);
    EXPECT_EQ(creatures->get_Spawned()->get_Count(), 2);

    const struct
    {
        const char* name;
        int32_t row;
        const char* logged;
    } bad[] = {{"missing row", 77, "no spawn row 77"}, {"missing record", 3, "no actor kind record 999"}};
    for (const auto& c : bad)
    {
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_EQ(creatures->SpawnAt(c.row, 0.0f, 0.0f, 0.0f, 1.0f), nullptr) << c.name;
        slots->StartDelayedSpawn(c.row, 0.0f, 0.0f, 0.0f);
        Step();
        std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u) << c.name;
        for (const auto& entry : entries)
            EXPECT_NE(entry.message.find(c.logged), std::string::npos) << entry.message;
    }
    EXPECT_EQ(Actors().size(), 1u);
    EXPECT_EQ(Followers().size(), 1u);
}

TEST_F(Spawners, TheDelayedSpawnTurnsItsActorAroundAndScalesItsFollowersByTheLevel)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(1, {{1, kSpawnerPrey, 100}});
    AddSlotSet(kStageSet, {});
    SetSetting(1, 0);
    SetFloatSetting(1, 1.0f);
    creatures->interval = 1000.0f;
    MakeLevelPlayer({}, 1.0f);
    slots->StartDelayedSpawn(1, 2.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Actors().empty()) << "a frame later";
    Step();
    ASSERT_EQ(Actors().size(), 1u);
    const te::Quaternion turned = Actors()[0]->get_Mover()->GetRotation();
    // 180 degrees about the up axis.
    EXPECT_NEAR(std::fabs(turned.y), 1.0f, 1e-6f);
    EXPECT_NEAR(turned.w, 0.0f, 1e-6f);

    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    // value3 / (level index × scale, 1 for an index of 0 or less) must lie strictly in (0.2, 3).
    const struct
    {
        float sizeFactor;
        int32_t levelIndex;
        bool spawns;
    } cases[] = {{0.5f, 0, true}, {0.3f, 2, false}, {0.42f, 2, true}, {6.0f, 2, false}, {5.9f, 2, true}, {0.2f, -1, false}};
    int32_t id = 20;
    for (const auto& c : cases)
    {
        ++id;
        AddFollower(id, c.sizeFactor);
        AddRow(id, {{2, id, 100}});
        flow->levelIndex = c.levelIndex;
        const size_t before = Followers().size();
        slots->StartDelayedSpawn(id, 0.0f, 0.0f, 0.0f);
        Step();
        EXPECT_EQ(Followers().size(), before + (c.spawns ? 1 : 0)) << c.sizeFactor << " at " << c.levelIndex;
    }
    flow->levelIndex = 0;
}

TEST_F(Spawners, ASlotMarkerShowsItsRowsModelAndWritesItsSlot)
{
    AddActorKind(kSpawnerPrey, 0);
    AddRow(5, {{1, kSpawnerPrey, 100}});
    AddRow(6, {{1, 999, 100}});
    AddSlotSet(9, {{1, 0.0f, 0.0f, 0.0f, true}});
    Game::SpawnSlotRecord* slot = Game::DataTableRegistry::get_Instance()->get_SpawnPointSetTable()->Get(9)->get_Slots()->get_Item(0);
    Tovra::GameObject& holder = NewGameObject("Marker");
    static_cast<Transform*>(holder.QueryTransform())->SetPosition(Vector3f(3.0f, 1.0f, -2.0f));
    auto* marker = AddScript<Game::SpawnSlotMarker>(holder);
    {
        managed_api_tests::ManagedApiLogRecorder log;
        marker->Setup(6, slot);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(marker->get_transform()->get_childCount(), 0);
    }
    marker->Setup(5, slot);
    ASSERT_EQ(marker->get_transform()->get_childCount(), 1);
    EXPECT_EQ(marker->ToSlot(), slot);
    EXPECT_EQ(slot->spawnRowId, 5);
    EXPECT_EQ(slot->x, 3.0f);
    EXPECT_EQ(slot->y, 1.0f);
    EXPECT_EQ(slot->z, -2.0f);
}
} // namespace
