#pragma once
#include <string>

// The shell's game-controller reports, into the input manager (ignored while it is not loaded).
// Joysticks are numbered from 1, as the manager's rows.
void SetJoystickAxis(int joystick, int axis, float value);
void SetKeyState(int keyCode, bool pressed);
// 0 for an unknown or empty name.
int KeyCodeForName(const std::string& name);
