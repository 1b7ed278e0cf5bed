#include "Managed/TovraEngine/GUILayoutCells.h"

#include <algorithm>
#include <string>

#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine
{
namespace
{
// A length limited to [low, high]; when low is above high the minimum wins.
float Limit(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

float Float(int32_t value)
{
    return float(value);
}

GUILayoutCell* CellAt(qorvax::List<GUILayoutCell*>* cells, int32_t index)
{
    return cells->get_Item(index);
}
} // namespace

Rect GUILayoutCell::placeholderRect = {0.0f, 0.0f, 1.0f, 1.0f};
int32_t GUILayoutCell::indentLevel = 0;
GUIStyle* GUILayoutCell::s_GapStyle = nullptr;

void GUILayoutCell::ctor(float minW, float maxW, float minH, float maxH, GUIStyle* cellStyle)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    if (cellStyle == nullptr) cellStyle = GUIStyle::get_none();
    m_Style = cellStyle;
    ApplyStyleSettings(cellStyle);
}

void GUILayoutCell::ctor(float minW, float maxW, float minH, float maxH, GUIStyle* cellStyle,
                         GUILayoutConstraints* constraints)
{
    ctor(minW, maxW, minH, maxH, cellStyle);
    ApplyConstraints(constraints);
}

void GUILayoutCell::set_style(GUIStyle* value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

GUIStyle* GUILayoutCell::get_gapStyle()
{
    if (s_GapStyle == nullptr)
    {
        s_GapStyle = qorvax::New<GUIStyle>();
        s_GapStyle->set_stretchWidth(false);
    }
    return s_GapStyle;
}

RectOffset* GUILayoutCell::get_margin()
{
    return m_Style->get_margin();
}

void GUILayoutCell::SetHorizontal(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutCell::SetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutCell::ApplyStyleSettings(GUIStyle* cellStyle)
{
    stretchWidth = cellStyle->get_fixedWidth() == 0.0f && cellStyle->get_stretchWidth() ? 1 : 0;
    stretchHeight = cellStyle->get_fixedHeight() == 0.0f && cellStyle->get_stretchHeight() ? 1 : 0;
    m_Style = cellStyle;
}

void GUILayoutCell::ApplyConstraints(GUILayoutConstraints* constraints)
{
    if (constraints == nullptr) return;
    for (int32_t i = 0; i < constraints->Length(); ++i)
    {
        GUILayoutConstraint* constraint = constraints->Data()[i];
        switch (constraint->kind)
        {
        case GUILayoutConstraint::kFixedWidth:
            minWidth = maxWidth = qorvax::UnboxValue<float>(constraint->value);
            stretchWidth = 0;
            break;
        case GUILayoutConstraint::kFixedHeight:
            minHeight = maxHeight = qorvax::UnboxValue<float>(constraint->value);
            stretchHeight = 0;
            break;
        case GUILayoutConstraint::kMinWidth:
            minWidth = qorvax::UnboxValue<float>(constraint->value);
            if (maxWidth < minWidth) maxWidth = minWidth;
            break;
        case GUILayoutConstraint::kMaxWidth:
            maxWidth = qorvax::UnboxValue<float>(constraint->value);
            if (minWidth > maxWidth) minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutConstraint::kMinHeight:
            minHeight = qorvax::UnboxValue<float>(constraint->value);
            if (maxHeight < minHeight) maxHeight = minHeight;
            break;
        case GUILayoutConstraint::kMaxHeight:
            maxHeight = qorvax::UnboxValue<float>(constraint->value);
            if (minHeight > maxHeight) minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutConstraint::kStretchWidth:
            stretchWidth = qorvax::UnboxValue<int32_t>(constraint->value);
            break;
        case GUILayoutConstraint::kStretchHeight:
            stretchHeight = qorvax::UnboxValue<int32_t>(constraint->value);
            break;
        default:
            break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth) maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight) maxHeight = minHeight;
}

qorvax::String* GUILayoutCell::ToString()
{
    std::string indent;
    for (int32_t i = 0; i < indentLevel; ++i)
        indent += " ";
    qorvax::String* styleName = m_Style != nullptr ? m_Style->get_name() : qorvax::StringNew("NULL");
    qorvax::String* placed = ApiString::Format(
        "{1}-{0} (x:{2}-{3}, y:{4}-{5})",
        {styleName, qorvax::StringNew(GetClass()->GetName()), qorvax::BoxValue(rect.m_XMin),
         qorvax::BoxValue(rect.m_XMin + rect.m_Width), qorvax::BoxValue(rect.m_YMin),
         qorvax::BoxValue(rect.m_YMin + rect.m_Height)});
    qorvax::String* limits = ApiString::Format(
        "   -   W: {0}-{1}{2}, H: {3}-{4}{5}",
        {qorvax::BoxValue(minWidth), qorvax::BoxValue(maxWidth), qorvax::StringNew(stretchWidth != 0 ? "+" : ""),
         qorvax::BoxValue(minHeight), qorvax::BoxValue(maxHeight), qorvax::StringNew(stretchHeight != 0 ? "+" : "")});
    return qorvax::StringNew(indent + placed->ToUTF8() + limits->ToUTF8());
}

void GUILayoutContainer::ctor()
{
    // Field initialisers: they hold before the base constructor applies the style.
    cells = qorvax::New<qorvax::List<GUILayoutCell*>>();
    isVertical = true;
    windowId = -1;
    stretchableCountX = stretchableCountY = 100;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100.0f;
    marginOverride = qorvax::New<RectOffset>();
    GUILayoutCell::ctor(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

void GUILayoutContainer::ApplyStyleSettings(GUIStyle* cellStyle)
{
    GUILayoutCell::ApplyStyleSettings(cellStyle);
    RectOffset* margin = cellStyle->get_margin();
    marginOverride->set_left(margin->get_left());
    marginOverride->set_right(margin->get_right());
    marginOverride->set_top(margin->get_top());
    marginOverride->set_bottom(margin->get_bottom());
}

void GUILayoutContainer::ApplyConstraints(GUILayoutConstraints* constraints)
{
    GUILayoutCell::ApplyConstraints(constraints);
    if (constraints == nullptr) return;
    for (int32_t i = 0; i < constraints->Length(); ++i)
    {
        GUILayoutConstraint* constraint = constraints->Data()[i];
        switch (constraint->kind)
        {
        case GUILayoutConstraint::kFixedWidth:
        case GUILayoutConstraint::kMinWidth:
        case GUILayoutConstraint::kMaxWidth:
            hasWidthConstraint = true;
            break;
        case GUILayoutConstraint::kFixedHeight:
        case GUILayoutConstraint::kMinHeight:
        case GUILayoutConstraint::kMaxHeight:
            hasHeightConstraint = true;
            break;
        case GUILayoutConstraint::kSpacing:
            spacing = float(qorvax::UnboxValue<int32_t>(constraint->value));
            break;
        default:
            break;
        }
    }
}

void GUILayoutContainer::Add(GUILayoutCell* cell)
{
    cells->Add(cell);
}

GUILayoutCell* GUILayoutContainer::GetNext()
{
    if (cursor < cells->get_Count()) return CellAt(cells, cursor++);
    Event* current = Event::get_current();
    qorvax::RaiseArgument("Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                          std::to_string(cells->get_Count()) + " controls when doing " +
                          (current != nullptr ? std::to_string(current->get_rawType()) : std::string("no event")));
}

void GUILayoutContainer::CalcWidth()
{
    const int32_t count = cells->get_Count();
    if (count == 0)
    {
        minWidth = maxWidth = Float(m_Style->get_padding()->get_horizontal());
        return;
    }
    childMinWidth = childMaxWidth = 0.0f;
    stretchableCountX = 0;
    int32_t leftMargin = 0, rightMargin = 0;
    bool first = true;
    if (!isVertical)
    {
        int32_t lastRight = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            child->CalcWidth();
            RectOffset* margin = child->get_margin();
            if (child->IsSpace())
            {
                childMinWidth += child->minWidth;
                childMaxWidth += child->maxWidth;
            }
            else
            {
                const float gap = first ? 0.0f : Float(std::max(lastRight, margin->get_left()));
                childMinWidth += child->minWidth + spacing + gap;
                childMaxWidth += child->maxWidth + spacing + gap;
                lastRight = margin->get_right();
                first = false;
            }
            stretchableCountX += child->stretchWidth;
        }
        childMinWidth -= spacing;
        childMaxWidth -= spacing;
        leftMargin = CellAt(cells, 0)->get_margin()->get_left();
        rightMargin = first ? 0 : lastRight;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            child->CalcWidth();
            RectOffset* margin = child->get_margin();
            if (!child->IsSpace())
            {
                leftMargin = first ? margin->get_left() : std::min(leftMargin, margin->get_left());
                rightMargin = first ? margin->get_right() : std::min(rightMargin, margin->get_right());
                first = false;
                childMinWidth = std::max(childMinWidth, child->minWidth + Float(margin->get_horizontal()));
                childMaxWidth = std::max(childMaxWidth, child->maxWidth + Float(margin->get_horizontal()));
            }
            stretchableCountX += child->stretchWidth;
        }
        childMinWidth -= Float(leftMargin + rightMargin);
        childMaxWidth -= Float(leftMargin + rightMargin);
    }
    float padLeft = 0.0f, padRight = 0.0f;
    if (m_Style == GUIStyle::get_none() && !hasHeightConstraint)
    {
        marginOverride->set_left(leftMargin);
        marginOverride->set_right(rightMargin);
    }
    else
    {
        padLeft = Float(std::max(m_Style->get_padding()->get_left(), leftMargin));
        padRight = Float(std::max(m_Style->get_padding()->get_right(), rightMargin));
    }
    minWidth = std::max(minWidth, childMinWidth + padLeft + padRight);
    if (maxWidth == 0.0f)
    {
        stretchWidth += stretchableCountX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = childMaxWidth + padLeft + padRight;
    }
    else
        stretchWidth = 0;
    maxWidth = std::max(maxWidth, minWidth);
    const float fixedWidth = m_Style->get_fixedWidth();
    if (fixedWidth != 0.0f)
    {
        minWidth = maxWidth = fixedWidth;
        stretchWidth = 0;
    }
}

void GUILayoutContainer::CalcHeight()
{
    const int32_t count = cells->get_Count();
    if (count == 0)
    {
        minHeight = maxHeight = Float(m_Style->get_padding()->get_vertical());
        return;
    }
    childMinHeight = childMaxHeight = 0.0f;
    stretchableCountY = 0;
    int32_t topMargin = 0, bottomMargin = 0;
    bool first = true;
    if (isVertical)
    {
        int32_t lastBottom = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            child->CalcHeight();
            RectOffset* margin = child->get_margin();
            if (child->IsSpace())
            {
                childMinHeight += child->minHeight;
                childMaxHeight += child->maxHeight;
            }
            else
            {
                const float gap = first ? 0.0f : Float(std::max(lastBottom, margin->get_top()));
                childMinHeight += child->minHeight + spacing + gap;
                childMaxHeight += child->maxHeight + spacing + gap;
                lastBottom = margin->get_bottom();
                first = false;
            }
            stretchableCountY += child->stretchHeight;
        }
        childMinHeight -= spacing;
        childMaxHeight -= spacing;
        topMargin = CellAt(cells, 0)->get_margin()->get_top();
        bottomMargin = first ? 0 : lastBottom;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            child->CalcHeight();
            RectOffset* margin = child->get_margin();
            if (!child->IsSpace())
            {
                topMargin = first ? margin->get_top() : std::min(topMargin, margin->get_top());
                bottomMargin = first ? margin->get_bottom() : std::min(bottomMargin, margin->get_bottom());
                first = false;
                childMinHeight = std::max(childMinHeight, child->minHeight);
                childMaxHeight = std::max(childMaxHeight, child->maxHeight);
            }
            stretchableCountY += child->stretchHeight;
        }
    }
    float padTop = 0.0f, padBottom = 0.0f;
    if (m_Style == GUIStyle::get_none() && !hasWidthConstraint)
    {
        marginOverride->set_top(topMargin);
        marginOverride->set_bottom(bottomMargin);
    }
    else
    {
        padTop = Float(std::max(m_Style->get_padding()->get_top(), topMargin));
        padBottom = Float(std::max(m_Style->get_padding()->get_bottom(), bottomMargin));
    }
    minHeight = std::max(minHeight, childMinHeight + padTop + padBottom);
    if (maxHeight == 0.0f)
    {
        stretchHeight += stretchableCountY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = childMaxHeight + padTop + padBottom;
    }
    else
        stretchHeight = 0;
    maxHeight = std::max(maxHeight, minHeight);
    const float fixedHeight = m_Style->get_fixedHeight();
    if (fixedHeight != 0.0f)
    {
        minHeight = maxHeight = fixedHeight;
        stretchHeight = 0;
    }
}

void GUILayoutContainer::SetHorizontal(float x, float width)
{
    GUILayoutCell::SetHorizontal(x, width);
    if (resetCoordinates) x = 0.0f;
    const int32_t count = cells->get_Count();
    RectOffset* padding = m_Style->get_padding();
    const bool styled = m_Style != GUIStyle::get_none();
    if (!isVertical)
    {
        if (styled)
        {
            int32_t left = padding->get_left(), right = padding->get_right();
            if (count > 0)
            {
                left = std::max(left, CellAt(cells, 0)->get_margin()->get_left());
                right = std::max(right, CellAt(cells, count - 1)->get_margin()->get_right());
            }
            x += Float(left);
            width -= Float(left + right);
        }
        width -= spacing * float(count - 1);
        float t = 0.0f;
        if (childMinWidth != childMaxWidth)
            t = Mathf::Clamp01((width - childMinWidth) / (childMaxWidth - childMinWidth));
        float extra = 0.0f;
        if (width > childMaxWidth && stretchableCountX > 0) extra = (width - childMaxWidth) / float(stretchableCountX);
        int32_t lastRight = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            const float w = Mathf::Lerp(child->minWidth, child->maxWidth, t) + extra * float(child->stretchWidth);
            if (!child->IsSpace())
            {
                RectOffset* margin = child->get_margin();
                const int32_t gap = std::max(first ? 0 : margin->get_left(), lastRight);
                x += Float(gap);
                lastRight = margin->get_right();
                first = false;
            }
            child->SetHorizontal(Mathf::Round(x), Mathf::Round(w));
            x += w + spacing;
        }
        return;
    }
    if (styled)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            RectOffset* margin = child->get_margin();
            const float left = Float(std::max(margin->get_left(), padding->get_left()));
            const float right = Float(std::max(margin->get_right(), padding->get_right()));
            const float cw = width - right - left;
            child->SetHorizontal(x + left, child->stretchWidth != 0 ? cw : Limit(cw, child->minWidth, child->maxWidth));
        }
        return;
    }
    x -= Float(marginOverride->get_left());
    width += Float(marginOverride->get_horizontal());
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutCell* child = CellAt(cells, i);
        RectOffset* margin = child->get_margin();
        const float cw = width - Float(margin->get_horizontal());
        child->SetHorizontal(x + Float(margin->get_left()),
                             child->stretchWidth != 0 ? cw : Limit(cw, child->minWidth, child->maxWidth));
    }
}

