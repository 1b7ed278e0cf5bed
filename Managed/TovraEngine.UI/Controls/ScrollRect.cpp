#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
namespace
{
// Below this squared length a move or a velocity counts as none.
constexpr float kScrollRectStill = 9.99999944e-11f;

bool IsMoving(Vector2 v) { return v.get_sqrMagnitude() >= kScrollRectStill; }

Bounds BoxOf(Rect rect)
{
    const Vector2 centre = rect.get_center();
    const Vector2 size = rect.get_size();
    Bounds box{};
    box.ctor(Vector3{centre.x, centre.y, 0}, Vector3{size.x, size.y, 0});
    return box;
}
} // namespace

void ScrollRect::ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = qorvax::New<ScrollRectEvent>();
    m_Corners = qorvax::NewArray<Vector3>(4);
}

// A new viewport also drops the cached view rectangle, which would otherwise keep the old one.
void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    m_ViewRect = nullptr;
    QueueOwnLayoutAndCache();
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value) { ReplaceBar(m_HorizontalScrollbar, value, 0); }
void ScrollRect::set_verticalScrollbar(Scrollbar* value) { ReplaceBar(m_VerticalScrollbar, value, 1); }

void ScrollRect::ReplaceBar(Scrollbar*& slot, Scrollbar* value, int32_t axis)
{
    if (!Object::op_Equality(slot, nullptr)) ListenTo(slot, axis, false);
    slot = value;
    if (!Object::op_Equality(slot, nullptr)) ListenTo(slot, axis, true);
    QueueOwnLayoutAndCache();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    QueueOwnLayoutAndCache();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    QueueOwnLayoutAndCache();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    QueueOwnLayout();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    QueueOwnLayout();
}

// Listening is never doubled: an enable after a setter, or a setter after an enable, adds once.
void ScrollRect::ListenTo(Scrollbar* bar, int32_t axis, bool listen)
{
    auto* callback = Events::NewEventCallback<float>(
        this, qorvax::ClassOf<ScrollRect>()->GetMethod(axis == 0 ? "OnHorizontalBarValue" : "OnVerticalBarValue"));
    bar->get_onValueChanged()->RemoveListener(callback);
    if (listen) bar->get_onValueChanged()->AddListener(callback);
}

RectTransform* ScrollRect::get_viewRect()
{
    if (Object::op_Equality(m_ViewRect, nullptr)) m_ViewRect = m_Viewport;
    if (Object::op_Equality(m_ViewRect, nullptr))
    {
        Transform* own = get_transform();
        m_ViewRect = LayoutComponents::AsRectTransform(own);
        if (m_ViewRect == nullptr) qorvax::RaiseInvalidCast(own->GetClass(), qorvax::ClassOf<RectTransform>());
    }
    return m_ViewRect;
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (Object::op_Equality(m_Rect, nullptr)) m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    ScrollToNormalized(value.x, 0);
    ScrollToNormalized(value.y, 1);
}

float ScrollRect::NormalizedPositionOn(int32_t axis)
{
    RefreshBounds();
    const float contentSize = m_ContentBounds.get_size().get_Item(axis);
    const float viewSize = m_ViewBounds.get_size().get_Item(axis);
    const float viewMin = m_ViewBounds.get_min().get_Item(axis);
    const float contentMin = m_ContentBounds.get_min().get_Item(axis);
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

// Positions within 0.01 of the shown one change nothing, so the velocity survives a scrollbar
// echoing the position back.
void ScrollRect::ScrollToNormalized(float value, int32_t axis)
{
    if (Object::op_Equality(m_Content, nullptr)) return;
    ForceLayoutIfNeeded();
    RefreshBounds();
    const float hidden = m_ContentBounds.get_size().get_Item(axis) - m_ViewBounds.get_size().get_Item(axis);
    const float targetMin = m_ViewBounds.get_min().get_Item(axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float moved = local.get_Item(axis) + targetMin - m_ContentBounds.get_min().get_Item(axis);
    if (std::abs(local.get_Item(axis) - moved) <= 0.01f) return;
    local.set_Item(axis, moved);
    m_Content->set_localPosition(local);
    m_Velocity.set_Item(axis, 0);
    RefreshBounds();
}

// Content smaller than the view behaves as if it filled the view, aligned by its pivot.
void ScrollRect::RefreshBounds()
{
    m_ViewBounds = BoxOf(get_viewRect()->get_rect());
    m_ContentBounds = ContentBoundsInView();
    if (Object::op_Equality(m_Content, nullptr)) return;
    Vector3 size = m_ContentBounds.get_size();
    Vector3 centre = m_ContentBounds.get_center();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 viewSize = m_ViewBounds.get_size();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float excess = viewSize.get_Item(axis) - size.get_Item(axis);
        if (excess <= 0) continue;
        centre.set_Item(axis, centre.get_Item(axis) - excess * (pivot.get_Item(axis) - 0.5f));
        size.set_Item(axis, viewSize.get_Item(axis));
    }
    m_ContentBounds.set_size(size);
    m_ContentBounds.set_center(centre);
}

Bounds ScrollRect::ContentBoundsInView()
{
    Bounds box{};
    if (Object::op_Equality(m_Content, nullptr)) return box;
    m_Content->GetWorldCorners(m_Corners);
    const Matrix4x4 toView = get_viewRect()->get_worldToLocalMatrix();
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 max = -min;
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 corner = toView.MultiplyPoint3x4(m_Corners->Data()[i]);
        min = Vector3::Min(corner, min);
        max = Vector3::Max(corner, max);
    }
    box.SetMinMax(min, max);
    return box;
}

