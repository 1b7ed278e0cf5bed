#include "EngineShell/ControllerInput.h"

#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"

void InputSetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickPosition(joystick, axis, value);
}

void InputSetKeyState(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(keyCode, pressed);
}

void InputSetKeyStates(const KeyStateReport* keys, size_t count)
{
    InputManager* input = GetInputManager();
    if (input == nullptr) return;
    for (size_t i = 0; i < count; ++i)
        input->SetKeyState(keys[i].keyCode, keys[i].pressed);
}

int InputKeyCodeForName(const std::string& name)
{
    return StringToKey(name);
}
