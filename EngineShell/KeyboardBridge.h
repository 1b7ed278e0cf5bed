#pragma once
#include <cstdint>
#include <string>

// The engine's side of the on-screen keyboard: the record a script's keyboard object owns and the
// calls that reach the shell's single keyboard. A constructed keyboard shows at the next repaint,
// not inside the script call that made it. Main thread.

struct KeyboardRecord
{
    int keyboardType = 0;
    std::string text;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// How a script opens a keyboard, as its keyboard object passes it; the flags are non-zero for true.
struct TouchScreenKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// The shell's keyboard; its keyboard controller fills this at launch, tests their own. Missing
// entries read as no keyboard.
struct OnScreenKeyboardShell
{
    void (*open)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                 const char* placeholder) = nullptr;
    void (*show)() = nullptr;
    void (*hide)() = nullptr;
    void (*setText)(const char* text) = nullptr;
    std::string (*getText)() = nullptr;
    void (*setInputHidden)(bool hidden) = nullptr;
    bool (*isActive)() = nullptr;
    bool (*isDone)() = nullptr;
    bool (*wasCanceled)() = nullptr;
};
OnScreenKeyboardShell& GetOnScreenKeyboardShell();

void KeyboardCreate(KeyboardRecord& record, const char* text, int keyboardType, bool autocorrection, bool multiline,
                    bool secure, bool alert, const char* placeholder);
void KeyboardDestroy(KeyboardRecord& record);
std::string KeyboardGetText();
void KeyboardSetText(const char* text);
void KeyboardSetInputHidden(bool hidden);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetActive(bool active);
void KeyboardHide();
// Before every repaint: shows a keyboard constructed since the last one.
void KeyboardShowIfRequested();
