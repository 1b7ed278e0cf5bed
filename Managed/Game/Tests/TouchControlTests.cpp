// The virtual joystick, the drag input and the share panel on live objects under fingers of the
// input world: where the knob goes and what the callbacks hear at each reach, the release delay,
// the angle of a vector, the deltas and the flick's impulses, locking and the blocking layer, and
// the capture's textures, the freeze and the share sheet's record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIDragInput.h"
#include "Managed/Game/Screens/UIJoystick.h"
#include "Managed/Game/Screens/UISharePanel.h"
#include "Managed/Game/Tests/HudTestWorld.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
using Phase = uikit::UITouch::Phase;
using game_tests::HudWorld;

// What the joystick's and the drag input's callbacks heard, in order.
class ControlListener : public qorvax::Object
{
public:
    struct Heard
    {
        float x, y, z, strength;
    };
    std::vector<Heard> heard;
    int releases = 0;

    void Direction(te::Vector2 direction, float strength) { heard.push_back({direction.x, direction.y, 0, strength}); }
    void Released() { ++releases; }
    void Dragged(te::Vector3 delta) { heard.push_back({delta.x, delta.y, delta.z, 0}); }
    const qorvax::Method* Method(const char* name) { return qorvax::ClassOf<ControlListener>()->GetMethod(name); }

    QORVAX_CLASS(ControlListener, qorvax::Object, "UITests.dll", "UITests", "ControlListener")
    {
        c.Method("Direction", &ControlListener::Direction);
        c.Method("Released", &ControlListener::Released);
        c.Method("Dragged", &ControlListener::Dragged);
    }
};
const ui_tests::UITestClass kControlListener{&qorvax::ClassOf<ControlListener>};

// ---- Joystick

class Joysticks : public HudWorld
{
protected:
    static constexpr float kRadius = 2.0f;

    void SetUp() override
    {
        HudWorld::SetUp();
        Tovra::GameObject& root = NewGameObject("Joystick");
        Tovra::GameObject& knobObject = NewGameObject("Knob");
        static_cast<Transform*>(knobObject.QueryTransform())
            ->SetParent(static_cast<Transform*>(root.QueryTransform()), false);
        joystick = AddScript<Game::UIJoystick>(root);
        joystick->knob = Managed<te::GameObject>(knobObject)->get_transform();
        joystick->radius = kRadius;
        joystick->pointerCamera = camera;
        listener = qorvax::New<ControlListener>();
        joystick->set_DirectionCallback(Game::UIJoystick::DirectionCallback::Create(listener, listener->Method("Direction")));
        joystick->set_ReleaseCallback(Game::UIJoystick::ReleaseCallback::Create(listener, listener->Method("Released")));
        joystick->UIScreen::Hide();
    }
    te::Vector3 Knob() { return joystick->knob->get_position(); }

    Game::UIJoystick* joystick = nullptr;
    ControlListener* listener = nullptr;
};

