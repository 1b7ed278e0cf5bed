#include "Managed/TovraEngine/Input.h"

namespace TovraEngine
{
bool Input::GetKeyDown(int32_t key)
{
    static qorvax::InternalCall<bool(int32_t)> s_Call("TovraEngine.Input::GetKeyDownInt(System.Int32)");
    return s_Call(key);
}

float Input::GetAxisRaw(qorvax::String* axisName)
{
    static qorvax::InternalCall<float(qorvax::String*)> s_Call("TovraEngine.Input::GetAxisRaw(System.String)");
    return s_Call(axisName);
}

bool Input::GetButtonDown(qorvax::String* buttonName)
{
    static qorvax::InternalCall<bool(qorvax::String*)> s_Call("TovraEngine.Input::GetButtonDown(System.String)");
    return s_Call(buttonName);
}

bool Input::GetMouseButton(int32_t button)
{
    static qorvax::InternalCall<bool(int32_t)> s_Call("TovraEngine.Input::GetMouseButton(System.Int32)");
    return s_Call(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static qorvax::InternalCall<bool(int32_t)> s_Call("TovraEngine.Input::GetMouseButtonDown(System.Int32)");
    return s_Call(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static qorvax::InternalCall<bool(int32_t)> s_Call("TovraEngine.Input::GetMouseButtonUp(System.Int32)");
    return s_Call(button);
}

Vector3 Input::get_mousePosition()
{
    static qorvax::InternalCall<void(Vector3*)> s_Call("TovraEngine.Input::INTERNAL_get_mousePosition(TovraEngine.Vector3&)");
    Vector3 value{};
    s_Call(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    static qorvax::InternalCall<void(Vector2*)> s_Call(
        "TovraEngine.Input::INTERNAL_get_mouseScrollDelta(TovraEngine.Vector2&)");
    Vector2 value{};
    s_Call(&value);
    return value;
}

bool Input::get_mousePresent()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.Input::get_mousePresent()");
    return s_Call();
}

int32_t Input::get_touchCount()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Input::get_touchCount()");
    return s_Call();
}

Touch Input::GetTouch(int32_t index)
{
    static qorvax::InternalCall<Touch(int32_t)> s_Call("TovraEngine.Input::GetTouch(System.Int32)");
    return s_Call(index);
}

qorvax::Array<Touch>* Input::get_touches()
{
    const int32_t count = get_touchCount();
    qorvax::Array<Touch>* touches = qorvax::NewArray<Touch>(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

void Input::set_multiTouchEnabled(bool enabled)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.Input::set_multiTouchEnabled(System.Boolean)");
    s_Call(enabled);
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    static qorvax::InternalCall<void(int32_t)> s_Call(
        "TovraEngine.Input::set_imeCompositionMode(TovraEngine.IMECompositionMode)");
    s_Call(int32_t(mode));
}

qorvax::String* Input::get_compositionString()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.Input::get_compositionString()");
    return s_Call();
}

void Input::set_compositionCursorPos(Vector2 position)
{
    static qorvax::InternalCall<void(Vector2*)> s_Call(
        "TovraEngine.Input::INTERNAL_set_compositionCursorPos(TovraEngine.Vector2&)");
    s_Call(&position);
}

void TouchScreenKeyboard::ctor(qorvax::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, qorvax::String* textPlaceholder)
{
    static qorvax::InternalCall<void(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                                     qorvax::String*, qorvax::String*)>
        s_Call("TovraEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
               "TovraEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{uint32_t(keyboardType), autocorrection ? 1u : 0u,
                                                                     multiline ? 1u : 0u, secure ? 1u : 0u,
                                                                     alert ? 1u : 0u};
    s_Call(this, &arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Finalize()
{
    static qorvax::InternalCall<void(TouchScreenKeyboard*)> s_Call("TovraEngine.TouchScreenKeyboard::Destroy()");
    s_Call(this);
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(qorvax::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               qorvax::String* textPlaceholder)
{
    return qorvax::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(qorvax::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, qorvax::StringNew(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(qorvax::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, qorvax::StringNew(""));
}

bool TouchScreenKeyboard::get_supportedOnPlatform()
{
    return SupportedOnPlatform(Application::get_platform());
}

bool TouchScreenKeyboard::SupportedOnPlatform(RuntimePlatform platform)
{
    switch (int32_t(platform))
    {
    case 8: case 11: case 21: case 22: case 23: case 26: case 30: case 31: return true;
    default: return false;
    }
}

qorvax::String* TouchScreenKeyboard::get_text()
{
    static qorvax::InternalCall<qorvax::String*(TouchScreenKeyboard*)> s_Call(
        "TovraEngine.TouchScreenKeyboard::get_text()");
    return s_Call(this);
}

void TouchScreenKeyboard::set_text(qorvax::String* text)
{
    static qorvax::InternalCall<void(TouchScreenKeyboard*, qorvax::String*)> s_Call(
        "TovraEngine.TouchScreenKeyboard::set_text(System.String)");
    s_Call(this, text);
}

void TouchScreenKeyboard::set_hideInput(bool hidden)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
    s_Call(hidden);
}

bool TouchScreenKeyboard::get_active()
{
    static qorvax::InternalCall<bool(TouchScreenKeyboard*)> s_Call("TovraEngine.TouchScreenKeyboard::get_active()");
    return s_Call(this);
}

void TouchScreenKeyboard::set_active(bool active)
{
    static qorvax::InternalCall<void(TouchScreenKeyboard*, bool)> s_Call(
        "TovraEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    s_Call(this, active);
}

bool TouchScreenKeyboard::get_done()
{
    static qorvax::InternalCall<bool(TouchScreenKeyboard*)> s_Call("TovraEngine.TouchScreenKeyboard::get_done()");
    return s_Call(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    static qorvax::InternalCall<bool(TouchScreenKeyboard*)> s_Call(
        "TovraEngine.TouchScreenKeyboard::get_wasCanceled()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Touch);
QORVAX_DESCRIBE_CLASS(TovraEngine::Input);
QORVAX_DESCRIBE_CLASS(TovraEngine::TouchScreenKeyboard_InternalConstructorHelperArguments);
QORVAX_DESCRIBE_CLASS(TovraEngine::TouchScreenKeyboard);
