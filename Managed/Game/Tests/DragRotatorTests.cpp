// The drag rotator: its angle, speed and ease formulas from their own numbers, and drags on a live
// object with the pointer set in the input manager and frames of a clock the test moves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/DragRotator.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
namespace te = TovraEngine;
using Game::DragRotator;

// The ease's polynomial, written out here from its coefficients.
double Curve(double u)
{
    return 3.75 * u - 11.8 * u * u + 36.495 * u * u * u - 50.09 * u * u * u * u + 22.645 * u * u * u * u * u;
}

TEST(DragRotatorFormulas, SnapAngleTakesTheNextRightAngleBeyondATenthOfADegree)
{
    struct Case
    {
        float direction, angle, expected;
    };
    const Case cases[] = {
        {1, 89.8f, 90},  {1, 89.95f, 180}, {1, 90, 180}, {-1, 0, 270},  {1, 359, 360},
        {-1, 90, 0},     {-1, 90.05f, 0},  {-1, 90.2f, 90}, {1, 0, 90}, {1, -30, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragRotator::SnapAngle(c.direction, c.angle), c.expected) << c.direction << " " << c.angle;
}

TEST(DragRotatorFormulas, ClampSpeedKeepsTheSignAndTheBounds)
{
    struct Case
    {
        float value, max, min, expected;
    };
    const Case cases[] = {{10, 6, 0, 6}, {-10, 6, 0, -6}, {3, 6, 0, 3}, {0.5f, 6, 1, 1}, {-0.5f, 6, 1, -1}, {0, 6, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DragRotator::ClampSpeed(c.value, c.max, c.min), c.expected) << c.value;
}

TEST(DragRotatorFormulas, TheEaseStartsAndEndsOnItsPointsAndOvershootsBetween)
{
    EXPECT_EQ(DragRotator::Ease(0.0f, 10.0f, 80.0f, 1.0f), 10.0f);
    EXPECT_NEAR(DragRotator::Ease(1.0f, 10.0f, 80.0f, 1.0f), 90.0f, 1e-4);
    float highest = 0.0f;
    for (int i = 0; i <= 100; ++i)
    {
        const float t = float(i) / 100.0f;
        const float eased = DragRotator::Ease(t, 0.0f, 1.0f, 1.0f);
        EXPECT_NEAR(eased, Curve(t), 1e-5) << t;
        highest = std::max(highest, eased);
    }
    EXPECT_GT(highest, 1.0f) << "the curve passes its end before settling on it";
    EXPECT_NEAR(DragRotator::Ease(1.0f, 0.0f, 1.0f, 2.0f), Curve(0.5), 1e-5) << "time runs over the duration";
}

class DragRotators : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_SavedInput = GetGlobalManagerSlot(kInputManager);
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        SetGlobalManagerSlot(kInputManager, m_Input);
        m_Clock = std::make_unique<game_tests::EngineClock>();
    }
    void TearDown() override
    {
        m_Clock.reset();
        GameWorld::TearDown();
        SetGlobalManagerSlot(kInputManager, m_SavedInput);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
    }
    DragRotator* NewRotator()
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Turned")));
        OwnScriptOf<DragRotator>();
        auto* rotator = gameObject->AddComponent<DragRotator>();
        rotator->Start();
        return rotator;
    }
    void Pointer(float x) { m_Input->SetMousePosition(Vector2f(x, 0.0f)); }
    static float Yaw(DragRotator* rotator) { return rotator->get_transform()->get_eulerAngles().y; }
    void Frame(double seconds)
    {
        m_Clock->Frame(seconds);
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }

    ::Object* m_SavedInput = nullptr;
    InputManager* m_Input = nullptr;
    std::unique_ptr<game_tests::EngineClock> m_Clock;
};

TEST_F(DragRotators, StartTakesTheOwnTransformAndAFastDragTurnsTheClampedStep)
{
    DragRotator* rotator = NewRotator();
    EXPECT_EQ(rotator->target, rotator->get_transform());
    EXPECT_EQ(rotator->sensitivity, 0.3f);
    rotator->get_transform()->set_eulerAngles({0.0f, 45.0f, 0.0f});
    Pointer(100.0f);
    rotator->BeginDrag();
    // The history skips two samples after a reset (the press and the first drag); the next drag
    // is its only sample, so no speed yet.
    for (float x : {100.0f, 90.0f})
    {
        Pointer(x);
        rotator->Drag();
        EXPECT_NEAR(Yaw(rotator), 45.0f, 1e-4);
    }
    // Oldest 90, newest 80: a span of 10, clamped to 6, turns 6 * 0.3 degrees.
    Pointer(80.0f);
    rotator->Drag();
    EXPECT_NEAR(Yaw(rotator), 45.0f + 1.8f, 1e-3);
}

