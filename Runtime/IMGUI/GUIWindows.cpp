#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
constexpr int kFocusTypePassive = 2;

// The window being dragged: where the mouse holds it and its size.
struct WindowDrag
{
    Vector2f offset;
    Vector2f size;
};
WindowDrag s_Drag;

void LogWindowError(const char* message, int line)
{
    WriteLogMessage(message, 0, "", line, kLogModeError, 0);
}

void ReleaseHandle(ScriptingGCHandle& handle)
{
    if (handle != 0) ScriptingGCHandleFree(handle);
    handle = 0;
}

ScriptingGCHandle TakeHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingGCHandleNew(object) : 0;
}

ScriptingObjectPtr Target(ScriptingGCHandle handle)
{
    return handle != 0 ? ScriptingGCHandleGetTarget(handle) : nullptr;
}

// A managed style holds its native style in its first field.
const GUIStyle* NativeStyle(ScriptingGCHandle handle)
{
    ScriptingObjectPtr managed = Target(handle);
    return managed != nullptr ? *static_cast<GUIStyle* const*>(ScriptingObjectFirstFieldAddress(managed))
                              : nullptr;
}

Vector2f AffinePoint(const Matrix4x4f& m, const Vector2f& p)
{
    const Vector3f q = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    return Vector2f(q.x, q.y);
}

void Sort(GUIWindowList& list)
{
    std::stable_sort(list.windows.begin(), list.windows.end(),
                     [](const GUIWindowRecord* a, const GUIWindowRecord* b) { return a->order < b->order; });
    for (size_t i = 0; i < list.windows.size(); ++i)
        list.windows[i]->order = int32_t(i);
    list.orderDirty = false;
}

// The GUI state windows change and put back.
struct SavedGUIState
{
    explicit SavedGUIState(const IMGUIState& state)
        : matrix(state.clipStack.GetGUIMatrix()), color(state.onGUIState.color),
          backgroundColor(state.onGUIState.backgroundColor), contentColor(state.onGUIState.contentColor),
          enabled(state.onGUIState.enabled)
    {
    }
    void Restore(IMGUIState& state) const
    {
        if (state.clipStack.GetCount() > 0) state.clipStack.SetGUIMatrix(state.GetCurrentEvent(), matrix);
        state.onGUIState.color = color;
        state.onGUIState.backgroundColor = backgroundColor;
        state.onGUIState.contentColor = contentColor;
        state.onGUIState.enabled = enabled;
    }

    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

void SetWindowMatrix(IMGUIState& state, const GUIWindowRecord& window)
{
    if (state.clipStack.GetCount() > 0) state.clipStack.SetGUIMatrix(state.GetCurrentEvent(), window.matrix);
}

void CallWindowFunction(IMGUIState& state, GUIWindowList& list, GUIWindowRecord& window)
{
    if (Target(window.windowFunction) == nullptr) return;
    InputEvent& event = state.GetCurrentEvent();
    state.onGUIState.color = window.color;
    state.onGUIState.backgroundColor = window.backgroundColor;
    state.onGUIState.contentColor = window.contentColor;
    state.onGUIState.enabled = window.enabled ? 1 : 0;
    SetWindowMatrix(state, window);
    list.currentWindow = &window;
    const bool repaint = event.type == kInputEventRepaint;
    const bool mouseInside = window.rect.Contains(event.mousePosition);
    if (repaint && mouseInside) state.mouseUsed = 1;
    const bool focused = window.id == list.focusedWindow;
    const int32_t showKeyboardFocus = state.onGUIState.showKeyboardFocus;
    state.onGUIState.showKeyboardFocus = showKeyboardFocus != 0 && focused ? 1 : 0;
    if (repaint)
        if (const GUIStyle* style = NativeStyle(window.style))
        {
            GUIContent title;
            title.text.BorrowFrom(window.titleText.data(), window.titleText.length());
            title.tooltip.BorrowFrom(window.titleTooltip.data(), window.titleTooltip.length());
            title.image = window.titleImage;
            style->Draw(state, window.rect, title, mouseInside, false, focused, false);
        }

    const size_t clips = state.clipStack.GetCount();
    state.clipStack.Push(event, window.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    OnGUIObjectState* previous = state.objectState;
    state.BeginOnGUI(window.objectState);
    state.onGUIState.showKeyboardFocus = focused ? 1 : 0;
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().callWindowDelegate);
    invocation.AddObject(Target(window.windowFunction));
    invocation.AddInt(window.id);
    invocation.AddObject(Target(window.skin));
    invocation.AddInt(window.forceRect ? 1 : 0);
    invocation.AddFloat(window.rect.width);
    invocation.AddFloat(window.rect.height);
    invocation.AddObject(Target(window.style));
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    if (invocation.method.IsValid()) invocation.Invoke(&exception);
    if (exception != nullptr && !EndGUIFromException(exception)) LogScriptingException(exception, 0, "");
    state.EndOnGUI();
    state.objectState = previous;
    // A function that threw, or pushed more than it popped, leaves the clips of the window.
    while (state.clipStack.GetCount() > clips)
        state.clipStack.Pop(event);
    list.currentWindow = nullptr;
    state.onGUIState.showKeyboardFocus = showKeyboardFocus;
}
} // namespace

