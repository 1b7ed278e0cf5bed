#include "Runtime/IMGUI/IMGUIDispatcher.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Settings/GUIEventManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
constexpr uint16_t kTab = 9, kBackTab = 25;
constexpr int kModifierShift = 1;

QorvaxBehaviour* ParticipatingBehaviour(int instanceID)
{
    auto* behaviour = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(instanceID));
    return behaviour != nullptr && behaviour->IsInGUIList() ? behaviour : nullptr;
}

void MakeMasterEventCurrent(int displayIndex)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().makeMasterEventCurrent);
    invocation.AddInt(displayIndex);
    invocation.InvokeIfValid();
}

// Windows end an event at the root clip of their own.
void EndWindowsInFreshClip(IMGUIState& state)
{
    if (state.windows == nullptr) return;
    InputEvent& event = state.GetCurrentEvent();
    state.clipStack.BeginOnGUI(event);
    EndGUIWindows(state);
    state.clipStack.EndOnGUI(event);
}

// The first entry of depth 1 or more: windows sit between the components below it and the rest.
size_t FirstDeepEntry(const dynamic_array<GUIDepthEntry>& depths)
{
    size_t i = 0;
    while (i < depths.size() && depths[i].depth < 1)
        ++i;
    return i;
}

class DisplayScope
{
public:
    explicit DisplayScope(int displayIndex) : m_Pushed(PushIMGUIDisplay(displayIndex)) {}
    ~DisplayScope()
    {
        if (m_Pushed) PopIMGUIDisplay();
    }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

private:
    bool m_Pushed;
};
} // namespace

IMGUIDispatcher::IMGUIDispatcher() : m_DepthList(kMemPoolAlloc)
{
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
        m_MasterEvents[display] = InputEvent(display);
}

IMGUIDispatcher::~IMGUIDispatcher()
{
    for (IMGUICarriedState& carried : m_Carried)
        if (carried.windows != nullptr) DeleteObjectWithLabel(carried.windows, kMemEditorGui);
}

void IMGUIDispatcher::ProcessEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
        if (const InputEvent* last = queue.GetLastEventForDisplay(display)) m_MasterEvents[display] = *last;

    dynamic_array<int> used(kMemTempAlloc);
    // A component may queue events while it handles one; they are dispatched in the same walk.
    for (int index = 0; index < queue.GetEventCount(); ++index)
    {
        InputEvent event = queue.GetEventAtIndex(index);
        if (event.type == kInputEventMouseMove) continue;
        const bool input = event.type == kInputEventMouseDown || event.type == kInputEventMouseUp || event.type == kInputEventKeyDown;
        if (input && event.displayIndex >= 0 && event.displayIndex < kIMGUIDisplayCount)
            if (const TimeManager* time = GetTimeManagerPtr())
                m_LastInputTime[event.displayIndex] = float(time->GetRealtime());
        Dispatch(event, true);
        if (event.type == kInputEventUsed) used.push_back(index);
    }
    for (size_t i = used.size(); i-- > 0;)
        queue.RemoveEventAtIndex(used[i]);
}

void IMGUIDispatcher::Repaint(int displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kIMGUIDisplayCount) return;
    InputEvent event = m_MasterEvents[displayIndex];
    event.type = kInputEventRepaint;
    event.displayIndex = displayIndex;
    Dispatch(event, false);
}

void IMGUIDispatcher::MoveCarriedStateIn(IMGUIState& state)
{
    IMGUICarriedState& carried = m_Carried[state.displayIndex];
    state.keyboardControl = carried.keyboardControl;
    state.onGUIState.showKeyboardFocus = carried.showKeyboardFocus;
    state.windows = carried.windows;
    carried.windows = nullptr;
}

void IMGUIDispatcher::MoveCarriedStateOut(IMGUIState& state)
{
    IMGUICarriedState& carried = m_Carried[state.displayIndex];
    carried.keyboardControl = state.keyboardControl;
    carried.showKeyboardFocus = state.onGUIState.showKeyboardFocus;
    carried.windows = state.windows;
    state.windows = nullptr;
}

