#pragma once
// GUI windows: one record per window identifier and display, declared by scripts on every event.
// The dispatcher hands each event to the window it belongs to (begin windows), lets windows draw
// on top and forgets the windows a layout pass did not declare (end windows). Index 0 of the list
// is the front-most window.
#include <cstdint>

#include "Runtime/Core/UTF16String.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class IMGUIState;
struct GUIContent;

struct GUIWindowRecord
{
    int32_t id = 0;
    OnGUIObjectState objectState; // the controls inside the window function
    Rectf rect;
    int32_t order = -1; // -1 when new or just clicked, else the index after the last sort
    UTF16String titleText;
    UTF16String titleTooltip;
    int32_t titleImage = 0;
    bool declared = false;
    bool moved = false; // the next declaration keeps the rectangle
    bool forceRect = false;
    // Strong handles from a declaration to the end of the event; 0 when released.
    ScriptingGCHandle windowFunction = 0;
    ScriptingGCHandle skin = 0;
    ScriptingGCHandle style = 0;
    // The GUI state at the declaration.
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    bool enabled = true;
    Matrix4x4f matrix;
};

struct GUIWindowList
{
    GUIWindowList();
    ~GUIWindowList();
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    GUIWindowRecord* Find(int id) const;
    // Drops the managed handles of every window; the next declarations take them again.
    void ReleaseHandles();

    dynamic_array<GUIWindowRecord*> windows;
    int32_t focusedWindow = -1;
    bool orderDirty = false;
    GUIWindowRecord* currentWindow = nullptr; // while its function runs
};

// GUI.Window: the rectangle to use this event; a zero rectangle (logged) inside a window function.
Rectf DeclareGUIWindow(IMGUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr windowFunction,
                       const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                       bool forceRect);
// GUI.DragWindow: inside a window function, a press in the drag rectangle (window content
// coordinates) moves the window with the mouse until the release.
void DragGUIWindow(IMGUIState& state, const Rectf& dragRect);
// (0, 0, 0, 0) for a window that does not exist.
Rectf GetGUIWindowRect(const IMGUIState& state, int id);
void MoveGUIWindow(IMGUIState& state, int id, const Rectf& rect);

// Around the dispatch of every event (see IMGUIDispatcher).
void BeginGUIWindows(IMGUIState& state, bool freshClip);
void EndGUIWindows(IMGUIState& state);
// The window whose rectangle holds the mouse, front-most first; null for none. Leaves the GUI
// matrix at the last window tested.
GUIWindowRecord* FindGUIWindowUnderMouse(IMGUIState& state);
