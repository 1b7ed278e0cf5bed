// Actor units on live objects: Init's numbers, candidates and states, its refusals, the roar rule
// through ticks, and the movement states (facing, the stuck back-off, the rise) driven frame by
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/ActorTestWorld.h"
#include "Managed/Game/Units/ActorActionStates.h"
#include "Managed/Game/Units/ActorClipStates.h"
#include "Managed/Game/Units/ActorMotionStates.h"
#include "Managed/Game/Units/ActorStateBase.h"
#include "Managed/Game/Units/ActorStats.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/StateBase.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ActorWorld;
using game_tests::LoggedActor;

using Actors = ActorWorld;

TEST_F(Actors, InitTakesSpeedSizeCandidatesAndTheStatesAndRisesFirst)
{
    Game::ActorKindRecord* record = KindRecord(1);
    record->value3 = 2.0f;
    record->get_Extras()->Add(qorvax::New<Game::UnitKindKey>(3, 4));
    record->get_Extras()->Add(qorvax::New<Game::UnitKindKey>(5, 6));
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->kind = 7;
    settings->size = 1.5f;
    settings->speedBonus = 0.5f;
    LoggedActor* actor = MakeRealActor("Actor", {1.0f, 0.0f, 2.0f}, record, settings);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->get_Record(), record);
    EXPECT_EQ(actor->get_Data(), record);
    EXPECT_EQ(actor->get_Settings(), settings);
    EXPECT_EQ(actor->get_KindId(), 7);
    EXPECT_FLOAT_EQ(actor->get_Mover()->get_Motion()->get_Speed(), 5.0f + 0.5f);
    EXPECT_FLOAT_EQ(actor->get_View()->get_Size(), 1.5f * 2.0f);
    Game::UnitTargeting* targeting = actor->get_Targeting();
    ASSERT_EQ(targeting->get_Candidates()->get_Count(), 2);
    EXPECT_EQ(targeting->GetSelection(), targeting->get_Candidates()->get_Item(0));
    EXPECT_EQ(TakeAsked(actor), (std::vector<int32_t>{21}));
    EXPECT_EQ(actor->get_StateMachine()->get_RequestedStateCode(), 21);

    // Registered: every actor state; never 2, so a death request changes nothing.
    const struct
    {
        int32_t code;
        bool registered;
    } cases[] = {{1, true},  {2, false}, {4, true},  {7, true},  {8, true},  {9, true},
                 {11, true}, {13, true}, {14, true}, {17, true}, {10, false}, {3, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(StateOf(actor, c.code) != nullptr, c.registered) << c.code;
        EXPECT_EQ(qorvax::DownCast<Game::ActorStateBase>(StateOf(actor, c.code)) != nullptr, c.registered) << c.code;
    }
    EXPECT_NE(qorvax::DownCast<Game::ReactionState>(StateOf(actor, 14)), nullptr);
    EXPECT_NE(qorvax::DownCast<Game::DeathClipState>(StateOf(actor, 13)), nullptr);
    EXPECT_EQ(qorvax::DownCast<Game::ActorStateBase>(StateOf(actor, 1))->get_Actor(), actor);
}

