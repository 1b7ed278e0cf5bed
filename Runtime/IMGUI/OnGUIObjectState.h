#pragma once
// The identifiers a script component's OnGUI (or a window) asked for, in call order, so that the
// same call sequence gets the same identifiers from one event to the next; and where keyboard
// focus stood among its focusable controls during the last key press.
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Rect.h"

class IMGUIState;

struct GUIControlEntry
{
    int32_t hint;
    int32_t controlID;
    uint8_t keyboardFocusable;
    uint8_t padding[3] = {};
    Rectf rect{-1, -1, -1, -1}; // recorded for keyboard-focusable controls
};

enum GUITabState
{
    kTabSearchingKeyboardControl = 1,
    kTabMetKeyboardControl = 2,
    kTabPastKeyboardControl = 3,
};

class OnGUIObjectState
{
public:
    OnGUIObjectState() : ids(kMemDynamicArray) {}

    // Start of every OnGUI and window call; the entries stay.
    void BeginOnGUI();

    int32_t tabState = kTabSearchingKeyboardControl;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1; // the last focusable control before the keyboard control
    int32_t nextFocusable = -1;     // the first focusable control after it
    uint8_t holdsKeyboardControl = 0;
    dynamic_array<GUIControlEntry> ids;
    int32_t lookupPosition = 0;
};

// Focus types 1 and above 2 take keyboard focus; 0 and 2 do not.
inline bool IsKeyboardFocusable(int focusType)
{
    return focusType == 1 || focusType > 2;
}

// On the state's current event and object state; -1 on a used event. Outside OnGUI the shared
// counter answers 1, 2, 3 ... and no object state is touched.
int GetControlID(IMGUIState& state, int hint, int focusType);
int GetControlID(IMGUIState& state, int hint, int focusType, const Rectf& rect);

// The current event's type as the control sees it: 11 when it is not meant for it.
int GetEventTypeForControl(IMGUIState& state, int controlID);
// The managed Event.type: the same as for a control while nothing is hot.
int GetEventTypeWithoutControl(IMGUIState& state);
// The same for an event of that type that need not be the current one.
int FilterEventTypeForControl(IMGUIState& state, int type, int controlID);
int FilterEventTypeWithoutControl(IMGUIState& state, int type);

// The keyboard control after (forward) or before the one held by the states, in their order,
// wrapping round; 0 when none of them has a focusable control.
int GetNextKeyboardControl(OnGUIObjectState* const* states, int count, bool forward);
