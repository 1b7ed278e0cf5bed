#include "EngineShell/TouchMouseEmulation.h"

#include <algorithm>
#include <cfloat>

#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"

namespace
{
enum EmulatedMouseEvent
{
    kEmulatedMouseDown = 0,
    kEmulatedMouseUp = 1,
    kEmulatedMouseMove = 2,
    kEmulatedMouseDrag = 3,
};

struct MouseEmulationState
{
    size_t previousDown = 0;
    Vector2f lastPosition;
    bool previousButton[2] = {false, false};
};
MouseEmulationState gMouse;

InputEvent FillEmulatedMouseEvent(int display, int type, int button, const Vector2f& position, const Vector2f& delta,
                                  size_t touchesDown)
{
    InputEvent event(display);
    event.type = type;
    event.mousePosition = Vector2f(position.x, float(GetIOSScreenState().screenHeight) - position.y);
    event.delta = delta;
    event.button = button;
    event.pressure = 1.0f;
    int clicks = 1;
    Touch touch;
    for (size_t i = 0; i < touchesDown; ++i)
        if (GetTouch(i, touch))
            clicks = std::max(clicks, int(touch.tapCount));
    event.clickCount = clicks;
    return event;
}

void SendEmulatedMouseButtonEvent(int display, int button, bool down, const Vector2f& position, const Vector2f& delta,
                                  size_t touchesDown)
{
    GUIEventManager& events = GetGUIEventManager();
    events.QueueEvent(FillEmulatedMouseEvent(display, down ? kEmulatedMouseDown : kEmulatedMouseUp, button, position,
                                             delta, touchesDown));
    if (down)
        return;
    // A second release far outside every control, so nothing stays hot under a lifted finger.
    InputEvent away(display);
    away.type = kEmulatedMouseUp;
    away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
    events.QueueEvent(away);
}

void EmulateMouseFromTouches()
{
    UpdateMouseFromTouches(0);
}

void InstallMouseEmulation(void*)
{
    if (GetTouchInputShell().emulateMouse == nullptr)
        GetTouchInputShell().emulateMouse = &EmulateMouseFromTouches;
}

void UninstallMouseEmulation(void*)
{
    if (GetTouchInputShell().emulateMouse == &EmulateMouseFromTouches)
        GetTouchInputShell().emulateMouse = nullptr;
    ResetMouseEmulation();
}

InitCleanupRegistrar gMouseEmulationRegistrar(&InstallMouseEmulation, &UninstallMouseEmulation);
} // namespace

void UpdateMouseFromTouches(int displayIndex)
{
    InputManager* input = GetInputManager();
    const size_t down = GetActiveTouchCount();
    bool buttons[3];
    for (size_t i = 0; i < 3; ++i)
    {
        buttons[i] = i < down;
        if (input == nullptr || !input->GetTouchesDriveMouse())
            continue;
        if (buttons[i])
            input->SetKeyState(kKeyMouse0 + int(i), true);
        else if (i < gMouse.previousDown)
            input->SetKeyState(kKeyMouse0 + int(i), false);
    }
    gMouse.previousDown = down;

    Vector2f position = gMouse.lastPosition;
    Vector2f delta = input != nullptr ? input->GetMouseDelta() : Vector2f(0, 0);
    const size_t count = GetTouchCount();
    if (count > 0)
    {
        Vector2f sum(0, 0);
        Touch touch;
        for (size_t i = 0; i < count; ++i)
            if (GetTouch(i, touch) && touch.type != 1)
                sum += touch.position;
        // Unreadable and indirect touches still count in the divisor.
        position = Vector2f(sum.x / float(count), sum.y / float(count));
        delta = position - gMouse.lastPosition;
        gMouse.lastPosition = position;
        if (input != nullptr)
        {
            input->SetMousePosition(position);
            input->SetMouseDelta(delta);
        }
    }
    else if (input != nullptr)
        position = input->GetMousePosition();

    GUIEventManager& events = GetGUIEventManager();
    if (delta.x * delta.x + delta.y * delta.y > 1e-6f)
    {
        InputEvent move = FillEmulatedMouseEvent(displayIndex, kEmulatedMouseMove, 0, position, delta, down);
        if (buttons[0] && gMouse.previousButton[0])
            move.type = kEmulatedMouseDrag;
        if (buttons[1] && gMouse.previousButton[1])
        {
            move.type = kEmulatedMouseDrag;
            move.button = 1;
        }
        events.QueueEvent(move);
    }
    for (int b = 0; b < 2; ++b)
    {
        if (buttons[b] == gMouse.previousButton[b])
            continue;
        SendEmulatedMouseButtonEvent(displayIndex, b, buttons[b], position, delta, down);
        gMouse.previousButton[b] = buttons[b];
    }
}

void ResetMouseEmulation()
{
    gMouse = MouseEmulationState();
}
