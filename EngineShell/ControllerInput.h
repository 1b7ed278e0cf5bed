#pragma once
#include <cstddef>
#include <string>

// The shell's game-controller reports, into the input manager (ignored while it is not loaded).
// Joysticks are numbered from 1, as the manager's rows.
void InputSetJoystickAxis(int joystick, int axis, float value);
void InputSetKeyState(int keyCode, bool pressed);
struct KeyStateReport
{
    int keyCode = 0;
    bool pressed = false;
};
// The same as InputSetKeyState for each key in order, with one look-up of the manager: the
// aggregated controller buttons are reported every frame.
void InputSetKeyStates(const KeyStateReport* keys, size_t count);
// 0 for an unknown or empty name.
int InputKeyCodeForName(const std::string& name);
