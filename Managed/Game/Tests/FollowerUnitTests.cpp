// Follower units on live objects: Init's numbers and states and its refusals, the follow step's
// distances, orders and speeds, and the states frame by frame (the run to one unit behind the
// leader, the rise, the death fade) beside a test creature of the run controller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Units/FollowerStates.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/TimingBehaviours.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace L = Game::Literals;

// A follower that logs every state it is asked for.
class LoggedFollower : public Game::FollowerUnit
{
public:
    qorvax::List<int32_t>* asked;

    void ChangeState(int32_t code, qorvax::Object* argument) override
    {
        if (asked == nullptr)
            asked = qorvax::New<qorvax::List<int32_t>>();
        asked->Add(code);
        FollowerUnit::ChangeState(code, argument);
    }

    QORVAX_CLASS(LoggedFollower, Game::FollowerUnit, "GameTests.dll", "GameTests", "LoggedFollower")
    {
        c.Field("asked", &LoggedFollower::asked);
        c.VirtualMethod("ChangeState", &LoggedFollower::ChangeState);
    }
};
const game_tests::DeclareForTests<LoggedFollower> kDeclaredFollowerUnitTests;

struct FollowerPlacement
{
    bool body = false;
    // The height of the depth point (attachment 14) above the object; none when negative.
    float depth = -1.0f;
};

class Followers : public game_tests::BehaviourWorld
{
protected:
    void SetUp() override
    {
        BehaviourWorld::SetUp();
        OwnScriptOf<LoggedFollower>();
    }

    static Game::FollowerDataRecord* Record() { return qorvax::New<Game::FollowerDataRecord>(qorvax::New<Game::TextMap>()); }

    // A follower of the settings (defaults when null) spawned at the point facing +z, base size 0,
    // with the clips its states play; its first state is requested, not entered.
    LoggedFollower* MakeFollower(const char* name, te::Vector3 at, Game::FollowerSpawnSettings* settings = nullptr,
                                 FollowerPlacement placement = {})
    {
        Tovra::GameObject& holder = NewGameObject(name);
        if (placement.body)
            AddComponent(holder, CharacterController::kClassID, nullptr, nullptr);
        AddLegacyAnimation(holder, {L::kClipIdle, L::kClipRun, L::kClipDeath});
        if (placement.depth >= 0.0f)
        {
            Tovra::GameObject& depth = NewGameObject(L::kAttachmentNames[14]);
            auto* transform = static_cast<Transform*>(depth.QueryTransform());
            transform->SetParent(static_cast<Transform*>(holder.QueryTransform()));
            transform->SetLocalPosition(Vector3f(0.0f, placement.depth, 0.0f));
        }
        LoggedFollower* follower = AddScript<LoggedFollower>(holder);
        if (!follower->Init(Record(), settings != nullptr ? settings : qorvax::New<Game::FollowerSpawnSettings>(), at.x,
                            at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f))
            return nullptr;
        follower->get_View()->SetBaseSize(0.0f);
        return follower;
    }

    // The run controller's creature at the point, turned by the yaw, with its motion's speed and bonus.
    game_tests::TestPlayer* MakeCreature(te::Vector3 at, float yawDegrees, float speed, float bonus)
    {
        game_tests::TestPlayer* creature = MakePlayer("Creature", at, 1.0f, 0.0f);
        const float half = yawDegrees * 0.5f * float(M_PI) / 180.0f;
        creature->get_Mover()->SetRotation(0.0f, std::sin(half), 0.0f, std::cos(half));
        Game::UnitMotion* motion = creature->get_Mover()->get_Motion();
        motion->SetSpeed(speed);
        motion->set_SpeedBonus(bonus);
        return creature;
    }

    static std::vector<int32_t> TakeAsked(LoggedFollower* follower)
    {
        std::vector<int32_t> codes;
        if (follower->asked != nullptr)
        {
            for (int32_t i = 0; i < follower->asked->get_Count(); ++i)
                codes.push_back(follower->asked->get_Item(i));
            follower->asked->Clear();
        }
        return codes;
    }

    static Game::StateBase* StateOf(Game::Unit* unit, int32_t code)
    {
        Game::StateBase* state = nullptr;
        unit->get_StateMachine()->states->TryGetValue(code, state);
        return state;
    }

    // The follower put into its state, entered but not updated, its requests forgotten.
    static void Enter(LoggedFollower* follower, int32_t code)
    {
        Game::UnitStateMachine* machine = follower->get_StateMachine();
        machine->changePending = false;
        machine->currentState = StateOf(follower, code);
        machine->currentCode = machine->requestedCode = code;
        machine->currentState->Enter(nullptr);
        TakeAsked(follower);
    }
};

