// The player creature's eat state and consume rules on live objects: the consume delay at rest
// and on the move, the reward and the level rise, the boosts and pickups by actor kind, the prey
// leaving when the state ends, the clip-finished message, and the turn and recover states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/CreatureTestWorld.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::CreatureWorld;
using game_tests::kCreatureLevels;
using game_tests::LoggedActor;
using game_tests::LoggedCreature;

class Consume : public CreatureWorld
{
protected:
    // A creature at the origin whose target is a prey of the kind in the main group, one unit ahead.
    void Meet(int32_t actorKind, int32_t effectCode = 0, int32_t value = 0, Game::CreatureProfile* profile = nullptr)
    {
        ClearSpawners();
        m_Creature = MakeCreature("Creature", {}, profile);
        Game::ActorKindRecord* record = KindRecord(actorKind);
        record->id = 3100 + actorKind;
        record->effectCode = effectCode;
        record->value = value;
        m_Prey = MakeRealActor("Prey", {0.0f, 0.0f, 1.0f}, record);
        // Past its rise, standing.
        m_Prey->get_StateMachine()->Update();
        m_Prey->ChangeState(1, nullptr);
        m_Prey->get_StateMachine()->Update();
        PutInGroup(1, m_Prey);
        TakeAsked(m_Prey);
        m_Creature->get_Targeting()->SetTarget(m_Prey);
        m_Eat = StateOf(m_Creature, 8);
    }
    // Frames of at most half a second (the clock's largest step is 1 s) over the seconds, the eat
    // state updated after each.
    void RunFor(double seconds)
    {
        for (; seconds > 1e-9; seconds -= std::min(seconds, 0.5))
        {
            Frame(std::min(seconds, 0.5));
            m_Eat->Update();
        }
    }
    // The eat state entered and run for the seconds.
    void EatFor(double seconds)
    {
        m_Eat->Enter(nullptr);
        RunFor(seconds);
    }
    bool PreyHeld() { return m_Prey->IsInState(11); }
    bool PreyGone()
    {
        EndFrame();
        return te::Object::op_Equality(m_Prey, nullptr);
    }
    static Game::PlayerData* Progress() { return Game::GameDataHub::get_Instance()->get_PlayerData(); }
    static Game::GameFlow* Flow() { return Game::GameFlow::get_Instance(); }

    LoggedCreature* m_Creature = nullptr;
    LoggedActor* m_Prey = nullptr;
    Game::StateBase* m_Eat = nullptr;
};

TEST_F(Consume, AtRestThePreyIsConsumedAfterTheActionsDurationOnTheMoveAfterAFifth)
{
    const struct
    {
        const char* name;
        bool moving;
        double delay;
    } cases[] = {{"at rest", false, kEatSeconds}, {"on the move", true, 0.2}};
    for (const auto& c : cases)
    {
        game_tests::FreshDataHub hub;
        Meet(0);
        if (c.moving)
            m_Creature->get_Mover()->MoveTo(5.0f, 0.0f, 0.0f);
        EatFor(c.delay - 0.05);
        EXPECT_FALSE(PreyHeld()) << c.name;
        RunFor(0.1);
        EXPECT_TRUE(PreyHeld()) << c.name;
        EXPECT_EQ(TakeAsked(m_Prey), std::vector<int32_t>{11}) << c.name;
        // Once per entry.
        RunFor(c.delay);
        EXPECT_TRUE(TakeAsked(m_Prey).empty()) << c.name;
    }
}

