#pragma once
// The cells of the GUI's automatic layout: the layout pass records one per control with its size
// limits; the cells are then measured (CalcWidth, CalcHeight) and placed (SetHorizontal,
// SetVertical), and later passes of the frame take the placed rectangles in the same order.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIContent.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
// What scripts pass to limit a cell: kinds 0 to 5 carry a float, 6, 7 and 13 an integer.
class GUILayoutConstraint : public qorvax::Object
{
public:
    enum Kind : int32_t
    {
        kFixedWidth = 0,
        kFixedHeight = 1,
        kMinWidth = 2,
        kMaxWidth = 3,
        kMinHeight = 4,
        kMaxHeight = 5,
        kStretchWidth = 6,
        kStretchHeight = 7,
        kSpacing = 13,
    };
    int32_t kind;
    qorvax::Object* value;

    void ctor(int32_t constraintKind, qorvax::Object* constraintValue)
    {
        kind = constraintKind;
        value = constraintValue;
    }

    QORVAX_CLASS(GUILayoutConstraint, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUILayoutConstraint")
    {
        c.Sealed();
        c.Field("kind", &GUILayoutConstraint::kind, qorvax::kFieldPrivate);
        c.Field("value", &GUILayoutConstraint::value, qorvax::kFieldPrivate);
        c.Constructor(&GUILayoutConstraint::ctor);
    }
};

using GUILayoutConstraints = qorvax::Array<GUILayoutConstraint*>;

class GUILayoutCell : public qorvax::Object
{
public:
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* m_Style;
    static Rect placeholderRect;
    static int32_t indentLevel;
    static GUIStyle* s_GapStyle;

    void ctor(float minW, float maxW, float minH, float maxH, GUIStyle* cellStyle);
    void ctor(float minW, float maxW, float minH, float maxH, GUIStyle* cellStyle, GUILayoutConstraints* constraints);

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);
    // The style of space cells: they take part in sizes but not in margin collapsing.
    static GUIStyle* get_gapStyle();
    bool IsSpace() { return m_Style == s_GapStyle && s_GapStyle != nullptr; }

    virtual RectOffset* get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(GUIStyle* cellStyle);
    // A value of the wrong boxed type raises the invalid-cast error.
    virtual void ApplyConstraints(GUILayoutConstraints* constraints);
    qorvax::String* ToString() override;

    QORVAX_CLASS(GUILayoutCell, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUILayoutCell")
    {
        c.Field("minWidth", &GUILayoutCell::minWidth);
        c.Field("maxWidth", &GUILayoutCell::maxWidth);
        c.Field("minHeight", &GUILayoutCell::minHeight);
        c.Field("maxHeight", &GUILayoutCell::maxHeight);
        c.Field("rect", &GUILayoutCell::rect);
        c.Field("stretchWidth", &GUILayoutCell::stretchWidth);
        c.Field("stretchHeight", &GUILayoutCell::stretchHeight);
        c.Field("m_Style", &GUILayoutCell::m_Style, qorvax::kFieldPrivate);
        c.StaticField("placeholderRect", &GUILayoutCell::placeholderRect, qorvax::kFieldPrivate);
        c.StaticField("indentLevel", &GUILayoutCell::indentLevel, qorvax::kFieldPrivate);
        c.StaticField("s_GapStyle", &GUILayoutCell::s_GapStyle, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (GUILayoutCell::*)(float, float, float, float, GUIStyle*)>(&GUILayoutCell::ctor));
        c.Constructor(static_cast<void (GUILayoutCell::*)(float, float, float, float, GUIStyle*, GUILayoutConstraints*)>(
            &GUILayoutCell::ctor));
        c.Property("style", &GUILayoutCell::get_style, &GUILayoutCell::set_style);
        c.Property("gapStyle", &GUILayoutCell::get_gapStyle);
        c.VirtualMethod("get_margin", &GUILayoutCell::get_margin);
        c.VirtualMethod("CalcWidth", &GUILayoutCell::CalcWidth);
        c.VirtualMethod("CalcHeight", &GUILayoutCell::CalcHeight);
        c.VirtualMethod("SetHorizontal", &GUILayoutCell::SetHorizontal);
        c.VirtualMethod("SetVertical", &GUILayoutCell::SetVertical);
        c.VirtualMethod("ApplyStyleSettings", &GUILayoutCell::ApplyStyleSettings);
        c.VirtualMethod("ApplyConstraints", &GUILayoutCell::ApplyConstraints);
        c.VirtualMethod("ToString", &GUILayoutCell::ToString);
    }
};

class GUILayoutContainer : public GUILayoutCell
{
public:
    qorvax::List<GUILayoutCell*>* cells;
    bool isVertical;
    bool resetCoordinates;
    float spacing;
    bool isWindow;
    int32_t windowId;
    int32_t cursor;
    int32_t stretchableCountX;
    int32_t stretchableCountY;
    bool hasHeightConstraint;
    bool hasWidthConstraint;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    RectOffset* marginOverride;

