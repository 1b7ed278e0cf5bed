// The unit brain's status effects on live units, frame by frame of a test clock: the changes each
// makes as it starts and undoes as it ends, the remaining fractions and the ending warning once
// 5 s or less are left, the erratic flips, the size boost's growth and shrinking, and the visuals
// each keeps on the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/ViewTestWorld.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::TestUnit;

// Seconds left from which an effect warns that it ends.
constexpr float kWarningSeconds = 5.0f;
// The smoothed value's default rate: a glide to a new target lasts 1/1.5 s.
constexpr float kGrowRate = 1.5f;

class StatusEffects : public game_tests::ViewWorld
{
protected:
    void SetUp() override
    {
        ViewWorld::SetUp();
        TestUnit::Codes() = {1, 2, 15};
        for (const char* visual : {lit::kEffectHold, lit::kEffectInvertControls, lit::kEffectSlowAll,
                                   lit::kEffectSpeedBoost, lit::kEffectErraticSpeed, lit::kEffectSizeBoost,
                                   lit::kEffectEndingWarning})
            AddResource(visual, NewGameObject(visual));
        m_Unit = MakeModelUnit({}, {lit::kAttachmentNames[13], lit::kAttachmentNames[15]});
    }
    void TearDown() override
    {
        Game::GameFlow::get_Instance()->set_EffectFlag(false);
        Game::GameFlow::get_Instance()->set_InvertControls(false);
        ViewWorld::TearDown();
    }
    // One frame of the seconds, then the brain's update.
    void Step(double seconds)
    {
        Frame(seconds);
        m_Unit->get_Brain()->UpdateEffects();
    }
    Game::UnitBrain* Brain() { return m_Unit->get_Brain(); }
    float Bonus(Game::Unit* unit) { return unit->get_Mover()->get_Motion()->get_SpeedBonus(); }
    // Effect objects alive under the name.
    static int Visuals(const char* name)
    {
        int count = 0;
        Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
            if (effect->get_gameObject()->get_name()->ToUTF8() == name)
                ++count;
        });
        return count;
    }

    TestUnit* m_Unit = nullptr;
};

TEST_F(StatusEffects, ASpeedBoostCountsDownWarnsOnceWith5SecondsLeftAndUndoesItsBonus)
{
    const float bonus = 5.0f, duration = 10.0f, step = 0.5f;
    Brain()->AddEffect(qorvax::New<Game::SpeedBoostEffect>(static_cast<Game::Unit*>(m_Unit), bonus, duration));
    EXPECT_EQ(Bonus(m_Unit), bonus);
    EXPECT_TRUE(Brain()->speedBoostActive);
    EXPECT_EQ(Visuals(lit::kEffectSpeedBoost), 1);
    for (int frame = 1; Brain()->get_Count() > 0; ++frame)
    {
        Step(step);
        const float elapsed = step * float(frame);
        const bool ending = duration - elapsed <= kWarningSeconds;
        EXPECT_EQ(Brain()->speedBoostEnding, ending) << frame;
        EXPECT_EQ(Visuals(lit::kEffectEndingWarning), ending ? 1 : 0) << frame;
        // The last frame leaves 0, not the step past it.
        EXPECT_FLOAT_EQ(Brain()->speedBoostLeft, elapsed >= duration ? 0.0f : 1.0f - elapsed / duration) << frame;
        if (duration - elapsed == kWarningSeconds)
        {
            EXPECT_EQ(Brain()->speedBoostLeft, 0.5f);
        }
        ASSERT_LE(frame, 20);
        EXPECT_EQ(Brain()->get_Count(), elapsed >= duration ? 0 : 1) << frame;
    }
    EXPECT_EQ(Bonus(m_Unit), 0.0f);
    EXPECT_FALSE(Brain()->speedBoostActive);
    EXPECT_EQ(Visuals(lit::kEffectSpeedBoost), 0);
}

