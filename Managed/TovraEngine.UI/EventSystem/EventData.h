#pragma once
// The records UI events are delivered with. Input modules own and reuse them frame after frame, so
// every field carries over except `used`, which `Reset` clears.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/EventSystem/UIRaycastResult.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Camera;
}

namespace TovraEngine::UI
{
class EventSystem;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
QORVAX_ENUM(MoveDirection, "TovraEngine.UI.dll", "TovraEngine.UI", "MoveDirection")
{
    c.Value("Left", MoveDirection::Left);
    c.Value("Up", MoveDirection::Up);
    c.Value("Right", MoveDirection::Right);
    c.Value("Down", MoveDirection::Down);
    c.Value("None", MoveDirection::None);
}

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
QORVAX_ENUM(PointerButton, "TovraEngine.UI.dll", "TovraEngine.UI", "PointerButton")
{
    c.Value("Left", PointerButton::Left);
    c.Value("Right", PointerButton::Right);
    c.Value("Middle", PointerButton::Middle);
}

// A button's change within one frame.
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};
QORVAX_ENUM(FramePressState, "TovraEngine.UI.dll", "TovraEngine.UI", "FramePressState")
{
    c.Value("Pressed", FramePressState::Pressed);
    c.Value("Released", FramePressState::Released);
    c.Value("PressedAndReleased", FramePressState::PressedAndReleased);
    c.Value("NotChanged", FramePressState::NotChanged);
}

class EventDataBase : public qorvax::Object
{
public:
    bool m_Used;

    void ctor() {}
    virtual void Reset() { m_Used = false; }
    virtual void Use() { m_Used = true; }
    virtual bool get_used() { return m_Used; }

    QORVAX_CLASS(EventDataBase, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "EventDataBase")
    {
        c.Abstract();
        c.Field("m_Used", &EventDataBase::m_Used, qorvax::kFieldPrivate);
        c.Constructor(&EventDataBase::ctor);
        c.VirtualMethod("Reset", &EventDataBase::Reset);
        c.VirtualMethod("Use", &EventDataBase::Use);
        c.VirtualMethod("get_used", &EventDataBase::get_used);
        c.Property("used", &EventDataBase::get_used);
    }
};

class SystemEventData : public EventDataBase
{
public:
    EventSystem* m_EventSystem;

    void ctor(EventSystem* eventSystem)
    {
        EventDataBase::ctor();
        m_EventSystem = eventSystem;
    }
    EventSystem* get_eventSystem() { return m_EventSystem; }
    GameObject* get_selectedObject();
    // Selects through the owner, with this record as the event data.
    void set_selectedObject(GameObject* value);

    QORVAX_CLASS(SystemEventData, EventDataBase, "TovraEngine.UI.dll", "TovraEngine.UI", "SystemEventData")
    {
        c.Field("m_EventSystem", &SystemEventData::m_EventSystem, qorvax::kFieldPrivate);
        c.Constructor(&SystemEventData::ctor);
        c.Property("eventSystem", &SystemEventData::get_eventSystem);
        c.Property("selectedObject", &SystemEventData::get_selectedObject, &SystemEventData::set_selectedObject);
    }

private:
    EventSystem* Owner();
};

class MoveEventData : public SystemEventData
{
public:
    Vector2 m_MoveVector;
    MoveDirection m_MoveDir;

    void ctor(EventSystem* eventSystem)
    {
        SystemEventData::ctor(eventSystem);
        m_MoveDir = MoveDirection::None;
    }
    Vector2 get_moveVector() { return m_MoveVector; }
    void set_moveVector(Vector2 value) { m_MoveVector = value; }
    MoveDirection get_moveDir() { return m_MoveDir; }
    void set_moveDir(MoveDirection value) { m_MoveDir = value; }

