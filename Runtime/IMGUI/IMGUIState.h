#pragma once
// The immediate-mode GUI's state per display and the state all displays share. Internal calls and
// controls work on the current display state: the display whose event is being dispatched, or
// display 0 outside a dispatch.
#include <cstdint>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Math/Color.h"

struct InputEvent;
struct GUIWindowList;
class OnGUIObjectState;

constexpr int kIMGUIDisplayCount = 8;

struct IMGUISharedState
{
    int32_t nextControlID = 1; // never reused for another hint during the run
    int32_t hotControl = 0;
    bool hoverAllowed = true; // false while the mouse is over a GUI window
};

// What each OnGUI starts from again.
struct IMGUIOnGUIState
{
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t showKeyboardFocus = 1;
};

class IMGUIState
{
public:
    IMGUIState(int displayIndex, IMGUISharedState& shared);
    ~IMGUIState();
    IMGUIState(const IMGUIState&) = delete;
    IMGUIState& operator=(const IMGUIState&) = delete;

    // The object state becomes current with fresh colours, enabled, depth 1 and reset lookups.
    void BeginOnGUI(OnGUIObjectState& objectState);
    void EndOnGUI();

    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }
    // The managed master event's native event becomes the current one; an owned one is freed.
    void SetCurrentEvent(InputEvent& event);
    // An event going away stops being current: the state falls back to a fresh one of its own.
    void ForgetEvent(const InputEvent& event);
    IMGUISharedState& GetShared() { return *m_Shared; }

    int32_t keyboardControl = 0;
    GUIWindowList* windows = nullptr;
    IMGUIOnGUIState onGUIState;
    OnGUIObjectState* objectState = nullptr; // of the OnGUI that runs; null outside OnGUI
    float pixelsPerPoint = 1.0f;             // before the clip stack, which reads it
    GUIClipStack clipStack;
    int32_t mouseUsed = 0;
    int32_t onGUIDepth = 0; // OnGUI or window calls in progress
    int32_t displayIndex;

private:
    IMGUISharedState* m_Shared;
    InputEvent* m_CurrentEvent;
    bool m_OwnsEvent;
};

// Made with the module, in display order, together with the shared state; freed with it.
void CreateIMGUIStates();
void DestroyIMGUIStates();
bool HasIMGUIStates();
IMGUIState& GetIMGUIState(int displayIndex);

// The displays whose events are being dispatched, innermost last. A push beyond the stack's 128
// entries is refused (false) and must not be popped.
bool PushIMGUIDisplay(int displayIndex);
void PopIMGUIDisplay();
IMGUIState& GetCurrentIMGUIState();