    void ctor();

    RectOffset* get_margin() override { return marginOverride; }
    void ApplyStyleSettings(GUIStyle* cellStyle) override;
    void ApplyConstraints(GUILayoutConstraints* constraints) override;
    void Add(GUILayoutCell* cell);
    // Past the last cell raises the argument error: the control differs between passes.
    GUILayoutCell* GetNext();
    void ResetCursor() { cursor = 0; }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    qorvax::String* ToString() override;

    QORVAX_CLASS(GUILayoutContainer, GUILayoutCell, "TovraEngine.dll", "TovraEngine", "GUILayoutContainer")
    {
        c.Field("cells", &GUILayoutContainer::cells);
        c.Field("isVertical", &GUILayoutContainer::isVertical);
        c.Field("resetCoordinates", &GUILayoutContainer::resetCoordinates);
        c.Field("spacing", &GUILayoutContainer::spacing);
        c.Field("isWindow", &GUILayoutContainer::isWindow);
        c.Field("windowId", &GUILayoutContainer::windowId);
        c.Field("cursor", &GUILayoutContainer::cursor, qorvax::kFieldPrivate);
        c.Field("stretchableCountX", &GUILayoutContainer::stretchableCountX, qorvax::kFieldFamily);
        c.Field("stretchableCountY", &GUILayoutContainer::stretchableCountY, qorvax::kFieldFamily);
        c.Field("hasHeightConstraint", &GUILayoutContainer::hasHeightConstraint, qorvax::kFieldFamily);
        c.Field("hasWidthConstraint", &GUILayoutContainer::hasWidthConstraint, qorvax::kFieldFamily);
        c.Field("childMinWidth", &GUILayoutContainer::childMinWidth, qorvax::kFieldFamily);
        c.Field("childMaxWidth", &GUILayoutContainer::childMaxWidth, qorvax::kFieldFamily);
        c.Field("childMinHeight", &GUILayoutContainer::childMinHeight, qorvax::kFieldFamily);
        c.Field("childMaxHeight", &GUILayoutContainer::childMaxHeight, qorvax::kFieldFamily);
        c.Field("marginOverride", &GUILayoutContainer::marginOverride, qorvax::kFieldPrivate);
        c.Constructor(&GUILayoutContainer::ctor);
        c.Method("Add", &GUILayoutContainer::Add);
        c.Method("GetNext", &GUILayoutContainer::GetNext);
        c.Method("ResetCursor", &GUILayoutContainer::ResetCursor);
    }
};

class GUIScrollContainer : public GUILayoutContainer
{
public:
    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    bool needsVerticalScrollbar;
    GUIStyle* horizontalScrollbar;
    GUIStyle* verticalScrollbar;

    void ctor();
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;

