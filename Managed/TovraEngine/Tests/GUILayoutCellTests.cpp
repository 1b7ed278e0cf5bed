// The automatic layout's cells: constraints, measuring and placing, as worked examples.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUILayoutCells.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"

using managed_api_tests::RaisedExceptionClass;
using TovraEngine::GUILayoutCell;
using TovraEngine::GUILayoutConstraint;
using TovraEngine::GUILayoutContainer;

namespace
{
struct LayoutCells : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }

    static GUILayoutCell* Cell(float minWidth, float maxWidth, TovraEngine::GUIStyle* style = nullptr)
    {
        return qorvax::New<GUILayoutCell>(minWidth, maxWidth, 10.0f, 10.0f, style);
    }
    static GUILayoutContainer* Row(std::vector<GUILayoutCell*> children)
    {
        auto* row = qorvax::New<GUILayoutContainer>();
        row->isVertical = false;
        for (GUILayoutCell* child : children)
            row->Add(child);
        return row;
    }
    static TovraEngine::GUIStyle* StyleWithMargins(int left, int right)
    {
        auto* style = qorvax::New<TovraEngine::GUIStyle>();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        return style;
    }
    template <class T> static TovraEngine::GUILayoutConstraints* Constraints(std::vector<std::pair<int32_t, T>> list)
    {
        auto* constraints = qorvax::NewArray<GUILayoutConstraint*>(intptr_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            constraints->Data()[i] = qorvax::New<GUILayoutConstraint>(list[i].first, qorvax::BoxValue(list[i].second));
        return constraints;
    }
};
} // namespace

TEST_F(LayoutCells, HorizontalPlacingFollowsTheWorkedExamples)
{
    const struct
    {
        const char* name;
        float x, width;
        float expectedX[2], expectedWidth[2];
    } cases[] = {
        {"between minimum and maximum", 0.0f, 50.0f, {0.0f, 20.0f}, {20.0f, 30.0f}},
        {"stretched past the maxima", 0.0f, 200.0f, {0.0f, 95.0f}, {95.0f, 105.0f}},
        {"x 2.5 rounds to even", 2.5f, 70.0f, {2.0f, 32.0f}, {30.0f, 40.0f}},
        {"x 3.5 rounds to even", 3.5f, 70.0f, {4.0f, 34.0f}, {30.0f, 40.0f}},
    };
    for (const auto& c : cases)
    {
        GUILayoutContainer* row = Row({Cell(10, 30), Cell(20, 40)});
        row->CalcWidth();
        EXPECT_EQ(row->childMinWidth, 30.0f) << c.name;
        EXPECT_EQ(row->childMaxWidth, 70.0f) << c.name;
        EXPECT_EQ(row->stretchableCountX, 2) << c.name;
        row->SetHorizontal(c.x, c.width);
        for (int i = 0; i < 2; ++i)
        {
            const TovraEngine::Rect placed = row->cells->get_Item(i)->rect;
            EXPECT_EQ(placed.m_XMin, c.expectedX[i]) << c.name << " child " << i;
            EXPECT_EQ(placed.m_Width, c.expectedWidth[i]) << c.name << " child " << i;
        }
    }
}

TEST_F(LayoutCells, AdjacentMarginsCollapseToTheLarger)
{
    GUILayoutContainer* row = Row({Cell(10, 10, StyleWithMargins(0, 4)), Cell(10, 10, StyleWithMargins(6, 0))});
    row->CalcWidth();
    EXPECT_EQ(row->minWidth, 26.0f);
    row->SetHorizontal(0, 26);
    const TovraEngine::Rect first = row->cells->get_Item(0)->rect;
    const TovraEngine::Rect second = row->cells->get_Item(1)->rect;
    EXPECT_EQ(second.m_XMin - (first.m_XMin + first.m_Width), 6.0f);
    // A container without a style reports its children's outer margins as its own.
    EXPECT_EQ(row->get_margin()->get_left(), 0);
    EXPECT_EQ(row->get_margin()->get_right(), 0);
}

