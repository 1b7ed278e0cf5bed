// Internal calls of TovraEngine.GUIUtility: control identifiers, hot and keyboard control, the
// copy buffer and the pass depth of the current display's GUI state. Without the GUI module the
// answers are those of a GUI that is not running.
#include "Runtime/Core/CopyBuffer.h"
#include "Runtime/IMGUI/GUIMaterials.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
IMGUIState* CurrentGUIState()
{
    return HasIMGUIStates() ? &GetCurrentIMGUIState() : nullptr;
}
} // namespace

// internal call: TovraEngine.GUIUtility::Internal_GetPixelsPerPoint
float GUIUtility_CUSTOM_Internal_GetPixelsPerPoint()
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

// internal call: TovraEngine.GUIUtility::GetControlID
int GUIUtility_CUSTOM_GetControlID(int hint, int focusType)
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? GetControlID(*state, hint, focusType) : -1;
}

// internal call: TovraEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2
int GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focusType, const Rectf* rect)
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? GetControlID(*state, hint, focusType, *rect) : -1;
}

// internal call: TovraEngine.GUIUtility::Internal_GetHotControl
int GUIUtility_CUSTOM_Internal_GetHotControl()
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? state->GetShared().hotControl : 0;
}

// internal call: TovraEngine.GUIUtility::Internal_SetHotControl
void GUIUtility_CUSTOM_Internal_SetHotControl(int value)
{
    if (IMGUIState* state = CurrentGUIState()) state->GetShared().hotControl = value;
}

// internal call: TovraEngine.GUIUtility::get_keyboardControl
int GUIUtility_Get_Custom_PropKeyboardControl()
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? state->keyboardControl : 0;
}

// internal call: TovraEngine.GUIUtility::get_systemCopyBuffer
ScriptingStringPtr GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    return ScriptingStringNew(GetCopyBuffer().c_str());
}

// internal call: TovraEngine.GUIUtility::set_systemCopyBuffer
void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingStringPtr value)
{
    SetCopyBuffer(ScriptingStringToUTF8(value));
}

// internal call: TovraEngine.GUIUtility::Internal_GetDefaultSkin
ScriptingObjectPtr GUIUtility_CUSTOM_Internal_GetDefaultSkin(int /*skinMode*/)
{
    QorvaxBehaviour* skin = GetDefaultGUISkin();
    return skin != nullptr ? GetOrCreateScriptingWrapper(skin) : nullptr;
}

// internal call: TovraEngine.GUIUtility::Internal_ExitGUI
void GUIUtility_CUSTOM_Internal_ExitGUI()
{
    // The native pass ends on its own when the managed call returns.
}

// internal call: TovraEngine.GUIUtility::Internal_GetGUIDepth
int GUIUtility_CUSTOM_Internal_GetGUIDepth()
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr ? state->onGUIDepth : 0;
}

// internal call: TovraEngine.GUIUtility::get_mouseUsed
bool GUIUtility_Get_Custom_PropMouseUsed()
{
    IMGUIState* state = CurrentGUIState();
    return state != nullptr && state->mouseUsed != 0;
}

// internal call: TovraEngine.GUIUtility::set_mouseUsed
void GUIUtility_Set_Custom_PropMouseUsed(bool value)
{
    if (IMGUIState* state = CurrentGUIState()) state->mouseUsed = value ? 1 : 0;
}