    QORVAX_CLASS(MoveEventData, SystemEventData, "TovraEngine.UI.dll", "TovraEngine.UI", "MoveEventData")
    {
        c.Field("m_MoveVector", &MoveEventData::m_MoveVector, qorvax::kFieldPrivate);
        c.Field("m_MoveDir", &MoveEventData::m_MoveDir, qorvax::kFieldPrivate);
        c.Constructor(&MoveEventData::ctor);
        c.Property("moveVector", &MoveEventData::get_moveVector, &MoveEventData::set_moveVector);
        c.Property("moveDir", &MoveEventData::get_moveDir, &MoveEventData::set_moveDir);
    }
};

class PointerEventData : public SystemEventData
{
public:
    GameObject* pointerEnter;
    GameObject* m_PointerPress;
    GameObject* lastPress;
    GameObject* rawPointerPress;
    GameObject* pointerDrag;
    UIRaycastResult pointerCurrentRaycast;
    UIRaycastResult pointerPressRaycast;
    qorvax::List<GameObject*>* hovered;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    PointerButton button;

    void ctor(EventSystem* eventSystem);
    GameObject* get_pointerPress() { return m_PointerPress; }
    // A different object moves the current one to `lastPress`; the same one again changes nothing.
    void set_pointerPress(GameObject* value);
    bool IsPointerMoving() { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    Camera* get_enterEventCamera() { return pointerCurrentRaycast.EventCamera(); }
    Camera* get_pressEventCamera() { return pointerPressRaycast.EventCamera(); }
    qorvax::String* ToString() override;

    QORVAX_CLASS(PointerEventData, SystemEventData, "TovraEngine.UI.dll", "TovraEngine.UI", "PointerEventData")
    {
        using qorvax::ObsoleteAttribute;
        c.Field("pointerEnter", &PointerEventData::pointerEnter);
        c.Field("m_PointerPress", &PointerEventData::m_PointerPress, qorvax::kFieldPrivate);
        c.Field("lastPress", &PointerEventData::lastPress);
        c.Field("rawPointerPress", &PointerEventData::rawPointerPress);
        c.Field("pointerDrag", &PointerEventData::pointerDrag);
        c.Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast);
        c.Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast);
        c.Field("hovered", &PointerEventData::hovered);
        c.Field("eligibleForClick", &PointerEventData::eligibleForClick);
        c.Field("pointerId", &PointerEventData::pointerId);
        c.Field("position", &PointerEventData::position);
        c.Field("delta", &PointerEventData::delta);
        c.Field("pressPosition", &PointerEventData::pressPosition);
        c.Field("worldPosition", &PointerEventData::worldPosition)
            .Attribute(qorvax::type<ObsoleteAttribute>,
                       "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition");
        c.Field("worldNormal", &PointerEventData::worldNormal)
            .Attribute(qorvax::type<ObsoleteAttribute>,
                       "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal");
        c.Field("clickTime", &PointerEventData::clickTime);
        c.Field("clickCount", &PointerEventData::clickCount);
        c.Field("scrollDelta", &PointerEventData::scrollDelta);
        c.Field("useDragThreshold", &PointerEventData::useDragThreshold);
        c.Field("dragging", &PointerEventData::dragging);
        c.Field("button", &PointerEventData::button);
        c.Constructor(&PointerEventData::ctor);
        c.Property("pointerPress", &PointerEventData::get_pointerPress, &PointerEventData::set_pointerPress);
        c.Method("IsPointerMoving", &PointerEventData::IsPointerMoving);
        c.Method("IsScrolling", &PointerEventData::IsScrolling);
        c.Property("enterEventCamera", &PointerEventData::get_enterEventCamera);
        c.Property("pressEventCamera", &PointerEventData::get_pressEventCamera);
        c.VirtualMethod("ToString", &PointerEventData::ToString);
    }
};
} // namespace TovraEngine::UI

// The owner's selection is what `selectedObject` reads and writes.
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::EventDataBase);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::SystemEventData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::MoveEventData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::PointerEventData);
