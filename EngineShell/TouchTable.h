#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Kits/UIKit/Views.h"
#include "Runtime/Math/Vector2f.h"

// The engine's touches: the shell hands every touch set of the game view to ProcessTouches*, each
// finger keeps a numbered slot while it is down, and once per frame UpdateTouchesForFrame
// publishes the snapshot scripts read. Main thread only.

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// The record scripts receive.
struct Touch
{
    int32_t id = 0;
    Vector2f position;    // screen pixels, origin bottom-left
    Vector2f rawPosition; // points in the reference view, origin top-left
    Vector2f deltaPosition;
    float deltaTime = 0;
    int32_t tapCount = 0;
    int32_t phase = kTouchCanceled;
    int32_t type = 0;
    float pressure = 1;
    float maximumPossiblePressure = 1;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

enum
{
    kMaxTouchCount = 128
};

struct TouchSlot
{
    Touch touch;
    // Held while the finger is down; the same finger is recognised by its identity.
    std::optional<uikit::UITouch> systemTouch;
    uint32_t frame = 0;
    float timestamp = 0;
    int32_t deferredPhase = 0;
};

// What the touch table needs of the shell; the shell fills it at launch, tests their own.
struct TouchInputShell
{
    uikit::UIView* (*mainView)() = nullptr;
    // Run after each frame's update, in this order.
    void (*emulateMouse)() = nullptr;
    void (*pollGameControllers)() = nullptr;
};
TouchInputShell& GetTouchInputShell();

void ProcessTouches(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches);
void ProcessTouchesBegan(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches);
void ProcessTouchesMoved(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches);
void ProcessTouchesEnded(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches);
void ProcessTouchesCancelled(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches);

void UpdateTouchesForFrame();
void ResetTouches();
// Graphics start: frame counter 1, no touches, no accelerometer events.
void ResetInputForGraphics();
// Player clean-up.
void CleanupInput();

size_t GetTouchCount();
bool GetTouch(size_t index, Touch& out);
// Snapshot touches still down that are not indirect (what drives the mouse emulation).
size_t GetActiveTouchCount();
void SetMultipleTouchEnabled(bool enabled);
bool IsMousePresent();
void SetStylusEnabled(bool enabled);

// Mode 0: touches on the view are dropped; mode 1: measured in the game view; else neither.
void SetViewTouchProcessing(const uikit::UIView* view, int mode);
void ResetViewTouchProcessing(const uikit::UIView* view);

uint32_t GetTouchFrameCounter();
// The high-water count of the table (one past the highest slot holding a touch).
size_t GetTouchHighWater();
