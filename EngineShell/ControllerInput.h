#pragma once
#include <string>

// The shell's game-controller reports, into the input manager (ignored while it is not loaded).
// Joysticks are numbered from 1, as the manager's rows.
void InputSetJoystickAxis(int joystick, int axis, float value);
void InputSetKeyState(int keyCode, bool pressed);
// 0 for an unknown or empty name.
int InputKeyCodeForName(const std::string& name);
