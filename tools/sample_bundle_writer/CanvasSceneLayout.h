#pragma once
// The canvas scene: a camera at the origin looking down +z clearing the screen to a solid colour;
// an overlay canvas holding two images (image B, translucent, drawn after and over a corner of
// image A) and a label, and a camera-mode canvas at a plane distance in front of the camera holding
// one image turned about its left edge. Every element's rect transform is anchored at its canvas's
// lower left corner with its pivot there (the label's at its upper left corner), so the overlay's
// rectangles are screen pixels and the camera canvas's are pixels of the plane the camera sees the
// screen's size at. SampleScripts.CanvasPainter fills the renderers (named as it names them) in
// Start, its tints and text from here (its fields); the bundle writer places them and the canvas
// check computes the pixels they leave.
#include <cstdint>

namespace canvas_scene
{
// The rendering size the scene is drawn at (the player's --render-size).
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr float kFieldOfView = 60.0f;
inline constexpr uint8_t kClear[3] = {40, 40, 56};

// The images' texture "Canvas Texels": 2x2, point-filtered, bottom row first.
inline constexpr uint8_t kTexels[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};

// An element's rectangle on its canvas: lower left corner and size.
struct Rect
{
    float x, y, width, height;
};

inline constexpr Rect kImageA = {40, 40, 64, 64};
inline constexpr float kTintA[4] = {1.0f, 0.5f, 1.0f, 1.0f};
inline constexpr Rect kImageB = {72, 72, 64, 64};
inline constexpr float kTintB[4] = {0.5f, 1.0f, 1.0f, 0.5f};

// The label: its rectangle's upper left corner and size; the text starts at that corner.
inline constexpr const char* kLabelText = "Canvas 42";
inline constexpr float kLabelCorner[2] = {24, 224};
inline constexpr float kLabelSize[2] = {220, 48};
inline constexpr uint8_t kLabelColor[4] = {255, 214, 64, 255};
// The bundle's dynamic font: the fixture font at its own size (TextSceneLayout.h).

// The camera canvas and its image, turned kCameraImageTurn degrees about its left edge (y).
inline constexpr float kPlaneDistance = 10.0f;
inline constexpr Rect kCameraImage = {200, 60, 80, 80};
inline constexpr float kCameraImageTurn = 35.0f;
inline constexpr float kCameraTint[4] = {0.6f, 1.0f, 0.8f, 1.0f};
} // namespace canvas_scene
