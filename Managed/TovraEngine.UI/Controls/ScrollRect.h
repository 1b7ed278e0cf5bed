#pragma once
// Scrolls a content rectangle inside a viewport: the content follows drags and the wheel, glides
// on with a decaying velocity after release, and past the viewport's edges springs back
// (elastic), stops (clamped) or stays (unrestricted). After all updates of each frame it moves,
// keeps its scrollbars in step and reports the normalized position.
#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/EventHandlers.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
enum class MovementType : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};
QORVAX_ENUM(MovementType, "TovraEngine.UI.dll", "TovraEngine.UI", "MovementType")
{
    c.Value("Unrestricted", MovementType::Unrestricted);
    c.Value("Elastic", MovementType::Elastic);
    c.Value("Clamped", MovementType::Clamped);
}

enum class ScrollbarVisibility : int32_t
{
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndExpandViewport = 2,
};
QORVAX_ENUM(ScrollbarVisibility, "TovraEngine.UI.dll", "TovraEngine.UI", "ScrollbarVisibility")
{
    c.Value("Permanent", ScrollbarVisibility::Permanent);
    c.Value("AutoHide", ScrollbarVisibility::AutoHide);
    c.Value("AutoHideAndExpandViewport", ScrollbarVisibility::AutoHideAndExpandViewport);
}

class ScrollRectEvent : public Events::PersistentEvent<Vector2>
{
    QORVAX_CLASS(ScrollRectEvent, Events::PersistentEvent<Vector2>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "ScrollRectEvent")
    {
        c.Serializable();
    }
};

class ScrollRect : public UIComponentBase,
                   public PotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public IRebuildElement,
                   public ILayoutSizeSource,
                   public ILayoutContainer
{
public:
    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    RectTransform* m_Viewport;
    Scrollbar* m_HorizontalScrollbar;
    Scrollbar* m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility;
    ScrollbarVisibility m_VerticalScrollbarVisibility;
    float m_HorizontalScrollbarSpacing;
    float m_VerticalScrollbarSpacing;
    ScrollRectEvent* m_OnValueChanged;

    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    RectTransform* m_ViewRect;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout;
    bool m_HSliderExpand;
    bool m_VSliderExpand;
    float m_HSliderHeight;
    float m_VSliderWidth;
    RectTransform* m_Rect;
    RectTransform* m_HorizontalScrollbarRect;
    RectTransform* m_VerticalScrollbarRect;
    qorvax::Array<Vector3>* m_Corners;

    void ctor();

    RectTransform* get_content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    RectTransform* get_viewport() { return m_Viewport; }
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    // The viewport, else the own rectangle; cached.
    RectTransform* get_viewRect();
    RectTransform* get_rectTransform();

    Vector2 get_normalizedPosition() { return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()}; }
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition() { return NormalizedPositionOn(0); }
    void set_horizontalNormalizedPosition(float value) { ScrollToNormalized(value, 0); }
    float get_verticalNormalizedPosition() { return NormalizedPositionOn(1); }
    void set_verticalNormalizedPosition(float value) { ScrollToNormalized(value, 1); }
    // The forms the scrollbars' events call.
    void OnHorizontalBarValue(float value) { ScrollToNormalized(value, 0); }
    void OnVerticalBarValue(float value) { ScrollToNormalized(value, 1); }
    void HaltVelocity() { m_Velocity = Vector2{0, 0}; }

    virtual void MoveContentTo(Vector2 position);
    void RefreshBounds();
    Bounds ContentBoundsInView();
    Vector2 BoundsCorrection(Vector2 delta);
    static float ElasticPull(float overstretch, float viewSize);
    void ForceLayoutIfNeeded();
    void ScrollToNormalized(float value, int32_t axis);
    void StorePreviousFrame();

    // Scrollbars and viewport layout (ScrollRectScrollbars.cpp).
    bool get_horizontalScrollingNeeded();
    bool get_verticalScrollingNeeded();
    void QueueOwnLayout();
    void QueueOwnLayoutAndCache();
    void CacheScrollbarLayout();
    void ApplyScrollbarVisibility();
    void SyncScrollbars(Vector2 offset);
    void PlaceScrollbars();
    void DriveHorizontal() override;
    void DriveVertical() override;

    void OnPotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;

    virtual void LateUpdate();
    void OnEnable() override;
    void OnDisable() override;
    bool IsActive() override;
    void OnRectTransformDimensionsChange() override { QueueOwnLayout(); }

    void Rebuild(RebuildStage stage) override;
    Transform* ElementTransform() override { return get_transform(); }
    void OnLayoutRebuildDone() override {}
    void OnGraphicRebuildDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    // A scroll view has no size of its own for the layout around it.
    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return -1; }
    float PreferredWidth() override { return -1; }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return -1; }
    float PreferredHeight() override { return -1; }
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return -1; }

    QORVAX_CLASS(ScrollRect, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "ScrollRect")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    float NormalizedPositionOn(int32_t axis);
    // Stores a new bar in `slot`, the listener moved from the old one to it.
    void ReplaceBar(Scrollbar*& slot, Scrollbar* value, int32_t axis);
    // Adds or removes this scroll view's listener on a scrollbar's value event.
    void ListenTo(Scrollbar* bar, int32_t axis, bool listen);
    // Both bounds again after the viewport moved.
    void RecomputeBounds();
};

