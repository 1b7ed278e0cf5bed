// The press and release sequence that touches and mouse buttons share: down and the press
// object, click counting, potential drag; up, click or drop, end of drag.
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
namespace
{
// Presses of one object closer together than this count as one multi-click.
constexpr float kMultiClickSeconds = 0.3f;
} // namespace

void PointerInputModule::PressPointer(PointerEventData* pointerEvent, GameObject* currentOverGo, bool touch)
{
    using TovraEngine::Object;
    pointerEvent->eligibleForClick = true;
    pointerEvent->delta = Vector2::get_zero();
    pointerEvent->dragging = false;
    pointerEvent->useDragThreshold = true;
    pointerEvent->pressPosition = pointerEvent->position;
    pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
    DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    if (touch && Object::op_Inequality(pointerEvent->pointerEnter, currentOverGo))
    {
        HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent->pointerEnter = currentOverGo;
    }

    GameObject* newPressed = EventExecutor::ExecuteHierarchy(currentOverGo, pointerEvent, EventExecutor::get_pointerDownHandler());
    if (Object::op_Equality(newPressed, nullptr)) newPressed = EventExecutor::GetEventHandler<PointerClickHandler>(currentOverGo);

    const float time = Time::get_unscaledTime();
    if (Object::op_Equality(newPressed, pointerEvent->lastPress))
        pointerEvent->clickCount = time - pointerEvent->clickTime < kMultiClickSeconds ? pointerEvent->clickCount + 1 : 1;
    else
        pointerEvent->clickCount = 1;
    pointerEvent->set_pointerPress(newPressed);
    pointerEvent->rawPointerPress = currentOverGo;
    pointerEvent->clickTime = time;

    pointerEvent->pointerDrag = EventExecutor::GetEventHandler<DragHandler>(currentOverGo);
    if (Object::op_Inequality(pointerEvent->pointerDrag, nullptr))
        EventExecutor::Execute(pointerEvent->pointerDrag, pointerEvent, EventExecutor::get_potentialDragHandler());
}

void PointerInputModule::ReleasePointer(PointerEventData* pointerEvent, GameObject* currentOverGo)
{
    using TovraEngine::Object;
    EventExecutor::Execute(pointerEvent->get_pointerPress(), pointerEvent, EventExecutor::get_pointerUpHandler());
    GameObject* clickHandler = EventExecutor::GetEventHandler<PointerClickHandler>(currentOverGo);
    const bool dragged = Object::op_Inequality(pointerEvent->pointerDrag, nullptr) && pointerEvent->dragging;
    if (Object::op_Equality(pointerEvent->get_pointerPress(), clickHandler) && pointerEvent->eligibleForClick)
        EventExecutor::Execute(pointerEvent->get_pointerPress(), pointerEvent, EventExecutor::get_pointerClickHandler());
    else if (dragged)
        EventExecutor::ExecuteHierarchy(currentOverGo, pointerEvent, EventExecutor::get_dropHandler());

    pointerEvent->eligibleForClick = false;
    pointerEvent->set_pointerPress(nullptr);
    pointerEvent->rawPointerPress = nullptr;
    // The drop handler may have ended the drag's object.
    if (Object::op_Inequality(pointerEvent->pointerDrag, nullptr) && pointerEvent->dragging)
        EventExecutor::Execute(pointerEvent->pointerDrag, pointerEvent, EventExecutor::get_endDragHandler());
    pointerEvent->dragging = false;
    pointerEvent->pointerDrag = nullptr;
}

void PointerInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (pressed) PressPointer(pointerEvent, currentOverGo, true);
    if (!released) return;
    ReleasePointer(pointerEvent, currentOverGo);
    // Only the first object up the chain that handles exit hears it.
    if (TovraEngine::Object::op_Inequality(pointerEvent->pointerEnter, nullptr))
        EventExecutor::ExecuteHierarchy(pointerEvent->pointerEnter, pointerEvent, EventExecutor::get_pointerExitHandler());
    pointerEvent->pointerEnter = nullptr;
}

bool PointerInputModule::ProcessTouchEvents()
{
    const int32_t touchCount = Input::get_touchCount();
    for (int32_t i = 0; i < touchCount; ++i)
    {
        const Touch touch = Input::GetTouch(i);
        if (touch.get_type() == TouchType::Indirect) continue;
        bool pressed = false;
        bool released = false;
        PointerEventData* pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
            RemovePointerData(pointer);
    }
    return touchCount > 0;
}
} // namespace TovraEngine::UI
