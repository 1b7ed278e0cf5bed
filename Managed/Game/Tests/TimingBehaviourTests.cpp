// The presentation and timing behaviours on live units over frames of the test clock: the held
// unit pinned under its partner's holding point and shrunk, the fade-away's removal, the delayed
// call firing once, and the growth with its wobble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/TimingBehaviours.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;
using game_tests::TestActor;

// Counts its calls.
class CallCounter : public qorvax::Object
{
public:
    int32_t calls;

    void Fire() { ++calls; }

    QORVAX_CLASS(CallCounter, qorvax::Object, "GameTests.dll", "GameTests", "CallCounter")
    {
        c.Field("calls", &CallCounter::calls);
        c.Method("Fire", &CallCounter::Fire);
    }
};
const game_tests::DeclareForTests<CallCounter> kDeclaredTimingBehaviourTests;

class TimingBehaviours : public game_tests::BehaviourWorld
{
protected:
    TestActor* Held(const char* name, te::Vector3 at, float size)
    {
        return MakeActor(name, at, 0, size, 0, {Game::Literals::kClipCaught});
    }
};

TEST_F(TimingBehaviours, AHeldUnitShrinksToFitItsPartner)
{
    struct Case
    {
        float own, partner, shown;
    };
    int n = 0;
    for (const Case& c : {Case{1.0f, 4.0f, 1.0f}, Case{1.0f, 1.0f, 0.7f}, Case{2.0f, 2.5f, 1.75f}})
    {
        const float x = 100.0f * float(++n);
        TestActor* partner = MakeActor("Partner", {x, 0, 0}, 0, c.partner);
        TestActor* held = Held("Held", {x + 1.0f, 0, 0}, c.own);
        held->get_Targeting()->SetPartner(partner);
        auto* hold = qorvax::New<Game::HeldByPartnerBehaviour>(static_cast<Game::Unit*>(held));
        hold->Enter();
        Frame(1.0 / 60.0);
        hold->Update();
        EXPECT_NEAR(held->get_View()->get_Size(), std::min(0.7f * c.partner, c.own), 1e-5f) << c.own << " by " << c.partner;
        EXPECT_NEAR(held->get_View()->get_Size(), c.shown, 1e-5f);
    }
}

TEST_F(TimingBehaviours, AHeldUnitHangsUnderTheHoldingPointAndTurnsWithIt)
{
    TestActor* partner = MakeActor("Partner", {0, 0, 0}, 0, 4.0f);
    TestActor* held = Held("Held", {5, 0, 0}, 1.0f);
    held->get_Targeting()->SetPartner(partner);
    auto* hold = qorvax::New<Game::HeldByPartnerBehaviour>(static_cast<Game::Unit*>(held));
    // Without a holding point the unit is not moved.
    hold->Enter();
    Frame(1.0 / 60.0);
    hold->Update();
    ExpectVectorNear(held->get_Mover()->GetPosition(), {5, 0, 0});

    auto* mouth = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew(Game::Literals::kAttachmentNames[4])));
    mouth->get_transform()->SetParent(partner->get_transform(), false);
    const te::Quaternion turn{0.0f, 0.0f, std::sin(float(M_PI) / 4.0f), std::cos(float(M_PI) / 4.0f)};
    mouth->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    mouth->get_transform()->set_rotation(turn);
    hold->Update();
    // 0.6 of the held unit's size below the point, turned a quarter about z: along +x.
    ExpectVectorNear(held->get_Mover()->GetPosition(), te::Vector3{1.0f, 2.0f, 3.0f} + turn * te::Vector3{0, -0.6f, 0},
                     1e-4f);
    ExpectVectorNear(held->get_Mover()->GetPosition(), {1.6f, 2.0f, 3.0f}, 1e-4f);
    const te::Quaternion q = held->get_Mover()->GetRotation();
    EXPECT_NEAR(std::fabs(q.x * turn.x + q.y * turn.y + q.z * turn.z + q.w * turn.w), 1.0f, 1e-4f);
    // A partner gone ends the step after the shrink.
    held->get_Targeting()->SetPartner(nullptr);
    held->get_Mover()->SetPosition(9.0f, 0.0f, 9.0f);
    hold->Update();
    ExpectVectorNear(held->get_Mover()->GetPosition(), {9, 0, 9});
}

TEST_F(TimingBehaviours, TheFadeAwayRemovesAFadedUnitUnlessItIsEngagedOrHeld)
{
    struct Case
    {
        const char* what;
        int32_t state;
        bool removed;
    };
    int n = 0;
    for (const Case& c : {Case{"free", 0, true}, Case{"engaged", 8, false}, Case{"held", 11, false}})
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestActor* unit = MakeActor("Fading", {x, 0, 0}, 0, 1.0f);
        TestActor* target = MakeActor("Target", {x + 2.0f, 0, 0}, 0, 1.0f);
        PutInGroup(1, unit);
        auto* fade = qorvax::New<Game::FadeAwayBehaviour>(static_cast<Game::Unit*>(unit));
        fade->Enter();
        EXPECT_EQ(unit->get_View()->get_Fade(), 1.0f);
        // Without a target nothing fades.
        Frame(0.02);
        fade->Update();
        EXPECT_EQ(unit->get_View()->get_Fade(), 1.0f);
        unit->get_Targeting()->SetTarget(target);
        if (c.state != 0)
            unit->Game::Unit::ChangeState(c.state, nullptr);
        const int32_t effects = Game::NamedObjectSpawner::get_Instance()->get_Effects()->get_Count();
        fade->Update();
        EXPECT_EQ(unit->get_View()->get_Fade(), 0.0f);
        EndFrame();
        EXPECT_EQ(te::Object::op_Equality(unit, nullptr), c.removed);
        EXPECT_EQ(Game::UnitSpawner::get_Instance()->get_MainGroup()->get_Count(), c.removed ? 0 : 1);
        EXPECT_EQ(Game::NamedObjectSpawner::get_Instance()->get_Effects()->get_Count(), effects + (c.removed ? 1 : 0));
        ClearSpawners();
    }
}

