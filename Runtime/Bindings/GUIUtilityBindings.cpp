// Internal calls of TovraEngine.GUIUtility that styles read while drawing text selections: the hot
// control of the shared state and the keyboard control of the current display.
#include "Runtime/IMGUI/IMGUIState.h"

// internal call: TovraEngine.GUIUtility::Internal_GetHotControl
int GUIUtility_CUSTOM_Internal_GetHotControl()
{
    return HasIMGUIStates() ? GetCurrentIMGUIState().GetShared().hotControl : 0;
}

// internal call: TovraEngine.GUIUtility::get_keyboardControl
int GUIUtility_Get_Custom_PropKeyboardControl()
{
    return HasIMGUIStates() ? GetCurrentIMGUIState().keyboardControl : 0;
}