template <class Builder> void ScrollRect::Describe(Builder& c)
{
    using Self = ScrollRect;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Scroll Rect"), int32_t(37));
    c.Implements(qorvax::type<PotentialDragHandler>);
    c.Implements(qorvax::type<BeginDragHandler>);
    c.Implements(qorvax::type<DragHandler>);
    c.Implements(qorvax::type<EndDragHandler>);
    c.Implements(qorvax::type<ScrollHandler>);
    c.Implements(qorvax::type<IRebuildElement>);
    c.Implements(qorvax::type<ILayoutSizeSource>);
    c.Implements(qorvax::type<ILayoutContainer>);
    c.Field("m_Content", &Self::m_Content, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Horizontal", &Self::m_Horizontal, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Vertical", &Self::m_Vertical, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_MovementType", &Self::m_MovementType, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Elasticity", &Self::m_Elasticity, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Inertia", &Self::m_Inertia, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_DecelerationRate", &Self::m_DecelerationRate, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ScrollSensitivity", &Self::m_ScrollSensitivity, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Viewport", &Self::m_Viewport, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_HorizontalScrollbar", &Self::m_HorizontalScrollbar, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_VerticalScrollbar", &Self::m_VerticalScrollbar, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_HorizontalScrollbarVisibility", &Self::m_HorizontalScrollbarVisibility, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_VerticalScrollbarVisibility", &Self::m_VerticalScrollbarVisibility, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_HorizontalScrollbarSpacing", &Self::m_HorizontalScrollbarSpacing, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_VerticalScrollbarSpacing", &Self::m_VerticalScrollbarSpacing, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_PointerStartLocalCursor", &Self::m_PointerStartLocalCursor, qorvax::kFieldPrivate);
    c.Field("m_ContentStartPosition", &Self::m_ContentStartPosition, qorvax::kFieldPrivate);
    c.Field("m_ViewRect", &Self::m_ViewRect, qorvax::kFieldPrivate);
    c.Field("m_ContentBounds", &Self::m_ContentBounds, qorvax::kFieldPrivate);
    c.Field("m_ViewBounds", &Self::m_ViewBounds, qorvax::kFieldPrivate);
    c.Field("m_Velocity", &Self::m_Velocity, qorvax::kFieldPrivate);
    c.Field("m_Dragging", &Self::m_Dragging, qorvax::kFieldPrivate);
    c.Field("m_PrevPosition", &Self::m_PrevPosition, qorvax::kFieldPrivate);
    c.Field("m_PrevContentBounds", &Self::m_PrevContentBounds, qorvax::kFieldPrivate);
    c.Field("m_PrevViewBounds", &Self::m_PrevViewBounds, qorvax::kFieldPrivate);
    c.Field("m_HasRebuiltLayout", &Self::m_HasRebuiltLayout, qorvax::kFieldPrivate);
    c.Field("m_HSliderExpand", &Self::m_HSliderExpand, qorvax::kFieldPrivate);
    c.Field("m_VSliderExpand", &Self::m_VSliderExpand, qorvax::kFieldPrivate);
    c.Field("m_HSliderHeight", &Self::m_HSliderHeight, qorvax::kFieldPrivate);
    c.Field("m_VSliderWidth", &Self::m_VSliderWidth, qorvax::kFieldPrivate);
    c.Field("m_Rect", &Self::m_Rect, qorvax::kFieldPrivate);
    c.Field("m_HorizontalScrollbarRect", &Self::m_HorizontalScrollbarRect, qorvax::kFieldPrivate);
    c.Field("m_VerticalScrollbarRect", &Self::m_VerticalScrollbarRect, qorvax::kFieldPrivate);
    c.Field("m_Corners", &Self::m_Corners, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("content", &Self::get_content, &Self::set_content);
    c.Property("horizontal", &Self::get_horizontal, &Self::set_horizontal);
    c.Property("vertical", &Self::get_vertical, &Self::set_vertical);
    c.Property("movementType", &Self::get_movementType, &Self::set_movementType);
    c.Property("elasticity", &Self::get_elasticity, &Self::set_elasticity);
    c.Property("inertia", &Self::get_inertia, &Self::set_inertia);
    c.Property("decelerationRate", &Self::get_decelerationRate, &Self::set_decelerationRate);
    c.Property("scrollSensitivity", &Self::get_scrollSensitivity, &Self::set_scrollSensitivity);
    c.Property("onValueChanged", &Self::get_onValueChanged, &Self::set_onValueChanged);
    c.Property("velocity", &Self::get_velocity, &Self::set_velocity);
    c.Property("viewport", &Self::get_viewport, &Self::set_viewport);
    c.Property("horizontalScrollbar", &Self::get_horizontalScrollbar, &Self::set_horizontalScrollbar);
    c.Property("verticalScrollbar", &Self::get_verticalScrollbar, &Self::set_verticalScrollbar);
    c.Property("horizontalScrollbarVisibility", &Self::get_horizontalScrollbarVisibility,
               &Self::set_horizontalScrollbarVisibility);
    c.Property("verticalScrollbarVisibility", &Self::get_verticalScrollbarVisibility,
               &Self::set_verticalScrollbarVisibility);
    c.Property("horizontalScrollbarSpacing", &Self::get_horizontalScrollbarSpacing, &Self::set_horizontalScrollbarSpacing);
    c.Property("verticalScrollbarSpacing", &Self::get_verticalScrollbarSpacing, &Self::set_verticalScrollbarSpacing);
    c.Property("viewRect", &Self::get_viewRect);
    c.Property("rectTransform", &Self::get_rectTransform);
    c.Property("normalizedPosition", &Self::get_normalizedPosition, &Self::set_normalizedPosition);
    c.Property("horizontalNormalizedPosition", &Self::get_horizontalNormalizedPosition,
               &Self::set_horizontalNormalizedPosition);
    c.Property("verticalNormalizedPosition", &Self::get_verticalNormalizedPosition, &Self::set_verticalNormalizedPosition);
    c.Property("horizontalScrollingNeeded", &Self::get_horizontalScrollingNeeded);
    c.Property("verticalScrollingNeeded", &Self::get_verticalScrollingNeeded);
    c.Method("OnHorizontalBarValue", &Self::OnHorizontalBarValue);
    c.Method("OnVerticalBarValue", &Self::OnVerticalBarValue);
    c.Method("HaltVelocity", &Self::HaltVelocity);
    c.VirtualMethod("MoveContentTo", &Self::MoveContentTo);
    c.Method("RefreshBounds", &Self::RefreshBounds);
    c.Method("ContentBoundsInView", &Self::ContentBoundsInView);
    c.Method("BoundsCorrection", &Self::BoundsCorrection);
    c.Method("ElasticPull", &Self::ElasticPull);
    c.Method("ForceLayoutIfNeeded", &Self::ForceLayoutIfNeeded);
    c.Method("ScrollToNormalized", &Self::ScrollToNormalized);
    c.Method("StorePreviousFrame", &Self::StorePreviousFrame);
    c.Method("QueueOwnLayout", &Self::QueueOwnLayout);
    c.Method("QueueOwnLayoutAndCache", &Self::QueueOwnLayoutAndCache);
    c.Method("CacheScrollbarLayout", &Self::CacheScrollbarLayout);
    c.Method("ApplyScrollbarVisibility", &Self::ApplyScrollbarVisibility);
    c.Method("SyncScrollbars", &Self::SyncScrollbars);
    c.Method("PlaceScrollbars", &Self::PlaceScrollbars);
    c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
    c.VirtualMethod("DriveVertical", &Self::DriveVertical);
    c.VirtualMethod("OnPotentialDrag", &Self::OnPotentialDrag);
    c.VirtualMethod("OnBeginDrag", &Self::OnBeginDrag);
    c.VirtualMethod("OnDrag", &Self::OnDrag);
    c.VirtualMethod("OnEndDrag", &Self::OnEndDrag);
    c.VirtualMethod("OnScroll", &Self::OnScroll);
    c.VirtualMethod("LateUpdate", &Self::LateUpdate);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("IsActive", &Self::IsActive);
    c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
    c.VirtualMethod("Rebuild", &Self::Rebuild);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("OnLayoutRebuildDone", &Self::OnLayoutRebuildDone);
    c.VirtualMethod("OnGraphicRebuildDone", &Self::OnGraphicRebuildDone);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
    DescribeLayoutSizeMethods<Self>(c);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ScrollRectEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ScrollRect);
