// A scroll view's scrollbars: handle size and value kept in step with the content, bars hidden
// while nothing needs scrolling, and in AutoHideAndExpandViewport mode the viewport and the bars
// laid out so that a hidden bar gives its room back to the viewport.
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"

#include <cmath>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
namespace
{
RectTransform* BarRectOf(Scrollbar* bar)
{
    return Object::op_Equality(bar, nullptr) ? nullptr : LayoutComponents::AsRectTransform(bar->get_transform());
}

bool HasParent(RectTransform* rect, Transform* parent)
{
    return rect == nullptr || Object::op_Equality(rect->get_parent(), parent);
}

// The handle shrinks by the overstretch while the content is pulled past an edge.
void SyncBar(Scrollbar* bar, float viewSize, float contentSize, float overstretch, float position)
{
    bar->set_size(contentSize > 0 ? Mathf::Clamp01((viewSize - std::abs(overstretch)) / contentSize) : 1.0f);
    bar->set_value(position);
}

void ShowBarWhen(Scrollbar* bar, ScrollbarVisibility visibility, bool needed)
{
    if (Object::op_Equality(bar, nullptr) || visibility == ScrollbarVisibility::Permanent) return;
    GameObject* gameObject = bar->get_gameObject();
    if (gameObject->get_activeSelf() != needed) gameObject->SetActive(needed);
}
} // namespace

// Outside play mode both axes count as scrolling, so the bars stay in place while scenes are edited.
bool ScrollRect::get_horizontalScrollingNeeded()
{
    if (!Application::get_isPlaying()) return true;
    return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + 0.01f;
}

bool ScrollRect::get_verticalScrollingNeeded()
{
    if (!Application::get_isPlaying()) return true;
    return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + 0.01f;
}

void ScrollRect::QueueOwnLayout()
{
    if (IsActive()) LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void ScrollRect::QueueOwnLayoutAndCache()
{
    if (!IsActive()) return;
    CanvasRebuildRegistry::RegisterForLayoutRebuild(this);
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

// The viewport expands only when it and the bars are the scroll view's own children.
void ScrollRect::CacheScrollbarLayout()
{
    m_HorizontalScrollbarRect = BarRectOf(m_HorizontalScrollbar);
    m_VerticalScrollbarRect = BarRectOf(m_VerticalScrollbar);
    Transform* own = get_transform();
    const bool barsAreSiblings = Object::op_Equality(get_viewRect()->get_parent(), own) &&
                                 HasParent(m_HorizontalScrollbarRect, own) && HasParent(m_VerticalScrollbarRect, own);
    m_HSliderExpand = barsAreSiblings && m_HorizontalScrollbarRect != nullptr &&
                      m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = barsAreSiblings && m_VerticalScrollbarRect != nullptr &&
                      m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HSliderHeight = m_HorizontalScrollbarRect == nullptr ? 0.0f : m_HorizontalScrollbarRect->get_rect().get_height();
    m_VSliderWidth = m_VerticalScrollbarRect == nullptr ? 0.0f : m_VerticalScrollbarRect->get_rect().get_width();
}

void ScrollRect::ApplyScrollbarVisibility()
{
    ShowBarWhen(m_VerticalScrollbar, m_VerticalScrollbarVisibility, get_verticalScrollingNeeded());
    ShowBarWhen(m_HorizontalScrollbar, m_HorizontalScrollbarVisibility, get_horizontalScrollingNeeded());
}

void ScrollRect::SyncScrollbars(Vector2 offset)
{
    if (!Object::op_Equality(m_HorizontalScrollbar, nullptr))
        SyncBar(m_HorizontalScrollbar, m_ViewBounds.get_size().x, m_ContentBounds.get_size().x, offset.x,
                get_horizontalNormalizedPosition());
    if (!Object::op_Equality(m_VerticalScrollbar, nullptr))
        SyncBar(m_VerticalScrollbar, m_ViewBounds.get_size().y, m_ContentBounds.get_size().y, offset.y,
                get_verticalNormalizedPosition());
}

void ScrollRect::RecomputeBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds.ctor(Vector3{view.get_center().x, view.get_center().y, 0}, Vector3{view.get_width(), view.get_height(), 0});
    m_ContentBounds = ContentBoundsInView();
}

// First pass: the viewport fills the scroll view, then gives room to each bar that will show. A
// horizontal bar that makes vertical scrolling necessary makes room for the vertical bar too.
void ScrollRect::DriveHorizontal()
{
    RectTransform* view = get_viewRect();
    const bool hasContent = !Object::op_Equality(m_Content, nullptr);
    if (m_HSliderExpand || m_VSliderExpand)
    {
        view->set_anchorMin(Vector2{0, 0});
        view->set_anchorMax(Vector2{1, 1});
        view->set_sizeDelta(Vector2{0, 0});
        view->set_anchoredPosition(Vector2{0, 0});
        if (hasContent) LayoutRebuildEntry::RebuildLayoutNow(m_Content);
        RecomputeBounds();
        if (m_VSliderExpand && get_verticalScrollingNeeded())
        {
            view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
            if (hasContent) LayoutRebuildEntry::RebuildLayoutNow(m_Content);
            RecomputeBounds();
        }
    }
    if (m_HSliderExpand && get_horizontalScrollingNeeded())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        RecomputeBounds();
    }
    if (m_VSliderExpand && get_verticalScrollingNeeded() && view->get_sizeDelta().x == 0 && view->get_sizeDelta().y < 0)
        view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

void ScrollRect::DriveVertical()
{
    PlaceScrollbars();
    RecomputeBounds();
}

// Each bar spans its whole side, short of the other bar while that one shows.
void ScrollRect::PlaceScrollbars()
{
    if (m_VSliderExpand && m_HorizontalScrollbarRect != nullptr)
    {
        RectTransform* bar = m_HorizontalScrollbarRect;
        bar->set_anchorMin(Vector2{0, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0, bar->get_anchoredPosition().y});
        const float room = get_verticalScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{room, bar->get_sizeDelta().y});
    }
    if (m_HSliderExpand && m_VerticalScrollbarRect != nullptr)
    {
        RectTransform* bar = m_VerticalScrollbarRect;
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0});
        const float room = get_horizontalScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, room});
    }
}
} // namespace TovraEngine::UI