    QORVAX_CLASS(GUIScrollContainer, GUILayoutContainer, "TovraEngine.dll", "TovraEngine", "GUIScrollContainer")
    {
        c.Field("calcMinWidth", &GUIScrollContainer::calcMinWidth);
        c.Field("calcMaxWidth", &GUIScrollContainer::calcMaxWidth);
        c.Field("calcMinHeight", &GUIScrollContainer::calcMinHeight);
        c.Field("calcMaxHeight", &GUIScrollContainer::calcMaxHeight);
        c.Field("clientWidth", &GUIScrollContainer::clientWidth);
        c.Field("clientHeight", &GUIScrollContainer::clientHeight);
        c.Field("allowHorizontalScroll", &GUIScrollContainer::allowHorizontalScroll);
        c.Field("allowVerticalScroll", &GUIScrollContainer::allowVerticalScroll);
        c.Field("needsHorizontalScrollbar", &GUIScrollContainer::needsHorizontalScrollbar);
        c.Field("needsVerticalScrollbar", &GUIScrollContainer::needsVerticalScrollbar);
        c.Field("horizontalScrollbar", &GUIScrollContainer::horizontalScrollbar);
        c.Field("verticalScrollbar", &GUIScrollContainer::verticalScrollbar);
        c.Constructor(&GUIScrollContainer::ctor);
    }
};

// The cell of a button grid.
class GUIGridCell : public GUILayoutCell
{
public:
    int32_t count;
    int32_t columns;
    float minButtonWidth;
    float maxButtonWidth;
    float minButtonHeight;
    float maxButtonHeight;

    void ctor(qorvax::Array<GUIContent*>* contents, int32_t columnCount, GUIStyle* buttonStyle,
              GUILayoutConstraints* constraints);
    int32_t get_rows() const { return columns > 0 ? (count + columns - 1) / columns : 0; }
    // The grid's cell in the current layout: added in the layout pass (answering the zero
    // rectangle), taken in the later passes.
    static Rect GetRect(qorvax::Array<GUIContent*>* contents, int32_t columns, GUIStyle* style,
                        GUILayoutConstraints* constraints);

    QORVAX_CLASS(GUIGridCell, GUILayoutCell, "TovraEngine.dll", "TovraEngine", "GUIGridCell")
    {
        c.Field("count", &GUIGridCell::count);
        c.Field("columns", &GUIGridCell::columns);
        c.Field("minButtonWidth", &GUIGridCell::minButtonWidth);
        c.Field("maxButtonWidth", &GUIGridCell::maxButtonWidth);
        c.Field("minButtonHeight", &GUIGridCell::minButtonHeight);
        c.Field("maxButtonHeight", &GUIGridCell::maxButtonHeight);
        c.Constructor(&GUIGridCell::ctor);
        c.Property("rows", &GUIGridCell::get_rows);
        c.Method("GetRect", &GUIGridCell::GetRect);
    }
};

// A cell whose height follows its width: word-wrapped text.
class GUIWrappedTextCell : public GUILayoutCell
{
public:
    GUIContent* content;
    float forcedMinHeight;
    float forcedMaxHeight;

    void ctor(GUIStyle* cellStyle, GUIContent* cellContent, GUILayoutConstraints* constraints);
    void CalcWidth() override;
    void CalcHeight() override;

    QORVAX_CLASS(GUIWrappedTextCell, GUILayoutCell, "TovraEngine.dll", "TovraEngine", "GUIWrappedTextCell")
    {
        c.Field("content", &GUIWrappedTextCell::content, qorvax::kFieldPrivate);
        c.Field("forcedMinHeight", &GUIWrappedTextCell::forcedMinHeight, qorvax::kFieldPrivate);
        c.Field("forcedMaxHeight", &GUIWrappedTextCell::forcedMaxHeight, qorvax::kFieldPrivate);
        c.Constructor(&GUIWrappedTextCell::ctor);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayoutConstraint);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayoutCell);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayoutContainer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIScrollContainer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIGridCell);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIWrappedTextCell);
