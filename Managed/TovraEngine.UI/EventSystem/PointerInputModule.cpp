#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"

#include <string>

#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
namespace
{
Vector2 MousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2{position.x, position.y};
}

bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    return !useDragThreshold || Vector2::op_Subtraction(pressPos, currentPos).get_sqrMagnitude() >= threshold * threshold;
}
} // namespace

bool PointerInputModule::GetPointerData(int32_t id, PointerEventData*& data, bool create)
{
    if (!m_PointerData->TryGetValue(id, data) && create)
    {
        data = qorvax::New<PointerEventData>(m_EventSystem);
        data->pointerId = id;
        m_PointerData->Add(id, data);
        return true;
    }
    return false;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    m_PointerData->Remove(data->pointerId);
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(Touch input, bool& pressed, bool& released)
{
    PointerEventData* pointerData = nullptr;
    const bool created = GetPointerData(input.get_fingerId(), pointerData, true);
    pointerData->Reset();
    pressed = created || input.get_phase() == TouchPhase::Began;
    released = input.get_phase() == TouchPhase::Canceled || input.get_phase() == TouchPhase::Ended;
    if (created) pointerData->position = input.get_position();
    pointerData->delta = pressed ? Vector2::get_zero() : Vector2::op_Subtraction(input.get_position(), pointerData->position);
    pointerData->position = input.get_position();
    pointerData->button = PointerButton::Left;
    m_EventSystem->RaycastAll(pointerData, m_RaycastResultCache);
    pointerData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
    return pointerData;
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released) return FramePressState::PressedAndReleased;
    if (pressed) return FramePressState::Pressed;
    if (released) return FramePressState::Released;
    return FramePressState::NotChanged;
}

MousePointerState* PointerInputModule::GetMousePointerEventData(int32_t)
{
    PointerEventData* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    const Vector2 position = MousePosition();
    // A new record starts where the mouse is, so its first delta is zero.
    if (created) leftData->position = position;
    leftData->delta = Vector2::op_Subtraction(position, leftData->position);
    leftData->position = position;
    leftData->scrollDelta = Input::get_mouseScrollDelta();
    leftData->button = PointerButton::Left;
    m_EventSystem->RaycastAll(leftData, m_RaycastResultCache);
    leftData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();

    PointerEventData* rightData = nullptr;
    GetPointerData(kMouseRightId, rightData, true);
    CopyFromTo(leftData, rightData);
    rightData->button = PointerButton::Right;
    PointerEventData* middleData = nullptr;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->button = PointerButton::Middle;

    m_MouseState->SetButtonState(PointerButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(PointerButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(PointerButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    using TovraEngine::Object;
    const bool moving = pointerEvent->IsPointerMoving();
    if (moving && Object::op_Inequality(pointerEvent->pointerDrag, nullptr) && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        float(m_EventSystem->get_pixelDragThreshold()), pointerEvent->useDragThreshold))
    {
        EventExecutor::Execute(pointerEvent->pointerDrag, pointerEvent, EventExecutor::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    if (pointerEvent->dragging && moving && Object::op_Inequality(pointerEvent->pointerDrag, nullptr))
    {
        // A drag that leaves the pressed object ends the press without a click.
        if (Object::op_Inequality(pointerEvent->get_pointerPress(), pointerEvent->pointerDrag))
        {
            EventExecutor::Execute(pointerEvent->get_pointerPress(), pointerEvent, EventExecutor::get_pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        EventExecutor::Execute(pointerEvent->pointerDrag, pointerEvent, EventExecutor::get_dragHandler());
    }
}

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData* lastPointer = GetLastPointerEventData(pointerId);
    return lastPointer != nullptr && TovraEngine::Object::op_Inequality(lastPointer->pointerEnter, nullptr);
}

void PointerInputModule::ClearSelection()
{
    SystemEventData* baseEventData = GetBaseEventData();
    // Exit handlers run script code: walk a copy of the records.
    auto* records = qorvax::New<qorvax::List<PointerEventData*>>();
    m_PointerData->ForEach([records](int32_t, PointerEventData* record) { records->Add(record); });
    for (int32_t i = 0; i < records->get_Count(); ++i)
        HandlePointerExitAndEnter(records->get_Item(i), nullptr);
    m_PointerData->Clear();
    m_EventSystem->SetSelectedGameObject(nullptr, baseEventData);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, EventDataBase* pointerEvent)
{
    GameObject* selectHandlerGO = EventExecutor::GetEventHandler<SelectHandler>(currentOverGo);
    if (TovraEngine::Object::op_Inequality(selectHandlerGO, m_EventSystem->get_currentSelectedGameObject()))
        m_EventSystem->SetSelectedGameObject(nullptr, pointerEvent);
}

qorvax::String* PointerInputModule::ToString()
{
    std::string text = "Pointer Input Module of type: " + GetClass()->GetFullName() + "\n\n";
    m_PointerData->ForEach([&text](int32_t id, PointerEventData* record) {
        if (record == nullptr) return;
        text += "Pointer: " + std::to_string(id) + "\n" + qorvax::StringToUTF8(record->ToString());
    });
    return qorvax::StringNew(text);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::PointerInputModule);