TEST_F(StatusEffects, AShortBoostWarnsInItsFirstUpdate)
{
    Brain()->AddEffect(qorvax::New<Game::SpeedBoostEffect>(static_cast<Game::Unit*>(m_Unit), 5.0f, 3.0f));
    Step(0.016);
    EXPECT_TRUE(Brain()->speedBoostEnding);
    EXPECT_EQ(Visuals(lit::kEffectEndingWarning), 1);
    Step(0.016);
    EXPECT_EQ(Visuals(lit::kEffectEndingWarning), 1);
}

TEST_F(StatusEffects, TheErraticSpeedFlipsTo10AtOnceThenToMinus1)
{
    Brain()->AddEffect(qorvax::New<Game::ErraticSpeedEffect>(static_cast<Game::Unit*>(m_Unit), 4.0f));
    EXPECT_EQ(Visuals(lit::kEffectErraticSpeed), 1);
    EXPECT_EQ(Bonus(m_Unit), 0.0f);
    // A second a frame is past every interval (at most 1 s): each update flips.
    const float expected[] = {10.0f, -1.0f, 10.0f};
    for (float bonus : expected)
    {
        Step(1.0);
        EXPECT_EQ(Bonus(m_Unit), bonus);
    }
    Step(1.0);
    EXPECT_EQ(Brain()->get_Count(), 0);
    EXPECT_EQ(Bonus(m_Unit), 0.0f);
    EXPECT_EQ(Visuals(lit::kEffectErraticSpeed), 0);
}

TEST_F(StatusEffects, ASizeBoostGrowsTheBaseSizeAndShrinksItToZeroBeforeItFinishes)
{
    const float strength = 2.0f, duration = 10.0f, step = 0.5f;
    Game::UnitView* view = m_Unit->get_View();
    Brain()->AddEffect(qorvax::New<Game::SizeBoostEffect>(static_cast<Game::Unit*>(m_Unit), strength, duration));
    EXPECT_TRUE(Brain()->sizeBoostActive);
    EXPECT_EQ(Visuals(lit::kEffectSizeBoost), 1);
    // Growing: strength x rate a second, never past the strength.
    float expected = 0.0f;
    float elapsed = 0.0f;
    while (elapsed + step < duration)
    {
        Step(step);
        elapsed += step;
        expected = std::min(strength, expected + strength * kGrowRate * step);
        EXPECT_FLOAT_EQ(view->get_BaseSize(), expected) << elapsed;
        EXPECT_FLOAT_EQ(Brain()->sizeBoostLeft, 1.0f - elapsed / duration) << elapsed;
        EXPECT_EQ(Brain()->sizeBoostEnding, duration - elapsed <= kWarningSeconds) << elapsed;
    }
    EXPECT_FLOAT_EQ(m_Unit->get_transform()->get_localScale().x, strength + 1.0f);
    // The duration's last frame starts the shrinking and drops the visual.
    Step(step);
    EXPECT_EQ(Visuals(lit::kEffectSizeBoost), 0);
    expected = strength;
    int frames = 0;
    while (Brain()->get_Count() > 0)
    {
        Step(step);
        expected = std::max(0.0f, expected - strength * kGrowRate * step);
        EXPECT_FLOAT_EQ(view->get_BaseSize(), expected);
        EXPECT_EQ(Brain()->sizeBoostLeft, 0.0f);
        ASSERT_LT(++frames, 10);
    }
    EXPECT_EQ(view->get_BaseSize(), 0.0f);
    EXPECT_FALSE(Brain()->sizeBoostActive);

    // Ended early, the base size drops to 0 at once.
    Brain()->AddEffect(qorvax::New<Game::SizeBoostEffect>(static_cast<Game::Unit*>(m_Unit), strength, duration));
    Step(step);
    EXPECT_GT(view->get_BaseSize(), 0.0f);
    Brain()->EndAll();
    EXPECT_EQ(view->get_BaseSize(), 0.0f);
    EXPECT_EQ(Visuals(lit::kEffectSizeBoost), 0);
}