TEST_F(DragRotators, DraggingAcrossARightAngleCatchesOnItAndTheNextThreeDragsTurnNothing)
{
    DragRotator* rotator = NewRotator();
    rotator->sensitivity = 3.0f; // 18 degrees a clamped step
    rotator->get_transform()->set_eulerAngles({0.0f, 80.0f, 0.0f});
    float x = 200.0f;
    Pointer(x);
    rotator->BeginDrag();
    std::vector<float> yaws;
    for (int i = 0; i < 6; ++i)
    {
        x -= 10.0f;
        Pointer(x);
        rotator->Drag();
        yaws.push_back(Yaw(rotator));
    }
    // Drag 1 is skipped; drag 2 has one sample (no speed); drag 3 turns 80 + 18 = 98 past 90,
    // which catches it on 90 and resets the speed; drags 4 to 6 then turn nothing.
    const std::vector<float> expected = {80, 80, 90, 90, 90, 90};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(yaws[i], expected[i], 1e-3) << "drag " << i + 1;
}

TEST_F(DragRotators, ReleaseEasesToTheNearerRightAngleOvershootingAndRestsThereAtOneSecond)
{
    DragRotator* rotator = NewRotator();
    rotator->get_transform()->set_eulerAngles({0.0f, 100.0f, 0.0f});
    Pointer(0.0f);
    rotator->BeginDrag();
    // Frames of an eighth of a second; the ease's first step runs as it starts, with the frame's
    // time, then one step a frame.
    Frame(0.125);
    rotator->EndDrag();
    std::vector<float> yaws = {Yaw(rotator)};
    for (int i = 0; i < 8; ++i)
    {
        Frame(0.125);
        yaws.push_back(Yaw(rotator));
    }
    // 100 rests on 90 (the nearer): step k shows Ease(k / 8, 100, -10, 1); step 8 is the rest.
    bool passedBelow = false;
    for (int k = 1; k < 8; ++k)
    {
        const double eased = 100.0 - 10.0 * Curve(0.125 * k);
        EXPECT_NEAR(yaws[size_t(k - 1)], eased, 2e-3) << "step " << k;
        passedBelow = passedBelow || yaws[size_t(k - 1)] < 90.0f;
    }
    EXPECT_TRUE(passedBelow) << "the ease goes past its rest angle";
    EXPECT_NEAR(yaws[7], 90.0f, 1e-3);
    EXPECT_NEAR(yaws[8], 90.0f, 1e-3) << "the ease has ended";
}

TEST_F(DragRotators, ReleasingOnARightAngleEndsTheEaseInItsFirstStepAndAPressStopsARunningEase)
{
    DragRotator* rotator = NewRotator();
    rotator->get_transform()->set_eulerAngles({0.0f, 90.0f, 0.0f});
    rotator->EndDrag();
    Frame(0.1);
    EXPECT_NEAR(Yaw(rotator), 90.0f, 1e-4);
    EXPECT_EQ(rotator->snapElapsed, 0.0f);

    rotator->get_transform()->set_eulerAngles({0.0f, 120.0f, 0.0f});
    rotator->EndDrag();
    Frame(0.1);
    const float stopped = Yaw(rotator);
    rotator->BeginDrag();
    Frame(0.1);
    EXPECT_EQ(Yaw(rotator), stopped) << "a new press leaves the turn where the ease had it";
}

TEST_F(DragRotators, TheVerticalModeRestsByTheXAngleItSets)
{
    DragRotator* rotator = NewRotator();
    rotator->horizontal = false;
    rotator->get_transform()->set_eulerAngles({10.0f, 0.0f, 0.0f});
    EXPECT_NEAR(rotator->GetAngle(), 10.0f, 1e-4);
    rotator->EndDrag();
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    const te::Vector3 angles = rotator->get_transform()->get_eulerAngles();
    EXPECT_NEAR(angles.x, 0.0f, 1e-3);
    EXPECT_NEAR(angles.y, 0.0f, 1e-3);
}
} // namespace
