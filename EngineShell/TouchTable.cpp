#include "EngineShell/TouchTable.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "EngineShell/AccelerometerInput.h"
#include "EngineShell/IOSScreenState.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"

namespace
{
struct TouchTable
{
    TouchTable()
    {
        for (size_t i = 0; i < kMaxTouchCount; ++i)
            slots[i].touch.id = int32_t(i);
    }
    std::array<TouchSlot, kMaxTouchCount> slots;
    size_t highWater = 0;
    // Read by the accelerometer's thread.
    std::atomic<uint32_t> frame{0};
};

struct TouchSnapshot
{
    std::array<TouchSlot, kMaxTouchCount> slots;
    size_t count = 0;
};

TouchTable gTable;
TouchSnapshot gSnapshot;
std::vector<const uikit::UIView*> gIgnoredViews;
std::vector<const uikit::UIView*> gMainCoordinateViews;
bool gStylusEnabled = false;
std::optional<bool> gForceTouchAvailable;
std::optional<bool> gStylusSupported;

bool Contains(const std::vector<const uikit::UIView*>& views, const uikit::UIView* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const uikit::UIView*>& views, const uikit::UIView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

bool IsEnd(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool Holds(const TouchSlot& slot, const uikit::UITouch& touch)
{
    return slot.systemTouch && slot.systemTouch->identity == touch.identity;
}

uikit::UIView* MainView()
{
    return GetTouchInputShell().mainView != nullptr ? GetTouchInputShell().mainView() : nullptr;
}

bool ForceTouchAvailable()
{
    if (!gForceTouchAvailable)
    {
        const uikit::UIView* main = MainView();
        gForceTouchAvailable = uikit::UIDevice::currentDevice().SystemVersionAtLeast("9.0") && main != nullptr &&
                               main->traitCollection.forceTouchCapability == uikit::UIForceTouchCapabilityAvailable;
    }
    return *gForceTouchAvailable;
}

bool StylusSupported()
{
    if (!gStylusSupported)
        gStylusSupported = uikit::UIDevice::currentDevice().SystemVersionAtLeast("9.1") && IsStylusDevice();
    return *gStylusSupported;
}

Vector2f ViewPointToScreen(uikit::CGPoint point, const uikit::UIView* view)
{
    const IOSScreenState& screen = GetIOSScreenState();
    const uikit::CGRect bounds = view != nullptr ? view->bounds() : uikit::CGRect{};
    if (bounds.size.width <= 0 || bounds.size.height <= 0)
        return Vector2f(0, 0);
    return Vector2f(float(point.x / bounds.size.width * screen.screenWidth),
                    float(screen.screenHeight * (1.0 - point.y / bounds.size.height)));
}

TouchSlot* FindSlot(const uikit::UITouch& touch)
{
    for (size_t i = 0; i < gTable.highWater; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (!Holds(slot, touch) || IsEnd(slot.deferredPhase))
            continue;
        if (slot.frame >= gTable.frame && IsEnd(slot.touch.phase))
            continue;
        return &slot;
    }
    return nullptr;
}

TouchSlot* TakeFreeSlot(const uikit::UITouch& touch)
{
    for (size_t i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (slot.systemTouch)
            continue;
        slot.systemTouch = touch;
        gTable.highWater = std::max(gTable.highWater, i + 1);
        return &slot;
    }
    return nullptr;
}

void UpdateSlot(TouchSlot& slot, const uikit::UITouch& t)
{
    const uint32_t frame = gTable.frame.load();
    Touch& touch = slot.touch;
    const int32_t phase = int32_t(t.phase);
    const bool updatedThisFrame = slot.frame >= frame;
    // The slot keeps the latest state of the finger.
    slot.systemTouch = t;

    if (phase == kTouchBegan)
        slot.timestamp = float(t.timestamp);
    if (phase == kTouchBegan || !updatedThisFrame)
    {
        touch.deltaPosition = Vector2f(0, 0);
        touch.deltaTime = 0;
        touch.tapCount = 0;
        touch.phase = phase;
        slot.deferredPhase = 0;
        touch.pressure = 1;
        touch.maximumPossiblePressure = 1;
        touch.altitudeAngle = 0;
        touch.azimuthAngle = 0;
    }
    else if (IsEnd(phase))
    {
        // A touch that began in this frame is reported as began first; its end waits a frame.
        if (touch.phase == kTouchBegan)
            slot.deferredPhase = phase;
        else
            touch.phase = phase;
    }
    else if (phase == kTouchMoved && touch.phase == kTouchStationary)
        touch.phase = kTouchMoved;

    uikit::UIView* main = MainView();
    const uikit::UIView* reference = Contains(gMainCoordinateViews, t.view) && main != nullptr ? main : t.view;

    uikit::UIDevice& device = uikit::UIDevice::currentDevice();
    const bool ios9 = device.SystemVersionAtLeast("9.0");
    if (ios9)
        touch.type = int32_t(t.type);

    uikit::CGPoint location, previous;
    if (gStylusEnabled && StylusSupported() && touch.type == uikit::UITouch::Stylus)
    {
        location = t.preciseLocationInView(reference);
        previous = t.precisePreviousLocationInView(reference);
        touch.azimuthAngle = float(t.azimuthAngleInView(reference));
        touch.altitudeAngle = float(t.altitudeAngle);
    }
    else
    {
        location = t.locationInView(reference);
        previous = t.previousLocationInView(reference);
    }
    touch.rawPosition = Vector2f(float(location.x), float(location.y));
    touch.position = ViewPointToScreen(location, reference);
    touch.deltaPosition += touch.position - ViewPointToScreen(previous, reference);

    if (device.SystemVersionAtLeast("8.0"))
    {
        touch.radius = float(t.majorRadius);
        touch.radiusVariance = float(t.majorRadiusTolerance);
    }
    touch.tapCount = t.tapCount;

    touch.deltaTime += std::max(0.0f, float(t.timestamp) - slot.timestamp);
    slot.timestamp = float(t.timestamp);
    slot.frame = frame;

    if (touch.type == uikit::UITouch::Stylus || ForceTouchAvailable())
    {
        touch.pressure = float(t.force);
        touch.maximumPossiblePressure = float(t.maximumPossibleForce);
    }
    if (touch.deltaTime < 0)
        touch.deltaTime = 0;
    if (slot.timestamp < 0)
        slot.timestamp = 0;
}

void Free(TouchSlot& slot)
{
    slot.systemTouch.reset();
}

// Only frees lower the mark, so it is found below the old one.
void RecomputeHighWater()
{
    size_t mark = gTable.highWater;
    while (mark > 0 && !gTable.slots[mark - 1].systemTouch)
        --mark;
    gTable.highWater = mark;
}
} // namespace

TouchInputShell& GetTouchInputShell()
{
    static TouchInputShell shell;
    return shell;
}

void ProcessTouches(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches)
{
    for (const uikit::UITouch& t : touches)
    {
        if (Contains(gIgnoredViews, t.view))
            continue;
        TouchSlot* slot = FindSlot(t);
        if (slot == nullptr)
            slot = TakeFreeSlot(t);
        if (slot == nullptr)
        {
            LogString("Out of free touches!");
            continue;
        }
        UpdateSlot(*slot, t);
    }

    for (size_t i = 0; i < gTable.highWater; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (!slot.systemTouch || IsEnd(slot.touch.phase) || IsEnd(slot.deferredPhase))
            continue;
        const bool reported = std::any_of(allTouches.begin(), allTouches.end(),
                                          [&](const uikit::UITouch& t) { return Holds(slot, t); });
        if (reported)
            continue;
        slot.touch.phase = kTouchCanceled;
        LogString("Stale touch detected!");
    }
}

void ProcessTouchesBegan(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void ProcessTouchesMoved(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void ProcessTouchesEnded(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void ProcessTouchesCancelled(const std::vector<uikit::UITouch>& touches, const std::vector<uikit::UITouch>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void UpdateTouchesForFrame()
{
    // Slots from the high-water mark up hold no touch, and snapshot slots from its count up none:
    // each frame walks only what fingers used, not all 128 slots five times over.
    const uint32_t frame = gTable.frame;
    const size_t used = gTable.highWater;
    for (size_t i = 0; i < used; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (!slot.systemTouch || slot.frame >= frame || IsEnd(slot.touch.phase) || !IsEnd(slot.deferredPhase))
            continue;
        slot.touch.phase = slot.deferredPhase;
        slot.deferredPhase = 0;
        slot.touch.deltaPosition = Vector2f(0, 0);
        slot.frame = frame;
    }
    for (size_t i = 0; i < used; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (!slot.systemTouch || slot.frame >= frame || IsEnd(slot.touch.phase))
            continue;
        slot.touch.phase = kTouchStationary;
        slot.touch.deltaPosition = Vector2f(0, 0);
        slot.frame = frame;
    }

    const size_t published = gSnapshot.count;
    gSnapshot.count = 0;
    for (size_t i = 0; i < used; ++i)
        if (gTable.slots[i].systemTouch)
            gSnapshot.slots[gSnapshot.count++] = gTable.slots[i];
    for (size_t i = gSnapshot.count; i < published; ++i)
        gSnapshot.slots[i].systemTouch.reset();

    ++gTable.frame;

    for (size_t i = 0; i < used; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        if (!slot.systemTouch || IsEnd(slot.touch.phase))
            Free(slot);
    }
    RecomputeHighWater();

    const TouchInputShell& shell = GetTouchInputShell();
    if (shell.emulateMouse != nullptr)
        shell.emulateMouse();
    if (shell.pollGameControllers != nullptr)
        shell.pollGameControllers();
}

void ResetTouches()
{
    for (size_t i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = gTable.slots[i];
        Free(slot);
        slot.touch.id = int32_t(i);
        slot.touch.phase = kTouchCanceled;
        slot.frame = 0;
        slot.deferredPhase = 0;
    }
    for (TouchSlot& slot : gSnapshot.slots)
        slot.systemTouch.reset();
    gTable.highWater = 0;
    gSnapshot.count = 0;
    // A reset may follow a change of device (tests), so the capabilities are asked again.
    gForceTouchAvailable.reset();
    gStylusSupported.reset();
}

void ResetInputForGraphics()
{
    gTable.frame = 1;
    ResetTouches();
    ClearAccelerationEvents();
}

void CleanupInput()
{
    ResetTouches();
    ClearAccelerationEvents();
    uikit::UIDevice& device = uikit::UIDevice::currentDevice();
    if (device.isGeneratingDeviceOrientationNotifications())
        device.endGeneratingDeviceOrientationNotifications();
}

size_t GetTouchCount()
{
    return gSnapshot.count;
}

bool GetTouch(size_t index, Touch& out)
{
    if (index >= gSnapshot.count)
        return false;
    out = gSnapshot.slots[index].touch;
    return true;
}

size_t GetActiveTouchCount()
{
    size_t active = 0;
    for (size_t i = 0; i < gSnapshot.count; ++i)
    {
        const TouchSlot& slot = gSnapshot.slots[i];
        if (slot.systemTouch && !IsEnd(slot.touch.phase) && slot.touch.type != uikit::UITouch::Indirect)
            ++active;
    }
    return active;
}

void SetMultipleTouchEnabled(bool enabled)
{
    if (uikit::UIView* main = MainView())
        main->multipleTouchEnabled = enabled;
}

bool IsMousePresent()
{
    return false;
}

void SetStylusEnabled(bool enabled)
{
    gStylusEnabled = enabled;
}

void SetViewTouchProcessing(const uikit::UIView* view, int mode)
{
    ResetViewTouchProcessing(view);
    if (mode == 0)
        gIgnoredViews.push_back(view);
    else if (mode == 1)
        gMainCoordinateViews.push_back(view);
}

void ResetViewTouchProcessing(const uikit::UIView* view)
{
    Remove(gIgnoredViews, view);
    Remove(gMainCoordinateViews, view);
}

uint32_t GetTouchFrameCounter()
{
    return gTable.frame;
}

size_t GetTouchHighWater()
{
    return gTable.highWater;
}

SLOT_CENSUS_TABLE(TouchInputShell, SLOT_CENSUS_ENTRY(TouchInputShell, mainView),
                  SLOT_CENSUS_ENTRY(TouchInputShell, emulateMouse),
                  SLOT_CENSUS_ENTRY(TouchInputShell, pollGameControllers));
