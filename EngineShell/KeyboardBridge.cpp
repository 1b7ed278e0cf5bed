#include "EngineShell/KeyboardBridge.h"

#include "Runtime/Core/SlotCensus.h"

namespace
{
bool gShowAtNextRepaint = false;

template <class Function, class... Args>
void Call(Function function, Args... args)
{
    if (function != nullptr)
        function(args...);
}

bool Ask(bool (*query)())
{
    return query != nullptr && query();
}
} // namespace

OnScreenKeyboardShell& GetOnScreenKeyboardShell()
{
    static OnScreenKeyboardShell shell;
    return shell;
}

void KeyboardCreate(KeyboardRecord& record, const char* text, int keyboardType, bool autocorrection, bool multiline,
                    bool secure, bool alert, const char* placeholder)
{
    record.keyboardType = keyboardType;
    record.text = text != nullptr ? text : "";
    record.autocorrection = autocorrection;
    record.multiline = multiline;
    record.secure = secure;
    record.alert = alert;
    Call(GetOnScreenKeyboardShell().open, keyboardType, autocorrection, multiline, secure, alert,
         record.text.c_str(), placeholder != nullptr ? placeholder : "");
    gShowAtNextRepaint = true;
}

void KeyboardDestroy(KeyboardRecord& record)
{
    record.text.clear();
    record.text.shrink_to_fit();
}

std::string KeyboardGetText()
{
    const OnScreenKeyboardShell& shell = GetOnScreenKeyboardShell();
    return shell.getText != nullptr ? shell.getText() : std::string();
}

void KeyboardSetText(const char* text)
{
    Call(GetOnScreenKeyboardShell().setText, text != nullptr ? text : "");
}

void KeyboardSetInputHidden(bool hidden)
{
    Call(GetOnScreenKeyboardShell().setInputHidden, hidden);
}

bool KeyboardIsActive()
{
    return Ask(GetOnScreenKeyboardShell().isActive);
}

bool KeyboardIsDone()
{
    return Ask(GetOnScreenKeyboardShell().isDone);
}

bool KeyboardWasCanceled()
{
    return Ask(GetOnScreenKeyboardShell().wasCanceled);
}

void KeyboardSetActive(bool active)
{
    Call(active ? GetOnScreenKeyboardShell().show : GetOnScreenKeyboardShell().hide);
}

void KeyboardHide()
{
    Call(GetOnScreenKeyboardShell().hide);
}

void KeyboardShowIfRequested()
{
    if (!gShowAtNextRepaint)
        return;
    gShowAtNextRepaint = false;
    Call(GetOnScreenKeyboardShell().show);
}

SLOT_CENSUS_TABLE(OnScreenKeyboardShell, SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, open),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, show),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, hide),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, setText),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, getText),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, setInputHidden),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, isActive),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, isDone),
                  SLOT_CENSUS_ENTRY(OnScreenKeyboardShell, wasCanceled));
