#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"

#include <cmath>

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine::UI
{
namespace
{
// A NaN (stored or computed) would place the handle nowhere: it counts as 0.
float ClampScrollbarUnit(float value) { return std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }
} // namespace

bool ScrollbarClickRepeat::MoveNext()
{
    if (state < 0) return false;
    if (!m_Scrollbar->repeatWhileHeld || m_Scrollbar->m_PointerDownRepeat != this)
    {
        if (m_Scrollbar->m_PointerDownRepeat == this) m_Scrollbar->m_PointerDownRepeat = nullptr;
        state = -1;
        return false;
    }
    m_Scrollbar->StepTowardPointer(m_EventData);
    current = qorvax::New<WaitForEndOfFrame>();
    state = 1;
    return true;
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (!PropertySetHelper::SetClass(m_HandleRect, value)) return;
    FindContainers();
    ApplyVisuals();
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetHelper::SetStruct(m_Direction, value)) ApplyVisuals();
}

float Scrollbar::get_value()
{
    if (m_NumberOfSteps <= 1) return m_Value;
    const float steps = float(m_NumberOfSteps - 1);
    return Mathf::Round(m_Value * steps) / steps;
}

void Scrollbar::set_size(float value)
{
    if (PropertySetHelper::SetStruct(m_Size, ClampScrollbarUnit(value))) ApplyVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!PropertySetHelper::SetStruct(m_NumberOfSteps, value)) return;
    SetValue(m_Value, true);
    ApplyVisuals();
}

void Scrollbar::SetDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    const ScrollbarDirection old = m_Direction;
    set_direction(direction);
    if (!includeRectLayouts) return;
    ControlDirection::FollowLayout(LayoutComponents::AsRectTransform(get_transform()), int32_t(old), int32_t(direction));
    // Turning the children turned the anchors just written too.
    ApplyVisuals();
}

void Scrollbar::SetValue(float input, bool sendCallback)
{
    const float old = m_Value;
    m_Value = ClampScrollbarUnit(input);
    if (old == get_value()) return;
    ApplyVisuals();
    if (sendCallback) m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::FindContainers()
{
    m_ContainerRect = nullptr;
    if (Object::op_Equality(m_HandleRect, nullptr)) return;
    if (Transform* parent = m_HandleRect->get_parent(); !Object::op_Equality(parent, nullptr))
        m_ContainerRect = parent->GetComponent<RectTransform>();
}

void Scrollbar::ApplyVisuals()
{
    if (Object::op_Equality(m_ContainerRect, nullptr)) return;
    const int32_t axis = Axis();
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    const float movement = get_value() * (1 - m_Size);
    if (Reversed())
    {
        anchorMin.set_Item(axis, 1 - movement - m_Size);
        anchorMax.set_Item(axis, 1 - movement);
    }
    else
    {
        anchorMin.set_Item(axis, movement);
        anchorMax.set_Item(axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left;
}

// The handle is grabbed where it was touched, so the value does not jump when the drag starts.
void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    repeatWhileHeld = false;
    if (!CanDrag(eventData) || Object::op_Equality(m_ContainerRect, nullptr)) return;
    m_Offset = Vector2{0, 0};
    Vector2 local{};
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                 eventData->get_pressEventCamera(), local))
        m_Offset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (CanDrag(eventData) && !Object::op_Equality(m_ContainerRect, nullptr)) DragToPointer(eventData);
}

void Scrollbar::DragToPointer(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || Object::op_Equality(m_ContainerRect, nullptr)) return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position,
                                                                  eventData->get_pressEventCamera(), local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    const Vector2 corner = local - m_Offset - container.get_position();
    const Vector2 handleCorner = corner - (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const int32_t axis = Axis();
    const float remaining = container.get_size().get_Item(axis) * (1 - m_Size);
    if (remaining <= 0) return;
    const float along = handleCorner.get_Item(axis) / remaining;
    SetValue(Reversed() ? 1 - along : along, true);
}

void Scrollbar::OnPointerDown(PointerEventData* eventData)
{
    if (!CanDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    repeatWhileHeld = true;
    m_PointerDownRepeat = qorvax::New<ScrollbarClickRepeat>(this, eventData);
    StartCoroutine_Auto(m_PointerDownRepeat);
}

// The pointer's side of the handle decides the step. On a reversed bar the value grows the other
// way, so the step's sign flips with it and the handle still moves toward the pointer.
void Scrollbar::StepTowardPointer(PointerEventData* eventData)
{
    Vector2 local{};
    if (Object::op_Equality(m_HandleRect, nullptr) ||
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                  eventData->get_pressEventCamera(), local))
        return;
    const bool towardLower = (local.get_Item(Axis()) < 0) != Reversed();
    SetValue(towardLower ? get_value() - m_Size : get_value() + m_Size, true);
}

void Scrollbar::OnPointerUp(PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    repeatWhileHeld = false;
}

// Moves along the own axis with no neighbour that way step the value; every other move navigates.
void Scrollbar::OnMove(MoveEventData* eventData)
{
    const MoveDirection move = eventData->get_moveDir();
    if (!IsActive() || !IsInteractable() || ControlDirection::AxisOfMove(move) != Axis() ||
        !Object::op_Equality(ControlDirection::NeighbourToward(this, move), nullptr))
    {
        Selectable::OnMove(eventData);
        return;
    }
    SetValue(ControlDirection::Stepped(get_value(), move, get_stepSize(), Reversed()), true);
}

Selectable* Scrollbar::FindNeighbourLeft()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 0) ? Selectable::FindNeighbourLeft() : nullptr;
}
Selectable* Scrollbar::FindNeighbourRight()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 0) ? Selectable::FindNeighbourRight() : nullptr;
}
Selectable* Scrollbar::FindNeighbourUp()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 1) ? Selectable::FindNeighbourUp() : nullptr;
}
Selectable* Scrollbar::FindNeighbourDown()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 1) ? Selectable::FindNeighbourDown() : nullptr;
}

// Stored values outside [0, 1] are brought into it without telling anyone.
void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    m_Size = ClampScrollbarUnit(m_Size);
    FindContainers();
    SetValue(m_Value, false);
    ApplyVisuals();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    if (IsActive()) ApplyVisuals();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ScrollEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ScrollbarClickRepeat);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Scrollbar);
