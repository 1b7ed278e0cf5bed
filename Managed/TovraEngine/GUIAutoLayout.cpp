#include "Managed/TovraEngine/GUIAutoLayout.h"

#include <algorithm>

#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUILayoutUtility.h"
#include "Managed/TovraEngine/GUIUtility.h"

namespace TovraEngine
{
namespace
{
constexpr int32_t kAutoLayoutPass = 8;
constexpr int32_t kAutoUsedEvent = 12;

qorvax::SystemType* ContainerType()
{
    return qorvax::SystemTypeOf(qorvax::ClassOf<GUILayoutContainer>());
}

GUILayoutConstraints* One(GUILayoutConstraint* constraint)
{
    GUILayoutConstraints* list = qorvax::NewArray<GUILayoutConstraint*>(1);
    (*list)[0] = constraint;
    return list;
}

GUILayoutContainer* OpenLine(bool vertical, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUILayoutContainer* container = GUILayoutUtility::BeginContainer(style, constraints, ContainerType());
    container->isVertical = vertical;
    return container;
}
} // namespace

void GUIAutoLayout::Label(qorvax::String* text, GUILayoutConstraints* constraints)
{
    LabelWithStyle(text, GUI::RequireSkin()->get_label(), constraints);
}

void GUIAutoLayout::LabelWithStyle(qorvax::String* text, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUIContent* content = GUIContent::Scratch(text);
    GUI::LabelContent(GUILayoutUtility::GetRect(content, style, constraints), content, style);
}

bool GUIAutoLayout::Button(qorvax::String* text, GUILayoutConstraints* constraints)
{
    GUIStyle* style = GUI::RequireSkin()->get_button();
    GUIContent* content = GUIContent::Scratch(text);
    return GUI::ButtonContent(GUILayoutUtility::GetRect(content, style, constraints), content, style);
}

bool GUIAutoLayout::Toggle(bool value, qorvax::String* text, GUILayoutConstraints* constraints)
{
    GUIStyle* style = GUI::RequireSkin()->get_toggle();
    GUIContent* content = GUIContent::Scratch(text);
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, constraints), value, content, style);
}

int32_t GUIAutoLayout::ButtonRow(int32_t selected, qorvax::Array<qorvax::String*>* texts,
                                 GUILayoutConstraints* constraints)
{
    GUIStyle* style = GUI::RequireSkin()->get_button();
    qorvax::Array<GUIContent*>* contents = GUIContent::ScratchArray(texts);
    GUIStyle *first = nullptr, *middle = nullptr, *last = nullptr;
    GUI::FindStyles(style, first, middle, last, qorvax::StringNew("left"), qorvax::StringNew("mid"),
                    qorvax::StringNew("right"));
    const int32_t n = contents->Length();
    GUIStyle* current = n < 2 ? style : first;
    GUIStyle* next = n < 2 ? style : middle;
    GUIStyle* end = n < 2 ? style : last;
    float margins = float(current->get_margin()->get_left());
    float maxW = 0, maxH = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        if (i == n - 2)
        {
            current = next;
            next = end;
        }
        if (i == n - 1) current = end;
        const Vector2 size = current->CalcSize((*contents)[i]);
        maxW = std::max(maxW, size.x);
        maxH = std::max(maxH, size.y);
        margins += float(i == n - 1 ? current->get_margin()->get_right()
                                    : std::max(current->get_margin()->get_right(), next->get_margin()->get_left()));
    }
    const Rect rect = GUILayoutUtility::GetRectForSize(maxW * float(n) + margins, maxH, style, constraints);
    return GUI::ButtonRow(rect, selected, contents, style);
}

int32_t GUIAutoLayout::ButtonGrid(int32_t selected, qorvax::Array<qorvax::String*>* texts, int32_t columns,
                                  GUILayoutConstraints* constraints)
{
    GUIStyle* style = GUI::RequireSkin()->get_button();
    qorvax::Array<GUIContent*>* contents = GUIContent::ScratchArray(texts);
    const Rect rect = GUIGridCell::GetRect(contents, columns, style, constraints);
    return GUI::ButtonGrid(rect, selected, contents, columns, style);
}

void GUIAutoLayout::Gap(float pixels)
{
    GUIUtility::RequireGUIPass();
    if (GUILayoutUtility::get_current()->topLevel->isVertical)
        GUILayoutUtility::GetRectForSize(0, pixels, GUILayoutUtility::get_gapStyle(), One(FixedHeight(pixels)));
    else
        GUILayoutUtility::GetRectForSize(pixels, 0, GUILayoutUtility::get_gapStyle(), One(FixedWidth(pixels)));
}

void GUIAutoLayout::BeginRow(GUILayoutConstraints* constraints)
{
    BeginRowWithContent(GUIContent::get_none(), GUIStyle::get_none(), constraints);
}

void GUIAutoLayout::BeginRowWithContent(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUILayoutContainer* row = OpenLine(false, style, constraints);
    if (style != GUIStyle::get_none() || content != GUIContent::get_none()) GUI::Frame(row->rect, content, style);
}

void GUIAutoLayout::BeginColumn(GUILayoutConstraints* constraints)
{
    BeginColumnWithContent(GUIContent::get_none(), GUIStyle::get_none(), constraints);
}

void GUIAutoLayout::BeginColumnWithStyle(GUIStyle* style, GUILayoutConstraints* constraints)
{
    BeginColumnWithContent(GUIContent::get_none(), style, constraints);
}

void GUIAutoLayout::BeginColumnWithContent(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUILayoutContainer* column = OpenLine(true, style, constraints);
    // A content alone draws no frame.
    if (style != GUIStyle::get_none()) GUI::Frame(column->rect, content, style);
}

void GUIAutoLayout::EndRow()
{
    GUILayoutUtility::EndContainer();
}

void GUIAutoLayout::BeginRegion(Rect rect)
{
    BeginRegionWithContent(rect, GUIContent::get_none(), GUIStyle::get_none());
}

void GUIAutoLayout::BeginRegionWithContent(Rect rect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    GUILayoutContainer* region = GUILayoutUtility::BeginRegionContainer(style, ContainerType());
    if (Event::get_current()->get_type() == kAutoLayoutPass)
    {
        region->resetCoordinates = true;
        region->minWidth = region->maxWidth = rect.get_width();
        region->minHeight = region->maxHeight = rect.get_height();
        region->rect = Rect::MinMaxRect(rect.get_x(), rect.get_y(), region->rect.get_xMax(), region->rect.get_yMax());
    }
    GUI::BeginClipGroup(region->rect, content, style);
}

void GUIAutoLayout::EndRegion()
{
    GUIUtility::RequireGUIPass();
    if (Event::get_current()->get_type() == kAutoUsedEvent) return;
    GUILayoutUtility::EndContainer();
    GUI::EndClipGroup();
}

GUILayoutConstraint* GUIAutoLayout::FixedWidth(float width)
{
    return qorvax::New<GUILayoutConstraint>(GUILayoutConstraint::kFixedWidth, qorvax::BoxValue(width));
}

GUILayoutConstraint* GUIAutoLayout::FixedHeight(float height)
{
    return qorvax::New<GUILayoutConstraint>(GUILayoutConstraint::kFixedHeight, qorvax::BoxValue(height));
}

GUILayoutConstraint* GUIAutoLayout::MinWidth(float width)
{
    return qorvax::New<GUILayoutConstraint>(GUILayoutConstraint::kMinWidth, qorvax::BoxValue(width));
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUIAutoLayout);