TEST_F(Joysticks, TheKnobFollowsTheFingerUpToTheRadiusAndTheStrengthIsFullAtTwoThirdsOfIt)
{
    // The joystick opens on the screen's centre pixel; each case drags the finger by pixels.
    struct Case
    {
        const char* what;
        float dx, dy;
    };
    const Case cases[] = {
        {"half the radius to the right", kRadius / 2 * kPixelsPerUnit, 0},
        {"exactly the radius up", 0, kRadius * kPixelsPerUnit},
        {"two thirds of the radius down-left", -kRadius * 2 / 3 / std::sqrt(2.0f) * kPixelsPerUnit,
         -kRadius * 2 / 3 / std::sqrt(2.0f) * kPixelsPerUnit},
        {"a quarter of the radius left", -kRadius / 4 * kPixelsPerUnit, 0},
        {"twice the radius to the right", 2 * kRadius * kPixelsPerUnit, 0},
        {"on the centre", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(joystick->ShowAt(WorldX(80), WorldY(60)));
        Finger(Phase::Began, 80, 60, 0.02);
        listener->heard.clear();
        Finger(Phase::Moved, 80 + c.dx, 60 + c.dy, 0.02);
        const float wx = c.dx / kPixelsPerUnit, wy = c.dy / kPixelsPerUnit;
        const float length = std::sqrt(wx * wx + wy * wy);
        const float reach = std::min(length, kRadius);
        const float nx = length > 0 ? wx / length : 0, ny = length > 0 ? wy / length : 0;
        ASSERT_EQ(listener->heard.size(), 1u);
        EXPECT_NEAR(listener->heard[0].x, nx, 1e-4);
        EXPECT_NEAR(listener->heard[0].y, ny, 1e-4);
        EXPECT_NEAR(listener->heard[0].strength, std::min(reach * 1.5f, kRadius) / kRadius, 1e-4);
        EXPECT_NEAR(Knob().x, nx * reach, 1e-4);
        EXPECT_NEAR(Knob().y, ny * reach, 1e-4);
        EXPECT_EQ(Knob().z, 0.0f);
        Finger(Phase::Ended, 80 + c.dx, 60 + c.dy, 0.2);
        Idle(0.2);
        ASSERT_FALSE(joystick->get_IsVisible());
    }
}

TEST_F(Joysticks, TheLiteralReachesGiveThreeQuartersAndFullStrength)
{
    joystick->ShowAt(0, 0);
    Finger(Phase::Began, 80, 60, 0.02);
    Finger(Phase::Moved, 80 + kRadius / 2 * kPixelsPerUnit, 60, 0.02);
    Finger(Phase::Moved, 80 + kRadius * kPixelsPerUnit, 60, 0.02);
    ASSERT_GE(listener->heard.size(), 3u);
    EXPECT_NEAR(listener->heard[listener->heard.size() - 2].strength, 0.75f, 1e-5);
    EXPECT_NEAR(listener->heard.back().strength, 1.0f, 1e-5);
}

TEST_F(Joysticks, ShowAtPlacesItAndCentresTheKnob)
{
    joystick->knob->set_localPosition({1, 1, 1});
    joystick->ShowAt(1.5f, -2.0f);
    EXPECT_TRUE(joystick->get_IsVisible());
    EXPECT_TRUE(joystick->dragging);
    const te::Vector3 at = joystick->get_transform()->get_position();
    EXPECT_EQ(at.x, 1.5f);
    EXPECT_EQ(at.y, -2.0f);
    EXPECT_EQ(at.z, 0.0f);
    const te::Vector3 knob = joystick->knob->get_localPosition();
    EXPECT_EQ(knob.x, 0.0f);
    EXPECT_EQ(knob.y, 0.0f);
    EXPECT_EQ(knob.z, 0.0f);
    joystick->Show();
    EXPECT_FALSE(joystick->dragging) << "shown idle";
}

TEST_F(Joysticks, ReleasedItHidesATenthOfASecondLaterWithOneReleaseCallback)
{
    joystick->ShowAt(0, 0);
    Finger(Phase::Began, 80, 60, 0.02);
    Finger(Phase::Moved, 90, 60, 0.02);
    constexpr double kStep = 0.03;
    Finger(Phase::Ended, 90, 60, kStep);
    EXPECT_FALSE(joystick->dragging);
    // The release frame counts: hidden in the first frame whose sum of steps passes 0.1 s.
    double waited = kStep;
    int frames = 1;
    while (waited <= 0.1)
    {
        EXPECT_TRUE(joystick->get_IsVisible()) << "after " << waited << " s";
        EXPECT_EQ(listener->releases, 0);
        Idle(kStep);
        waited += kStep;
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_FALSE(joystick->get_IsVisible());
    EXPECT_EQ(listener->releases, 1);
    const size_t heard = listener->heard.size();
    for (int i = 0; i < 5; ++i)
        Idle(kStep);
    EXPECT_EQ(listener->releases, 1);
    EXPECT_EQ(listener->heard.size(), heard) << "a hidden joystick reports nothing";
}

TEST_F(Joysticks, WithoutAKnobItDoesNothing)
{
    joystick->knob = nullptr;
    joystick->ShowAt(0, 0);
    Finger(Phase::Began, 80, 60, 0.02);
    Finger(Phase::Ended, 90, 60, 0.2);
    Idle(0.2);
    EXPECT_TRUE(joystick->get_IsVisible());
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(listener->releases, 0);
}

TEST(JoystickAngles, AngleOfIsTheTwoArgumentArctangentOverTheQuadrantsAndAxes)
{
    const float points[][2] = {{1, 1},  {-1, 1}, {-1, -1}, {1, -1}, {2, 0.5f}, {-0.5f, 3},
                               {1, 0},  {-1, 0}, {0, 1},   {0, -1}, {0, 0},    {-2, -0.001f}};
    for (const auto& p : points)
        EXPECT_NEAR(Game::UIJoystick::AngleOf(p[0], p[1]), std::atan2(p[1], p[0]), 1e-6) << p[0] << ", " << p[1];
}

// ---- Drag input

class DragInputs : public HudWorld
{
protected:
    // Exact in binary, so the flick's countdown meets no rounding at its end.
    static constexpr double kStep = 1.0 / 16.0;

    void SetUp() override
    {
        HudWorld::SetUp();
        drag = AddScript<Game::UIDragInput>(NewGameObject("Drag"));
        listener = qorvax::New<ControlListener>();
        drag->listeners->Add(Game::UIDragInput::DragHandler::Create(listener, listener->Method("Dragged")));
    }
    // The finger down at x = 20 in frame 0, 4 pixels further right every frame, lifted in frame
    // `liftFrame`; `frames` frames in all. What each frame reported, none where nothing was.
    std::vector<std::vector<ControlListener::Heard>> Flick(int liftFrame, int frames)
    {
        std::vector<std::vector<ControlListener::Heard>> reports;
        for (int frame = 0; frame < frames; ++frame)
        {
            listener->heard.clear();
            const float x = 20 + 4.0f * float(std::min(frame, liftFrame));
            if (frame == 0)
                Finger(Phase::Began, x, 30, kStep);
            else if (frame < liftFrame)
                Finger(Phase::Moved, x, 30, kStep);
            else if (frame == liftFrame)
                Finger(Phase::Ended, x, 30, kStep);
            else
                Idle(kStep);
            reports.push_back(listener->heard);
        }
        return reports;
    }

    Game::UIDragInput* drag = nullptr;
    ControlListener* listener = nullptr;
};

TEST_F(DragInputs, DeltasWhileDraggingThenImpulsesUntilTheFlickTimeRunsOut)
{
    struct Case
    {
        const char* what;
        int liftFrame;
    };
    const Case cases[] = {{"lifted at 0.5 s", 8}, {"lifted at 1 s", 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto reports = Flick(c.liftFrame, 24);
        for (int frame = 0; frame < 24; ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // The countdown starts at 0.8 s and loses a step in every frame, the first included.
            const double flickLeft = 0.8 - double(frame + 1) * kStep;
            const auto& heard = reports[size_t(frame)];
            if (frame < c.liftFrame)
            {
                ASSERT_EQ(heard.size(), 1u);
                EXPECT_EQ(heard[0].x, frame == 0 ? 0.0f : 4.0f);
                EXPECT_EQ(heard[0].y, 0.0f);
            }
            else if (flickLeft > 0)
            {
                ASSERT_EQ(heard.size(), 1u) << "an impulse";
                EXPECT_NEAR(heard[0].x, 10.0f, 1e-5);
                EXPECT_EQ(heard[0].y, 0.0f);
            }
            else
                EXPECT_TRUE(heard.empty());
        }
    }
}

TEST_F(DragInputs, LockingStopsAllReportsAtOnceAndUnlockingClearsTheDrag)
{
    Finger(Phase::Began, 20, 30, kStep);
    Finger(Phase::Moved, 24, 30, kStep);
    ASSERT_FALSE(listener->heard.empty());
    drag->SetLocked(true);
    EXPECT_TRUE(drag->IsLocked());
    listener->heard.clear();
    Finger(Phase::Moved, 28, 30, kStep);
    Finger(Phase::Ended, 32, 30, kStep);
    Idle(kStep);
    EXPECT_TRUE(listener->heard.empty());
    drag->SetLocked(false);
    EXPECT_FALSE(drag->tracking);
    EXPECT_FALSE(drag->dragging);
    Idle(kStep);
    EXPECT_TRUE(listener->heard.empty()) << "no impulse after the lock";
}

TEST_F(DragInputs, ATouchStartingOnTheBlockingLayerIsIgnoredUntilTheNext)
{
    drag->camera = camera;
    Blocker(WorldX(20), WorldY(30));
    Finger(Phase::Began, 20, 30, kStep);
    Finger(Phase::Moved, 30, 30, kStep);
    Finger(Phase::Ended, 40, 30, kStep);
    Idle(kStep);
    EXPECT_TRUE(listener->heard.empty());
    // Beside the blocker the next touch is tracked.
    Finger(Phase::Began, 120, 30, kStep);
    Finger(Phase::Moved, 124, 30, kStep);
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[1].x, 4.0f);
}

TEST_F(DragInputs, OnOtherPlatformsTheMouseDrivesIt)
{
    SetRuntimePlatform(0);
    Finger(Phase::Began, 20, 30, kStep);
    Finger(Phase::Moved, 26, 33, kStep);
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[1].x, 6.0f);
    EXPECT_EQ(listener->heard[1].y, 3.0f);
}

// ---- Share panel

class SharePanels : public HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_Shares = std::filesystem::path(testing::TempDir()) / "hud-shares";
        std::filesystem::remove_all(m_Shares);
        Game::NativePlugin().Reset();
        Game::NativePlugin().SetShareFolder(m_Shares.string());
        Tovra::GameObject& root = NewUIObject("Share");
        Tovra::GameObject& panelObject = NewUIObject("Panel", &root);
        Tovra::GameObject& picture = NewUIObject("Picture", &panelObject);
        AddEngineComponent(picture, UI::CanvasRenderer::kClassID);
        auto* image = AddScript<te::UI::Image>(picture);
        Managed<te::GameObject>(root)->SetActive(false);
        share = AddScript<Game::UISharePanel>(root);
        share->captureImage = image;
        share->panel = Managed<te::GameObject>(panelObject);
        Managed<te::GameObject>(root)->SetActive(true);
    }
    void TearDown() override
    {
        Game::NativePlugin().Reset();
        std::filesystem::remove_all(m_Shares);
        HudWorld::TearDown();
    }
    static bool Frozen() { return Game::GameFlow::get_Instance()->get_Paused() && Game::TimeController::get_IsFrozen(); }

    Game::UISharePanel* share = nullptr;
    std::filesystem::path m_Shares;
};