TEST_F(Actors, InitRefusesAMissingRecordOrSettingsWithAnError)
{
    for (int missing = 0; missing < 2; ++missing)
    {
        LoggedActor* actor = AddScript<LoggedActor>(NewGameObject("Actor"));
        managed_api_tests::ManagedApiLogRecorder log;
        const bool made = missing == 0 ? actor->Init(nullptr, qorvax::New<Game::ActorSpawnSettings>(), 0, 0, 0, 0, 0, 0, 1)
                                       : actor->Init(KindRecord(1), nullptr, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_FALSE(made) << missing;
        ASSERT_EQ(log.Entries().size(), 1u) << missing;
        EXPECT_NE(log.Entries()[0].message.find("ActorUnit"), std::string::npos);
    }
}

TEST_F(Actors, TheStatsClassBehavesAsTheUnitStats)
{
    LoggedActor* actor = MakeRealActor("Actor", {}, KindRecord(1));
    ASSERT_NE(actor, nullptr);
    auto* stats = qorvax::New<Game::ActorStats>(static_cast<Game::Unit*>(actor));
    EXPECT_TRUE(stats->GetClass()->IsSubclassOf(qorvax::ClassOf<Game::UnitStats>()));
}

// Kind 2 in play, idle in state 1 (held still by a recording state), counted over 1-second frames.
TEST_F(Actors, AKindTwoActorRoarsAfterMoreThanThreeSecondsIdleInAQuietLevel)
{
    const struct
    {
        const char* name;
        int32_t kind;
        int32_t flowCode;
        int32_t units;
        float size;
        int32_t roarFrame; // 0: never within 6 frames
    } cases[] = {
        {"fifteen units", 2, 1, 15, 1.0f, 4}, {"sixteen units", 2, 1, 16, 1.0f, 0},
        {"size 0.5", 2, 1, 1, 0.5f, 4},       {"size 0.49", 2, 1, 1, 0.49f, 0},
        {"kind 3", 3, 1, 1, 1.0f, 0},         {"flow not in play", 2, 0, 1, 1.0f, 0},
    };
    for (const auto& c : cases)
    {
        ClearSpawners();
        SetFlowCode(c.flowCode);
        auto* settings = qorvax::New<Game::ActorSpawnSettings>();
        settings->size = c.size;
        LoggedActor* actor = MakeRealActor(c.name, {}, KindRecord(c.kind), settings);
        ASSERT_NE(actor, nullptr);
        actor->get_StateMachine()->states->set_Item(
            1, qorvax::New<game_tests::RecordingState>(static_cast<Game::Unit*>(actor), 1));
        actor->Game::Unit::ChangeState(1, nullptr);
        actor->get_StateMachine()->Update();
        for (int32_t i = 0; i < c.units; ++i)
            Game::UnitSpawner::get_Instance()->get_MainGroup()->Add(1000 + i, actor);
        TakeAsked(actor);
        int32_t roaredAt = 0;
        for (int32_t frame = 1; frame <= 6 && roaredAt == 0; ++frame)
        {
            Frame(1.0);
            actor->Tick();
            for (int32_t code : TakeAsked(actor))
                if (code == 23)
                    roaredAt = frame;
        }
        EXPECT_EQ(roaredAt, c.roarFrame) << c.name;
        te::Object::DestroyImmediate(actor->get_gameObject());
    }
}

TEST_F(Actors, FacingNeverBitesForFourKindsAndHoldsExactlyAtTheSummedReaches)
{
    const struct
    {
        const char* name;
        int32_t kind;
        te::Vector3 target;
        std::vector<int32_t> asked;
    } cases[] = {
        {"kind 1", 1, {0.0f, 0.0f, 2.0f}, {1}},    {"kind 4", 4, {0.0f, 0.0f, 2.0f}, {1}},
        {"kind 5", 5, {0.0f, 0.0f, 2.0f}, {1}},    {"kind 8", 8, {0.0f, 0.0f, 2.0f}, {1}},
        {"ahead", 3, {0.0f, 0.0f, 2.0f}, {8}},     {"aside at the reaches", 3, {2.0f, 0.0f, 0.0f}, {}},
        {"aside beyond", 3, {2.01f, 0.0f, 0.0f}, {1}}, {"within its reach", 3, {-1.0f, 0.0f, 0.0f}, {8}},
    };
    for (const auto& c : cases)
    {
        LoggedActor* actor = MakeRealActor(c.name, {}, KindRecord(c.kind));
        LoggedActor* target = MakeRealActor("Target", c.target, KindRecord(2));
        ASSERT_NE(target, nullptr);
        // Both of size 1 and reach factor 1: the reaches sum to 2.
        actor->get_Targeting()->SetTarget(target);
        Game::StateBase* facing = StateOf(actor, 7);
        TakeAsked(actor);
        Frame(0.1);
        TakeAsked(actor);
        facing->Update();
        EXPECT_EQ(TakeAsked(actor), c.asked) << c.name;
        te::Object::DestroyImmediate(actor->get_gameObject());
        te::Object::DestroyImmediate(target->get_gameObject());
    }
}

TEST_F(Actors, AStuckMovingActorBacksOffThreeUnits)
{
    LoggedActor* actor = MakeRealActor("Actor", {0.0f, 0.0f, 0.0f}, KindRecord(6));
    ASSERT_NE(actor, nullptr);
    actor->get_StateMachine()->Update();
    Game::StateBase* moving = StateOf(actor, 4);
    moving->Enter(nullptr);
    // 0.5 s and 1.0 s still are not more than 1.0 s.
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame(0.5);
        moving->Update();
        EXPECT_FALSE(qorvax::DownCast<Game::MoveState>(moving)->alert) << frame;
    }
    Frame(0.5);
    moving->Update();
    auto* state = qorvax::DownCast<Game::MoveState>(moving);
    EXPECT_TRUE(state->alert);
    EXPECT_FLOAT_EQ(state->alertTimer, 3.0f);
    EXPECT_FLOAT_EQ(state->stuckTimer, 0.0f);
    // Facing +z, backwards is -z: the mover heads for (0, 0, -3).
    const te::Vector3 heading = actor->get_Mover()->get_Motion()->targetPoint;
    EXPECT_FLOAT_EQ(heading.x, 0.0f);
    EXPECT_FLOAT_EQ(heading.z, -3.0f);
}

