#pragma once
// What pointer devices share: one record per pointer identifier (mouse buttons -1, -2, -3; a touch
// its finger identifier), the mouse's three buttons, and move and drag processing.
#include "Kits/Qorvax/Dictionary.h"
#include "Managed/TovraEngine.UI/EventSystem/InputModuleBase.h"
#include "Managed/TovraEngine.UI/EventSystem/MousePointerState.h"
#include "Managed/TovraEngine/Input.h"

namespace TovraEngine::UI
{
class PointerInputModule : public InputModuleBase
{
public:
    using PointerRecords = qorvax::Dictionary<int32_t, PointerEventData*>;

    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    PointerRecords* m_PointerData;
    MousePointerState* m_MouseState;

    void ctor()
    {
        InputModuleBase::ctor();
        m_PointerData = qorvax::New<PointerRecords>();
        m_MouseState = qorvax::New<MousePointerState>();
    }

    virtual MousePointerState* GetMousePointerEventData() { return GetMousePointerEventData(0); }
    // The mouse's records for this frame; every identifier reads the one mouse.
    virtual MousePointerState* GetMousePointerEventData(int32_t id);
    virtual void ProcessMove(PointerEventData* pointerEvent);
    virtual void ProcessDrag(PointerEventData* pointerEvent);
    bool IsPointerOverGameObject(int32_t pointerId) override;
    qorvax::String* ToString() override;

    // The record of the identifier; true when it was made by this call.
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    // The touch's record for this frame, with whether the touch began or ended in it.
    PointerEventData* GetTouchPointerEventData(Touch input, bool& pressed, bool& released);
    // The stored record or none; never makes one.
    PointerEventData* GetLastPointerEventData(int32_t id);
    static void CopyFromTo(PointerEventData* from, PointerEventData* to);
    static FramePressState StateForMouseButton(int32_t buttonId);
    // Every hovered object gets exit, every record goes, and nothing stays selected.
    void ClearSelection();
    // A press away from the selection's handler deselects; the press itself selects nothing.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, EventDataBase* pointerEvent);

    // Every direct touch of the frame: press and release, then move and drag while it is held;
    // a released touch's record goes. True when the frame had touches.
    bool ProcessTouchEvents();
    // A touch's press and release: like a mouse button's, but hover starts at the press and the
    // release sends exit up from the touched object.
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

    QORVAX_CLASS(PointerInputModule, InputModuleBase, "TovraEngine.UI.dll", "TovraEngine.UI", "PointerInputModule")
    {
        c.Abstract();
        c.Constant("kMouseLeftId", kMouseLeftId);
        c.Constant("kMouseRightId", kMouseRightId);
        c.Constant("kMouseMiddleId", kMouseMiddleId);
        c.Field("m_PointerData", &PointerInputModule::m_PointerData, qorvax::kFieldPrivate);
        c.Field("m_MouseState", &PointerInputModule::m_MouseState, qorvax::kFieldPrivate);
        c.Constructor(&PointerInputModule::ctor);
        c.VirtualMethod("GetMousePointerEventData",
                        static_cast<MousePointerState* (PointerInputModule::*)()>(&PointerInputModule::GetMousePointerEventData));
        c.VirtualMethod("GetMousePointerEventData", static_cast<MousePointerState* (PointerInputModule::*)(int32_t)>(
                                                        &PointerInputModule::GetMousePointerEventData));
        c.VirtualMethod("ProcessMove", &PointerInputModule::ProcessMove);
        c.VirtualMethod("ProcessDrag", &PointerInputModule::ProcessDrag);
        c.VirtualMethod("IsPointerOverGameObject", &PointerInputModule::IsPointerOverGameObject);
        c.VirtualMethod("ToString", &PointerInputModule::ToString);
        c.Method("GetPointerData", &PointerInputModule::GetPointerData);
        c.Method("RemovePointerData", &PointerInputModule::RemovePointerData);
        c.Method("GetTouchPointerEventData", &PointerInputModule::GetTouchPointerEventData);
        c.Method("GetLastPointerEventData", &PointerInputModule::GetLastPointerEventData);
        c.Method("CopyFromTo", &PointerInputModule::CopyFromTo);
        c.Method("StateForMouseButton", &PointerInputModule::StateForMouseButton);
        c.Method("ClearSelection", &PointerInputModule::ClearSelection);
        c.Method("DeselectIfSelectionChanged", &PointerInputModule::DeselectIfSelectionChanged);
        c.Method("ProcessTouchEvents", &PointerInputModule::ProcessTouchEvents);
        c.Method("ProcessTouchPress", &PointerInputModule::ProcessTouchPress);
    }

protected:
    // What every press does, for touches and mouse buttons alike; `touch` starts hover at once.
    void PressPointer(PointerEventData* pointerEvent, GameObject* currentOverGo, bool touch);
    // What every release does, up to the end of the drag; hover is the caller's.
    void ReleasePointer(PointerEventData* pointerEvent, GameObject* currentOverGo);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::PointerInputModule);
