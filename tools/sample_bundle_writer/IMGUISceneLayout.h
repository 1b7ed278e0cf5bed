#pragma once
// The immediate-mode GUI scene: a camera clearing the screen to a solid colour and one game object
// whose SampleScripts.GUIPresser draws, in OnGUI with the built-in skin, a button with explicit
// rectangle, a label counting its presses below it, and a column laid out automatically inside a
// fixed region (a label, then a button). The bundle writer stores these numbers as the script's
// fields; the scene's check computes the pixels they leave from the same numbers, the skin's
// texels and borders and FreeType's glyphs. GUI rectangles are in screen pixels from the top left.
#include <cstdint>

namespace imgui_scene
{
inline constexpr const char* kPresserClass = "SampleScripts.GUIPresser";

// The rendering size the scene is drawn at (the player's --render-size).
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr uint8_t kClear[3] = {30, 60, 40};

struct Rect
{
    float x, y, width, height;
};

inline constexpr Rect kButton = {20, 20, 160, 40};
inline constexpr const char* kButtonText = "Press";
// The label under the button shows kCountPrefix and the number of presses.
inline constexpr Rect kCountLabel = {20, 70, 240, 30};
inline constexpr const char* kCountPrefix = "Presses: ";
// The region the column fills: its label, then its button, each as wide as the region.
inline constexpr Rect kRegion = {20, 120, 240, 100};
inline constexpr const char* kColumnLabelText = "Column";
inline constexpr const char* kColumnButtonText = "Go";
} // namespace imgui_scene
