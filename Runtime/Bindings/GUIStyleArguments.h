#pragma once
// The records managed GUIStyle hands its drawing calls by address, in the managed records' field
// order (Managed/TovraEngine/GUIStyle.h); target is the native style.
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

struct GUIStyleDrawArguments
{
    intptr_t target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

struct GUIStyleTextSelectionArguments
{
    intptr_t target;
    Rectf position;
    int32_t firstPos;
    int32_t lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};