TEST_F(Actors, TheRiseStartsBelowByTheDepthPointAndEndsAtItsRestingHeight)
{
    Game::ActorKindRecord* record = KindRecord(1);
    Tovra::GameObject& holder = NewGameObject("Actor");
    AddActorClips(holder);
    LoggedActor* actor = AddScript<LoggedActor>(holder);
    Tovra::GameObject& depth = NewGameObject(Game::Literals::kAttachmentNames[14]);
    auto* depthTransform = static_cast<Transform*>(depth.QueryTransform());
    depthTransform->SetParent(static_cast<Transform*>(holder.QueryTransform()));
    depthTransform->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(actor->Init(record, qorvax::New<Game::ActorSpawnSettings>(), 0.0f, 2.0f, 0.0f, 0, 0, 0, 1));
    actor->get_View()->SetBaseSize(0.0f);
    TakeAsked(actor);
    // Size 1 rises 1 a second: from 2 - 1 by a quarter a frame of 0.25 s, never past 2.
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.25);
        actor->Tick();
        EXPECT_FLOAT_EQ(actor->get_Mover()->GetPosition().y, 1.0f + 0.25f * frame) << frame;
        EXPECT_EQ(TakeAsked(actor), frame == 4 ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << frame;
    }
    Frame(0.25);
    actor->Tick();
    EXPECT_EQ(actor->get_StateMachine()->get_CurrentStateCode(), 1);
    EXPECT_FLOAT_EQ(actor->get_Mover()->GetPosition().y, 2.0f);
}
// A roaming kind-6 actor (no hunt) at its anchor, seed by seed: the test draws the range, the
// choice and the point as the roam does and expects a move exactly when the point lies beyond 1.0.
TEST_F(Actors, ARoamPointWithinOneOfTheActorLeavesItIdleThatFrame)
{
    LoggedActor* actor = MakeRealActor("Roamer", {}, KindRecord(6));
    ASSERT_NE(actor, nullptr);
    actor->SetAnchor(0.0f, 0.0f, 0.0f);
    Game::StateBase* roam = StateOf(actor, 1);
    int idle = 0, moved = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        GetScriptingRand().Seed(seed);
        const float range = te::Random::Range(5.0f, 10.0f);
        const int32_t choice = te::Random::RangeInt(1, 6) - 1;
        float x = 0.0f, z = 0.0f;
        if (choice == 0)
            x = te::Random::Range(-range, range);
        else if (choice == 1)
            z = te::Random::Range(-range, range);
        else if (choice == 2 || choice == 3)
        {
            const float along = te::Random::Range(-range, range);
            x = (choice == 2 ? 1.0f : -1.0f) * along / std::sqrt(2.0f);
            z = along / std::sqrt(2.0f);
        }
        else
        {
            x = te::Random::Range(-range, range);
            z = te::Random::Range(-range, range);
        }
        const bool expectMove = std::sqrt(x * x + z * z) > 1.0f;
        GetScriptingRand().Seed(seed);
        TakeAsked(actor);
        roam->Update();
        const std::vector<int32_t> asked = TakeAsked(actor);
        EXPECT_EQ(asked, expectMove ? std::vector<int32_t>{4} : std::vector<int32_t>{}) << seed;
        if (expectMove)
        {
            ++moved;
            const te::Vector3 heading = actor->get_Mover()->get_Motion()->targetPoint;
            EXPECT_NEAR(heading.x, x, 1e-5f) << seed;
            EXPECT_NEAR(heading.z, z, 1e-5f) << seed;
        }
        else
        {
            ++idle;
        }
    }
    EXPECT_GT(idle, 0);
    EXPECT_GT(moved, 0);
}

// The duration of the one effect of the class the player holds, or -1.
template <class Effect> float HeldFor(Game::Unit* player)
{
    Game::UnitBrain::EffectList* effects = player->get_Brain()->get_Effects();
    if (effects->get_Count() != 1)
        return -1.0f;
    auto* effect = qorvax::DownCast<Effect>(effects->get_Item(0));
    return effect != nullptr ? effect->duration : -1.0f;
}

