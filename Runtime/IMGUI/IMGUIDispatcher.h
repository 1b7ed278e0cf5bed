#pragma once
// Delivers the frame's queued input events and one repaint per display to the script components
// with OnGUI: components without automatic layout first, in list order; then those with it, once
// for the layout pass and once for the event, front to back (lowest GUI depth first, stopping at
// the first that uses the event) for input and back to front for repaints.
#include <cstdint>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Settings/InputEvent.h"

class QorvaxBehaviour;

struct GUIDepthEntry
{
    int32_t depth;
    int32_t instanceID; // of the component, which its OnGUI may have destroyed
};

// What survives from one event of a display to the next.
struct IMGUICarriedState
{
    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    GUIWindowList* windows = nullptr;
};

class IMGUIDispatcher
{
public:
    IMGUIDispatcher();
    ~IMGUIDispatcher();
    IMGUIDispatcher(const IMGUIDispatcher&) = delete;
    IMGUIDispatcher& operator=(const IMGUIDispatcher&) = delete;

    void AddBehaviour(ListNode<QorvaxBehaviour>& node) { m_Behaviours.push_back(node); }

    // Once per frame: every queued event but mouse moves, front to back; the used ones leave the
    // queue.
    void ProcessEvents();
    // The display's last queued event as a repaint, back to front.
    void Repaint(int displayIndex);
    // The event's type becomes 12 when a component used it.
    void Dispatch(InputEvent& event, bool frontToBack);

    // Real time in seconds of the display's last press, release or key press.
    float GetLastInputTime(int displayIndex) const { return m_LastInputTime[displayIndex]; }
    const dynamic_array<GUIDepthEntry>& GetDepthList() const { return m_DepthList; }

private:
    void MoveCarriedStateIn(IMGUIState& state);
    void MoveCarriedStateOut(IMGUIState& state);

    List<QorvaxBehaviour> m_Behaviours;
    bool m_LastMouseUsed = false;
    float m_LastInputTime[kIMGUIDisplayCount] = {};
    dynamic_array<GUIDepthEntry> m_DepthList;
    InputEvent m_MasterEvents[kIMGUIDisplayCount];
    IMGUICarriedState m_Carried[kIMGUIDisplayCount];
};