TEST_F(Consume, WithoutAnActionAtRestTheMealIsCalledOffWithAnError)
{
    Meet(0);
    Game::DataTableRegistry::get_Instance()->unitActionTable = qorvax::New<Game::UnitActionTable>();
    managed_api_tests::ManagedApiLogRecorder log;
    m_Eat->Enter(nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(TakeAsked(m_Creature), std::vector<int32_t>{1});
}

TEST_F(Consume, PreyPaysItsValueAndExperienceAndTheThirdRaisesTheLevel)
{
    game_tests::FreshDataHub hub;
    Progress()->SetCounterE(100);
    int64_t counterE = 100;
    for (int meal = 1; meal <= kExperiencePerLevel; ++meal)
    {
        // One creature profile through all three meals.
        static Game::CreatureProfile* profile = nullptr;
        if (meal == 1)
            profile = ProfileAt(1);
        const int32_t runCount = Flow()->runCount1;
        Meet(0, 0, 25, profile);
        Flow()->starvationWarning = true;
        EatFor(kEatSeconds + 0.05);
        counterE += 25;
        EXPECT_EQ(Progress()->GetCounterE(), counterE) << meal;
        EXPECT_EQ(Flow()->runCount1, runCount + 1) << meal;
        const bool rose = meal == kExperiencePerLevel;
        EXPECT_EQ(profile->levelState->get_Level(), rose ? 2 : 1) << meal;
        EXPECT_EQ(profile->levelState->get_Experience(), rose ? 0 : meal) << meal;
        EXPECT_EQ(Visuals(lit::kEffectLevelUp), rose ? 1 : 0) << meal;
        EXPECT_EQ(Flow()->starvationWarning, !rose) << meal;
        EXPECT_FLOAT_EQ(m_Creature->get_StarveTimer(), rose ? float(kStarveSeconds) : 0.0f) << meal;
        EXPECT_FLOAT_EQ(m_Creature->sizeSmoothing->get_Target(), kCreatureLevels[rose ? 1 : 0].size) << meal;
        // The grow state takes the new level on.
        const std::vector<int32_t> asked = TakeAsked(m_Creature);
        EXPECT_EQ(!asked.empty() && asked.back() == 19, rose) << meal;
    }
    EXPECT_EQ(Progress()->tally1, kExperiencePerLevel);
    Flow()->runCount1 = 0;
}

TEST_F(Consume, ALevelThreeCreatureStaysAtThreeAndTakesItsSize)
{
    game_tests::FreshDataHub hub;
    Game::CreatureProfile* profile = ProfileAt(3);
    profile->levelState->SetExperience(kExperiencePerLevel - 1);
    Meet(2, 0, 1, profile);
    EatFor(kEatSeconds + 0.05);
    EXPECT_EQ(profile->levelState->get_Level(), 3);
    EXPECT_FLOAT_EQ(m_Creature->sizeSmoothing->get_Target(), kCreatureLevels[2].size);
    EXPECT_FLOAT_EQ(m_Creature->get_StarveTimer(), float(kStarveSeconds));
    EXPECT_EQ(Visuals(lit::kEffectLevelUp), 0);
    Flow()->runCount1 = 0;
}

TEST_F(Consume, BoostPreyEndsTheRunningEffectsAndStartsItsOwn)
{
    const struct
    {
        int32_t effectCode;
        qorvax::Class* atConsume; // the brain's one effect after the consume, or null
        qorvax::Class* atExit;    // after the state ends
        float bonus;              // the speed boost's bonus
    } cases[] = {{3, qorvax::ClassOf<Game::SpeedBoostEffect>(), qorvax::ClassOf<Game::SpeedBoostEffect>(), 5.0f},
                 {2, nullptr, qorvax::ClassOf<Game::SizeBoostEffect>(), 0.0f},
                 {1, qorvax::ClassOf<Game::SlowAllEffect>(), qorvax::ClassOf<Game::SlowAllEffect>(), 0.0f},
                 {7, nullptr, nullptr, 0.0f}};
    for (const auto& c : cases)
    {
        game_tests::FreshDataHub hub;
        Meet(1, c.effectCode);
        Game::UnitBrain* brain = m_Creature->get_Brain();
        if (c.effectCode != 7)
            brain->AddEffect(qorvax::New<Game::HoldEffect>(static_cast<Game::Unit*>(m_Creature), 30.0f));
        const int32_t count = Flow()->runCount2;
        EatFor(kEatSeconds + 0.05);
        EXPECT_EQ(Flow()->runCount2, count + 1) << c.effectCode;
        EXPECT_EQ(Progress()->tally2, 1) << c.effectCode;
        auto only = [&]() -> qorvax::Class* {
            return brain->get_Count() == 1 ? brain->effects->get_Item(0)->GetClass() : nullptr;
        };
        if (c.atConsume != nullptr)
            EXPECT_EQ(only(), c.atConsume) << c.effectCode;
        EXPECT_EQ(brain->sizeBoostActive, c.effectCode == 2) << c.effectCode;
        if (c.effectCode == 3)
        {
            auto* boost = static_cast<Game::SpeedBoostEffect*>(brain->effects->get_Item(0));
            EXPECT_FLOAT_EQ(boost->bonus, c.bonus);
            EXPECT_FLOAT_EQ(boost->duration, 10.0f);
        }
        m_Eat->Exit();
        if (c.atExit != nullptr)
            EXPECT_EQ(only(), c.atExit) << c.effectCode;
        EXPECT_TRUE(PreyGone()) << c.effectCode;
        brain->EndAll();
        Flow()->runCount2 = 0;
    }
}

TEST_F(Consume, PickupsPayTheStagesAmountsAndSmallOrHunterPreyGiveNothing)
{
    auto* stage = qorvax::New<Game::CompositeRecord>();
    stage->valueD = 7;
    stage->valueE = 11;
    const struct
    {
        int32_t kind;
        int64_t amountA, amountB;
        int32_t runCount0, tally3;
    } cases[] = {{4, 0, 11, 1, 1}, {5, 7, 0, 0, 0}, {3, 0, 0, 0, 0}, {7, 0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        game_tests::FreshDataHub hub;
        Meet(c.kind, 0, 50);
        Flow()->levelRecord = stage;
        Flow()->set_RunAmountA(0);
        Flow()->set_RunAmountB(0);
        Flow()->runCount0 = 0;
        EatFor(kEatSeconds + 0.05);
        EXPECT_TRUE(PreyHeld()) << c.kind;
        EXPECT_EQ(Flow()->get_RunAmountA(), c.amountA) << c.kind;
        EXPECT_EQ(Flow()->get_RunAmountB(), c.amountB) << c.kind;
        EXPECT_EQ(Flow()->runCount0, c.runCount0) << c.kind;
        EXPECT_EQ(Progress()->tally3, c.tally3) << c.kind;
        EXPECT_EQ(Progress()->GetCounterE(), 0) << c.kind;
        EXPECT_EQ(m_Creature->get_Profile()->levelState->get_Experience(), 0) << c.kind;
        m_Eat->Exit();
        EXPECT_TRUE(PreyGone()) << c.kind;
    }
    Flow()->runCount0 = 0;
    Flow()->set_RunAmountA(0);
    Flow()->set_RunAmountB(0);
}

TEST_F(Consume, TheTransformerTurnsStandingPreyAndSmallOnesIntoTheChangedRecordButNotRisingOnes)
{
    // The record the transformer makes, on a prefab of the test's own.
    constexpr int32_t kChangedId = 3003;
    constexpr float kChangedSize = 0.7f;
    // The spawner makes the game's own actor class for it.
    OwnScriptOf<Game::ActorUnit>();
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    const qorvax::GCHandle saved = qorvax::GCHandleNew(registry->actorKindTable);
    registry->actorKindTable = qorvax::New<Game::ActorKindTable>();
    Game::ActorKindRecord* changed = KindRecord(0);
    changed->id = kChangedId;
    changed->text1 = qorvax::StringNew("Test/Changed");
    registry->actorKindTable->Add(changed);
    Tovra::GameObject& prefab = NewGameObject("Test/Changed");
    AddActorClips(prefab);
    AddResource("Test/Changed", prefab);

    Meet(8);
    const struct
    {
        const char* name;
        int32_t kind;
        bool rising;
        bool changes;
        te::Vector3 at;
    } cases[] = {
        {"standing prey", 0, false, true, {3.0f, 0.0f, 0.0f}},
        {"a standing small one", 3, false, true, {-3.0f, 0.0f, 2.0f}},
        {"prey still rising", 0, true, false, {0.0f, 0.0f, -4.0f}},
        {"a pickup", 5, false, false, {5.0f, 0.0f, 5.0f}},
    };
    std::vector<LoggedActor*> actors;
    for (const auto& c : cases)
    {
        LoggedActor* actor = MakeRealActor(c.name, c.at, KindRecord(c.kind));
        actor->get_StateMachine()->Update();
        if (!c.rising)
        {
            actor->ChangeState(1, nullptr);
            actor->get_StateMachine()->Update();
        }
        ASSERT_EQ(actor->IsCurrentState(21), c.rising) << c.name;
        PutInGroup(1, actor);
        actors.push_back(actor);
    }
    EatFor(kEatSeconds + 0.05);
    EndFrame();
    std::vector<Game::ActorUnit*> made;
    Game::UnitSpawner::get_Instance()->get_MainGroup()->ForEach([&](int32_t, Game::Unit* unit) {
        auto* actor = Game::behaviour::As<Game::ActorUnit>(unit);
        if (actor != nullptr && actor->get_Record() != nullptr && actor->get_Record()->id == kChangedId)
            made.push_back(actor);
    });
    size_t changes = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(te::Object::op_Equality(actors[i], nullptr), c.changes) << c.name;
        if (!c.changes)
            continue;
        ++changes;
        const auto there = std::find_if(made.begin(), made.end(), [&](Game::ActorUnit* unit) {
            const te::Vector3 at = unit->get_Mover()->GetPosition();
            return std::fabs(at.x - c.at.x) < 1e-4f && std::fabs(at.z - c.at.z) < 1e-4f;
        });
        ASSERT_NE(there, made.end()) << c.name;
        EXPECT_FLOAT_EQ((*there)->get_View()->get_Size(), kChangedSize) << c.name;
    }
    EXPECT_EQ(made.size(), changes);
    m_Eat->Exit();
    registry->actorKindTable = static_cast<Game::ActorKindTable*>(qorvax::GCHandleGetTarget(saved));
    qorvax::GCHandleFree(saved);
}

TEST_F(Consume, TheClipFinishedMessageRecoversUnlessHeldAndStandsAfterAMiss)
{
    const struct
    {
        const char* name;
        bool held, missed;
        std::vector<int32_t> asked;
    } cases[] = {{"eaten", false, false, {9}}, {"held", true, false, {}}, {"missed", false, true, {1}}};
    for (const auto& c : cases)
    {
        Meet(0);
        m_Eat->Enter(nullptr);
        if (c.missed)
        {
            m_Creature->get_Targeting()->SetTarget(nullptr);
            te::Object::DestroyImmediate(m_Prey->get_gameObject());
            Frame(0.1);
            m_Eat->Update();
        }
        if (c.held)
        {
            m_Creature->ChangeState(11, nullptr);
            m_Creature->get_StateMachine()->Update();
        }
        TakeAsked(m_Creature);
        m_Eat->OnMessage(Game::ClipFinishedMessage::get_Instance());
        EXPECT_EQ(TakeAsked(m_Creature), c.asked) << c.name;
    }
}

TEST_F(Consume, TheTurnEatsALivePreyAndSnapsBackFromAShyOneFadingIn)
{
    const struct
    {
        const char* name;
        int32_t trait;
        float fade;
        bool alive;
        std::vector<int32_t> asked;
    } cases[] = {{"plain", 0, 1.0f, true, {8}},
                 {"shy, fading in", 6, 0.4f, true, {}},
                 {"shy, shown", 6, 0.5f, true, {8}},
                 {"gone", 0, 1.0f, false, {1}}};
    for (const auto& c : cases)
    {
        Meet(0);
        m_Prey->get_Record()->traitCode = c.trait;
        m_Prey->get_View()->SetFade(c.fade);
        Game::StateBase* turn = StateOf(m_Creature, 7);
        turn->Enter(nullptr);
        if (!c.alive)
            te::Object::DestroyImmediate(m_Prey->get_gameObject());
        turn->Update();
        EXPECT_EQ(TakeAsked(m_Creature), c.asked) << c.name;
        turn->OnMessage(Game::ClipFinishedMessage::get_Instance());
        const bool snapped = c.trait == 6 && c.fade < 0.5f;
        EXPECT_EQ(TakeAsked(m_Creature), snapped ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << c.name;
    }
}

TEST_F(Consume, TheRecoverPauseLastsAFifthThenStandsOrRuns)
{
    for (bool moving : {false, true})
    {
        Meet(0);
        Game::StateBase* recover = StateOf(m_Creature, 9);
        recover->Enter(nullptr);
        if (moving)
            m_Creature->get_Mover()->MoveTo(5.0f, 0.0f, 0.0f);
        Frame(0.15);
        recover->Update();
        EXPECT_TRUE(TakeAsked(m_Creature).empty()) << moving;
        Frame(0.1);
        recover->Update();
        EXPECT_EQ(TakeAsked(m_Creature), std::vector<int32_t>{moving ? 4 : 1}) << moving;
    }
}
} // namespace