GUIWindowList::GUIWindowList() : windows(kMemEditorGui) {}

GUIWindowList::~GUIWindowList()
{
    ReleaseHandles();
    for (GUIWindowRecord* window : windows)
        DeleteObjectWithLabel(window, kMemEditorGui);
}

GUIWindowRecord* GUIWindowList::Find(int id) const
{
    for (GUIWindowRecord* window : windows)
        if (window->id == id) return window;
    return nullptr;
}

void GUIWindowList::ReleaseHandles()
{
    for (GUIWindowRecord* window : windows)
    {
        ReleaseHandle(window->windowFunction);
        ReleaseHandle(window->skin);
        ReleaseHandle(window->style);
    }
}

Rectf DeclareGUIWindow(IMGUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr windowFunction,
                       const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                       bool forceRect)
{
    if (state.windows == nullptr) state.windows = NewObjectWithLabel<GUIWindowList>(kMemEditorGui);
    GUIWindowList& list = *state.windows;
    if (list.currentWindow != nullptr)
    {
        LogWindowError(
            "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
            "OnGUI code path.",
            151);
        return Rectf(0, 0, 0, 0);
    }
    GUIWindowRecord* window = list.Find(id);
    if (window == nullptr)
    {
        window = NewObjectWithLabel<GUIWindowRecord>(kMemEditorGui);
        window->id = id;
        list.windows.push_back(window);
        list.orderDirty = true;
    }
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->titleText.CopyFrom(title.text.data(), title.text.length());
    window->titleTooltip.CopyFrom(title.tooltip.data(), title.tooltip.length());
    window->titleImage = title.image;
    ReleaseHandle(window->windowFunction);
    ReleaseHandle(window->skin);
    ReleaseHandle(window->style);
    window->style = TakeHandle(style);
    window->windowFunction = TakeHandle(windowFunction);
    window->skin = TakeHandle(skin);
    window->declared = true;
    window->enabled = state.onGUIState.enabled != 0;
    window->color = state.onGUIState.color;
    window->backgroundColor = state.onGUIState.backgroundColor;
    window->contentColor = state.onGUIState.contentColor;
    window->matrix = state.clipStack.GetGUIMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

void DragGUIWindow(IMGUIState& state, const Rectf& dragRect)
{
    GUIWindowRecord* window = state.windows != nullptr ? state.windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        LogWindowError("Dragwindow can only be called within a window callback", 234);
        return;
    }
    const int controlID = GetControlID(state, 0, kFocusTypePassive);
    InputEvent& event = state.GetCurrentEvent();
    IMGUISharedState& shared = state.GetShared();
    const Vector2f mouse = state.clipStack.GetAbsoluteMousePosition();
    switch (GetEventTypeForControl(state, controlID))
    {
    case kInputEventMouseDown:
        if (!dragRect.Contains(event.mousePosition)) return;
        shared.hotControl = controlID;
        event.type = kInputEventUsed;
        s_Drag.offset = mouse - AffinePoint(window->matrix, Vector2f(window->rect.x, window->rect.y));
        s_Drag.size = Vector2f(window->rect.width, window->rect.height);
        return;
    case kInputEventMouseDrag:
    {
        if (shared.hotControl != controlID) return;
        Matrix4x4f inverse;
        if (!InvertMatrixGeneral(window->matrix, inverse)) return;
        const Vector2f position = AffinePoint(inverse, mouse - s_Drag.offset);
        window->rect = Rectf(position.x, position.y, s_Drag.size.x, s_Drag.size.y);
        window->moved = true;
        event.type = kInputEventUsed;
        return;
    }
    case kInputEventMouseUp:
        if (shared.hotControl != controlID) return;
        shared.hotControl = 0;
        event.type = kInputEventUsed;
        return;
    default:
        return;
    }
}

