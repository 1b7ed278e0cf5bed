#pragma once
// The layout animation scene (sample_bundle_writer --layout-animation): an overlay canvas whose
// CanvasScaler scales the screen's width against a reference resolution, holding a row
// (HorizontalLayoutGroup; its children share the width past their preferred ones and fill its
// height less its padding) of an image, a spacer (a LayoutElement alone) and another image. A
// legacy Animation on the row plays a clip that widens the row, so the images grow with it, and
// holds the spacer's own width at kHeldWidth, which the row drives back in the same frame's layout
// pass. The sample script AnimatedLayoutReporter, on the canvas, logs the rectangles;
// tools/layout_animation_check computes what they and the player's screenshot must show from these
// numbers.
namespace layout_animation_scene
{
inline constexpr char kCanvasName[] = "Layout Animation Canvas";
inline constexpr char kRowName[] = "Row";
// The row's children in order; the images are the first and the last.
inline constexpr int kChildren = 3;
inline constexpr char kChildNames[kChildren][11] = {"Row Cell A", "Row Spacer", "Row Cell B"};
inline constexpr int kHeldChild = 1;
inline constexpr char kClipName[] = "Stretch";
inline constexpr char kReporterClass[] = "SampleScripts.AnimatedLayoutReporter";

// The player runs at twice the reference (--render-size 320x240): the canvas is scaled by 2.
inline constexpr float kReference[2] = {160, 120};
inline constexpr int kRenderSize[2] = {320, 240};
inline constexpr int kFrames = 40;
// The camera's clear colour and the images' colours, in bytes (0 or 255, so no colour space moves
// them); the spacer draws nothing.
inline constexpr int kClear[3] = {0, 0, 0};
inline constexpr int kChildColours[kChildren][3] = {{255, 0, 0}, {0, 0, 0}, {0, 0, 255}};

// The row, centred on the canvas: its width runs from kRowStartWidth to kRowEndWidth over
// kClipLength seconds (two keys with the line's slope) and then stays (the clip clamps), its height
// stays; the run goes on past the clip's end, where the row no longer changes and only the held
// width calls for the layout pass.
inline constexpr float kRowStartWidth = 150;
inline constexpr float kRowEndWidth = 180;
inline constexpr float kClipLength = 1;
inline constexpr float kRowHeight = 40;
inline constexpr int kRowPadding[4] = {5, 5, 4, 4}; // left, right, top, bottom
inline constexpr float kRowSpacing = 10;
inline constexpr float kPreferredWidths[kChildren] = {30, 10, 50};
inline constexpr float kChildMinHeight = 10;
// The spacer's own width as the clip holds it.
inline constexpr float kHeldWidth = 90;
} // namespace layout_animation_scene