TEST_F(TimingBehaviours, TheDelayedCallFiresOnceAfterItsDelayWithATarget)
{
    TestActor* unit = MakeActor("Caller", {0, 0, 0}, 0, 1.0f);
    TestActor* target = MakeActor("Target", {2, 0, 0}, 0, 1.0f);
    auto* counter = qorvax::New<CallCounter>();
    auto* call = qorvax::New<Game::DelayedCallBehaviour>(static_cast<Game::Unit*>(unit));
    call->SetCallback(Game::BehaviourCallback::Create(counter, qorvax::ClassOf<CallCounter>()->GetMethod("Fire")));
    call->SetDelay(0.5f);
    call->Enter();
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(0.1);
        call->Update();
    }
    EXPECT_EQ(counter->calls, 0);
    unit->get_Targeting()->SetTarget(target);
    std::vector<int> fired;
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frame(0.1);
        const int32_t before = counter->calls;
        call->Update();
        if (counter->calls > before)
            fired.push_back(frame);
    }
    // 0.1 five times reaches 0.5 in the fifth frame, as the clock adds them.
    float timer = 0.0f;
    int expected = 0;
    while (timer < 0.5f)
    {
        timer += 0.1f;
        ++expected;
    }
    EXPECT_EQ(fired, std::vector<int>{expected});
    // A new entry fires again; delay 0 fires on its first update.
    call->SetDelay(0.0f);
    call->Enter();
    Frame(0.1);
    call->Update();
    EXPECT_EQ(counter->calls, 2);
    // A null callback is skipped.
    call->SetCallback(nullptr);
    call->Enter();
    Frame(0.1);
    EXPECT_NO_THROW(call->Update());
}

TEST_F(TimingBehaviours, GrowingTakesFiveSixthsOfASecondAndWobblesWithinItsBounds)
{
    struct Case
    {
        float from, to;
    };
    for (const Case& c : {Case{2.0f, 4.0f}, Case{4.0f, 2.0f}})
    {
        TestActor* unit = MakeActor("Grower", {0, 0, 0}, 0, c.from);
        auto* grow = qorvax::New<Game::GrowToSizeBehaviour>(static_cast<Game::Unit*>(unit));
        grow->SetStart(c.from);
        grow->SetTarget(c.to);
        grow->Enter();
        const float dt = 1.0f / 60.0f;
        // The running value and the wobble as the rule steps them.
        const float rate = (c.to - c.from) * 1.2f;
        float value = c.from, wobble = 0.0f, speed = 3.0f, wobbleLow = 0.0f, wobbleHigh = 0.0f;
        int expectedFrames = 0;
        for (;;)
        {
            ++expectedFrames;
            const float v = value + dt * rate;
            if (rate > 0.0f ? v >= c.to : v <= c.to)
                break;
            wobble += dt * speed;
            if (speed > 0.0f && wobble > 0.5f)
                speed = -3.0f;
            if (speed <= 0.0f && wobble < 0.0f)
                speed = 3.0f;
            value = v;
            wobbleLow = std::min(wobbleLow, wobble);
            wobbleHigh = std::max(wobbleHigh, wobble);
        }
        // It rises past 0.5 and falls back below 0 before the growth ends.
        EXPECT_GT(wobbleHigh, 0.5f);
        EXPECT_LT(wobbleLow, 0.0f);
        EXPECT_NEAR(float(expectedFrames) * dt, 1.0f / 1.2f, 2.0f * dt);
        int frames = 0;
        float lowest = 1e9f, highest = -1e9f;
        while (Requests(unit).empty() && frames < 200)
        {
            Frame(dt);
            grow->Update();
            ++frames;
            if (!Requests(unit).empty())
                break;
            const float shown = unit->get_View()->get_Size() - grow->value;
            lowest = std::min(lowest, shown);
            highest = std::max(highest, shown);
        }
        EXPECT_EQ(frames, expectedFrames) << c.from << " to " << c.to;
        EXPECT_EQ(Requests(unit), std::vector<int32_t>{Game::UnitState::Idle});
        EXPECT_EQ(unit->get_View()->get_Size(), c.to);
        EXPECT_NEAR(lowest, wobbleLow, 1e-4f);
        EXPECT_NEAR(highest, wobbleHigh, 1e-4f);
        EXPECT_GE(lowest, -3.0f * dt - 1e-4f);
        EXPECT_LE(highest, 0.5f + 3.0f * dt + 1e-4f);
    }
    // Inactive, nothing moves.
    TestActor* still = MakeActor("Still", {0, 0, 0}, 0, 1.0f);
    auto* grow = qorvax::New<Game::GrowToSizeBehaviour>(static_cast<Game::Unit*>(still));
    grow->SetTarget(3.0f);
    grow->SetActive(false);
    grow->Enter();
    Frame(0.5);
    grow->Update();
    EXPECT_EQ(still->get_View()->get_Size(), 1.0f);
    EXPECT_TRUE(Requests(still).empty());
}
} // namespace