Rectf GetGUIWindowRect(const IMGUIState& state, int id)
{
    const GUIWindowRecord* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0, 0, 0, 0);
}

void MoveGUIWindow(IMGUIState& state, int id, const Rectf& rect)
{
    GUIWindowRecord* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    if (window == nullptr || window->rect == rect) return;
    window->rect = rect;
    window->moved = true;
}

GUIWindowRecord* FindGUIWindowUnderMouse(IMGUIState& state)
{
    if (state.windows == nullptr) return nullptr;
    for (GUIWindowRecord* window : state.windows->windows)
    {
        SetWindowMatrix(state, *window);
        if (window->rect.Contains(state.GetCurrentEvent().mousePosition)) return window;
    }
    return nullptr;
}

void BeginGUIWindows(IMGUIState& state, bool freshClip)
{
    if (state.windows == nullptr) return;
    GUIWindowList& list = *state.windows;
    InputEvent& event = state.GetCurrentEvent();
    if (freshClip) state.clipStack.BeginOnGUI(event);
    const SavedGUIState saved(state);
    if (list.orderDirty) Sort(list);
    GUIWindowRecord* target = nullptr;
    bool restore = true;
    switch (event.type)
    {
    case kInputEventMouseDown:
        list.focusedWindow = -1;
        target = FindGUIWindowUnderMouse(state);
        if (target != nullptr)
        {
            target->order = -1;
            list.focusedWindow = target->id;
            Sort(list);
        }
        break;
    case kInputEventMouseUp:
    case kInputEventMouseMove:
    case kInputEventMouseDrag:
        target = state.GetShared().hotControl != 0 ? list.Find(list.focusedWindow)
                                                   : FindGUIWindowUnderMouse(state);
        break;
    case kInputEventScrollWheel:
    case 9:
    case 10:
    case 15:
        target = FindGUIWindowUnderMouse(state);
        break;
    case kInputEventRepaint:
        state.GetShared().hoverAllowed = FindGUIWindowUnderMouse(state) == nullptr;
        restore = false;
        break;
    case kInputEventLayout:
        for (GUIWindowRecord* window : list.windows)
            window->declared = false;
        break;
    default:
        target = list.Find(list.focusedWindow);
        break;
    }
    if (target != nullptr) CallWindowFunction(state, list, *target);
    if (restore) saved.Restore(state);
    if (freshClip) state.clipStack.EndOnGUI(event);
}

void EndGUIWindows(IMGUIState& state)
{
    if (state.windows == nullptr) return;
    GUIWindowList& list = *state.windows;
    InputEvent& event = state.GetCurrentEvent();
    const SavedGUIState saved(state);
    if (event.type == kInputEventRepaint)
    {
        const GUIWindowRecord* underMouse = FindGUIWindowUnderMouse(state);
        IMGUISharedState& shared = state.GetShared();
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            shared.hoverAllowed = list.windows[i] == underMouse;
            CallWindowFunction(state, list, *list.windows[i]);
        }
        shared.hoverAllowed = true;
    }
    else if (event.type == kInputEventLayout)
    {
        for (size_t i = list.windows.size(); i-- > 0;)
            if (!list.windows[i]->declared)
            {
                GUIWindowRecord* window = list.windows[i];
                list.windows.erase(list.windows.begin() + i);
                ReleaseHandle(window->windowFunction);
                ReleaseHandle(window->skin);
                ReleaseHandle(window->style);
                DeleteObjectWithLabel(window, kMemEditorGui);
                list.orderDirty = true;
            }
        if (list.Find(list.focusedWindow) == nullptr) list.focusedWindow = -1;
        if (list.orderDirty) Sort(list);
        for (size_t i = 0; i < list.windows.size(); ++i)
            CallWindowFunction(state, list, *list.windows[i]);
    }
    saved.Restore(state);
    if (event.type != kInputEventLayout) list.ReleaseHandles();
}
