#pragma once
// The input world over canvases drawn on Mesa: each frame draws, so graphics have the depths
// raycasts need, and a tap is a finger down in one frame and up in the next (the touch table
// reports each phase a frame).
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"

namespace ui_tests
{
struct CanvasInputWorld : InputTestWorld, MesaCanvasDevice
{
    // One frame drawn by the canvases, after the input given since the last.
    void Step(double seconds = 0.02)
    {
        BeginDrawnFrame();
        InputFrame(seconds);
    }
    void Tap(float x, float y)
    {
        Touch(1, uikit::UITouch::Phase::Began, x, y);
        Step();
        Touch(1, uikit::UITouch::Phase::Ended, x, y);
        Step();
    }
};
} // namespace ui_tests
