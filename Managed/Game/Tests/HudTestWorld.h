#pragma once
// The HUD and the touch controls in the UI library's input world: "CanvasTweens.dll" and
// "Game.dll" loaded, the tap-blocking layer known to the tag manager, an orthographic camera
// looking along +z from (0, 0, -10) over the 160 x 120 screen (12 pixels a world unit, the screen's
// centre on the world's origin), and fingers that move from frame to frame and drive the mouse as
// in the player. The run controller
// and the freeze flag are put back after every test.
#include <string>

#include "Kits/UIKit/Views.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine/Camera.h"

class TagManager;

namespace game_tests
{
class HudWorld : public ui_tests::InputTestWorld
{
protected:
    HudWorld() { m_ExtraAssemblies = {"CanvasTweens.dll", "Game.dll"}; }
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr int kBlockingLayer = 9;
    static constexpr float kPixelsPerUnit = 12.0f;

    // The world point under a screen pixel, by the camera's size and place.
    static float WorldX(float pixelX) { return (pixelX - 80.0f) / kPixelsPerUnit; }
    static float WorldY(float pixelY) { return (pixelY - 60.0f) / kPixelsPerUnit; }

    // A unit box on the tap-blocking layer around the world point (z = 0).
    Tovra::GameObject& Blocker(float x, float y);
    TovraEngine::UI::Text* Label(const char* name, Tovra::GameObject* parent = nullptr);
    TovraEngine::UI::Image* FilledImage(const char* name, Tovra::GameObject* parent = nullptr);
    // A screen-space overlay canvas over the whole screen whose graphics take rays.
    Tovra::GameObject& OverlayCanvas(const char* name);
    // One frame of the finger (finger 1) in the phase at the pixel.
    void Finger(uikit::UITouch::Phase phase, float x, float y, double seconds);
    // A frame with no finger on the screen.
    void Idle(double seconds) { InputFrame(seconds); }

    TovraEngine::Camera* camera = nullptr;

private:
    TagManager* m_LayerTags = nullptr;
};
} // namespace game_tests