TEST_F(SharePanels, OpenFreezesAndCapturesTheScreenAtTheEndOfTheFrame)
{
    EXPECT_FALSE(share->IsPanelActive()) << "hidden once awake";
    share->Open();
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(share->IsPanelActive());
    EXPECT_EQ(share->capturedTexture, nullptr) << "nothing before the frame ends";
    Idle(0.02);
    ASSERT_FALSE(te::Object::op_Equality(share->capturedTexture, nullptr));
    EXPECT_EQ(share->capturedTexture->get_width(), m_Screen.width);
    EXPECT_EQ(share->capturedTexture->get_height(), m_Screen.height);
    EXPECT_TRUE(share->IsPanelActive());
    te::Sprite* sprite = share->captureImage->get_sprite();
    ASSERT_FALSE(te::Object::op_Equality(sprite, nullptr));
    EXPECT_EQ(sprite->get_texture(), share->capturedTexture);
    EXPECT_TRUE(Frozen()) << "frozen while open";
}

TEST_F(SharePanels, TwoCapturesKeepOnlyTheSecondTextureAndCloseDestroysItAndUnfreezes)
{
    share->Open();
    Idle(0.02);
    te::Texture2D* first = share->capturedTexture;
    share->Open();
    Idle(0.02);
    te::Texture2D* second = share->capturedTexture;
    EXPECT_TRUE(te::Object::op_Equality(first, nullptr)) << "the first capture is destroyed";
    ASSERT_FALSE(te::Object::op_Equality(second, nullptr));
    share->Close();
    Idle(0.02);
    EXPECT_TRUE(te::Object::op_Equality(second, nullptr));
    EXPECT_FALSE(share->IsPanelActive());
    EXPECT_FALSE(Game::GameFlow::get_Instance()->get_Paused());
    EXPECT_FALSE(Game::TimeController::get_IsFrozen());
}

TEST_F(SharePanels, ASecondOpenWhileTheCaptureIsPendingIsRefused)
{
    share->Open();
    TakeLog();
    share->Open();
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("pending"), std::string::npos) << log[0];
    Idle(0.02);
    te::Texture2D* kept = share->capturedTexture;
    ASSERT_FALSE(te::Object::op_Equality(kept, nullptr));
    Idle(0.02);
    EXPECT_EQ(share->capturedTexture, kept) << "one capture made";
    share->Open();
    Idle(0.02);
    EXPECT_TRUE(te::Object::op_Equality(kept, nullptr)) << "a later Open captures again";
}

TEST_F(SharePanels, ShareHandsTheCaptureToTheShareSheetWithItsSize)
{
    share->Open();
    Idle(0.02);
    share->Share();
    const std::string expected = std::string("share '") + Game::Literals::kShareText + "' extra none " +
                                 std::to_string(m_Screen.width) + "x" + std::to_string(m_Screen.height) +
                                 " as share-1.png";
    ASSERT_FALSE(Game::NativePlugin().Calls().empty());
    EXPECT_EQ(Game::NativePlugin().Calls().back(), expected);
    EXPECT_TRUE(std::filesystem::exists(m_Shares / "share-1.png"));
}
} // namespace
