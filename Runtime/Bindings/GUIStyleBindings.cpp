// Internal calls of TovraEngine.GUIStyle (beyond its lifetime), TovraEngine.GUIStyleState and
// TovraEngine.GUISettings. Drawing and measuring work on the current display's GUI state; without
// the GUI module they draw nothing and measure zero.
#include "Runtime/Bindings/GUIStyleArguments.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Qorvax/InstanceIDToScriptingObject.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFlags.h"


namespace
{
GUIStyle& StyleOf(ScriptingObjectPtr self)
{
    return *ScriptingTrackedReferenceOrRaise<GUIStyle>(self);
}

GUIStyle& StyleAt(intptr_t handle)
{
    if (handle == 0) RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<GUIStyle*>(handle);
}

GUIStyleState& StateOf(ScriptingObjectPtr self)
{
    return *ScriptingTrackedReferenceOrRaise<GUIStyleState>(self);
}

IMGUIState* CurrentState()
{
    return HasIMGUIStates() ? &GetCurrentIMGUIState() : nullptr;
}

bool ValidStateIndex(int index)
{
    return index >= 0 && index < GUIStyle::kStateCount;
}

bool ValidInsetIndex(int index)
{
    return index >= 0 && index < GUIStyle::kInsetCount;
}

ScriptingObjectPtr LoadingSafeObject(int instanceID)
{
    return InstanceIDToScriptingObject(instanceID, nullptr, kTransferLoadingThread);
}
} // namespace

// internal call: TovraEngine.GUIStyle::get_name
ScriptingStringPtr GUIStyle_Get_Custom_PropName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(StyleOf(self).m_Name.c_str());
}

// internal call: TovraEngine.GUIStyle::set_name
void GUIStyle_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    StyleOf(self).m_Name = ScriptingStringToUTF8(value);
}

// internal call: TovraEngine.GUIStyle::GetStyleStatePtr
intptr_t GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObjectPtr self, int index)
{
    GUIStyle& style = StyleOf(self);
    return ValidStateIndex(index) ? reinterpret_cast<intptr_t>(&style.m_States[index]) : 0;
}

// internal call: TovraEngine.GUIStyle::AssignStyleState
void GUIStyle_CUSTOM_AssignStyleState(ScriptingObjectPtr self, int index, intptr_t state)
{
    GUIStyle& style = StyleOf(self);
    if (!ValidStateIndex(index) || state == 0) return;
    style.m_States[index] = *reinterpret_cast<const GUIStyleState*>(state);
}

// internal call: TovraEngine.GUIStyle::GetRectOffsetPtr
intptr_t GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObjectPtr self, int index)
{
    GUIStyle& style = StyleOf(self);
    return ValidInsetIndex(index) ? reinterpret_cast<intptr_t>(&style.m_Insets[index]) : 0;
}

// internal call: TovraEngine.GUIStyle::AssignRectOffset
void GUIStyle_CUSTOM_AssignRectOffset(ScriptingObjectPtr self, int index, intptr_t offset)
{
    GUIStyle& style = StyleOf(self);
    if (!ValidInsetIndex(index) || offset == 0) return;
    style.m_Insets[index] = *reinterpret_cast<const RectOffset*>(offset);
}

// internal call: TovraEngine.GUIStyle::SetFontInternal
void GUIStyle_CUSTOM_SetFontInternal(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    StyleOf(self).m_Font.SetInstanceID(ScriptingObjectGetInstanceID(font));
}

// internal call: TovraEngine.GUIStyle::GetFontInternal
ScriptingObjectPtr GUIStyle_CUSTOM_GetFontInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapperForPPtr(StyleOf(self).m_Font.GetInstanceID());
}

// internal call: TovraEngine.GUIStyle::GetFontInternalDuringLoadingThread
ScriptingObjectPtr GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(ScriptingObjectPtr self)
{
    return LoadingSafeObject(StyleOf(self).m_Font.GetInstanceID());
}

// internal call: TovraEngine.GUIStyle::SetDefaultFont
void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObjectPtr font)
{
    SetGUIDefaultFont(ScriptingObjectGetInstanceID(font));
}

// internal call: TovraEngine.GUIStyle::get_imagePosition
int GUIStyle_Get_Custom_PropImagePosition(ScriptingObjectPtr self)
{
    return StyleOf(self).m_ImagePosition;
}

// internal call: TovraEngine.GUIStyle::set_imagePosition
void GUIStyle_Set_Custom_PropImagePosition(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_ImagePosition = value;
}

// internal call: TovraEngine.GUIStyle::get_alignment
int GUIStyle_Get_Custom_PropAlignment(ScriptingObjectPtr self)
{
    return StyleOf(self).m_Alignment;
}

// internal call: TovraEngine.GUIStyle::set_alignment
void GUIStyle_Set_Custom_PropAlignment(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_Alignment = value;
}

// internal call: TovraEngine.GUIStyle::get_wordWrap
bool GUIStyle_Get_Custom_PropWordWrap(ScriptingObjectPtr self)
{
    return StyleOf(self).m_WordWrap;
}

