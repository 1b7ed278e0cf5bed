// Internal calls of TovraEngine.Input: the input manager's key, button and axis state, the mouse
// the touches drive, and the touch table's snapshot of the frame.
#include "EngineShell/TouchTable.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"

// Scripts receive the record byte for byte.
static_assert(sizeof(Touch) == 68);

namespace
{
void CheckMouseButton(int button)
{
    if (button < 0 || button >= kMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
}
} // namespace

// internal call: TovraEngine.Input::GetKeyDownInt
bool Input_CUSTOM_GetKeyDownInt(int key)
{
    if (key == kKeyNone)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
        RaiseArgumentException("Invalid KeyCode enum.");
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetKeyDown(key);
}

// internal call: TovraEngine.Input::GetAxisRaw
float Input_CUSTOM_GetAxisRaw(ScriptingStringArg axisName)
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetAxisRaw(axisName.ToString()) : 0.0f;
}

// internal call: TovraEngine.Input::GetButtonDown
bool Input_CUSTOM_GetButtonDown(ScriptingStringArg buttonName)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetButtonDown(buttonName.ToString());
}

// internal call: TovraEngine.Input::GetMouseButton
bool Input_CUSTOM_GetMouseButton(int button)
{
    CheckMouseButton(button);
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetMouseButton(button);
}

// internal call: TovraEngine.Input::GetMouseButtonDown
bool Input_CUSTOM_GetMouseButtonDown(int button)
{
    CheckMouseButton(button);
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetMouseButtonDown(button);
}

// internal call: TovraEngine.Input::GetMouseButtonUp
bool Input_CUSTOM_GetMouseButtonUp(int button)
{
    CheckMouseButton(button);
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetMouseButtonUp(button);
}

// internal call: TovraEngine.Input::INTERNAL_get_mousePosition
void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f* result)
{
    const InputManager* input = GetInputManager();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0, 0);
    *result = Vector3f(position.x, position.y, 0.0f);
}

// internal call: TovraEngine.Input::INTERNAL_get_mouseScrollDelta
void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f* result)
{
    const InputManager* input = GetInputManager();
    *result = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0, 0);
}

// internal call: TovraEngine.Input::get_mousePresent
bool Input_Get_Custom_PropMousePresent()
{
    return IsMousePresent();
}

// internal call: TovraEngine.Input::get_touchCount
int Input_Get_Custom_PropTouchCount()
{
    return int(GetTouchCount());
}

// internal call: TovraEngine.Input::GetTouch
Touch Input_CUSTOM_GetTouch(int index)
{
    if (index < 0 || size_t(index) >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    Touch touch;
    if (!GetTouch(size_t(index), touch))
        RaiseTovraException("Internal error.");
    return touch;
}

// internal call: TovraEngine.Input::set_multiTouchEnabled
void Input_Set_Custom_PropMultiTouchEnabled(bool enabled)
{
    SetMultipleTouchEnabled(enabled);
}

// internal call: TovraEngine.Input::set_imeCompositionMode
void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    if (InputManager* input = GetInputManager())
        input->SetIMECompositionMode(mode);
}

// internal call: TovraEngine.Input::get_compositionString
ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = GetInputManager();
    return ScriptingStringNew(input != nullptr ? input->GetCompositionString().c_str() : "");
}

// internal call: TovraEngine.Input::INTERNAL_set_compositionCursorPos
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(*position);
}
