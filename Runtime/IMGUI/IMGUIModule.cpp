#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/OnGUIObjectState.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
IMGUIModule* s_Module = nullptr;
IMGUIDispatcher* s_Dispatcher = nullptr;

void ProcessGUIEvents()
{
    if (s_Dispatcher != nullptr) s_Dispatcher->ProcessEvents();
}

void RepaintGUI(int displayIndex)
{
    if (s_Dispatcher != nullptr) s_Dispatcher->Repaint(displayIndex);
}

void IMGUIModuleStage() {}

} // namespace

bool IMGUIModule::DoOnGUI(int display, OnGUIObjectState* objectState, int layoutFlag, int skinMode,
                          ScriptingMethodPtr method, int instanceID)
{
    auto* behaviour = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(instanceID));
    if (display < 0 || display >= kIMGUIDisplayCount || objectState == nullptr || behaviour == nullptr ||
        !HasIMGUIStates())
        return false;
    IMGUIState& state = GetIMGUIState(display);
    InputEvent& event = state.GetCurrentEvent();
    state.clipStack.BeginOnGUI(event);
    state.BeginOnGUI(*objectState);

    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    ScriptingInvocation begin(classes.beginGUI);
    begin.AddInt(skinMode);
    begin.AddInt(instanceID);
    begin.AddInt(layoutFlag);
    begin.InvokeIfValid();

    ScriptingInvocationNoArgs onGUI{ScriptingMethodHandle(method)};
    onGUI.object = behaviour->GetInstance();
    onGUI.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    onGUI.Invoke(&exception);
    if (exception != nullptr)
    {
        const bool handled = EndGUIFromException(exception);
        state.clipStack.Clear();
        state.EndOnGUI();
        if (!handled)
        {
            LogScriptingException(exception, instanceID, "");
            return false;
        }
        return event.type == kInputEventUsed;
    }

    ScriptingInvocation end(classes.endGUI);
    end.AddInt(layoutFlag);
    end.InvokeIfValid();
    state.EndOnGUI();
    state.clipStack.EndOnGUI(event);
    return event.type == kInputEventUsed;
}

void IMGUIModule::AddGUIBehaviour(ListNode<QorvaxBehaviour>& node)
{
    if (s_Dispatcher != nullptr) s_Dispatcher->AddBehaviour(node);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    return GetIMGUIScriptingClasses().guiStyle;
}

int IMGUIModule::GetGUITargetDisplayMask(ScriptingClassPtr klass)
{
    const ScriptingMethodHandle& method = GetIMGUIScriptingClasses().getGUITargetAttrValue;
    if (klass == nullptr || method.IsNull()) return 1;
    ScriptingInvocation invocation(method);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    invocation.AddString("OnGUI");
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    const int mask = invocation.InvokeInt(&exception);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

OnGUIObjectState* IMGUIModule::CreateGUIState()
{
    return NewObjectWithLabel<OnGUIObjectState>(kMemEditorGui);
}

void IMGUIModule::DestroyGUIState(OnGUIObjectState* state)
{
    DeleteObjectWithLabel(state, kMemEditorGui);
}

IMGUIDispatcher* GetIMGUIDispatcher()
{
    return s_Dispatcher;
}

void CreateIMGUIModule()
{
    if (s_Module != nullptr) return;
    s_Module = NewObjectWithLabel<IMGUIModule>(kMemEditorGui);
    SetIMGUIModule(s_Module);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.GUIRepaint = &RepaintGUI;
    loop.GUIProcessEvents = &ProcessGUIEvents;
    s_Dispatcher = NewObjectWithLabel<IMGUIDispatcher>(kMemEditorGui);
    CreateIMGUIStates();
}

void DestroyIMGUIModule()
{
    if (s_Module == nullptr) return;
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.GUIRepaint == &RepaintGUI) loop.GUIRepaint = nullptr;
    if (loop.GUIProcessEvents == &ProcessGUIEvents) loop.GUIProcessEvents = nullptr;
    DestroyIMGUIStates();
    DeleteObjectWithLabel(s_Dispatcher, kMemEditorGui);
    s_Dispatcher = nullptr;
    if (GetIMGUIModule() == s_Module) SetIMGUIModule(nullptr);
    DeleteObjectWithLabel(s_Module, kMemEditorGui);
    s_Module = nullptr;
}

void RegisterIMGUIModuleCallbacks(EngineModuleCallbacks& callbacks)
{
    if (callbacks.initialize.IsRegistered(&CreateIMGUIModule)) return;
    callbacks.initialize.Register(&CreateIMGUIModule);
    callbacks.stage.Register(&IMGUIModuleStage);
    callbacks.shutdown.Register(&DestroyIMGUIModule);
}
