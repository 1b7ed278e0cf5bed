#include "Platform/iOS/ControllerInput.h"

#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"

void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickPosition(joystick, axis, value);
}

void SetKeyState(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(keyCode, pressed);
}

int KeyCodeForName(const std::string& name)
{
    return StringToKey(name);
}
