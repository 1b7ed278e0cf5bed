#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
constexpr int kSpace = 32;

// Whether the event activated the control; a control takes the mouse on a press inside it and
// keeps it until the release.
bool Activated(IMGUIState& state, const Rectf& rect, int controlID, const GUIContent& content, const GUIStyle& style,
               bool on)
{
    InputEvent& event = state.GetCurrentEvent();
    IMGUISharedState& shared = state.GetShared();
    switch (GetEventTypeForControl(state, controlID))
    {
        case kInputEventMouseDown:
            if (rect.Contains(event.mousePosition))
            {
                shared.hotControl = controlID;
                event.type = kInputEventUsed;
            }
            return false;
        case kInputEventMouseUp:
            if (shared.hotControl != controlID) return false;
            shared.hotControl = 0;
            event.type = kInputEventUsed;
            if (!rect.Contains(event.mousePosition)) return false;
            state.onGUIState.changed = 1;
            return true;
        case kInputEventMouseDrag:
            if (shared.hotControl == controlID) event.type = kInputEventUsed;
            return false;
        case kInputEventKeyDown:
            if (event.character != kSpace || state.keyboardControl != controlID) return false;
            event.type = kInputEventUsed;
            state.onGUIState.changed = 1;
            return true;
        case kInputEventRepaint:
            style.DrawForControl(state, rect, content, controlID, on);
            return false;
        default:
            return false;
    }
}
} // namespace

void GUILabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.GetCurrentEvent().type == kInputEventRepaint) style.Draw(state, rect, content, false, false, false, false);
}

bool GUIButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    return Activated(state, rect, GetControlID(state, kGUIButtonHint, 0, rect), content, style, false);
}

bool GUIToggle(IMGUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
               const GUIStyle& style)
{
    return Activated(state, rect, controlID, content, style, value) ? !value : value;
}
