#pragma once
// A value between a minimum and a maximum, shown by the anchors of a fill and a handle inside
// their parents (or a filled image's amount); presses and drags along its axis set it, navigation
// moves along that axis step it.
#include "Managed/TovraEngine.UI/Controls/ControlDirection.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
QORVAX_ENUM(SliderDirection, "TovraEngine.UI.dll", "TovraEngine.UI", "SliderDirection")
{
    c.Value("LeftToRight", SliderDirection::LeftToRight);
    c.Value("RightToLeft", SliderDirection::RightToLeft);
    c.Value("BottomToTop", SliderDirection::BottomToTop);
    c.Value("TopToBottom", SliderDirection::TopToBottom);
}

class SliderEvent : public Events::PersistentEvent<float>
{
    QORVAX_CLASS(SliderEvent, Events::PersistentEvent<float>, "TovraEngine.UI.dll", "TovraEngine.UI", "SliderEvent")
    {
        c.Serializable();
    }
};

class Slider : public Selectable, public DragHandler, public PotentialDragHandler, public IRebuildElement
{
public:
    RectTransform* m_FillRect;
    RectTransform* m_HandleRect;
    SliderDirection m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderEvent* m_OnValueChanged;
    Image* m_FillImage;
    Transform* m_FillTransform;
    RectTransform* m_FillContainerRect;
    Transform* m_HandleTransform;
    RectTransform* m_HandleContainerRect;
    // Where the handle was grabbed, in the handle's own space.
    Vector2 m_Offset;

    void ctor()
    {
        Selectable::ctor();
        m_MaxValue = 1.0f;
        m_OnValueChanged = qorvax::New<SliderEvent>();
    }

    RectTransform* get_fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    SliderDirection get_direction() { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    virtual float get_value();
    virtual void set_value(float value) { SetValue(value, true); }
    // Clamps into the range (whole numbers rounded half to even) and sends only a real change.
    virtual void SetValue(float input, bool sendCallback);
    void Set(float input) { SetValue(input, true); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    // With `includeRectLayouts` the own rectangle turns and mirrors with the direction.
    void SetDirection(SliderDirection direction, bool includeRectLayouts);

    float ClampValue(float input);
    void FindContainers();
    void ApplyVisuals();
    bool CanDrag(PointerEventData* eventData);
    void DragToPointer(PointerEventData* eventData, Camera* cam);

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override { eventData->useDragThreshold = false; }
    void OnMove(MoveEventData* eventData) override;
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    // A slider never queues itself: these only satisfy the rebuild contract.
    Transform* ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    QORVAX_CLASS(Slider, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "Slider")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    int32_t Axis() { return ControlDirection::AxisOf(int32_t(m_Direction)); }
    bool Reversed() { return ControlDirection::IsReversed(int32_t(m_Direction)); }
};

template <class Builder> void Slider::Describe(Builder& c)
{
    using Self = Slider;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Slider"), int32_t(33));
    c.Implements(qorvax::type<DragHandler>);
    c.Implements(qorvax::type<PotentialDragHandler>);
    c.Implements(qorvax::type<IRebuildElement>);
    c.Field("m_FillRect", &Self::m_FillRect, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_HandleRect", &Self::m_HandleRect, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Direction", &Self::m_Direction, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_MinValue", &Self::m_MinValue, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_MaxValue", &Self::m_MaxValue, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_WholeNumbers", &Self::m_WholeNumbers, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Value", &Self::m_Value, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_FillImage", &Self::m_FillImage, qorvax::kFieldPrivate);
    c.Field("m_FillTransform", &Self::m_FillTransform, qorvax::kFieldPrivate);
    c.Field("m_FillContainerRect", &Self::m_FillContainerRect, qorvax::kFieldPrivate);
    c.Field("m_HandleTransform", &Self::m_HandleTransform, qorvax::kFieldPrivate);
    c.Field("m_HandleContainerRect", &Self::m_HandleContainerRect, qorvax::kFieldPrivate);
    c.Field("m_Offset", &Self::m_Offset, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("fillRect", &Self::get_fillRect, &Self::set_fillRect);
    c.Property("handleRect", &Self::get_handleRect, &Self::set_handleRect);
    c.Property("direction", &Self::get_direction, &Self::set_direction);
    c.Property("minValue", &Self::get_minValue, &Self::set_minValue);
    c.Property("maxValue", &Self::get_maxValue, &Self::set_maxValue);
    c.Property("wholeNumbers", &Self::get_wholeNumbers, &Self::set_wholeNumbers);
    c.VirtualMethod("get_value", &Self::get_value);
    c.VirtualMethod("set_value", &Self::set_value);
    c.VirtualMethod("SetValue", &Self::SetValue);
    c.Property("normalizedValue", &Self::get_normalizedValue, &Self::set_normalizedValue);
    c.Property("onValueChanged", &Self::get_onValueChanged, &Self::set_onValueChanged);
    c.Method("Set", &Self::Set);
    c.Method("SetDirection", &Self::SetDirection);
    c.Method("ClampValue", &Self::ClampValue);
    c.Method("FindContainers", &Self::FindContainers);
    c.Method("ApplyVisuals", &Self::ApplyVisuals);
    c.Method("CanDrag", &Self::CanDrag);
    c.Method("DragToPointer", &Self::DragToPointer);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
    c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
    c.VirtualMethod("OnPointerDown", &Self::OnPointerDown);
    c.VirtualMethod("OnDrag", &Self::OnDrag);
    c.VirtualMethod("OnPotentialDrag", &Self::OnPotentialDrag);
    c.VirtualMethod("OnMove", &Self::OnMove);
    c.VirtualMethod("FindNeighbourLeft", &Self::FindNeighbourLeft);
    c.VirtualMethod("FindNeighbourRight", &Self::FindNeighbourRight);
    c.VirtualMethod("FindNeighbourUp", &Self::FindNeighbourUp);
    c.VirtualMethod("FindNeighbourDown", &Self::FindNeighbourDown);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::SliderEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Slider);
