#pragma once
// A value from 0 to 1 with a handle whose length is a fraction (the size) of its track. Drags move
// the handle; holding the pointer on the track steps the value by one size per frame toward the
// pointer; navigation moves along its axis step it. Scroll views drive and listen to it.
#include "Managed/TovraEngine.UI/Controls/ControlDirection.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
class Scrollbar;

enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
QORVAX_ENUM(ScrollbarDirection, "TovraEngine.UI.dll", "TovraEngine.UI", "ScrollbarDirection")
{
    c.Value("LeftToRight", ScrollbarDirection::LeftToRight);
    c.Value("RightToLeft", ScrollbarDirection::RightToLeft);
    c.Value("BottomToTop", ScrollbarDirection::BottomToTop);
    c.Value("TopToBottom", ScrollbarDirection::TopToBottom);
}

class ScrollEvent : public Events::PersistentEvent<float>
{
    QORVAX_CLASS(ScrollEvent, Events::PersistentEvent<float>, "TovraEngine.UI.dll", "TovraEngine.UI", "ScrollEvent")
    {
        c.Serializable();
    }
};

// The click repeat of one press: each frame, at its end, the value steps by the size toward the
// pointer while the pointer is held outside the handle; a later press or a drag ends it.
class ScrollbarClickRepeat : public qorvax::Iterator
{
public:
    Scrollbar* m_Scrollbar;
    PointerEventData* m_EventData;

    void ctor(Scrollbar* scrollbar, PointerEventData* eventData)
    {
        m_Scrollbar = scrollbar;
        m_EventData = eventData;
    }
    bool MoveNext() override;

    QORVAX_CLASS(ScrollbarClickRepeat, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI", "ScrollbarClickRepeat")
    {
        c.Field("m_Scrollbar", &ScrollbarClickRepeat::m_Scrollbar, qorvax::kFieldPrivate);
        c.Field("m_EventData", &ScrollbarClickRepeat::m_EventData, qorvax::kFieldPrivate);
        c.Constructor(&ScrollbarClickRepeat::ctor);
        c.VirtualMethod("MoveNext", &ScrollbarClickRepeat::MoveNext);
    }
};

class Scrollbar : public Selectable,
                  public BeginDragHandler,
                  public DragHandler,
                  public PotentialDragHandler,
                  public IRebuildElement
{
public:
    RectTransform* m_HandleRect;
    ScrollbarDirection m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    ScrollEvent* m_OnValueChanged;
    RectTransform* m_ContainerRect;
    // Where the handle was grabbed, from its centre.
    Vector2 m_Offset;
    ScrollbarClickRepeat* m_PointerDownRepeat;
    bool repeatWhileHeld;

    void ctor()
    {
        Selectable::ctor();
        m_Size = 0.2f;
        m_OnValueChanged = qorvax::New<ScrollEvent>();
    }

    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    ScrollbarDirection get_direction() { return m_Direction; }
    void set_direction(ScrollbarDirection value);
    // The raw value taken to the nearest of the steps when there are more than one.
    float get_value();
    void set_value(float value) { SetValue(value, true); }
    void Set(float input) { SetValue(input, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollEvent* value) { m_OnValueChanged = value; }
    float get_stepSize() { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    // With `includeRectLayouts` the own rectangle turns and mirrors with the direction.
    void SetDirection(ScrollbarDirection direction, bool includeRectLayouts);
    // Sends only when the new stepped value differs from the old raw one.
    void SetValue(float input, bool sendCallback);

    void FindContainers();
    void ApplyVisuals();
    bool CanDrag(PointerEventData* eventData);
    void DragToPointer(PointerEventData* eventData);
    // One click-repeat step: toward the pointer unless it is over the handle.
    void StepTowardPointer(PointerEventData* eventData);

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override { eventData->useDragThreshold = false; }
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnMove(MoveEventData* eventData) override;
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    // A scrollbar never queues itself: these only satisfy the rebuild contract.
    Transform* ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    QORVAX_CLASS(Scrollbar, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "Scrollbar")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    int32_t Axis() { return ControlDirection::AxisOf(int32_t(m_Direction)); }
    bool Reversed() { return ControlDirection::IsReversed(int32_t(m_Direction)); }
};

template <class Builder> void Scrollbar::Describe(Builder& c)
{
    using Self = Scrollbar;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Scrollbar"), int32_t(34));
    c.Implements(qorvax::type<BeginDragHandler>);
    c.Implements(qorvax::type<DragHandler>);
    c.Implements(qorvax::type<PotentialDragHandler>);
    c.Implements(qorvax::type<IRebuildElement>);
    c.Field("m_HandleRect", &Self::m_HandleRect, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Direction", &Self::m_Direction, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Value", &Self::m_Value, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Size", &Self::m_Size, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_NumberOfSteps", &Self::m_NumberOfSteps, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ContainerRect", &Self::m_ContainerRect, qorvax::kFieldPrivate);
    c.Field("m_Offset", &Self::m_Offset, qorvax::kFieldPrivate);
    c.Field("m_PointerDownRepeat", &Self::m_PointerDownRepeat, qorvax::kFieldPrivate);
    c.Field("repeatWhileHeld", &Self::repeatWhileHeld, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("handleRect", &Self::get_handleRect, &Self::set_handleRect);
    c.Property("direction", &Self::get_direction, &Self::set_direction);
    c.Property("value", &Self::get_value, &Self::set_value);
    c.Property("size", &Self::get_size, &Self::set_size);
    c.Property("numberOfSteps", &Self::get_numberOfSteps, &Self::set_numberOfSteps);
    c.Property("onValueChanged", &Self::get_onValueChanged, &Self::set_onValueChanged);
    c.Property("stepSize", &Self::get_stepSize);
    c.Method("Set", &Self::Set);
    c.Method("SetDirection", &Self::SetDirection);
    c.Method("SetValue", &Self::SetValue);
    c.Method("FindContainers", &Self::FindContainers);
    c.Method("ApplyVisuals", &Self::ApplyVisuals);
    c.Method("CanDrag", &Self::CanDrag);
    c.Method("DragToPointer", &Self::DragToPointer);
    c.Method("StepTowardPointer", &Self::StepTowardPointer);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
    c.VirtualMethod("OnBeginDrag", &Self::OnBeginDrag);
    c.VirtualMethod("OnDrag", &Self::OnDrag);
    c.VirtualMethod("OnPotentialDrag", &Self::OnPotentialDrag);
    c.VirtualMethod("OnPointerDown", &Self::OnPointerDown);
    c.VirtualMethod("OnPointerUp", &Self::OnPointerUp);
    c.VirtualMethod("OnMove", &Self::OnMove);
    c.VirtualMethod("FindNeighbourLeft", &Self::FindNeighbourLeft);
    c.VirtualMethod("FindNeighbourRight", &Self::FindNeighbourRight);
    c.VirtualMethod("FindNeighbourUp", &Self::FindNeighbourUp);
    c.VirtualMethod("FindNeighbourDown", &Self::FindNeighbourDown);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ScrollEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ScrollbarClickRepeat);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Scrollbar);
