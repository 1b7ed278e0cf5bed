#include "Managed/TovraEngine.UI/Controls/Slider.h"

#include <cmath>

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine::UI
{
void Slider::set_fillRect(RectTransform* value)
{
    if (!PropertySetHelper::SetClass(m_FillRect, value)) return;
    FindContainers();
    ApplyVisuals();
}

void Slider::set_handleRect(RectTransform* value)
{
    if (!PropertySetHelper::SetClass(m_HandleRect, value)) return;
    FindContainers();
    ApplyVisuals();
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetHelper::SetStruct(m_Direction, value)) ApplyVisuals();
}

// A new range or rounding re-clamps the stored value, and listeners hear of what that changed.
void Slider::set_minValue(float value)
{
    if (!PropertySetHelper::SetStruct(m_MinValue, value)) return;
    SetValue(m_Value, true);
    ApplyVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!PropertySetHelper::SetStruct(m_MaxValue, value)) return;
    SetValue(m_Value, true);
    ApplyVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!PropertySetHelper::SetStruct(m_WholeNumbers, value)) return;
    SetValue(m_Value, true);
    ApplyVisuals();
}

float Slider::get_value() { return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value; }

float Slider::get_normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(float value) { set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value)); }

void Slider::SetDirection(SliderDirection direction, bool includeRectLayouts)
{
    const SliderDirection old = m_Direction;
    set_direction(direction);
    if (!includeRectLayouts) return;
    ControlDirection::FollowLayout(LayoutComponents::AsRectTransform(get_transform()), int32_t(old), int32_t(direction));
    // Turning the children turned the anchors just written too.
    ApplyVisuals();
}

// A NaN (stored or computed) would place the fill and handle nowhere: it becomes the minimum.
float Slider::ClampValue(float input)
{
    float value = std::isnan(input) ? m_MinValue : Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers) value = Mathf::Round(value);
    return value;
}

void Slider::SetValue(float input, bool sendCallback)
{
    const float value = ClampValue(input);
    if (m_Value == value) return;
    m_Value = value;
    ApplyVisuals();
    if (sendCallback) m_OnValueChanged->Invoke(value);
}

void Slider::FindContainers()
{
    m_FillContainerRect = nullptr;
    m_FillImage = nullptr;
    if (!Object::op_Equality(m_FillRect, nullptr))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (Transform* parent = m_FillTransform->get_parent(); !Object::op_Equality(parent, nullptr))
            m_FillContainerRect = parent->GetComponent<RectTransform>();
    }
    m_HandleContainerRect = nullptr;
    if (!Object::op_Equality(m_HandleRect, nullptr))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (Transform* parent = m_HandleTransform->get_parent(); !Object::op_Equality(parent, nullptr))
            m_HandleContainerRect = parent->GetComponent<RectTransform>();
    }
}

void Slider::ApplyVisuals()
{
    const float n = get_normalizedValue();
    const int32_t axis = Axis();
    if (!Object::op_Equality(m_FillContainerRect, nullptr))
    {
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        if (!Object::op_Equality(m_FillImage, nullptr) && m_FillImage->get_type() == ImageType::Filled)
            m_FillImage->set_fillAmount(n);
        else if (Reversed())
            anchorMin.set_Item(axis, 1 - n);
        else
            anchorMax.set_Item(axis, n);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (!Object::op_Equality(m_HandleContainerRect, nullptr))
    {
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        const float at = Reversed() ? 1 - n : n;
        anchorMin.set_Item(axis, at);
        anchorMax.set_Item(axis, at);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::CanDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left;
}

void Slider::OnPointerDown(PointerEventData* eventData)
{
    if (!CanDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    m_Offset = Vector2{0, 0};
    if (!Object::op_Equality(m_HandleContainerRect, nullptr) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()))
    {
        Vector2 local{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                     eventData->get_pressEventCamera(), local))
            m_Offset = local;
        return;
    }
    DragToPointer(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (CanDrag(eventData)) DragToPointer(eventData, eventData->get_pressEventCamera());
}

void Slider::DragToPointer(PointerEventData* eventData, Camera* cam)
{
    RectTransform* clickRect =
        !Object::op_Equality(m_HandleContainerRect, nullptr) ? m_HandleContainerRect : m_FillContainerRect;
    if (Object::op_Equality(clickRect, nullptr)) return;
    const int32_t axis = Axis();
    const Rect rect = clickRect->get_rect();
    if (rect.get_size().get_Item(axis) <= 0) return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position, cam, local)) return;
    local = local - rect.get_position() - m_Offset;
    const float f = Mathf::Clamp01(local.get_Item(axis) / rect.get_size().get_Item(axis));
    set_normalizedValue(Reversed() ? 1 - f : f);
}

// Moves along the own axis with no neighbour that way step the value; every other move navigates.
void Slider::OnMove(MoveEventData* eventData)
{
    const MoveDirection move = eventData->get_moveDir();
    if (!IsActive() || !IsInteractable() || ControlDirection::AxisOfMove(move) != Axis() ||
        !Object::op_Equality(ControlDirection::NeighbourToward(this, move), nullptr))
    {
        Selectable::OnMove(eventData);
        return;
    }
    const float step = m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
    SetValue(ControlDirection::Stepped(get_value(), move, step, Reversed()), true);
}

Selectable* Slider::FindNeighbourLeft()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 0) ? Selectable::FindNeighbourLeft() : nullptr;
}
Selectable* Slider::FindNeighbourRight()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 0) ? Selectable::FindNeighbourRight() : nullptr;
}
Selectable* Slider::FindNeighbourUp()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 1) ? Selectable::FindNeighbourUp() : nullptr;
}
Selectable* Slider::FindNeighbourDown()
{
    return ControlDirection::SearchesNeighbour(m_Navigation.m_Mode, Axis(), 1) ? Selectable::FindNeighbourDown() : nullptr;
}

// A stored value outside the range is brought into it without telling anyone.
void Slider::OnEnable()
{
    Selectable::OnEnable();
    FindContainers();
    SetValue(m_Value, false);
    ApplyVisuals();
}

void Slider::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    if (IsActive()) ApplyVisuals();
}

// An animation may have written the value or the anchors: the visuals are rebuilt from the value,
// and a change against what the visuals showed is reported.
void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    const int32_t axis = Axis();
    float old = get_normalizedValue();
    if (!Object::op_Equality(m_FillContainerRect, nullptr))
    {
        if (!Object::op_Equality(m_FillImage, nullptr) && m_FillImage->get_type() == ImageType::Filled)
            old = m_FillImage->get_fillAmount();
        else
            old = Reversed() ? 1 - m_FillRect->get_anchorMin().get_Item(axis) : m_FillRect->get_anchorMax().get_Item(axis);
    }
    else if (!Object::op_Equality(m_HandleContainerRect, nullptr))
        old = Reversed() ? 1 - m_HandleRect->get_anchorMin().get_Item(axis) : m_HandleRect->get_anchorMin().get_Item(axis);
    ApplyVisuals();
    if (get_normalizedValue() != old) m_OnValueChanged->Invoke(m_Value);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::SliderEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Slider);
