#pragma once
// The controls the GUI runs natively, on the current event of a display state. Their repaint
// drawing belongs to the style drawing; here is how they take the mouse and the keyboard.
#include "Runtime/Math/Rect.h"

class IMGUIState;

constexpr int kGUIButtonHint = 2001146706;

// True on a click released inside the rectangle, or on space while it has keyboard focus.
bool GUIButton(IMGUIState& state, const Rectf& rect);
// The caller's identifier; a click or space answers the negation of value, anything else value.
bool GUIToggle(IMGUIState& state, const Rectf& rect, int controlID, bool value);
