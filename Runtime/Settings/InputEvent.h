#pragma once
#include <cstdint>

#include "Runtime/Math/Vector2f.h"

enum InputEventType
{
    kInputEventUsed = 12,
    kInputEventIgnore = 11,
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
