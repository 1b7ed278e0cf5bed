#pragma once
// The layout scene: an overlay canvas whose CanvasScaler matches the screen's width against a
// reference resolution, holding a row of two cells, a grid of three cells, a content-fitted
// rectangle and an aspect-fitted one, every setting stored in the components' fields.
// SampleScripts.LayoutReporter, on the canvas, prints every rectangle once the layout has run; the
// player test expects the rectangles these numbers give.
namespace layout_scene
{
// The scaler's reference resolution: the player test renders at twice it (--render-size 320x240),
// so the canvas is scaled by 2 and lays out at the reference size.
inline constexpr float kReference[2] = {160, 120};

// The row: padding (left, right, top, bottom), spacing, centred, children keep their preferred
// widths and fill its height.
inline constexpr float kRowSize[2] = {150, 40};
inline constexpr int kRowPadding[4] = {5, 5, 4, 4};
inline constexpr float kRowSpacing = 10;
inline constexpr int kRowAlignment = 4; // middle centre
inline constexpr float kCellAPreferredWidth = 30;
inline constexpr float kCellBPreferredWidth = 50;
inline constexpr float kCellMinHeight = 10;

// The grid: fixed columns stored with a count of 0, which loads as 1.
inline constexpr float kGridSize[2] = {100, 60};
inline constexpr float kGridCell[2] = {20, 20};
inline constexpr float kGridSpacing[2] = {2, 2};
inline constexpr int kGridCells = 3;

// A rectangle fitted to its preferred size, and one fitted into the canvas at a ratio.
inline constexpr float kFittedPreferred[2] = {44, 18};
inline constexpr float kFramedRatio = 2;
} // namespace layout_scene