void GUILayoutContainer::SetVertical(float y, float height)
{
    GUILayoutCell::SetVertical(y, height);
    const int32_t count = cells->get_Count();
    if (count == 0) return;
    if (resetCoordinates) y = 0.0f;
    RectOffset* padding = m_Style->get_padding();
    const bool styled = m_Style != GUIStyle::get_none();
    if (isVertical)
    {
        if (styled)
        {
            const int32_t top = std::max(padding->get_top(), CellAt(cells, 0)->get_margin()->get_top());
            const int32_t bottom = std::max(padding->get_bottom(), CellAt(cells, count - 1)->get_margin()->get_bottom());
            y += Float(top);
            height -= Float(top + bottom);
        }
        height -= spacing * float(count - 1);
        float t = 0.0f;
        if (childMinHeight != childMaxHeight)
            t = Mathf::Clamp01((height - childMinHeight) / (childMaxHeight - childMinHeight));
        float extra = 0.0f;
        if (height > childMaxHeight && stretchableCountY > 0)
            extra = (height - childMaxHeight) / float(stretchableCountY);
        int32_t lastBottom = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            const float h = Mathf::Lerp(child->minHeight, child->maxHeight, t) + extra * float(child->stretchHeight);
            if (!child->IsSpace())
            {
                RectOffset* margin = child->get_margin();
                const int32_t gap = std::max(first ? 0 : margin->get_top(), lastBottom);
                y += Float(gap);
                lastBottom = margin->get_bottom();
                first = false;
            }
            child->SetVertical(Mathf::Round(y), Mathf::Round(h));
            y += h + spacing;
        }
        return;
    }
    if (styled)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* child = CellAt(cells, i);
            RectOffset* margin = child->get_margin();
            const float top = Float(std::max(margin->get_top(), padding->get_top()));
            const float bottom = Float(std::max(margin->get_bottom(), padding->get_bottom()));
            const float ch = height - bottom - top;
            child->SetVertical(y + top, child->stretchHeight != 0 ? ch : Limit(ch, child->minHeight, child->maxHeight));
        }
        return;
    }
    y -= Float(marginOverride->get_top());
    height += Float(marginOverride->get_vertical());
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutCell* child = CellAt(cells, i);
        RectOffset* margin = child->get_margin();
        const float ch = height - Float(margin->get_vertical());
        child->SetVertical(y + Float(margin->get_top()),
                           child->stretchHeight != 0 ? ch : Limit(ch, child->minHeight, child->maxHeight));
    }
}

