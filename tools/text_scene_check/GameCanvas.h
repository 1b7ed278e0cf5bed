#pragma once
// The sample game's canvas in the 400 x 300 frames its end to ends shoot: its rectangles (centre
// and size in reference units around the canvas centre) in pixels, the places of button labels,
// drawn text and the touches that tap a rectangle.
#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace game_canvas
{
inline constexpr int kWidth = 400, kHeight = 300;
// The canvas scaler's factor: the screen's width over the reference width.
inline constexpr double kScale = kWidth / double(game_bundle::kReferenceResolution[0]);

struct Box
{
    int x0, y0, x1, y1; // pixels from the lower left, x1 and y1 past the end
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Box Inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
};

Box Pixels(const game_bundle::PopupRect& r);
// Where a button's label may be: all but a fifth of its width and a quarter of its height each side.
Box LabelArea(const Box& button);
// Darker than `around` by 0.6 over the three channels: the labels' dark text drawn over it.
bool Darker(pixel_check::C c, pixel_check::C around);
// The event lines of a tap at the rectangle's centre, in the device's points.
void PrintTap(const game_bundle::PopupRect& rect, double began, double ended);
} // namespace game_canvas
