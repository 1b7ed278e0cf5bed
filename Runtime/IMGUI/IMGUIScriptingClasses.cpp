#include "Runtime/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"

namespace
{
IMGUIScriptingClasses s_Classes;
bool s_Filled = false;

ScriptingMethodHandle Method(const char* className, const char* methodName)
{
    return ScriptingFindMethodByNames("TovraEngine.dll", "TovraEngine", className, methodName);
}

ScriptingClassPtr Class(const char* className)
{
    return ScriptingFindClass("TovraEngine.dll", "TovraEngine", className);
}

void FillIMGUIScriptingClasses()
{
    s_Classes.makeMasterEventCurrent = Method("Event", "Internal_MakeMasterEventCurrent");
    s_Classes.callWindowDelegate = Method("GUI", "CallWindowDelegate");
    s_Classes.guiStyle = Class("GUIStyle");
    s_Classes.getGUITargetAttrValue = Method("GUITargetAttribute", "GetGUITargetAttrValue");
    s_Classes.beginGUI = Method("GUIUtility", "BeginGUI");
    s_Classes.endGUI = Method("GUIUtility", "EndGUI");
    s_Filled = true;
}

void ClearIMGUIScriptingClasses()
{
    s_Classes = IMGUIScriptingClasses();
    s_Filled = false;
}
} // namespace

const IMGUIScriptingClasses& GetIMGUIScriptingClasses()
{
    if (!s_Filled)
    {
        FillIMGUIScriptingClasses();
        if (!IsScriptingClassCacheFillCallbackRegistered(&FillIMGUIScriptingClasses))
            RegisterScriptingClassCacheCallbacks(&FillIMGUIScriptingClasses, &ClearIMGUIScriptingClasses);
    }
    return s_Classes;
}

bool EndGUIFromException(ScriptingExceptionPtr exception)
{
    ScriptingInvocation invocation("TovraEngine.dll", "TovraEngine", "GUIUtility", "EndGUIFromException");
    invocation.AddObject(exception);
    ScriptingExceptionPtr raised = nullptr;
    return invocation.method.IsValid() && invocation.InvokeBool(&raised);
}
