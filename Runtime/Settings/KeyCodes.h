#pragma once
#include <string>

// Key codes: 0 is no key; every code below kKeyCodeCount has a fixed name (or none).
enum KeyCode
{
    kKeyNone = 0,
    kKeyMouse0 = 323,
    kKeyJoystickButton0 = 330,
    kKeyJoystick1Button0 = 350,
    kKeyCodeCount = 570,
};

enum
{
    kMouseButtonCount = 7,
    kJoystickButtonsPerJoystick = 20,
    kMaxJoysticks = 11,
};

// The name of a key code; empty for codes without a name and outside 0..569.
const std::string& KeyToString(int keyCode);
// The code whose name equals name exactly (case-sensitive); 0 for the empty or an unknown name.
int StringToKey(const std::string& name);
