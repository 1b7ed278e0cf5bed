// Internal calls of TovraEngine.TouchScreenKeyboard: each managed keyboard owns an engine record;
// every keyboard object reaches the shell's single keyboard through the keyboard bridge. Without
// a record the calls answer the neutral value and do nothing else.
#include "EngineShell/KeyboardBridge.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
KeyboardRecord* RecordOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<KeyboardRecord*>(ScriptingObjectGetNativeRecord(self)) : nullptr;
}
} // namespace

// internal call: TovraEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper
void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self, const TouchScreenKeyboardArguments* arguments, ScriptingStringArg text, ScriptingStringArg placeholder)
{
    KeyboardRecord* record = new KeyboardRecord();
    KeyboardCreate(*record, text.ToString().c_str(), int(arguments->keyboardType), arguments->autocorrection != 0,
                   arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                   placeholder.ToString().c_str());
    ScriptingObjectSetNativeRecord(self, record);
}

// internal call: TovraEngine.TouchScreenKeyboard::Destroy
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    KeyboardRecord* record = RecordOf(self);
    if (record == nullptr)
        return;
    // The keyboard on screen stays: other keyboard objects may still use it.
    ScriptingObjectSetNativeRecord(self, nullptr);
    KeyboardDestroy(*record);
    delete record;
}

// internal call: TovraEngine.TouchScreenKeyboard::get_text
ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self)
{
    return ScriptingStringNew(RecordOf(self) != nullptr ? KeyboardGetText().c_str() : "");
}

// internal call: TovraEngine.TouchScreenKeyboard::set_text
void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringArg text)
{
    if (RecordOf(self) != nullptr)
        KeyboardSetText(text.ToString().c_str());
}

// internal call: TovraEngine.TouchScreenKeyboard::set_hideInput
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

// internal call: TovraEngine.TouchScreenKeyboard::get_active
bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    return RecordOf(self) != nullptr && KeyboardIsActive();
}

// internal call: TovraEngine.TouchScreenKeyboard::set_active
void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool active)
{
    if (RecordOf(self) != nullptr)
        KeyboardSetActive(active);
}

// internal call: TovraEngine.TouchScreenKeyboard::get_done
bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self)
{
    return RecordOf(self) != nullptr && KeyboardIsDone();
}

// internal call: TovraEngine.TouchScreenKeyboard::get_wasCanceled
bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self)
{
    return RecordOf(self) != nullptr && KeyboardWasCanceled();
}
