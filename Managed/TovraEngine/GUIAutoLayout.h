#pragma once
// Controls that take their rectangles from the automatic layout; each takes a trailing list of
// constraints (null for none).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUILayoutCells.h"

namespace TovraEngine
{
class GUIAutoLayout : public qorvax::Object
{
public:
    static void Label(qorvax::String* text, GUILayoutConstraints* constraints);
    static void LabelWithStyle(qorvax::String* text, GUIStyle* style, GUILayoutConstraints* constraints);
    static bool Button(qorvax::String* text, GUILayoutConstraints* constraints);
    static bool Toggle(bool value, qorvax::String* text, GUILayoutConstraints* constraints);
    static int32_t ButtonRow(int32_t selected, qorvax::Array<qorvax::String*>* texts,
                             GUILayoutConstraints* constraints);
    static int32_t ButtonGrid(int32_t selected, qorvax::Array<qorvax::String*>* texts, int32_t columns,
                              GUILayoutConstraints* constraints);
    static void Gap(float pixels);
    static void BeginRow(GUILayoutConstraints* constraints);
    static void BeginRowWithContent(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
    static void BeginColumn(GUILayoutConstraints* constraints);
    static void BeginColumnWithStyle(GUIStyle* style, GUILayoutConstraints* constraints);
    static void BeginColumnWithContent(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
    // Closes the innermost row or column.
    static void EndRow();
    static void BeginRegion(Rect rect);
    static void BeginRegionWithContent(Rect rect, GUIContent* content, GUIStyle* style);
    static void EndRegion();
    static GUILayoutConstraint* FixedWidth(float width);
    static GUILayoutConstraint* FixedHeight(float height);
    static GUILayoutConstraint* MinWidth(float width);

    QORVAX_CLASS(GUIAutoLayout, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIAutoLayout")
    {
        c.Method("Label", &GUIAutoLayout::Label);
        c.Method("Label", &GUIAutoLayout::LabelWithStyle);
        c.Method("Button", &GUIAutoLayout::Button);
        c.Method("Toggle", &GUIAutoLayout::Toggle);
        c.Method("ButtonRow", &GUIAutoLayout::ButtonRow);
        c.Method("ButtonGrid", &GUIAutoLayout::ButtonGrid);
        c.Method("Gap", &GUIAutoLayout::Gap);
        c.Method("BeginRow", &GUIAutoLayout::BeginRow);
        c.Method("BeginRow", &GUIAutoLayout::BeginRowWithContent);
        c.Method("BeginColumn", &GUIAutoLayout::BeginColumn);
        c.Method("BeginColumn", &GUIAutoLayout::BeginColumnWithStyle);
        c.Method("BeginColumn", &GUIAutoLayout::BeginColumnWithContent);
        c.Method("EndRow", &GUIAutoLayout::EndRow);
        c.Method("BeginRegion", &GUIAutoLayout::BeginRegion);
        c.Method("BeginRegion", &GUIAutoLayout::BeginRegionWithContent);
        c.Method("EndRegion", &GUIAutoLayout::EndRegion);
        c.Method("FixedWidth", &GUIAutoLayout::FixedWidth);
        c.Method("FixedHeight", &GUIAutoLayout::FixedHeight);
        c.Method("MinWidth", &GUIAutoLayout::MinWidth);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIAutoLayout);
