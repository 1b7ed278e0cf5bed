// The unit's small parts: targeting, stats, the animation controller over a legacy animation
// component, the tally and the brain's effect list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Tests/UnitTestWorld.h"

namespace
{
using game_tests::TestUnit;
using game_tests::UnitLog;
namespace te = TovraEngine;

// Logs its update and end; finishes on its second update.
class TwoFrameEffect : public Game::StatusEffect
{
public:
    int32_t updates;
    int32_t number;

    void ctor(Game::Unit* owner, int32_t value)
    {
        StatusEffect::ctor(owner);
        number = value;
    }
    void Update() override
    {
        UnitLog().push_back("update " + std::to_string(number));
        if (++updates == 2)
            finished = true;
    }
    void End() override { UnitLog().push_back("end " + std::to_string(number)); }

    QORVAX_CLASS(TwoFrameEffect, Game::StatusEffect, "GameTests.dll", "GameTests", "TwoFrameEffect")
    {
        c.Field("updates", &TwoFrameEffect::updates);
        c.Field("number", &TwoFrameEffect::number);
        c.Constructor(&TwoFrameEffect::ctor);
        c.VirtualMethod("Update", &TwoFrameEffect::Update);
        c.VirtualMethod("End", &TwoFrameEffect::End);
    }
};
const game_tests::DeclareForTests<TwoFrameEffect> kDeclaredUnitPartTests;

class UnitParts : public game_tests::UnitWorld
{
protected:
    TestUnit* Unit(const char* name) { return MakeUnit(name, {0.0f, 0.0f, 0.0f}, false); }
    // A unit whose model holds a legacy animation with a one-second clip of the name.
    TestUnit* AnimatedUnit(const char* clipName)
    {
        Tovra::GameObject& gameObject = NewGameObject("Animated");
        AddLegacyAnimation(gameObject, {clipName});
        TestUnit* unit = AddScript<TestUnit>(gameObject);
        unit->Init(DefaultRecord(), nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        unit->Tick();
        UnitLog().clear();
        return unit;
    }
};

TEST_F(UnitParts, TargetingKeepsATargetOrAPointAndANullTargetKeepsThePointsFlag)
{
    TestUnit* unit = Unit("A");
    TestUnit* other = Unit("B");
    Game::UnitTargeting* targeting = unit->get_Targeting();
    EXPECT_EQ(targeting->get_Unit(), unit);
    targeting->SetTargetPoint(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(targeting->get_HasTargetPoint());
    EXPECT_EQ(targeting->get_TargetPoint(), (te::Vector3{1.0f, 2.0f, 3.0f}));
    targeting->SetTarget(nullptr);
    EXPECT_TRUE(targeting->get_HasTargetPoint());
    targeting->SetTarget(other);
    EXPECT_FALSE(targeting->get_HasTargetPoint());
    EXPECT_EQ(targeting->get_Target(), other);
    targeting->SetTargetPoint(4.0f, 0.0f, 4.0f);
    EXPECT_EQ(targeting->get_Target(), nullptr);
    EXPECT_EQ(targeting->GetFirstCandidate(), nullptr);
    targeting->get_Candidates()->Add(other);
    targeting->get_Candidates()->Add(unit);
    EXPECT_EQ(targeting->GetFirstCandidate(), other);
}

TEST_F(UnitParts, StatsStartWithOneHitPointOfOne)
{
    TestUnit* unit = Unit("A");
    Game::UnitStats* stats = unit->get_Stats();
    EXPECT_EQ(stats->get_HitPoints()->get_Value(), 1);
    EXPECT_EQ(stats->get_HitPoints()->get_Maximum(), 1);
    EXPECT_EQ(stats->get_HitPoints()->get_Minimum(), 0);
    EXPECT_EQ(stats->get_SecondRange()->get_Value(), 1);
    EXPECT_FALSE(stats->IsUnitGone());
}

TEST_F(UnitParts, TheAnimatorPlaysKnownClipsAndReportsAStoppedClipOnce)
{
    TestUnit* unit = AnimatedUnit("walk");
    auto* animator = dynamic_cast<Game::UnitAnimator*>(unit->get_Animator());
    ASSERT_NE(animator, nullptr);
    // Before any clip plays there is no state: the speed stays as it was.
    animator->SetSpeed(3.0f);
    EXPECT_EQ(animator->get_Speed(), 0.0f);
    animator->Play(qorvax::StringNew("run"), 2.0f, 2);
    EXPECT_FALSE(animator->get_Playing());
    EXPECT_EQ(animator->get_ClipName(), nullptr);
    EXPECT_EQ(animator->get_State(), nullptr);
    EXPECT_EQ(animator->GetLength(qorvax::StringNew("run")), 0.0f);

    animator->Play(qorvax::StringNew("walk"), 2.0f, 2);
    EXPECT_TRUE(animator->get_Playing());
    EXPECT_EQ(animator->get_Speed(), 2.0f);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(animator->GetLength(qorvax::StringNew("walk")), 1.0f);
    unit->Tick();
    EXPECT_TRUE(UnitLog().empty() || UnitLog() == std::vector<std::string>{"update 1"});
    animator->Stop();
    UnitLog().clear();
    unit->Tick();
    unit->Tick();
    EXPECT_EQ(UnitLog(), (std::vector<std::string>{"update 1", "message 2", "update 1"}));
    EXPECT_FALSE(animator->get_Playing());
    EXPECT_EQ(animator->get_State(), nullptr);
}

TEST_F(UnitParts, TheTallyRanksByAmountAndDropsDeadUnitsInOnePass)
{
    TestUnit* a = Unit("A");
    TestUnit* b = Unit("B");
    TestUnit* c = Unit("C");
    TestUnit* d = Unit("D");
    Game::UnitTally* tally = qorvax::New<Game::UnitTally>();
    EXPECT_EQ(tally->GetTop(), nullptr);
    tally->RemoveDead();
    struct Step
    {
        Game::Unit* unit;
        int32_t amount;
        std::vector<std::pair<Game::Unit*, int32_t>> expected;
    };
    const std::vector<Step> steps = {
        {a, 5, {{a, 5}}},
        {b, 3, {{a, 5}, {b, 3}}},
        {a, 1, {{a, 6}, {b, 3}}},
        // A negative amount moves the unit behind one it now trails.
        {a, -4, {{b, 3}, {a, 2}}},
        {c, 1, {{b, 3}, {a, 2}, {c, 1}}},
        {d, 0, {{b, 3}, {a, 2}, {c, 1}, {d, 0}}},
    };
    for (const Step& step : steps)
    {
        tally->Add(step.unit, step.amount);
        std::vector<std::pair<Game::Unit*, int32_t>> got;
        for (int32_t i = 0; i < tally->get_Entries()->get_Count(); ++i)
            got.emplace_back(tally->get_Entries()->get_Item(i)->Subject, tally->get_Entries()->get_Item(i)->Amount);
        EXPECT_EQ(got, step.expected) << "after " << step.amount;
    }
    EXPECT_EQ(tally->GetTop(), b);
    // Two dead entries next to each other both go in one call; the rest keep their order.
    a->ChangeState(2, nullptr);
    c->ChangeState(2, nullptr);
    tally->RemoveDead();
    ASSERT_EQ(tally->get_Entries()->get_Count(), 2);
    EXPECT_EQ(tally->get_Entries()->get_Item(0)->Subject, b);
    EXPECT_EQ(tally->get_Entries()->get_Item(1)->Subject, d);
}

TEST_F(UnitParts, TheTallySortsSafelyAroundEntriesOfDestroyedUnits)
{
    std::vector<TestUnit*> units;
    for (const char* name : {"A", "B", "C", "D", "E"})
        units.push_back(Unit(name));
    Game::UnitTally* tally = qorvax::New<Game::UnitTally>();
    for (int i = 0; i < 5; ++i)
        tally->Add(units[size_t(i)], i);
    te::Object::DestroyImmediate(units[2]->get_gameObject());
    te::Object::DestroyImmediate(units[0]->get_gameObject());
    for (int i = 0; i < 20; ++i)
        tally->Add(units[i % 2 == 0 ? 1 : 3], i % 3 == 0 ? -7 : 5);
    EXPECT_EQ(tally->get_Entries()->get_Count(), 5);
    tally->RemoveDead();
    EXPECT_EQ(tally->get_Entries()->get_Count(), 3);
}

TEST_F(UnitParts, TheBrainEndsAndDropsFinishedEffectsInTheSamePass)
{
    TestUnit* unit = Unit("A");
    Game::UnitBrain* brain = unit->get_Brain();
    EXPECT_TRUE(brain->IsEmpty());
    brain->AddEffect(nullptr);
    auto* first = qorvax::New<TwoFrameEffect>(static_cast<Game::Unit*>(unit), 1);
    brain->AddEffect(first);
    brain->UpdateEffects();
    brain->AddEffect(qorvax::New<TwoFrameEffect>(static_cast<Game::Unit*>(unit), 2));
    brain->UpdateEffects();
    EXPECT_EQ(UnitLog(), (std::vector<std::string>{"update 1", "update 1", "end 1", "update 2"}));
    EXPECT_EQ(brain->get_Count(), 1);
    UnitLog().clear();
    brain->EndAll();
    EXPECT_EQ(UnitLog(), (std::vector<std::string>{"end 2"}));
    EXPECT_TRUE(brain->IsEmpty());
}
} // namespace
