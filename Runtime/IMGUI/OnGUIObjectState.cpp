#include "Runtime/IMGUI/OnGUIObjectState.h"

#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{

int FindOrAppendEntry(OnGUIObjectState& object, IMGUISharedState& shared, int hint, int focusType)
{
    for (size_t i = size_t(object.lookupPosition); i < object.ids.size(); ++i)
        if (object.ids[i].hint == hint && object.ids[i].controlID != 0)
        {
            object.lookupPosition = int32_t(i + 1);
            return int(i);
        }
    GUIControlEntry entry;
    entry.hint = hint;
    entry.controlID = shared.nextControlID++;
    entry.keyboardFocusable = IsKeyboardFocusable(focusType) ? 1 : 0;
    object.ids.push_back(entry);
    object.lookupPosition = int32_t(object.ids.size());
    return int(object.ids.size() - 1);
}

void TrackFocus(OnGUIObjectState& object, int controlID, int keyboardControl)
{
    if (object.tabState == kTabMetKeyboardControl)
    {
        object.nextFocusable = controlID;
        object.tabState = kTabPastKeyboardControl;
    }
    else if (object.tabState == kTabSearchingKeyboardControl)
    {
        if (object.firstFocusable == -1) object.firstFocusable = controlID;
        if (controlID == keyboardControl)
        {
            object.tabState = kTabMetKeyboardControl;
            object.holdsKeyboardControl = 1;
        }
        else
            object.previousFocusable = controlID;
    }
    object.lastFocusable = controlID;
}

int ControlID(IMGUIState& state, int hint, int focusType, const Rectf* rect)
{
    IMGUISharedState& shared = state.GetShared();
    OnGUIObjectState* object = state.objectState;
    if (object == nullptr) return shared.nextControlID++;
    const int type = state.GetCurrentEvent().type;
    if (type == kInputEventUsed) return -1;
    const int index = FindOrAppendEntry(*object, shared, hint, focusType);
    const int controlID = object->ids[size_t(index)].controlID;
    const bool focusable = IsKeyboardFocusable(focusType);
    if (type == kInputEventKeyDown && focusable && state.onGUIState.enabled)
        TrackFocus(*object, controlID, state.keyboardControl);
    if (rect != nullptr && focusable && type != kInputEventLayout) object->ids[size_t(index)].rect = *rect;
    return controlID;
}

// Presses, releases and the further pointer events 9, 10 and 16 mean nothing outside the clip.
bool IsClippedPointerEvent(int type)
{
    return type == kInputEventMouseDown || type == kInputEventMouseUp || type == 9 || type == 10 || type == 16;
}

int TypeWithoutHotControl(int type, bool enabled, bool inside)
{
    if (enabled)
    {
        if (inside || type > 16) return type;
        return IsClippedPointerEvent(type) ? kInputEventIgnore : type;
    }
    if (type == kInputEventRepaint || type == kInputEventLayout || type == kInputEventUsed) return type;
    return kInputEventIgnore;
}
} // namespace

void OnGUIObjectState::BeginOnGUI()
{
    lookupPosition = 0;
    tabState = kTabSearchingKeyboardControl;
    firstFocusable = lastFocusable = previousFocusable = nextFocusable = -1;
    holdsKeyboardControl = 0;
}

int GetControlID(IMGUIState& state, int hint, int focusType)
{
    return ControlID(state, hint, focusType, nullptr);
}

int GetControlID(IMGUIState& state, int hint, int focusType, const Rectf& rect)
{
    return ControlID(state, hint, focusType, &rect);
}

int GetEventTypeForControl(IMGUIState& state, int controlID)
{
    return FilterEventTypeForControl(state, state.GetCurrentEvent().type, controlID);
}

int FilterEventTypeForControl(IMGUIState& state, int type, int controlID)
{
    const bool enabled = state.onGUIState.enabled != 0;
    const bool inside = state.clipStack.IsMouseInside();
    const int hot = state.GetShared().hotControl;
    if (hot == 0) return TypeWithoutHotControl(type, enabled, inside);
    if (type >= kInputEventMouseDown && type <= kInputEventMouseDrag)
    {
        if (!enabled) return kInputEventIgnore;
        return inside || controlID == hot ? type : kInputEventIgnore;
    }
    if (type >= kInputEventKeyDown && type <= kInputEventScrollWheel)
    {
        if (!enabled) return kInputEventIgnore;
        if (inside || controlID == hot) return type;
        return controlID == state.keyboardControl ? type : kInputEventIgnore;
    }
    return type;
}

int GetEventTypeWithoutControl(IMGUIState& state)
{
    return FilterEventTypeWithoutControl(state, state.GetCurrentEvent().type);
}

int FilterEventTypeWithoutControl(IMGUIState& state, int type)
{
    return TypeWithoutHotControl(type, state.onGUIState.enabled != 0, state.clipStack.IsMouseInside());
}

int GetNextKeyboardControl(OnGUIObjectState* const* states, int count, bool forward)
{
    if (count <= 0) return 0;
    int holder = -1;
    for (int i = 0; i < count; ++i)
        if (states[i]->holdsKeyboardControl)
        {
            holder = i;
            break;
        }
    if (forward)
    {
        if (holder >= 0 && states[holder]->nextFocusable != -1) return states[holder]->nextFocusable;
        const int start = holder >= 0 ? (holder + 1) % count : 0;
        for (int step = 0; step < count; ++step)
        {
            const int first = states[(start + step) % count]->firstFocusable;
            if (first != -1) return first;
        }
        return 0;
    }
    if (holder >= 0 && states[holder]->previousFocusable != -1) return states[holder]->previousFocusable;
    // From the state before the holder backwards round to the holder itself.
    const int start = holder >= 0 ? holder : 0;
    for (int step = 1; step <= count; ++step)
    {
        const int last = states[((start - step) % count + count) % count]->lastFocusable;
        if (last != -1) return last;
    }
    return 0;
}
