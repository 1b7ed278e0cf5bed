#pragma once
// The UI fade scene: a camera with a GUI layer clearing to a solid colour, and a camera canvas
// filling its view with one white panel that a sample script (SampleScripts.FadeSequence) fades in
// with the UI tween kit and then covers with the game's black screen fade. The canvas is the
// camera's, so the camera's GUI layer, which draws the screen fade, draws after it. The bundle
// writer builds the scene from here and tools/text_scene_check --ui-fade computes the pixels of a
// frame from here and the script's printed times.
#include <cstdint>

namespace ui_fade_scene
{
// The rendering size (the player's --render-size); the canvas's units are its pixels.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr uint8_t kClear[3] = {40, 70, 110};
// The canvas plane's distance in front of the camera.
inline constexpr float kPlaneDistance = 10;

// The panel: lower left corner and size in pixels from the screen's lower left corner.
struct Rect
{
    float x, y, width, height;
};
inline constexpr Rect kPanel = {80, 60, 160, 120};

// The script's settings: the panel's alpha goes from 0 to 1, eased in and out, over kPanelTime
// seconds after kPanelDelay; then the screen fade's alpha goes to kFadeAlpha over kFadeTime.
inline constexpr float kPanelDelay = 0.2f;
inline constexpr float kPanelTime = 0.5f;
inline constexpr float kFadeAlpha = 0.5f;
inline constexpr float kFadeTime = 0.5f;
inline constexpr const char* kSequenceClass = "SampleScripts.FadeSequence";
inline constexpr const char* kTweenClass = "CanvasTweens.CanvasTween";
} // namespace ui_fade_scene