// Horizontally the left edge is tested first, vertically the top edge.
Vector2 ScrollRect::BoundsCorrection(Vector2 delta)
{
    Vector2 offset{0, 0};
    if (m_MovementType == MovementType::Unrestricted) return offset;
    Vector2 min = Vector2::FromVector3(m_ContentBounds.get_min());
    Vector2 max = Vector2::FromVector3(m_ContentBounds.get_max());
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        max.y += delta.y;
        min.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

// Grows with the overstretch and never reaches the view size.
float ScrollRect::ElasticPull(float overstretch, float viewSize)
{
    return (1 - 1 / (std::abs(overstretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overstretch);
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    if (!IsMoving(position - current)) return;
    m_Content->set_anchoredPosition(position);
    RefreshBounds();
}

void ScrollRect::ForceLayoutIfNeeded()
{
    if (!m_HasRebuiltLayout && !CanvasRebuildRegistry::IsRebuildingLayout()) Canvas::SendWillRenderCanvases();
}

void ScrollRect::StorePreviousFrame()
{
    m_PrevPosition = Object::op_Equality(m_Content, nullptr) ? Vector2{0, 0} : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::OnPotentialDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    m_Velocity = Vector2{0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || !IsActive()) return;
    RefreshBounds();
    m_PointerStartLocalCursor = Vector2{0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                             eventData->get_pressEventCamera(), m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || !IsActive()) return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                  eventData->get_pressEventCamera(), local))
        return;
    RefreshBounds();
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    const Vector2 offset = BoundsCorrection(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0) position.x -= ElasticPull(offset.x, viewSize.x);
        if (offset.y != 0) position.y -= ElasticPull(offset.y, viewSize.y);
    }
    MoveContentTo(position);
}

// A view that scrolls on one axis only takes the wheel's larger component on that axis.
void ScrollRect::OnScroll(PointerEventData* eventData)
{
    if (!IsActive()) return;
    ForceLayoutIfNeeded();
    RefreshBounds();
    Vector2 delta = eventData->scrollDelta;
    delta.y = -delta.y;
    if (m_Vertical && !m_Horizontal)
    {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position = current + delta * m_ScrollSensitivity;
    if (m_MovementType == MovementType::Clamped) position = position + BoundsCorrection(position - current);
    MoveContentTo(position);
    RefreshBounds();
}

void ScrollRect::LateUpdate()
{
    if (Object::op_Equality(m_Content, nullptr)) return;
    ForceLayoutIfNeeded();
    ApplyScrollbarVisibility();
    RefreshBounds();
    const float dt = Time::get_unscaledDeltaTime();
    Vector2 offset = BoundsCorrection(Vector2{0, 0});
    if (!m_Dragging && (IsMoving(offset) || IsMoving(m_Velocity)))
    {
        const Vector2 current = m_Content->get_anchoredPosition();
        Vector2 position = current;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == MovementType::Elastic && offset.get_Item(axis) != 0)
            {
                float speed = m_Velocity.get_Item(axis);
                position.set_Item(axis, Mathf::SmoothDampFull(current.get_Item(axis),
                                                              current.get_Item(axis) + offset.get_Item(axis), speed,
                                                              m_Elasticity, Mathf::Infinity, dt));
                m_Velocity.set_Item(axis, speed);
            }
            else if (m_Inertia)
            {
                float speed = m_Velocity.get_Item(axis) * Mathf::Pow(m_DecelerationRate, dt);
                if (std::abs(speed) < 1) speed = 0;
                m_Velocity.set_Item(axis, speed);
                position.set_Item(axis, position.get_Item(axis) + speed * dt);
            }
            else
                m_Velocity.set_Item(axis, 0);
        }
        if (IsMoving(m_Velocity))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                offset = BoundsCorrection(position - current);
                position = position + offset;
            }
            MoveContentTo(position);
        }
    }
    // A frame without time gives no drag velocity (it would divide by zero).
    if (m_Dragging && m_Inertia && dt > 0)
    {
        const Vector2 moved = (m_Content->get_anchoredPosition() - m_PrevPosition) / dt;
        const Vector3 blended = Vector3::Lerp(Vector3{m_Velocity.x, m_Velocity.y, 0}, Vector3{moved.x, moved.y, 0}, dt * 10);
        m_Velocity = Vector2{blended.x, blended.y};
    }
    if (Bounds::op_Inequality(m_ViewBounds, m_PrevViewBounds) || Bounds::op_Inequality(m_ContentBounds, m_PrevContentBounds) ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        SyncScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        StorePreviousFrame();
    }
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    if (!Object::op_Equality(m_HorizontalScrollbar, nullptr)) ListenTo(m_HorizontalScrollbar, 0, true);
    if (!Object::op_Equality(m_VerticalScrollbar, nullptr)) ListenTo(m_VerticalScrollbar, 1, true);
    CanvasRebuildRegistry::RegisterForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    if (!Object::op_Equality(m_HorizontalScrollbar, nullptr)) ListenTo(m_HorizontalScrollbar, 0, false);
    if (!Object::op_Equality(m_VerticalScrollbar, nullptr)) ListenTo(m_VerticalScrollbar, 1, false);
    m_HasRebuiltLayout = false;
    m_Velocity = Vector2{0, 0};
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

bool ScrollRect::IsActive() { return UIComponentBase::IsActive() && !Object::op_Equality(m_Content, nullptr); }

void ScrollRect::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::BeforeLayout) CacheScrollbarLayout();
    if (stage != RebuildStage::AfterLayout) return;
    RefreshBounds();
    SyncScrollbars(Vector2{0, 0});
    StorePreviousFrame();
    m_HasRebuiltLayout = true;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ScrollRectEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ScrollRect);
