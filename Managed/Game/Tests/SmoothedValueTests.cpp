// The smoothed value: the speed that reaches a new target in 1/rate seconds, the step that never
// overshoots, and the setters that leave speed and direction alone.
#include <gtest/gtest.h>

#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
using Game::SmoothedValue;

class SmoothedValues : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
    void Frame(SmoothedValue* value, double seconds)
    {
        clock.Frame(seconds);
        value->Update();
    }
    game_tests::EngineClock clock;
};

TEST_F(SmoothedValues, ARisingTargetIsReachedAfterTwoThirdsOfASecond)
{
    auto* value = qorvax::New<SmoothedValue>();
    EXPECT_EQ(value->get_Current(), 0.0f);
    EXPECT_EQ(value->get_Target(), 0.0f);
    EXPECT_EQ(value->speed, 0.0f);
    EXPECT_EQ(value->rate, 1.5f);
    EXPECT_TRUE(value->rising);
    EXPECT_FALSE(value->IsChanging());

    EXPECT_TRUE(value->SetTarget(3));
    EXPECT_EQ(value->speed, 4.5f);
    EXPECT_TRUE(value->IsChanging());
    Frame(value, 0.25);
    Frame(value, 0.25);
    EXPECT_EQ(value->get_Current(), 2.25f);
    Frame(value, 0.125);
    EXPECT_EQ(value->get_Current(), 2.8125f);
    EXPECT_TRUE(value->IsChanging());
    // 0.75 s: past 2/3 s, so at the target, exactly.
    Frame(value, 0.125);
    EXPECT_EQ(value->get_Current(), 3.0f);
    EXPECT_FALSE(value->IsChanging());
    Frame(value, 0.5);
    EXPECT_EQ(value->get_Current(), 3.0f);

    // Frames of a sixth of a second: 0.75 a frame, the target in the fourth, at 2/3 s exactly.
    auto* sixths = qorvax::New<SmoothedValue>();
    sixths->SetTarget(3);
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(sixths, 1.0 / 6.0);
        EXPECT_EQ(sixths->get_Current(), 0.75f * float(frame)) << frame;
    }
    EXPECT_FALSE(sixths->IsChanging());
}

TEST_F(SmoothedValues, AFallingTargetStopsAtTheTarget)
{
    auto* value = qorvax::New<SmoothedValue>();
    EXPECT_FALSE(value->SetTarget(-2));
    EXPECT_FALSE(value->rising);
    EXPECT_EQ(value->speed, 3.0f);
    Frame(value, 0.5);
    EXPECT_EQ(value->get_Current(), -1.5f);
    Frame(value, 0.5);
    EXPECT_EQ(value->get_Current(), -2.0f);
    EXPECT_FALSE(value->IsChanging());
}

TEST_F(SmoothedValues, SettersKeepSpeedAndDirectionUnlessTheyAreAboutThem)
{
    struct Case
    {
        const char* what;
        void (*change)(SmoothedValue*);
        float afterQuarter; // the value a quarter of a second after the change
        float speed;
    };
    // Each starts from 0 toward 3 (speed 4.5) with a quarter of a second run: 1.125.
    const Case cases[] = {
        {"a current above a rising target is brought down to it at once",
         [](SmoothedValue* v) { v->SetCurrent(5); }, 3.0f, 4.5f},
        {"rate 3 reaches the target in 1/3 s from here", [](SmoothedValue* v) { v->SetRate(3); }, 1.125f + 5.625f / 4,
         3.0f * (3.0f - 1.125f)},
        {"rate 0 stops the value short of the target", [](SmoothedValue* v) { v->SetRate(0); }, 1.125f, 0.0f},
        {"a negative speed is stored as its magnitude", [](SmoothedValue* v) { v->SetSpeed(-2); }, 1.125f + 0.5f,
         2.0f},
        {"clearing the target keeps the rising direction and speed",
         [](SmoothedValue* v) { v->ClearTarget(); }, 0.0f, 4.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* value = qorvax::New<SmoothedValue>();
        value->SetTarget(3);
        Frame(value, 0.25);
        ASSERT_EQ(value->get_Current(), 1.125f);
        c.change(value);
        EXPECT_EQ(value->speed, c.speed);
        Frame(value, 0.25);
        EXPECT_EQ(value->get_Current(), c.afterQuarter);
    }
    // With rate 3 the target is reached 1/3 s after the change, not the 5/12 s left at rate 1.5.
    auto* value = qorvax::New<SmoothedValue>();
    value->SetTarget(3);
    Frame(value, 0.25);
    value->SetRate(3);
    Frame(value, 0.25);
    Frame(value, 0.125);
    EXPECT_EQ(value->get_Current(), 3.0f);
}

TEST_F(SmoothedValues, ATargetEqualToTheCurrentValueLeavesUpdateWithoutEffect)
{
    auto* value = qorvax::New<SmoothedValue>();
    value->SetCurrent(2);
    EXPECT_TRUE(value->SetTarget(4));
    value->SetCurrent(4);
    EXPECT_FALSE(value->IsChanging());
    Frame(value, 0.5);
    EXPECT_EQ(value->get_Current(), 4.0f);
    EXPECT_FALSE(value->SetTarget(4));
    EXPECT_EQ(value->speed, 0.0f);
}
} // namespace
