#pragma once
// The controls the GUI runs natively, on the current event of a display state: how they take the
// mouse and the keyboard, and on a repaint how their style draws them.
#include "Runtime/Math/Rect.h"

class IMGUIState;
struct GUIContent;
struct GUIStyle;

constexpr int kGUIButtonHint = 2001146706;

// Draws on repaints only, without hover, active, on or keyboard focus.
void GUILabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True on a click released inside the rectangle, or on space while it has keyboard focus.
bool GUIButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The caller's identifier; a click or space answers the negation of value, anything else value.
bool GUIToggle(IMGUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
               const GUIStyle& style);