TEST_F(Actors, APickupGivesThePlayerTheEffectOfItsCodeAndLeaves)
{
    const struct
    {
        int32_t effectCode;
        const char* effect;
        float seconds;
    } cases[] = {{1, "erratic", 4.0f}, {2, "panel", 0.1f}, {3, "hold", 2.0f}, {4, "invert", 4.0f}, {5, "", 0.0f}};
    for (const auto& c : cases)
    {
        ClearSpawners();
        game_tests::TestPlayer* player = MakePlayer("Player", {}, 1.0f, 0.0f);
        Game::ActorKindRecord* record = KindRecord(3);
        record->effectCode = c.effectCode;
        LoggedActor* pickup = MakeRealActor("Pickup", {1.0f, 0.0f, 0.0f}, record);
        PutInGroup(1, pickup);
        StateOf(pickup, 17)->Update();
        const std::string effect = c.effect;
        const float held = effect == "erratic" ? HeldFor<Game::ErraticSpeedEffect>(player)
                           : effect == "panel" ? HeldFor<Game::PanelEffect>(player)
                           : effect == "hold"  ? HeldFor<Game::HoldEffect>(player)
                           : effect == "invert" ? HeldFor<Game::InvertControlsEffect>(player)
                                                : 0.0f;
        if (effect.empty())
            EXPECT_EQ(player->get_Brain()->get_Count(), 0) << c.effectCode;
        else
            EXPECT_FLOAT_EQ(held, c.seconds) << c.effectCode;
        EndFrame();
        EXPECT_TRUE(te::Object::op_Equality(pickup, nullptr)) << c.effectCode;
    }
}

TEST_F(Actors, APickupWaitsWhileThePlayerIsHeldOrBusy)
{
    for (int32_t playerState : {11, 7})
    {
        ClearSpawners();
        game_tests::TestPlayer* player = MakePlayer("Player", {}, 1.0f, 0.0f);
        player->Game::Unit::ChangeState(playerState, nullptr);
        if (playerState == 7)
            player->get_StateMachine()->Update();
        Game::ActorKindRecord* record = KindRecord(3);
        record->effectCode = 3;
        LoggedActor* pickup = MakeRealActor("Pickup", {1.0f, 0.0f, 0.0f}, record);
        PutInGroup(1, pickup);
        StateOf(pickup, 17)->Update();
        EndFrame();
        EXPECT_FALSE(te::Object::op_Equality(pickup, nullptr)) << playerState;
        EXPECT_EQ(player->get_Brain()->get_Count(), 0) << playerState;
    }
}

TEST_F(Actors, ABiteCatchesAtTheActionsEndAndRemovesThePreyOrKeepsThePlayersRun)
{
    // The run's result state as the flow states register it (here a plain state if none is).
    Game::StateMachine<int32_t>* run = Game::GameFlow::get_Instance()->get_StateMachine();
    const bool resultRegistered = run->states->ContainsKey(3);
    if (!resultRegistered)
        run->AddState(3, qorvax::New<Game::StateBase>());
    const struct
    {
        const char* name;
        int32_t biterKind;
        bool preyIsPlayer;
        bool preyRemoved;
        bool runEnds;
    } cases[] = {{"actor prey", 2, false, true, false},
                 {"actor prey by kind 7", 7, false, true, false},
                 {"the player", 2, true, true, false},
                 {"the player by kind 7", 7, true, false, true}};
    for (const auto& c : cases)
    {
        ClearSpawners();
        run->changePending = false;
        Game::GameFlow::get_Instance()->pendingIds->Add(99);
        LoggedActor* biter = MakeRealActor("Biter", {}, KindRecord(c.biterKind));
        Game::Unit* prey = nullptr;
        if (c.preyIsPlayer)
            prey = MakePlayer("Player", {0.0f, 0.0f, 1.0f}, 1.0f, 0.0f);
        else
            prey = MakeRealActor("Prey", {0.0f, 0.0f, 1.0f}, KindRecord(2));
        PutInGroup(c.preyIsPlayer ? 0 : 1, prey);
        biter->get_Targeting()->SetTarget(prey);
        Game::StateBase* bite = StateOf(biter, 8);
        {
            // No unit kind table here: the bite has no action and catches at its first update.
            managed_api_tests::ManagedApiLogRecorder log;
            bite->Enter(nullptr);
            EXPECT_EQ(log.Entries().size(), 1u) << c.name;
        }
        Frame(0.1);
        bite->Update();
        EXPECT_TRUE(prey->IsInState(11)) << c.name;
        bite->OnMessage(Game::ClipFinishedMessage::get_Instance());
        EXPECT_EQ(TakeAsked(biter).back(), 9) << c.name;
        bite->Exit();
        EndFrame();
        EXPECT_EQ(te::Object::op_Equality(prey, nullptr), c.preyRemoved) << c.name;
        Game::GameFlow* flow = Game::GameFlow::get_Instance();
        // The player's followers (none) replace the ids kept before.
        EXPECT_EQ(flow->pendingIds->get_Count(), c.preyIsPlayer ? 0 : 1) << c.name;
        flow->pendingIds->Clear();
        // Only the hunter's catch of the player asks the run for its result state.
        EXPECT_EQ(run->changePending, c.runEnds) << c.name;
        if (c.runEnds)
            EXPECT_EQ(run->get_RequestedStateCode(), 3) << c.name;
    }
    run->changePending = false;
    if (!resultRegistered)
        run->states->Remove(3);
}
} // namespace
