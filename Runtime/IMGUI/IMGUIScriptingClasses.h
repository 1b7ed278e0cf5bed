#pragma once
// The managed classes and methods of "TovraEngine.dll" that the GUI calls, found by name on first
// use and again whenever scripts reload. One that is missing stays empty and its call is skipped.
#include "Runtime/Qorvax/ScriptingTypes.h"

struct IMGUIScriptingClasses
{
    ScriptingMethodHandle makeMasterEventCurrent; // Event.Internal_MakeMasterEventCurrent
    ScriptingMethodHandle callWindowDelegate;     // GUI.CallWindowDelegate
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingMethodHandle getGUITargetAttrValue; // GUITargetAttribute.GetGUITargetAttrValue
    ScriptingMethodHandle beginGUI;              // GUIUtility.BeginGUI
    ScriptingMethodHandle endGUI;                // GUIUtility.EndGUI
};

const IMGUIScriptingClasses& GetIMGUIScriptingClasses();

// GUIUtility.EndGUIFromException: true when the managed side took the exception as the end of the
// GUI. Found by name each time: only a throwing OnGUI or window function needs it.
bool EndGUIFromException(ScriptingExceptionPtr exception);