qorvax::String* GUILayoutContainer::ToString()
{
    std::string text = GUILayoutCell::ToString()->ToUTF8();
    ++indentLevel;
    for (int32_t i = 0; i < cells->get_Count(); ++i)
    {
        text += '\n';
        text += CellAt(cells, i)->ToString()->ToUTF8();
    }
    --indentLevel;
    return qorvax::StringNew(text);
}

void GUIScrollContainer::ctor()
{
    allowHorizontalScroll = allowVerticalScroll = true;
    GUILayoutContainer::ctor();
}

void GUIScrollContainer::CalcWidth()
{
    const float savedMin = minWidth, savedMax = maxWidth;
    if (allowHorizontalScroll) minWidth = maxWidth = 0.0f;
    GUILayoutContainer::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll) return;
    if (minWidth > 32.0f || savedMin != 0.0f) minWidth = savedMin != 0.0f ? savedMin : 32.0f;
    if (savedMax != 0.0f)
    {
        maxWidth = savedMax;
        stretchWidth = 0;
    }
}

void GUIScrollContainer::CalcHeight()
{
    const float savedMin = minHeight, savedMax = maxHeight;
    if (allowVerticalScroll) minHeight = maxHeight = 0.0f;
    GUILayoutContainer::CalcHeight();
    if (needsHorizontalScrollbar && horizontalScrollbar != nullptr)
    {
        const float grow = horizontalScrollbar->get_fixedHeight() + Float(horizontalScrollbar->get_margin()->get_top());
        minHeight += grow;
        maxHeight += grow;
    }
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (!allowVerticalScroll) return;
    if (minHeight > 32.0f || savedMin != 0.0f) minHeight = savedMin != 0.0f ? savedMin : 32.0f;
    if (savedMax != 0.0f)
    {
        maxHeight = savedMax;
        stretchHeight = 0;
    }
}

