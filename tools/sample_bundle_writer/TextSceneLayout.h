#pragma once
// The text scene: a camera at the origin looking down +z with a GUI layer, clearing the screen to a
// solid colour; a pixel-correct GUI text centred on the screen; a text mesh in front of the camera
// whose text a sample script sets in Start. The text mesh draws with a dynamic font of the bundle
// carrying the fixture font; the GUI text has neither font nor material and so draws with the
// built-in "Arial.ttf", which carries the same font file, at the same size. The bundle writer places them from here and the scene's check computes the pixels they
// leave on the screen from the same numbers.
#include <cstdint>

namespace text_scene
{
// The rendering size the scene is drawn at (the player's --render-size).
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr float kFieldOfView = 60.0f;
inline constexpr uint8_t kClear[3] = {24, 48, 96};

// The font: the fixture font (scripts/setup.sh installs it) at this size, no hinting.
inline constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr int kFontSize = 32;
inline constexpr float kFontPixelScale = 0.1f;

// The GUI text: middle-centre anchor, centred lines, at the screen's centre, the built-in font at
// the bundle font's size.
inline constexpr const char* kGUIText = "Tovra 42";
inline constexpr uint8_t kGUITextColor[4] = {255, 214, 64, 255};
inline constexpr float kGUITextPosition[2] = {0.5f, 0.5f};
inline constexpr int kGUITextAnchor = 4;
inline constexpr int kGUITextAlignment = 1;

// The text mesh, middle-centre anchored at this point; its script replaces the stored text.
inline constexpr float kTextMeshPosition[3] = {0.0f, 1.6f, 5.0f};
inline constexpr float kTextMeshCharacterSize = 0.1f;
inline constexpr uint8_t kTextMeshColor[4] = {128, 255, 160, 255};
// Stored without text: what SampleScripts.TextSetter sets in Start and prints ("TextSetter: " +
// the text).
inline constexpr const char* kScriptText = "Hello from Start";
} // namespace text_scene
