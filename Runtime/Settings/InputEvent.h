#pragma once
#include <cstdint>

#include "Runtime/Math/Vector2f.h"

// Shared with the managed Event class.
enum InputEventType
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventKeyDown = 4,
    kInputEventKeyUp = 5,
    kInputEventScrollWheel = 6,
    kInputEventRepaint = 7,
    kInputEventLayout = 8,
    kInputEventIgnore = 11,
    kInputEventUsed = 12,
    kInputEventNeverQueued = 16,
};

// One input event of the immediate-mode GUI. Owns at most one text, its command name.
struct InputEvent
{
    int type;
    Vector2f mousePosition;
    Vector2f delta;
    int button;
    int modifiers;
    float pressure;
    int clickCount;
    uint16_t character;
    uint16_t keyCode;
    int displayIndex;
    char* commandName;

    explicit InputEvent(int displayIndex = 0);
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name with a copy of name (null clears it).
    void SetCommandName(const char* name);
};
