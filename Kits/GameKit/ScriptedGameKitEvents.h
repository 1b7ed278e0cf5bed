#pragma once
#include <string>

// The "gamekit" lines of the application's event files: "gamekit sign-in ok|fail|cancel" says
// how the next sign-in of the installed service goes (ok: its sheet shows and the user signs in;
// fail: an error at once; cancel: the sheet shows and the user cancels). A line must come before
// the request it is meant for.
namespace gamekit
{
// One line's text after "gamekit". False (logged) when it is malformed or no service is installed.
bool SendScriptedGameKitEvent(const std::string& arguments);

// Adds the "gamekit" kind to the application's event lines, or removes it.
void InstallScriptedGameKitEvents();
void UninstallScriptedGameKitEvents();
} // namespace gamekit
