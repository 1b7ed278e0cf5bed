#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"

#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
namespace
{
Vector2 CurrentMousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2{position.x, position.y};
}

// A navigation axis's raw value; a press this frame counts as a full step.
float StepOf(qorvax::String* axis)
{
    const float value = Input::GetAxisRaw(axis);
    if (!Input::GetButtonDown(axis)) return value;
    if (value < 0.0f) return -1.0f;
    return value > 0.0f ? 1.0f : value;
}
} // namespace

void StandaloneInputModule::ctor()
{
    PointerInputModule::ctor();
    m_HorizontalAxis = qorvax::StringNew(kDefaultHorizontalAxis);
    m_VerticalAxis = qorvax::StringNew(kDefaultVerticalAxis);
    m_SubmitButton = qorvax::StringNew(kDefaultSubmitButton);
    m_CancelButton = qorvax::StringNew(kDefaultCancelButton);
    m_InputActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
}

void StandaloneInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = CurrentMousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || Input::get_mousePresent() || Input::get_touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!PointerInputModule::ShouldActivateModule()) return false;
    return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           Vector2::op_Subtraction(m_MousePosition, m_LastMousePosition).get_sqrMagnitude() > 0.0f ||
           Input::GetMouseButtonDown(0) || Input::get_touchCount() > 0;
}

void StandaloneInputModule::ActivateModule()
{
    PointerInputModule::ActivateModule();
    m_MousePosition = m_LastMousePosition = CurrentMousePosition();
    GameObject* toSelect = m_EventSystem->get_currentSelectedGameObject();
    if (TovraEngine::Object::op_Equality(toSelect, nullptr)) toSelect = m_EventSystem->get_firstSelectedGameObject();
    m_EventSystem->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    PointerInputModule::DeactivateModule();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (m_EventSystem->get_sendNavigationEvents())
    {
        if (!usedEvent) usedEvent = SendMoveEventToSelectedObject();
        if (!usedEvent) SendSubmitEventToSelectedObject();
    }
    if (!ProcessTouchEvents()) ProcessMouseEvent(0);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = m_EventSystem->get_currentSelectedGameObject();
    if (TovraEngine::Object::op_Equality(selected, nullptr)) return false;
    SystemEventData* data = GetBaseEventData();
    EventExecutor::Execute(selected, data, EventExecutor::get_updateSelectedHandler());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    return Vector2{StepOf(m_HorizontalAxis), StepOf(m_VerticalAxis)};
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::get_unscaledTime();
    const Vector2 movement = GetRawMoveVector();
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f))
    {
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    // A turn of 90 degrees or more is a new direction.
    const bool similarDir = Vector2::Dot(movement, m_LastMoveVector) > 0.0f;
    if (!allow)
        allow = similarDir && m_ConsecutiveMoveCount == 1 ? time > m_PrevActionTime + m_RepeatDelay
                                                          : time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    if (!allow) return false;

    MoveEventData* axisEventData = GetAxisEventData(movement.x, movement.y, kDefaultMoveDeadZone);
    if (axisEventData->get_moveDir() == MoveDirection::None)
        m_ConsecutiveMoveCount = 0;
    else
    {
        EventExecutor::Execute(m_EventSystem->get_currentSelectedGameObject(), axisEventData, EventExecutor::get_moveHandler());
        if (!similarDir) m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    return axisEventData->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    if (TovraEngine::Object::op_Equality(m_EventSystem->get_currentSelectedGameObject(), nullptr)) return false;
    SystemEventData* data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        EventExecutor::Execute(m_EventSystem->get_currentSelectedGameObject(), data, EventExecutor::get_submitHandler());
    // The submit handler may have moved the selection: cancel goes to whatever is selected now.
    if (Input::GetButtonDown(m_CancelButton))
        EventExecutor::Execute(m_EventSystem->get_currentSelectedGameObject(), data, EventExecutor::get_cancelHandler());
    return data->get_used();
}

void StandaloneInputModule::ProcessMouseEvent(int32_t id)
{
    MousePointerState* mouseData = GetMousePointerEventData(id);
    MouseButtonEvent* leftButtonData = mouseData->GetButtonState(PointerButton::Left)->m_EventData;
    ProcessMousePress(leftButtonData);
    ProcessMove(leftButtonData->buttonData);
    ProcessDrag(leftButtonData->buttonData);
    // Only the left button hovers.
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        MouseButtonEvent* buttonData = mouseData->GetButtonState(button)->m_EventData;
        ProcessMousePress(buttonData);
        ProcessDrag(buttonData->buttonData);
    }
    PointerEventData* left = leftButtonData->buttonData;
    if (!Mathf::Approximately(left->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        GameObject* scrollHandler = EventExecutor::GetEventHandler<ScrollHandler>(left->pointerCurrentRaycast.m_GameObject);
        EventExecutor::ExecuteHierarchy(scrollHandler, left, EventExecutor::get_scrollHandler());
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEvent* data)
{
    PointerEventData* pointerEvent = data->buttonData;
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (data->PressedThisFrame()) PressPointer(pointerEvent, currentOverGo, false);
    if (!data->ReleasedThisFrame()) return;
    ReleasePointer(pointerEvent, currentOverGo);
    // Hover is rebuilt for the object now under the pointer.
    if (TovraEngine::Object::op_Inequality(currentOverGo, pointerEvent->pointerEnter))
    {
        HandlePointerExitAndEnter(pointerEvent, nullptr);
        HandlePointerExitAndEnter(pointerEvent, currentOverGo);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::StandaloneInputModule);
