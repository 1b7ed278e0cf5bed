#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/Core/Log.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
constexpr int kDisplayStackSize = 128;

IMGUIState* s_States[kIMGUIDisplayCount] = {};
IMGUISharedState* s_Shared = nullptr;
int s_DisplayStack[kDisplayStackSize];
int s_DisplayStackTop = -1;
} // namespace

IMGUIState::IMGUIState(int index, IMGUISharedState& shared)
    : clipStack(pixelsPerPoint), displayIndex(index), m_Shared(&shared),
      m_CurrentEvent(NewObjectWithLabel<InputEvent>(kMemEditorGui, index)), m_OwnsEvent(true)
{
}

IMGUIState::~IMGUIState()
{
    if (m_OwnsEvent) DeleteObjectWithLabel(m_CurrentEvent, kMemEditorGui);
}

void IMGUIState::SetCurrentEvent(InputEvent& event)
{
    if (&event == m_CurrentEvent) return;
    if (m_OwnsEvent) DeleteObjectWithLabel(m_CurrentEvent, kMemEditorGui);
    m_CurrentEvent = &event;
    m_OwnsEvent = false;
}

void IMGUIState::ForgetEvent(const InputEvent& event)
{
    if (&event != m_CurrentEvent || m_OwnsEvent) return;
    m_CurrentEvent = NewObjectWithLabel<InputEvent>(kMemEditorGui, displayIndex);
    m_OwnsEvent = true;
}

void IMGUIState::BeginOnGUI(OnGUIObjectState& state)
{
    objectState = &state;
    onGUIState.color = onGUIState.backgroundColor = onGUIState.contentColor = ColorRGBAf(1, 1, 1, 1);
    onGUIState.enabled = 1;
    onGUIState.changed = 0;
    onGUIState.depth = 1;
    state.BeginOnGUI();
    ++onGUIDepth;
}

void IMGUIState::EndOnGUI()
{
    objectState = nullptr;
    --onGUIDepth;
}

void CreateIMGUIStates()
{
    if (s_Shared != nullptr) return;
    s_Shared = NewObjectWithLabel<IMGUISharedState>(kMemEditorGui);
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
        s_States[display] = NewObjectWithLabel<IMGUIState>(kMemEditorGui, display, *s_Shared);
}

void DestroyIMGUIStates()
{
    for (IMGUIState*& state : s_States)
    {
        DeleteObjectWithLabel(state, kMemEditorGui);
        state = nullptr;
    }
    DeleteObjectWithLabel(s_Shared, kMemEditorGui);
    s_Shared = nullptr;
    s_DisplayStackTop = -1;
}

bool HasIMGUIStates()
{
    return s_Shared != nullptr;
}

IMGUIState& GetIMGUIState(int displayIndex)
{
    return *s_States[displayIndex];
}

bool PushIMGUIDisplay(int displayIndex)
{
    // Only a dispatch that recursed without end gets here; the outer display stays current.
    if (s_DisplayStackTop + 1 >= kDisplayStackSize)
    {
        ErrorString("GUI display stack overflow");
        return false;
    }
    s_DisplayStack[++s_DisplayStackTop] = displayIndex;
    return true;
}

void PopIMGUIDisplay()
{
    if (s_DisplayStackTop >= 0) --s_DisplayStackTop;
}

IMGUIState& GetCurrentIMGUIState()
{
    return *s_States[s_DisplayStackTop >= 0 ? s_DisplayStack[s_DisplayStackTop] : 0];
}