void GUIScrollContainer::SetHorizontal(float x, float width)
{
    float w = width;
    if (needsVerticalScrollbar && verticalScrollbar != nullptr)
        w -= verticalScrollbar->get_fixedWidth() + Float(verticalScrollbar->get_margin()->get_left());
    if (allowHorizontalScroll && w < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutContainer::SetHorizontal(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutContainer::SetHorizontal(x, w);
    rect.m_Width = width;
    clientWidth = w;
}

void GUIScrollContainer::SetVertical(float y, float height)
{
    float h = height;
    if (needsHorizontalScrollbar && horizontalScrollbar != nullptr)
        h -= horizontalScrollbar->get_fixedHeight() + Float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && h < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // A vertical scrollbar narrows the client: the width is placed again before the height.
            const float scrollbarWidth =
                verticalScrollbar != nullptr
                    ? verticalScrollbar->get_fixedWidth() + Float(verticalScrollbar->get_margin()->get_left())
                    : 0.0f;
            clientWidth = std::max(rect.m_Width - scrollbarWidth, calcMinWidth);
            const float savedWidth = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = savedWidth;
        }
        const float savedMin = minHeight, savedMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutContainer::SetVertical(y, calcMinHeight);
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GUILayoutContainer::SetVertical(y, h);
    rect.m_Height = height;
    clientHeight = h;
}

void GUIGridCell::ctor(qorvax::Array<GUIContent*>* contents, int32_t columnCount, GUIStyle* buttonStyle,
                       GUILayoutConstraints* constraints)
{
    GUILayoutCell::ctor(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    count = contents != nullptr ? contents->Length() : 0;
    columns = columnCount;
    minButtonWidth = maxButtonWidth = minButtonHeight = maxButtonHeight = -1.0f;
    ApplyStyleSettings(buttonStyle);
    ApplyConstraints(constraints);
    if (columns <= 0 || count == 0) return;
    const int32_t rows = get_rows();
    RectOffset* margin = buttonStyle->get_margin();
    const float hSpacing = Float(std::max(margin->get_left(), margin->get_right()) * (columns - 1));
    const float vSpacing = Float(std::max(margin->get_top(), margin->get_bottom()) * (rows - 1));
    if (buttonStyle->get_fixedWidth() != 0.0f) minButtonWidth = maxButtonWidth = buttonStyle->get_fixedWidth();
    if (buttonStyle->get_fixedHeight() != 0.0f) minButtonHeight = maxButtonHeight = buttonStyle->get_fixedHeight();
    if (minButtonWidth == -1.0f)
    {
        if (minWidth != 0.0f) minButtonWidth = (minWidth - hSpacing) / float(columns);
        if (maxWidth != 0.0f) maxButtonWidth = (maxWidth - hSpacing) / float(columns);
    }
    if (minButtonHeight == -1.0f)
    {
        if (minHeight != 0.0f) minButtonHeight = (minHeight - vSpacing) / float(rows);
        if (maxHeight != 0.0f) maxButtonHeight = (maxHeight - vSpacing) / float(rows);
    }
    if (minButtonWidth == -1.0f || maxButtonWidth == -1.0f || minButtonHeight == -1.0f || maxButtonHeight == -1.0f)
    {
        float widest = 0.0f, tallest = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            const Vector2 size = buttonStyle->CalcSize(contents->Data()[i]);
            widest = std::max(widest, size.x);
            tallest = std::max(tallest, size.y);
        }
        if (minButtonWidth == -1.0f) minButtonWidth = maxButtonWidth != -1.0f ? std::min(widest, maxButtonWidth) : widest;
        if (maxButtonWidth == -1.0f) maxButtonWidth = minButtonWidth != -1.0f ? std::max(widest, minButtonWidth) : widest;
        if (minButtonHeight == -1.0f)
            minButtonHeight = maxButtonHeight != -1.0f ? std::min(tallest, maxButtonHeight) : tallest;
        if (maxButtonHeight == -1.0f)
        {
            if (minButtonHeight != -1.0f) maxHeight = std::max(maxHeight, minButtonHeight);
            maxButtonHeight = maxHeight;
        }
    }
    minWidth = hSpacing + minButtonWidth * float(columns);
    maxWidth = hSpacing + maxButtonWidth * float(columns);
    minHeight = vSpacing + minButtonHeight * float(rows);
    maxHeight = vSpacing + maxButtonHeight * float(rows);
}

void GUIWrappedTextCell::ctor(GUIStyle* cellStyle, GUIContent* cellContent, GUILayoutConstraints* constraints)
{
    GUILayoutCell::ctor(0.0f, 0.0f, 0.0f, 0.0f, cellStyle);
    content = qorvax::New<GUIContent>(cellContent);
    ApplyConstraints(constraints);
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWrappedTextCell::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f) return;
    float measuredMin = 0.0f, measuredMax = 0.0f;
    m_Style->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0.0f) minWidth = measuredMin;
    if (maxWidth == 0.0f) maxWidth = measuredMax;
}

void GUIWrappedTextCell::CalcHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f) return;
    const float h = m_Style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : h;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayoutConstraint);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayoutCell);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayoutContainer);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIScrollContainer);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIGridCell);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIWrappedTextCell);