TEST_F(StatusEffects, AHoldKeepsTheUnitInState15AndReturnsItTo1)
{
    m_Unit->Tick();
    Brain()->AddEffect(qorvax::New<Game::HoldEffect>(static_cast<Game::Unit*>(m_Unit), 1.0f));
    EXPECT_TRUE(Brain()->holdActive);
    EXPECT_EQ(m_Unit->get_StateMachine()->get_RequestedStateCode(), 15);
    EXPECT_EQ(Visuals(lit::kEffectHold), 1);
    Step(0.5);
    EXPECT_EQ(Brain()->get_Count(), 1);
    Step(0.5);
    EXPECT_EQ(Brain()->get_Count(), 0);
    EXPECT_FALSE(Brain()->holdActive);
    EXPECT_EQ(m_Unit->get_StateMachine()->get_RequestedStateCode(), 1);
}

TEST_F(StatusEffects, InvertedControlsAndThePanelEffectLastTheirDuration)
{
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    Brain()->AddEffect(qorvax::New<Game::InvertControlsEffect>(static_cast<Game::Unit*>(m_Unit), 1.0f));
    Brain()->AddEffect(qorvax::New<Game::PanelEffect>(static_cast<Game::Unit*>(m_Unit), 0.5f));
    EXPECT_TRUE(flow->get_InvertControls());
    EXPECT_EQ(Visuals(lit::kEffectInvertControls), 1);
    Step(0.5);
    EXPECT_EQ(Brain()->get_Count(), 1);
    EXPECT_TRUE(flow->get_InvertControls());
    Step(0.5);
    EXPECT_EQ(Brain()->get_Count(), 0);
    EXPECT_FALSE(flow->get_InvertControls());
    EXPECT_EQ(Visuals(lit::kEffectInvertControls), 0);
    Brain()->AddEffect(nullptr);
    EXPECT_TRUE(Brain()->IsEmpty());
}

TEST_F(StatusEffects, SlowAllHoldsTheMainGroupAndAGoneOwnerStillClearsTheRunsFlag)
{
    StorePrefab(kPreyPath, true);
    Game::Unit* actor = SpawnActor(1, {});
    ASSERT_NE(actor, nullptr);
    auto* animator = dynamic_cast<Game::UnitAnimator*>(actor->get_Animator());
    ASSERT_NE(animator, nullptr);
    animator->Play(qorvax::StringNew(lit::kClipRun), 1.0f, 2);
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    const float bonus = -10.0f, duration = 10.0f;
    Brain()->AddEffect(qorvax::New<Game::SlowAllEffect>(static_cast<Game::Unit*>(m_Unit), bonus, duration));
    EXPECT_TRUE(flow->get_EffectFlag());
    EXPECT_TRUE(Brain()->slowAllActive);
    EXPECT_EQ(Visuals(lit::kEffectSlowAll), 1);
    for (int frame = 1; frame <= 10; ++frame)
    {
        Step(1.0);
        if (frame < 10)
        {
            EXPECT_EQ(Bonus(actor), bonus);
            EXPECT_EQ(animator->get_Speed(), 0.0f);
        }
        EXPECT_EQ(Brain()->slowAllEnding, duration - float(frame) <= kWarningSeconds) << frame;
    }
    EXPECT_EQ(Brain()->get_Count(), 0);
    EXPECT_EQ(Brain()->slowAllLeft, 0.0f);
    EXPECT_FALSE(flow->get_EffectFlag());
    EXPECT_FALSE(Brain()->slowAllActive);
    EXPECT_EQ(Bonus(actor), 0.0f);
    EXPECT_FLOAT_EQ(animator->get_Speed(), actor->GetAnimationSpeedFactor());

    auto* slow = qorvax::New<Game::SlowAllEffect>(static_cast<Game::Unit*>(m_Unit), bonus, duration);
    Brain()->AddEffect(slow);
    EXPECT_TRUE(flow->get_EffectFlag());
    te::Object::DestroyImmediate(m_Unit->get_gameObject());
    slow->Update();
    EXPECT_TRUE(slow->get_Finished());
    slow->End();
    EXPECT_FALSE(flow->get_EffectFlag());
}
} // namespace