void IMGUIDispatcher::Dispatch(InputEvent& event, bool frontToBack)
{
    const int display = event.displayIndex;
    if (display < 0 || display >= kIMGUIDisplayCount)
    {
        ErrorString(FormatString("GUI event for display %d ignored: there are %d displays", display,
                                 kIMGUIDisplayCount));
        return;
    }
    MakeMasterEventCurrent(display);
    IMGUIState& state = GetIMGUIState(display);
    InputEvent& current = state.GetCurrentEvent();
    current = event;
    DisplayScope scope(display);
    MoveCarriedStateIn(state);
    state.pixelsPerPoint = 1.0f;
    if (m_Behaviours.empty())
    {
        MoveCarriedStateOut(state);
        m_LastMouseUsed = false;
        return;
    }

    const int type = current.type;
    int tabDirection = 0;
    if (type == kInputEventKeyDown && (current.character == kTab || current.character == kBackTab))
        tabDirection = (current.modifiers & kModifierShift) ? -1 : 1;

    // Components that join while the walk runs wait for the next event.
    dynamic_array<int> listed(kMemTempAlloc);
    m_Behaviours.ForEach([&](QorvaxBehaviour& behaviour) { listed.push_back(behaviour.GetInstanceID()); });
    dynamic_array<int> layout(kMemTempAlloc);
    bool used = false;
    for (int instanceID : listed)
    {
        QorvaxBehaviour* behaviour = ParticipatingBehaviour(instanceID);
        if (behaviour == nullptr || !(behaviour->GetGUITargetDisplayMask() & (1 << display))) continue;
        if (behaviour->GetUseGUILayout())
            layout.push_back(instanceID);
        else if (!used)
            used = behaviour->CallOnGUI(0, 0, display);
    }

    // Windows take their layout pass around this one, their event before the first component of
    // depth 1 or more, and their repaint after it.
    m_DepthList.clear();
    if (!layout.empty())
    {
        current.type = kInputEventLayout;
        BeginGUIWindows(state, true);
        for (int instanceID : layout)
            if (QorvaxBehaviour* behaviour = ParticipatingBehaviour(instanceID))
            {
                behaviour->CallOnGUI(1, 0, display);
                m_DepthList.push_back({state.onGUIState.depth, instanceID});
            }
        EndWindowsInFreshClip(state);
        std::stable_sort(m_DepthList.begin(), m_DepthList.end(),
                         [](const GUIDepthEntry& a, const GUIDepthEntry& b) { return a.depth < b.depth; });
        current.type = type;
    }

    if (frontToBack)
    {
        state.mouseUsed = m_LastMouseUsed ? 1 : 0;
        const size_t deep = FirstDeepEntry(m_DepthList);
        const size_t windowsBefore = deep < m_DepthList.size() ? deep : m_DepthList.size() - 1;
        for (size_t i = 0; !used && i < m_DepthList.size(); ++i)
        {
            if (i == windowsBefore)
            {
                BeginGUIWindows(state, true);
                used = current.type == kInputEventUsed;
            }
            if (!used)
                if (QorvaxBehaviour* behaviour = ParticipatingBehaviour(m_DepthList[i].instanceID))
                    used = behaviour->CallOnGUI(1, 0, display);
            if (i == windowsBefore) EndWindowsInFreshClip(state);
        }
        if (type == kInputEventMouseDown && !used) state.keyboardControl = 0;
        if ((type == kInputEventMouseDown || type == kInputEventMouseUp) && used) state.mouseUsed = 1;
    }
    else
    {
        state.mouseUsed = 0;
        m_LastMouseUsed = false;
        BeginGUIWindows(state, true);
        const size_t deep = FirstDeepEntry(m_DepthList);
        if (deep == m_DepthList.size()) EndWindowsInFreshClip(state);
        for (size_t i = m_DepthList.size(); i-- > 0;)
        {
            if (QorvaxBehaviour* behaviour = ParticipatingBehaviour(m_DepthList[i].instanceID))
                used = behaviour->CallOnGUI(1, 0, display) || used;
            if (i == deep) EndWindowsInFreshClip(state);
        }
    }

    if (tabDirection != 0 && !used && !m_DepthList.empty())
    {
        dynamic_array<OnGUIObjectState*> states(kMemTempAlloc);
        // A focused window keeps tab inside itself.
        if (GUIWindowRecord* focused = state.windows != nullptr ? state.windows->Find(state.windows->focusedWindow) : nullptr)
            states.push_back(&focused->objectState);
        else
            for (const GUIDepthEntry& entry : m_DepthList)
                if (QorvaxBehaviour* behaviour = ParticipatingBehaviour(entry.instanceID))
                    if (OnGUIObjectState* objectState = behaviour->GetGUIState()) states.push_back(objectState);
        if (!states.empty())
            state.keyboardControl = GetNextKeyboardControl(states.data(), int(states.size()), tabDirection > 0);
    }

    if (state.windows != nullptr) state.windows->ReleaseHandles();
    MoveCarriedStateOut(state);
    m_LastMouseUsed = state.mouseUsed != 0;
    if (m_LastMouseUsed)
    {
        ScriptingInvocationNoArgs setMouseMoved(GetCoreScriptingClasses().sendMouseEventsSetMouseMoved);
        setMouseMoved.InvokeIfValid();
    }
    event.type = used ? kInputEventUsed : current.type;
}
