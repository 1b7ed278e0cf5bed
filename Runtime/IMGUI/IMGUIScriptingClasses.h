#pragma once
// The managed classes and methods of "TovraEngine.dll" that the GUI calls, found by name on first
// use and again whenever scripts reload. One that is missing stays empty and its call is skipped.
#include "Runtime/Qorvax/ScriptingTypes.h"

struct IMGUIScriptingClasses
{
    ScriptingMethodHandle makeMasterEventCurrent;  // Event.Internal_MakeMasterEventCurrent
    ScriptingMethodHandle callWindowDelegate;      // GUI.CallWindowDelegate
    ScriptingClassPtr guiSkin = nullptr;
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingMethodHandle getGUITargetAttrValue;   // GUITargetAttribute.GetGUITargetAttrValue
    ScriptingMethodHandle endGUIFromException;     // GUIUtility.EndGUIFromException
    ScriptingMethodHandle beginGUI;                // GUIUtility.BeginGUI
    ScriptingMethodHandle endGUI;                  // GUIUtility.EndGUI
    ScriptingClassPtr sliderState = nullptr;
};

const IMGUIScriptingClasses& GetIMGUIScriptingClasses();
