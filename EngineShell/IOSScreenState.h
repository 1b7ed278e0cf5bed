#pragma once

// The screen as the iOS shell reports it: the rendering surface's size and orientation come in
// from the shell, scripts' resolution and orientation requests are kept in line with it, and
// sleep follows the application's idle timer. Orientation numbers: 0 unknown, 1 portrait,
// 2 portrait upside down, 3 landscape left, 4 landscape right, 5 auto-rotation (request only).
struct IOSScreenState
{
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int requestedWidth = -1;
    int requestedHeight = -1;
    int currentOrientation = 0;
    int requestedOrientation = 0;
};

IOSScreenState& GetIOSScreenState();
// Back to the state at program start (tests).
void ResetIOSScreenState();