TEST_F(Followers, InitTakesItsSettingsRegistersTheFiveStatesAndAsksForIdle)
{
    auto* settings = qorvax::New<Game::FollowerSpawnSettings>();
    settings->kind = 3;
    settings->size = 0.8f;
    settings->speed = 2.5f;
    Game::FollowerDataRecord* record = Record();
    record->speed = 9.0f;
    Tovra::GameObject& holder = NewGameObject("Follower");
    AddLegacyAnimation(holder, {L::kClipIdle});
    LoggedFollower* follower = AddScript<LoggedFollower>(holder);
    ASSERT_TRUE(follower->Init(record, settings, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(follower->get_Record(), record);
    EXPECT_EQ(follower->get_Data(), record);
    EXPECT_EQ(follower->get_SpawnSettings(), settings);
    EXPECT_EQ(follower->get_Leader(), nullptr);
    EXPECT_EQ(follower->get_KindId(), 3);
    // The spawn point raised by one.
    const te::Vector3 at = follower->get_Mover()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    EXPECT_FLOAT_EQ(follower->get_View()->get_Size(), 0.8f);
    EXPECT_FLOAT_EQ(follower->get_Mover()->get_Motion()->get_Speed(), 2.5f);
    EXPECT_FLOAT_EQ(follower->get_View()->get_Fade(), 1.0f);
    EXPECT_EQ(TakeAsked(follower), (std::vector<int32_t>{1}));

    const struct
    {
        int32_t code;
        const qorvax::Class* state; // null: not registered
    } cases[] = {
        {1, qorvax::ClassOf<Game::FollowerIdleState>()},  {4, qorvax::ClassOf<Game::FollowerMoveState>()},
        {21, qorvax::ClassOf<Game::FollowerRiseState>()}, {2, qorvax::ClassOf<Game::FollowerDeathState>()},
        {11, qorvax::ClassOf<Game::FollowerHeldState>()}, {7, nullptr}, {8, nullptr}, {9, nullptr}, {13, nullptr},
        {14, nullptr}, {17, nullptr},
    };
    for (const auto& c : cases)
    {
        Game::StateBase* state = StateOf(follower, c.code);
        EXPECT_EQ(state != nullptr ? state->GetClass() : nullptr, c.state) << c.code;
        if (auto* following = qorvax::DownCast<Game::FollowStateBase>(state))
            EXPECT_EQ(following->get_Follower(), follower) << c.code;
    }
    // Only the held state has a sub-behaviour: the hold at its partner.
    auto* held = qorvax::DownCast<Game::CompositeState>(StateOf(follower, 11));
    ASSERT_EQ(held->behaviours->get_Count(), 1);
    EXPECT_NE(qorvax::DownCast<Game::HeldByPartnerBehaviour>(held->behaviours->get_Item(0)), nullptr);
    for (int32_t code : {1, 4, 21, 2})
        EXPECT_EQ(qorvax::DownCast<Game::CompositeState>(StateOf(follower, code))->behaviours->get_Count(), 0) << code;
}

TEST_F(Followers, InitRefusesAMissingRecordOrSettingsWithAnErrorRegisteringNothing)
{
    const struct
    {
        const char* name;
        bool record, settings, actorRecord;
    } cases[] = {{"no record", false, true, false},
                 {"no settings", true, false, false},
                 {"an actor's record", false, true, true}};
    for (const auto& c : cases)
    {
        LoggedFollower* follower = AddScript<LoggedFollower>(NewGameObject(c.name));
        Game::UnitDataRecord* record = c.actorRecord ? qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>())
                                       : c.record    ? static_cast<Game::UnitDataRecord*>(Record())
                                                     : nullptr;
        qorvax::Object* settings = c.settings ? qorvax::New<Game::FollowerSpawnSettings>() : nullptr;
        managed_api_tests::ManagedApiLogRecorder log;
        EXPECT_FALSE(follower->Init(record, settings, 0, 0, 0, 0, 0, 0, 1)) << c.name;
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_NE(log.Entries()[0].message.find("FollowerUnit"), std::string::npos) << c.name;
        EXPECT_EQ(follower->get_StateMachine(), nullptr) << c.name;
        EXPECT_TRUE(TakeAsked(follower).empty()) << c.name;
    }
}

// One follow step of an idle follower: the creature at the origin facing +x (its behind is -x)
// with speed 4 and bonus 1; the leader the creature unless a row puts a follower ahead.
TEST_F(Followers, TheFollowStepSendsAFollowerALeadersDistanceAwayOneUnitBehindTheLeader)
{
    const struct
    {
        const char* name;
        te::Vector3 leaderAt;   // the creature's place when the leader is the creature
        bool leaderIsFollower;  // else the creature leads
        te::Vector3 at;         // the follower's spawn point (it stands one higher)
        int32_t creatureState;  // entered; only requested when negative
        bool moves;
    } cases[] = {
        {"at 1.2", {0, 0, 0}, false, {0, 0, -1.2f}, 1, true},
        {"at 1.19", {0, 0, 0}, false, {0, 0, -1.19f}, 1, false},
        {"3-4-5 away", {0, 0, 0}, false, {3.0f, 0, 4.0f}, 1, true},
        {"behind a follower", {5.0f, 0, 0}, true, {5.0f, 0, -1.2f}, 1, true},
        {"creature held", {0, 0, 0}, false, {3.0f, 0, 4.0f}, 11, false},
        {"creature only asked to be held", {0, 0, 0}, false, {3.0f, 0, 4.0f}, -11, true},
    };
    for (const auto& c : cases)
    {
        ClearSpawners();
        game_tests::TestPlayer* creature = MakeCreature(c.leaderIsFollower ? te::Vector3{} : c.leaderAt, 90.0f, 4.0f, 1.0f);
        creature->Game::Unit::ChangeState(std::abs(c.creatureState), nullptr);
        if (c.creatureState > 0)
            creature->get_StateMachine()->Update();
        Game::Unit* leader = creature;
        if (c.leaderIsFollower)
            leader = MakeFollower("Ahead", {c.leaderAt.x, -1.0f, c.leaderAt.z});
        LoggedFollower* follower = MakeFollower(c.name, c.at);
        ASSERT_NE(follower, nullptr);
        follower->set_Leader(leader);
        Enter(follower, 1);
        Game::UnitMotion* motion = follower->get_Mover()->get_Motion();
        StateOf(follower, 1)->Update();
        if (!c.moves)
        {
            EXPECT_TRUE(TakeAsked(follower).empty()) << c.name;
            EXPECT_TRUE(motion->get_IsIdle()) << c.name;
            EXPECT_FLOAT_EQ(motion->get_Speed(), 1.0f) << c.name; // the settings' speed
            continue;
        }
        EXPECT_EQ(TakeAsked(follower), (std::vector<int32_t>{4})) << c.name;
        EXPECT_FALSE(motion->get_IsIdle()) << c.name;
        // One unit behind the leader along the creature's facing (+x), on the ground.
        const te::Vector3 target = motion->GetTargetPoint();
        EXPECT_NEAR(target.x, c.leaderAt.x - 1.0f, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(target.y, 0.0f) << c.name;
        EXPECT_NEAR(target.z, c.leaderAt.z, 1e-5f) << c.name;
        // The distance in the ground plane times half the creature's speed and bonus.
        const float dx = c.at.x - c.leaderAt.x, dz = c.at.z - c.leaderAt.z;
        const float speed = std::sqrt(dx * dx + dz * dz) * (4.0f + 1.0f) * 0.5f;
        EXPECT_NEAR(motion->get_Speed(), speed, 1e-5f) << c.name;
        auto* animator = static_cast<Game::UnitAnimator*>(follower->get_Animator());
        EXPECT_NEAR(animator->get_Speed(), (speed * 0.3f + 1.0f) * 0.7f, 1e-5f) << c.name;
    }
}

TEST_F(Followers, NoOrderWithoutACreatureOrFromADestroyedLeaderAndARunningFollowerIsNotAskedAgain)
{
    const struct
    {
        const char* name;
        bool creature, leaderDestroyed, running;
        std::vector<int32_t> asked;
        bool ordered;
    } cases[] = {
        {"no creature", false, false, false, {}, false},
        {"the leader destroyed", true, true, false, {}, false},
        {"already running", true, false, true, {}, true},
    };
    for (const auto& c : cases)
    {
        ClearSpawners();
        Game::Unit* creature = c.creature ? MakeCreature({}, 0.0f, 4.0f, 0.0f) : nullptr;
        LoggedFollower* ahead = MakeFollower("Ahead", {0.0f, -1.0f, 0.0f});
        LoggedFollower* follower = MakeFollower(c.name, {0.0f, 0.0f, -5.0f});
        follower->set_Leader(creature != nullptr ? static_cast<Game::Unit*>(ahead) : nullptr);
        if (c.leaderDestroyed)
            te::Object::DestroyImmediate(ahead->get_gameObject());
        Enter(follower, c.running ? 4 : 1);
        StateOf(follower, c.running ? 4 : 1)->Update();
        EXPECT_EQ(TakeAsked(follower), c.asked) << c.name;
        EXPECT_EQ(!follower->get_Mover()->get_Motion()->get_IsIdle(), c.ordered) << c.name;
    }
}

TEST_F(Followers, ALeaderlessFollowerJoinsTheCreaturesLineWhichLinksEveryLeader)
{
    game_tests::TestPlayer* creature = MakeCreature({}, 0.0f, 4.0f, 0.0f);
    LoggedFollower* first = MakeFollower("First", {0.0f, 0.0f, -5.0f});
    LoggedFollower* second = MakeFollower("Second", {0.0f, 0.0f, -9.0f});
    for (LoggedFollower* follower : {first, second})
    {
        Enter(follower, 1);
        StateOf(follower, 1)->Update();
        // The join is the whole step: no move yet.
        EXPECT_TRUE(follower->get_Mover()->get_Motion()->get_IsIdle());
    }
    ASSERT_EQ(creature->get_Followers()->get_Count(), 2);
    EXPECT_EQ(creature->get_Followers()->get_Item(0), first);
    EXPECT_EQ(first->get_Leader(), creature);
    EXPECT_EQ(second->get_Leader(), first);
    // The next step follows the leader.
    StateOf(second, 1)->Update();
    EXPECT_FALSE(second->get_Mover()->get_Motion()->get_IsIdle());
}

TEST_F(Followers, ACreatureWithoutSpeedGivesAStandingPace)
{
    MakeCreature({}, 0.0f, 1.0f, -3.0f);
    LoggedFollower* follower = MakeFollower("Follower", {0.0f, 0.0f, -5.0f});
    follower->set_Leader(Game::GameFlow::get_Instance()->get_PlayerUnit());
    Enter(follower, 1);
    StateOf(follower, 1)->Update();
    EXPECT_EQ(TakeAsked(follower), (std::vector<int32_t>{4}));
    EXPECT_FLOAT_EQ(follower->get_Mover()->get_Motion()->get_Speed(), 0.0f);
}

// The creature at the origin facing +z with speed 4 leads a follower spawned 4 behind it on the
// ground; frames of 0.1 s. The test steps the same pace: while the gap is at least 1.2 the
// follower is sent to (0, -1) at the gap times 4 x 0.5; it arrives with the last pace it was given.
TEST_F(Followers, ARunningFollowerClosesUpToOneUnitBehindItsLeaderAndIdles)
{
    MakeGround(0.0f);
    game_tests::TestPlayer* creature = MakeCreature({}, 0.0f, 4.0f, 0.0f);
    LoggedFollower* follower = MakeFollower("Follower", {0.0f, 0.0f, -4.0f}, nullptr, {true});
    ASSERT_NE(follower, nullptr);
    follower->set_Leader(creature);
    TakeAsked(follower);
    float z = -4.0f, pace = 0.0f;
    std::vector<int32_t> expectedAsked;
    bool arrived = false;
    for (int frame = 1; frame <= 20; ++frame)
    {
        Frame(0.1);
        follower->Tick();
        if (!arrived)
        {
            if (-z >= 1.2f)
            {
                // Asked to run once: from then on it is running when the next order comes.
                if (pace == 0.0f)
                    expectedAsked.push_back(4);
                pace = -z * 4.0f * 0.5f;
            }
            z = std::min(z + pace * 0.1f, -1.0f);
            arrived = z == -1.0f;
            if (arrived)
                expectedAsked.push_back(1);
        }
        const te::Vector3 at = follower->get_Mover()->GetPosition();
        EXPECT_NEAR(at.x, 0.0f, 1e-3f) << frame;
        EXPECT_NEAR(at.z, z, 1e-3f) << frame;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(TakeAsked(follower), expectedAsked);
    EXPECT_EQ(follower->get_StateMachine()->get_CurrentStateCode(), 1);
}

// Spawned at height 0 it stands at 1; the depth point 0.6 above it starts the rise at 1 - 1.6.
// Frames of 0.25 s climb 0.25 up to 0 and fade in 0.125 up to 1: only both end it.
TEST_F(Followers, TheRiseClimbsToHeightZeroAndEndsOnlyWhenFadedIn)
{
    const struct
    {
        const char* name;
        float depth;
        float startY;
    } cases[] = {{"depth point 0.6", 0.6f, 1.0f - 1.6f}, {"no depth point", -1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        LoggedFollower* follower = MakeFollower(c.name, {2.0f, 0.0f, 3.0f}, nullptr, {false, c.depth});
        ASSERT_NE(follower, nullptr);
        Enter(follower, 21);
        EXPECT_NEAR(follower->get_Mover()->GetPosition().y, c.startY, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(follower->get_View()->get_Fade(), 0.0f) << c.name;
        // Every frame climbs from where the last left it.
        for (int frame = 1; frame <= 8; ++frame)
        {
            Frame(0.25);
            follower->Tick();
            const te::Vector3 at = follower->get_Mover()->GetPosition();
            EXPECT_NEAR(at.y, std::min(c.startY + 0.25f * float(frame), 0.0f), 1e-5f) << c.name << " " << frame;
            EXPECT_FLOAT_EQ(at.x, 2.0f);
            EXPECT_FLOAT_EQ(at.z, 3.0f);
            EXPECT_NEAR(follower->get_View()->get_Fade(), 0.125f * float(frame), 1e-5f) << c.name << " " << frame;
            EXPECT_EQ(TakeAsked(follower), frame == 8 ? std::vector<int32_t>{1} : std::vector<int32_t>{})
                << c.name << " " << frame;
        }
        Frame(0.25);
        follower->Tick();
        EXPECT_EQ(follower->get_StateMachine()->get_CurrentStateCode(), 1) << c.name;
        EXPECT_FLOAT_EQ(follower->get_Mover()->GetPosition().y, 0.0f) << c.name;
    }
}

TEST_F(Followers, TheRiseEndsEarlyOnTheClipsEndAndSetsTheFollowerOnTheGround)
{
    LoggedFollower* follower = MakeFollower("Follower", {}, nullptr, {false, 0.6f});
    Enter(follower, 21);
    StateOf(follower, 21)->OnMessage(Game::MoveEndedMessage::get_Instance());
    EXPECT_TRUE(TakeAsked(follower).empty());
    StateOf(follower, 21)->OnMessage(Game::ClipFinishedMessage::get_Instance());
    EXPECT_EQ(TakeAsked(follower), (std::vector<int32_t>{1}));
    follower->get_StateMachine()->Update();
    EXPECT_FLOAT_EQ(follower->get_Mover()->GetPosition().y, 0.0f);
}

// Out of hit points the unit asks for state 2; the fade waits for the death clip's end, then runs
// from 1 to 0 and the unit is removed.
TEST_F(Followers, TheDeathFadeRunsOnlyAfterTheDeathClipEnds)
{
    for (bool clipEnds : {false, true})
    {
        ClearSpawners();
        LoggedFollower* follower = MakeFollower("Follower", {}, nullptr);
        PutInGroup(2, follower);
        follower->get_StateMachine()->Update();
        TakeAsked(follower);
        follower->get_Stats()->get_HitPoints()->SetValue(0);
        Frame(0.1);
        follower->Tick();
        EXPECT_EQ(TakeAsked(follower), (std::vector<int32_t>{2})) << clipEnds;
        Frame(0.1);
        follower->Tick();
        EXPECT_EQ(follower->get_StateMachine()->get_CurrentStateCode(), 2) << clipEnds;
        Game::StateBase* death = StateOf(follower, 2);
        death->OnMessage(Game::MoveEndedMessage::get_Instance());
        if (clipEnds)
            death->OnMessage(Game::ClipFinishedMessage::get_Instance());
        float fade = 1.0f;
        int frame = 0;
        for (; frame < 40 && !te::Object::op_Equality(follower, nullptr); ++frame)
        {
            Frame(0.1);
            follower->Tick();
            EndFrame();
            if (te::Object::op_Equality(follower, nullptr))
                break;
            const float now = follower->get_View()->get_Fade();
            if (clipEnds)
                EXPECT_LT(now, fade) << frame;
            else
                EXPECT_FLOAT_EQ(now, 1.0f) << frame;
            fade = now;
        }
        EXPECT_EQ(te::Object::op_Equality(follower, nullptr), clipEnds) << clipEnds;
        EXPECT_EQ(Game::UnitSpawner::get_Instance()->get_GroupB()->get_Count(), clipEnds ? 0 : 1) << clipEnds;
        // Its removal follows the fade's last step: it was seen fading before.
        if (clipEnds)
            EXPECT_GT(frame, 1);
    }
}
} // namespace