// internal call: TovraEngine.GUIStyle::set_wordWrap
void GUIStyle_Set_Custom_PropWordWrap(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_WordWrap = value;
}

// internal call: TovraEngine.GUIStyle::get_clipping
int GUIStyle_Get_Custom_PropClipping(ScriptingObjectPtr self)
{
    return StyleOf(self).m_TextClipping;
}

// internal call: TovraEngine.GUIStyle::set_clipping
void GUIStyle_Set_Custom_PropClipping(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_TextClipping = value;
}

// internal call: TovraEngine.GUIStyle::INTERNAL_get_contentOffset
void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    *value = StyleOf(self).m_ContentOffset;
}

// internal call: TovraEngine.GUIStyle::INTERNAL_set_contentOffset
void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    StyleOf(self).m_ContentOffset = *value;
}

// internal call: TovraEngine.GUIStyle::INTERNAL_get_Internal_clipOffset
void GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value)
{
    *value = StyleOf(self).m_ClipOffset;
}

// internal call: TovraEngine.GUIStyle::INTERNAL_set_Internal_clipOffset
void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    StyleOf(self).m_ClipOffset = *value;
}

// internal call: TovraEngine.GUIStyle::get_fixedWidth
float GUIStyle_Get_Custom_PropFixedWidth(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FixedWidth;
}

// internal call: TovraEngine.GUIStyle::set_fixedWidth
void GUIStyle_Set_Custom_PropFixedWidth(ScriptingObjectPtr self, float value)
{
    StyleOf(self).m_FixedWidth = value;
}

// internal call: TovraEngine.GUIStyle::get_fixedHeight
float GUIStyle_Get_Custom_PropFixedHeight(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FixedHeight;
}

// internal call: TovraEngine.GUIStyle::set_fixedHeight
void GUIStyle_Set_Custom_PropFixedHeight(ScriptingObjectPtr self, float value)
{
    StyleOf(self).m_FixedHeight = value;
}

// internal call: TovraEngine.GUIStyle::get_stretchWidth
bool GUIStyle_Get_Custom_PropStretchWidth(ScriptingObjectPtr self)
{
    return StyleOf(self).m_StretchWidth;
}

// internal call: TovraEngine.GUIStyle::set_stretchWidth
void GUIStyle_Set_Custom_PropStretchWidth(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_StretchWidth = value;
}

// internal call: TovraEngine.GUIStyle::get_stretchHeight
bool GUIStyle_Get_Custom_PropStretchHeight(ScriptingObjectPtr self)
{
    return StyleOf(self).m_StretchHeight;
}

// internal call: TovraEngine.GUIStyle::set_stretchHeight
void GUIStyle_Set_Custom_PropStretchHeight(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_StretchHeight = value;
}

// internal call: TovraEngine.GUIStyle::get_fontSize
int GUIStyle_Get_Custom_PropFontSize(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FontSize;
}

// internal call: TovraEngine.GUIStyle::set_fontSize
void GUIStyle_Set_Custom_PropFontSize(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_FontSize = value;
}

// internal call: TovraEngine.GUIStyle::get_fontStyle
int GUIStyle_Get_Custom_PropFontStyle(ScriptingObjectPtr self)
{
    return StyleOf(self).m_FontStyle;
}

// internal call: TovraEngine.GUIStyle::set_fontStyle
void GUIStyle_Set_Custom_PropFontStyle(ScriptingObjectPtr self, int value)
{
    StyleOf(self).m_FontStyle = value;
}

// internal call: TovraEngine.GUIStyle::get_richText
bool GUIStyle_Get_Custom_PropRichText(ScriptingObjectPtr self)
{
    return StyleOf(self).m_RichText;
}

// internal call: TovraEngine.GUIStyle::set_richText
void GUIStyle_Set_Custom_PropRichText(ScriptingObjectPtr self, bool value)
{
    StyleOf(self).m_RichText = value;
}

// internal call: TovraEngine.GUIStyle::Internal_GetLineHeight
float GUIStyle_CUSTOM_Internal_GetLineHeight(intptr_t target)
{
    return StyleAt(target).GetLineHeight();
}

// internal call: TovraEngine.GUIStyle::Internal_Draw
void GUIStyle_CUSTOM_Internal_Draw(ScriptingObjectPtr content, const GUIStyleDrawArguments* arguments)
{
    const GUIStyle& style = StyleAt(arguments->target);
    const GUIContent& native = ConvertToGUIContent(content);
    if (IMGUIState* state = CurrentState())
        style.Draw(*state, arguments->position, native, arguments->isHover != 0, arguments->isActive != 0,
                   arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(intptr_t target, const Rectf* position, ScriptingObjectPtr content,
                                                  int controlID, bool on)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    if (IMGUIState* state = CurrentState()) style.DrawForControl(*state, *position, native, controlID, on);
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(intptr_t target, const Rectf* position,
                                                            ScriptingObjectPtr content, int controlID, bool on)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content, true);
    if (IMGUIState* state = CurrentState()) style.DrawForControl(*state, *position, native, controlID, on);
}

