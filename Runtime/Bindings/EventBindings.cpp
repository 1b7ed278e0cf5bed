// Internal calls of TovraEngine.Event: each managed event owns one native InputEvent. Cleanup runs
// on the finaliser thread, so the table of events this module made is guarded.
#include <mutex>
#include <unordered_map>

#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
// The handle scripts pass to Internal_SetNativeEvent names one of these or nothing; the flag tells
// whether it was ever made a display's current event (only the master event is, in practice).
std::mutex s_MadeEventsMutex;
std::unordered_map<const InputEvent*, bool>& MadeEvents()
{
    // Never destroyed: the master event outlives static destruction, when freeing is no longer safe.
    static auto* events = new std::unordered_map<const InputEvent*, bool>();
    return *events;
}

InputEvent& EventOf(ScriptingObjectPtr self)
{
    return *ScriptingTrackedReferenceOrRaise<InputEvent>(self);
}

// The state of the event's own display; null when it has none.
IMGUIState* DisplayStateOf(const InputEvent& event)
{
    if (!HasIMGUIStates() || event.displayIndex < 0 || event.displayIndex >= kIMGUIDisplayCount) return nullptr;
    return &GetIMGUIState(event.displayIndex);
}
} // namespace

// internal call: TovraEngine.Event::Init
void Event_CUSTOM_Init(ScriptingObjectPtr self, int displayIndex)
{
    InputEvent* event = NewObjectWithLabel<InputEvent>(kMemEditorGui, displayIndex);
    event->type = kInputEventIgnore;
    {
        std::lock_guard<std::mutex> lock(s_MadeEventsMutex);
        MadeEvents().emplace(event, false);
    }
    ScriptingObjectSetNativeRecord(self, event);
}

// internal call: TovraEngine.Event::Cleanup
void Event_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr) return;
    auto* event = static_cast<InputEvent*>(ScriptingObjectGetNativeRecord(self));
    if (event == nullptr) return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    bool installed = false;
    {
        std::lock_guard<std::mutex> lock(s_MadeEventsMutex);
        auto found = MadeEvents().find(event);
        if (found != MadeEvents().end())
        {
            installed = found->second;
            MadeEvents().erase(found);
        }
    }
    if (installed && HasIMGUIStates())
        for (int display = 0; display < kIMGUIDisplayCount; ++display)
            GetIMGUIState(display).ForgetEvent(*event);
    DeleteObjectWithLabel(event, kMemEditorGui);
}

// internal call: TovraEngine.Event::get_rawType
int Event_Get_Custom_PropRawType(ScriptingObjectPtr self)
{
    return EventOf(self).type;
}

// internal call: TovraEngine.Event::get_type
int Event_Get_Custom_PropType(ScriptingObjectPtr self)
{
    const InputEvent& event = EventOf(self);
    IMGUIState* state = DisplayStateOf(event);
    return state != nullptr ? FilterEventTypeWithoutControl(*state, event.type) : event.type;
}

// internal call: TovraEngine.Event::GetTypeForControl
int Event_CUSTOM_GetTypeForControl(ScriptingObjectPtr self, int controlID)
{
    const InputEvent& event = EventOf(self);
    IMGUIState* state = DisplayStateOf(event);
    return state != nullptr ? FilterEventTypeForControl(*state, event.type, controlID) : event.type;
}

// internal call: TovraEngine.Event::Internal_GetMousePosition
void Event_CUSTOM_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* value)
{
    *value = EventOf(self).mousePosition;
}

// internal call: TovraEngine.Event::get_modifiers
int Event_Get_Custom_PropModifiers(ScriptingObjectPtr self)
{
    return EventOf(self).modifiers;
}

// internal call: TovraEngine.Event::get_character
uint16_t Event_Get_Custom_PropCharacter(ScriptingObjectPtr self)
{
    return EventOf(self).character;
}

// internal call: TovraEngine.Event::get_commandName
ScriptingStringPtr Event_Get_Custom_PropCommandName(ScriptingObjectPtr self)
{
    const char* name = EventOf(self).commandName;
    return ScriptingStringNew(name != nullptr ? name : "");
}

// internal call: TovraEngine.Event::get_keyCode
int Event_Get_Custom_PropKeyCode(ScriptingObjectPtr self)
{
    return EventOf(self).keyCode;
}

// The handle is checked against the events made here: a script cannot hand the GUI any address.
// internal call: TovraEngine.Event::Internal_SetNativeEvent
void Event_CUSTOM_Internal_SetNativeEvent(intptr_t handle)
{
    auto* event = reinterpret_cast<InputEvent*>(handle);
    {
        std::lock_guard<std::mutex> lock(s_MadeEventsMutex);
        auto found = MadeEvents().find(event);
        if (found == MadeEvents().end())
            event = nullptr;
        else
            found->second = true;
    }
    if (event == nullptr) RaiseArgumentException("Internal_SetNativeEvent: the handle names no GUI event");
    if (IMGUIState* state = DisplayStateOf(*event)) state->SetCurrentEvent(*event);
}

// internal call: TovraEngine.Event::set_displayIndex
void Event_Set_Custom_PropDisplayIndex(ScriptingObjectPtr self, int value)
{
    EventOf(self).displayIndex = value;
}

// internal call: TovraEngine.Event::Use
void Event_CUSTOM_Use(ScriptingObjectPtr self)
{
    EventOf(self).type = kInputEventUsed;
}

// internal call: TovraEngine.Event::PopEvent
bool Event_CUSTOM_PopEvent(ScriptingObjectPtr outEvent)
{
    InputEvent& event = EventOf(outEvent);
    InputEvent taken;
    if (!GetGUIEventManager().GetNextEvent(taken)) return false;
    event = taken;
    return true;
}