TEST_F(LayoutCells, MeasuringContainersAndConstraints)
{
    auto* padded = qorvax::New<TovraEngine::GUIStyle>();
    padded->get_padding()->set_left(3);
    padded->get_padding()->set_right(4);
    auto* empty = qorvax::New<GUILayoutContainer>();
    empty->set_style(padded);
    empty->CalcWidth();
    EXPECT_EQ(empty->minWidth, 7.0f);
    EXPECT_EQ(empty->maxWidth, 7.0f);

    GUILayoutCell* limited = qorvax::New<GUILayoutCell>(
        0.0f, 0.0f, 0.0f, 0.0f, nullptr,
        Constraints<float>({{GUILayoutConstraint::kMinWidth, 50.0f}, {GUILayoutConstraint::kMaxWidth, 20.0f}}));
    EXPECT_EQ(limited->minWidth, 20.0f);
    EXPECT_EQ(limited->maxWidth, 20.0f);
    EXPECT_EQ(limited->stretchWidth, 0);
    EXPECT_EQ(limited->get_style(), TovraEngine::GUIStyle::get_none());
    EXPECT_EQ(RaisedExceptionClass([&] {
                  qorvax::New<GUILayoutCell>(0.0f, 0.0f, 0.0f, 0.0f, nullptr,
                                             Constraints<int32_t>({{GUILayoutConstraint::kFixedWidth, 5}}));
              }),
              "System.InvalidCastException");

    // Spacing goes between the children of a column; the column's flags follow its constraints.
    auto* column = qorvax::New<GUILayoutContainer>();
    column->ApplyConstraints(Constraints<int32_t>({{GUILayoutConstraint::kSpacing, 5}}));
    column->ApplyConstraints(Constraints<float>({{GUILayoutConstraint::kMinHeight, 1.0f}}));
    EXPECT_TRUE(column->hasHeightConstraint);
    EXPECT_FALSE(column->hasWidthConstraint);
    column->Add(Cell(10, 10));
    column->Add(Cell(10, 10));
    column->CalcHeight();
    EXPECT_EQ(column->minHeight, 25.0f);
    column->SetVertical(0, 25);
    EXPECT_EQ(column->cells->get_Item(1)->rect.m_YMin, 15.0f);
}

TEST_F(LayoutCells, CellsAreHandedOutInOrderAndNoFurther)
{
    GUILayoutContainer* row = Row({Cell(1, 1), Cell(2, 2)});
    GUILayoutCell* first = row->cells->get_Item(0);
    EXPECT_EQ(row->GetNext(), first);
    EXPECT_EQ(row->GetNext(), row->cells->get_Item(1));
    EXPECT_EQ(RaisedExceptionClass([&] { row->GetNext(); }), "System.ArgumentException");
    row->ResetCursor();
    EXPECT_EQ(row->GetNext(), first);
    EXPECT_NE(row->ToString()->ToUTF8().find("GUILayoutCell"), std::string::npos);
}

TEST_F(LayoutCells, GridsAndScrollContainers)
{
    auto* button = qorvax::New<TovraEngine::GUIStyle>();
    button->set_fixedWidth(20.0f);
    button->set_fixedHeight(10.0f);
    button->get_margin()->set_right(2);
    button->get_margin()->set_bottom(1);
    auto* contents = qorvax::NewArray<TovraEngine::GUIContent*>(5);
    for (int i = 0; i < 5; ++i)
        contents->Data()[i] = qorvax::New<TovraEngine::GUIContent>();
    auto* grid = qorvax::New<TovraEngine::GUIGridCell>(contents, 2, button, nullptr);
    EXPECT_EQ(grid->get_rows(), 3);
    EXPECT_EQ(grid->minWidth, 2.0f + 40.0f);
    EXPECT_EQ(grid->minHeight, 2.0f + 30.0f);
    EXPECT_EQ(grid->maxHeight, 2.0f + 30.0f);

    auto* scroll = qorvax::New<TovraEngine::GUIScrollContainer>();
    scroll->Add(Cell(100, 100));
    scroll->CalcWidth();
    EXPECT_EQ(scroll->minWidth, 32.0f);
    EXPECT_EQ(scroll->calcMinWidth, 100.0f);
    scroll->SetHorizontal(0, 50);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->rect.m_Width, 50.0f);
    EXPECT_EQ(scroll->clientWidth, 100.0f);
    scroll->SetHorizontal(0, 150);
    EXPECT_FALSE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->clientWidth, 150.0f);
}