// internal call: TovraEngine.GUIStyle::Internal_DrawWithTextSelection
void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(ScriptingObjectPtr content,
                                                    const GUIStyleTextSelectionArguments* arguments)
{
    const GUIStyle& style = StyleAt(arguments->target);
    const GUIContent& native = ConvertToGUIContent(content);
    if (IMGUIState* state = CurrentState())
        style.DrawWithTextSelection(*state, arguments->position, native, arguments->isHover != 0,
                                    arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0,
                                    arguments->drawSelectionAsComposition != 0, arguments->firstPos,
                                    arguments->lastPos, arguments->cursorColor, arguments->selectionColor);
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(intptr_t target, const Rectf* position,
                                                      ScriptingObjectPtr content, int pos, const ColorRGBAf* cursorColor)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    if (IMGUIState* state = CurrentState()) style.DrawCursor(*state, *position, native, pos, *cursorColor);
}

// internal call: TovraEngine.GUIStyle::Internal_GetCursorFlashOffset
float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    const IMGUIDispatcher* dispatcher = GetIMGUIDispatcher();
    IMGUIState* state = CurrentState();
    return dispatcher != nullptr && state != nullptr ? dispatcher->GetLastInputTime(state->displayIndex) : 0.0f;
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(intptr_t target, const Rectf* position,
                                                                  ScriptingObjectPtr content, int cursorStringIndex,
                                                                  Vector2f* value)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    IMGUIState* state = CurrentState();
    *value = state != nullptr ? style.GetCursorPixelPosition(*state, *position, native, cursorStringIndex)
                              : Vector2f();
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex
int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(intptr_t target, const Rectf* position,
                                                               ScriptingObjectPtr content, const Vector2f* cursorPixelPosition)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    IMGUIState* state = CurrentState();
    return state != nullptr ? style.GetCursorStringIndex(*state, *position, native, *cursorPixelPosition) : 0;
}

// internal call: TovraEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth
int GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(intptr_t target, ScriptingStringPtr text, float width)
{
    const GUIStyle& style = StyleAt(target);
    UTF16String units;
    ScriptingStringBorrowUTF16(text, units);
    return style.GetCharactersThatFit(units, width);
}

// internal call: TovraEngine.GUIStyle::Internal_CalcSize
void GUIStyle_CUSTOM_Internal_CalcSize(intptr_t target, ScriptingObjectPtr content, Vector2f* value)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    IMGUIState* state = CurrentState();
    *value = state != nullptr ? style.CalcSize(*state, native) : Vector2f();
}

// internal call: TovraEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(intptr_t target, ScriptingObjectPtr content,
                                                                   const Vector2f* maxSize, Vector2f* value)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    IMGUIState* state = CurrentState();
    *value = state != nullptr ? style.CalcSizeWithConstraints(*state, native, *maxSize) : Vector2f();
}

// internal call: TovraEngine.GUIStyle::Internal_CalcHeight
float GUIStyle_CUSTOM_Internal_CalcHeight(intptr_t target, ScriptingObjectPtr content, float width)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    IMGUIState* state = CurrentState();
    return state != nullptr ? style.CalcHeight(*state, native, width) : 0.0f;
}

// internal call: TovraEngine.GUIStyle::Internal_CalcMinMaxWidth
void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(intptr_t target, ScriptingObjectPtr content, float* minWidth,
                                              float* maxWidth)
{
    const GUIStyle& style = StyleAt(target);
    const GUIContent& native = ConvertToGUIContent(content);
    *minWidth = *maxWidth = 0.0f;
    if (IMGUIState* state = CurrentState()) style.CalcMinMaxWidth(*state, native, *minWidth, *maxWidth);
}

// internal call: TovraEngine.GUIStyleState::Init
void GUIStyleState_CUSTOM_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetNativeRecord(self, new GUIStyleState());
}

// internal call: TovraEngine.GUIStyleState::Cleanup
void GUIStyleState_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr) return;
    auto* state = static_cast<GUIStyleState*>(ScriptingObjectGetNativeRecord(self));
    ScriptingObjectSetNativeRecord(self, nullptr);
    delete state;
}

// internal call: TovraEngine.GUIStyleState::GetBackgroundInternal
ScriptingObjectPtr GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapperForPPtr(StateOf(self).m_Background.GetInstanceID());
}

// internal call: TovraEngine.GUIStyleState::GetBackgroundInternalFromDeserialization
ScriptingObjectPtr GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(ScriptingObjectPtr self)
{
    return LoadingSafeObject(StateOf(self).m_Background.GetInstanceID());
}

// internal call: TovraEngine.GUIStyleState::INTERNAL_set_textColor
void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    StateOf(self).m_TextColor = *value;
}

// internal call: TovraEngine.GUISettings::Internal_GetCursorFlashSpeed
float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}
