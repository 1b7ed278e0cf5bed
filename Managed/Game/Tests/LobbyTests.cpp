// The lobby's preview turned by a finger under the HUD world's camera: the drag input's listener
// list holds only the lobby's turn, a drag of d turns the preview by 15 × |d| × the frame's time
// (against the drag's sign along x), and a touch that starts on the tap-blocking layer turns
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Managed/Game/Screens/UIUnitLobby.h"
#include "Managed/Game/Tests/FreshDataHub.h"
#include "Managed/Game/Tests/HudTestWorld.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/ProgressService.h"

namespace
{
namespace te = TovraEngine;
using Phase = uikit::UITouch::Phase;

constexpr double kLobbyPi = 3.14159265358979323846;

class PreviewCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord*, qorvax::Object*, float, float, float, float, float, float, float) override
    {
        return true;
    }
    void ChangeState(int32_t, qorvax::Object*) override {}
    QORVAX_CLASS(PreviewCreature, Game::PlayerCreature, "UITests.dll", "UITests", "PreviewCreature")
    {
        c.VirtualMethod("Init", &PreviewCreature::Init);
        c.VirtualMethod("ChangeState", &PreviewCreature::ChangeState);
    }
};
const ui_tests::UITestClass kPreviewCreature{&qorvax::ClassOf<PreviewCreature>};

bool& LobbyServiceLoaded()
{
    return *static_cast<bool*>(qorvax::ClassOf<Game::ProgressService>()->GetField("loaded")->GetStaticAddress());
}

class LobbyPreview : public game_tests::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_WasLoaded = LobbyServiceLoaded();
        LobbyServiceLoaded() = true;
        // Nothing of the player's data is read from a file.
        m_Hub = std::make_unique<game_tests::FreshDataHub>();
        Game::GameDataHub::get_Instance()->loaded = true;
        Tovra::GameObject& go = NewUIObject("Lobby");
        go.SetActive(false);
        drag = AddScript<Game::UIDragInput>(go);
        // A listener from before is dropped when the lobby wakes.
        drag->listeners->Add(nullptr);
        lobby = AddScript<Game::UIUnitLobby>(go);
        lobby->dragInput = drag;
        lobby->previewCamera = camera;
        go.SetActive(true);
        preview = AddScript<PreviewCreature>(NewGameObject("Preview"), false);
        lobby->previewUnit = preview;
        lobby->previewAngle = 200.0f;
        Idle(0.1);
    }
    void TearDown() override
    {
        LobbyServiceLoaded() = m_WasLoaded;
        m_Hub.reset();
        HudWorld::TearDown();
    }
    void ExpectTurnedTo(double degrees)
    {
        EXPECT_NEAR(lobby->previewAngle, degrees, 1e-3);
        const te::Quaternion q = preview->get_transform()->get_localRotation();
        const double half = degrees * kLobbyPi / 360.0;
        EXPECT_NEAR(q.x, 0.0, 1e-5);
        EXPECT_NEAR(std::fabs(q.y), std::fabs(std::sin(half)), 1e-5);
        EXPECT_NEAR(q.z, 0.0, 1e-5);
        EXPECT_NEAR(std::fabs(q.w), std::fabs(std::cos(half)), 1e-5);
        EXPECT_GE(q.y * std::sin(half) + q.w * std::cos(half), 0.0) << "the same turn, not its mirror";
    }

    Game::UIDragInput* drag = nullptr;
    Game::UIUnitLobby* lobby = nullptr;
    PreviewCreature* preview = nullptr;
    bool m_WasLoaded = false;
    std::unique_ptr<game_tests::FreshDataHub> m_Hub;
};

TEST_F(LobbyPreview, ADragTurnsThePreviewByItsLengthAgainstItsDirection)
{
    ASSERT_EQ(drag->listeners->get_Count(), 1);
    EXPECT_EQ(drag->camera, camera);
    Finger(Phase::Began, 80, 60, 0.1);
    ExpectTurnedTo(200.0);
    // Right by 10 pixels over 0.1 s: back by 15 × 10 × 0.1.
    Finger(Phase::Moved, 90, 60, 0.1);
    ExpectTurnedTo(200.0 - 15.0 * 10.0 * 0.1);
    // Left by 20 (and up by 5) over 0.05 s: on by 15 × |d| × 0.05.
    Finger(Phase::Moved, 70, 65, 0.05);
    ExpectTurnedTo(200.0 - 15.0 + 15.0 * std::sqrt(20.0 * 20.0 + 5.0 * 5.0) * 0.05);
}

TEST_F(LobbyPreview, ATouchStartingOnTheBlockingLayerTurnsNothing)
{
    Blocker(WorldX(80), WorldY(60));
    Idle(0.02);
    Finger(Phase::Began, 80, 60, 0.1);
    Finger(Phase::Moved, 100, 60, 0.1);
    Finger(Phase::Moved, 120, 60, 0.1);
    EXPECT_FLOAT_EQ(lobby->previewAngle, 200.0f);
}
} // namespace
