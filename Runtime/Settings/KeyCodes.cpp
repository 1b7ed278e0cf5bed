#include "Runtime/Settings/KeyCodes.h"

#include <array>
#include <cstdio>
#include <map>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
typedef std::array<std::string, kKeyCodeCount> KeyNames;

KeyNames BuildKeyNames()
{
    KeyNames names;
    static const struct
    {
        int code;
        const char* name;
    } kSingle[] = {
        {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
        {32, "space"},    {127, "delete"},
    };
    for (const auto& key : kSingle)
        names[key.code] = key.name;

    for (int code = 33; code <= 64; ++code)
        if (code != 37)
            names[code] = std::string(1, char(code));
    for (int code = 91; code <= 122; ++code)
        names[code] = std::string(1, char(code));
    for (int code = 160; code <= 255; ++code)
        names[code] = "world " + std::to_string(code - 160);
    for (int digit = 0; digit <= 9; ++digit)
        names[256 + digit] = "[" + std::to_string(digit) + "]";

    static const char* const kFrom266[] = {
        "[.]",    "[/]",   "[*]",         "[-]",          "[+]",          "enter",      "equals",
        "up",     "down",  "right",       "left",         "insert",       "home",       "end",
        "page up", "page down",
    };
    for (size_t i = 0; i < sizeof(kFrom266) / sizeof(kFrom266[0]); ++i)
        names[266 + i] = kFrom266[i];
    for (int f = 1; f <= 15; ++f)
        names[281 + f] = "f" + std::to_string(f);

    static const char* const kFrom300[] = {
        "numlock",  "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl", "left ctrl",  "right alt",
        "left alt", "right cmd", "left cmd",    "left super",  "right super",  "alt gr",     "compose",    "help",
        "print screen", "sys req", "break",     "menu",        "power",        "euro",       "undo",
    };
    for (size_t i = 0; i < sizeof(kFrom300) / sizeof(kFrom300[0]); ++i)
        names[300 + i] = kFrom300[i];

    for (int button = 0; button < kMouseButtonCount; ++button)
        names[kKeyMouse0 + button] = "mouse " + std::to_string(button);
    for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
        names[kKeyJoystickButton0 + button] = "joystick button " + std::to_string(button);
    for (int joystick = 1; joystick <= kMaxJoysticks; ++joystick)
        for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
            names[kKeyJoystick1Button0 + kJoystickButtonsPerJoystick * (joystick - 1) + button] =
                "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
    return names;
}

const KeyNames& GetKeyNames()
{
    static const KeyNames s_Names = BuildKeyNames();
    return s_Names;
}

typedef std::map<std::string, int> KeyCodesByName;
KeyCodesByName* s_KeyCodesByName = nullptr;

void InitializeKeyCodesByName(void*)
{
    if (s_KeyCodesByName != nullptr)
        return;
    s_KeyCodesByName = NewObjectWithLabel<KeyCodesByName>(kMemResource);
    const KeyNames& names = GetKeyNames();
    for (int code = 0; code < kKeyCodeCount; ++code)
        (*s_KeyCodesByName)[names[code]] = code;
}

void CleanupKeyCodesByName(void*)
{
    DeleteObjectWithLabel(s_KeyCodesByName, kMemResource);
    s_KeyCodesByName = nullptr;
}

InitCleanupRegistrar s_KeyCodesByNameRegistration(InitializeKeyCodesByName, CleanupKeyCodesByName);
} // namespace

const std::string& KeyToString(int keyCode)
{
    static const std::string kNoName;
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return kNoName;
    return GetKeyNames()[keyCode];
}

int StringToKey(const std::string& name)
{
    if (name.empty())
        return kKeyNone;
    if (s_KeyCodesByName != nullptr)
    {
        auto found = s_KeyCodesByName->find(name);
        return found != s_KeyCodesByName->end() ? found->second : kKeyNone;
    }
    // Before start-up has built the map (static initialisation of another module), search the
    // table itself; the names are unique, so the answer is the same.
    const KeyNames& names = GetKeyNames();
    for (int code = kKeyCodeCount - 1; code > 0; --code)
        if (names[code] == name)
            return code;
    return kKeyNone;
}
