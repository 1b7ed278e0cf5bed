// Internal calls of TovraEngine.GUI, TovraEngine.GUIClip and TovraEngine.GUILayoutUtility: the
// controls, settings, windows and clips of the current display's GUI state. Without the GUI module
// controls do nothing and settings read their defaults.
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIMaterials.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Materials/Material.h"

namespace
{
IMGUIState* GUIStateNow()
{
    return HasIMGUIStates() ? &GetCurrentIMGUIState() : nullptr;
}

const GUIStyle& StyleFromHandle(intptr_t handle)
{
    if (handle == 0) RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<const GUIStyle*>(handle);
}

ScriptingObjectPtr MaterialObject(Material* material)
{
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}
} // namespace

// internal call: TovraEngine.GUI::INTERNAL_get_color
void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
{
    IMGUIState* state = GUIStateNow();
    *value = state != nullptr ? state->onGUIState.color : ColorRGBAf(1, 1, 1, 1);
}

// internal call: TovraEngine.GUI::INTERNAL_set_color
void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value)
{
    if (IMGUIState* state = GUIStateNow()) state->onGUIState.color = *value;
}

// internal call: TovraEngine.GUI::set_changed
void GUI_Set_Custom_PropChanged(bool value)
{
    if (IMGUIState* state = GUIStateNow()) state->onGUIState.changed = value ? 1 : 0;
}

// internal call: TovraEngine.GUI::get_enabled
bool GUI_Get_Custom_PropEnabled()
{
    IMGUIState* state = GUIStateNow();
    return state == nullptr || state->onGUIState.enabled != 0;
}

// internal call: TovraEngine.GUI::set_enabled
void GUI_Set_Custom_PropEnabled(bool value)
{
    if (IMGUIState* state = GUIStateNow()) state->onGUIState.enabled = value ? 1 : 0;
}

// internal call: TovraEngine.GUI::Internal_SetTooltip
void GUI_CUSTOM_Internal_SetTooltip(ScriptingStringPtr /*value*/)
{
    // Tooltips are not shown on this platform.
}

// internal call: TovraEngine.GUI::set_depth
void GUI_Set_Custom_PropDepth(int value)
{
    if (IMGUIState* state = GUIStateNow()) state->onGUIState.depth = value;
}

// internal call: TovraEngine.GUI::INTERNAL_CALL_DoLabel
void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingObjectPtr content, intptr_t style)
{
    const GUIStyle& native = StyleFromHandle(style);
    const GUIContent& converted = ConvertToGUIContent(content);
    if (IMGUIState* state = GUIStateNow()) GUILabel(*state, *position, converted, native);
}

// internal call: TovraEngine.GUI::INTERNAL_CALL_DoButton
bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingObjectPtr content, intptr_t style)
{
    const GUIStyle& native = StyleFromHandle(style);
    const GUIContent& converted = ConvertToGUIContent(content);
    IMGUIState* state = GUIStateNow();
    return state != nullptr && GUIButton(*state, *position, converted, native);
}

// internal call: TovraEngine.GUI::INTERNAL_CALL_DoToggle
bool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf* position, int controlID, bool value, ScriptingObjectPtr content,
                                       intptr_t style)
{
    const GUIStyle& native = StyleFromHandle(style);
    const GUIContent& converted = ConvertToGUIContent(content);
    IMGUIState* state = GUIStateNow();
    return state != nullptr ? GUIToggle(*state, *position, controlID, value, converted, native) : value;
}

// internal call: TovraEngine.GUI::get_blendMaterial
ScriptingObjectPtr GUI_Get_Custom_PropBlendMaterial()
{
    return MaterialObject(GetGUIClipMaterial());
}

// internal call: TovraEngine.GUI::get_blitMaterial
ScriptingObjectPtr GUI_Get_Custom_PropBlitMaterial()
{
    return MaterialObject(GetGUIBlitMaterial());
}

// internal call: TovraEngine.GUI::INTERNAL_CALL_DoWindow
void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, ScriptingObjectPtr function,
                                       ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                       bool forceRect, Rectf* result)
{
    const GUIContent& converted = ConvertToGUIContent(title);
    IMGUIState* state = GUIStateNow();
    *result = state != nullptr ? DeclareGUIWindow(*state, id, *clientRect, function, converted, style, skin, forceRect)
                               : *clientRect;
}

// internal call: TovraEngine.GUI::INTERNAL_CALL_DragWindow
void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rectf* position)
{
    if (IMGUIState* state = GUIStateNow()) DragGUIWindow(*state, *position);
}

// internal call: TovraEngine.GUIClip::INTERNAL_CALL_Push
void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset,
                                       const Vector2f* renderOffset, bool resetOffset)
{
    if (IMGUIState* state = GUIStateNow())
        state->clipStack.Push(state->GetCurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset);
}

// internal call: TovraEngine.GUIClip::Pop
void GUIClip_CUSTOM_Pop()
{
    if (IMGUIState* state = GUIStateNow()) state->clipStack.Pop(state->GetCurrentEvent());
}

// internal call: TovraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect
void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int windowId, Rectf* result)
{
    IMGUIState* state = GUIStateNow();
    *result = state != nullptr ? GetGUIWindowRect(*state, windowId) : Rectf(0, 0, 0, 0);
}

// internal call: TovraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow
void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int windowId, const Rectf* rect)
{
    if (IMGUIState* state = GUIStateNow()) MoveGUIWindow(*state, windowId, *rect);
}
