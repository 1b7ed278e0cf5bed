// Layout groups laid out by the rebuild pass and read back from the real rect transforms: rows and
// columns (sharing by weights, alignment, overflow, across the axis, who takes part), grids (line
// counts, corners, the reported size), the setters' change rule and the root-group rule.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/GridLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

// A child's rectangle inside its parent's: inset from the left and top edges, and size.
struct Placed
{
    float left, top, width, height;
};

class GroupLayoutWorld : public ui_tests::UITestWorld
{
protected:
    static te::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<te::RectTransform>(*go.QueryTransform()); }
    template <class T> T* Add(Tovra::GameObject& go, bool enabled = true) { return AddScript<T>(go, enabled); }
    Tovra::GameObject& Group(const char* name, float width, float height, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject(name, parent);
        RectOf(go)->set_sizeDelta(te::Vector2{width, height});
        return go;
    }
    // A child whose layout element reports these sizes on both axes (-1: no opinion).
    ui::LayoutElement* Child(Tovra::GameObject& parent, const char* name, float min, float preferred, float flexible)
    {
        Tovra::GameObject& go = NewUIObject(name, &parent);
        RectOf(go)->set_sizeDelta(te::Vector2{1, 1});
        auto* element = Add<ui::LayoutElement>(go);
        element->set_minWidth(min);
        element->set_minHeight(min);
        element->set_preferredWidth(preferred);
        element->set_preferredHeight(preferred);
        element->set_flexibleWidth(flexible);
        element->set_flexibleHeight(flexible);
        return element;
    }
    static void SetPadding(ui::LayoutGroup* group, int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        te::RectOffset* padding = group->get_padding();
        padding->set_left(left);
        padding->set_right(right);
        padding->set_top(top);
        padding->set_bottom(bottom);
    }
    static Placed PlacedOf(te::Component* component)
    {
        te::RectTransform* rect = ui::LayoutComponents::AsRectTransform(component->get_transform());
        te::RectTransform* parent = ui::LayoutComponents::AsRectTransform(rect->get_parent());
        const te::Rect own = rect->get_rect();
        const te::Rect outer = parent->get_rect();
        const te::Vector3 at = rect->get_localPosition();
        return {at.x + own.get_x() - outer.get_x(), outer.get_yMax() - (at.y + own.get_yMax()), own.get_width(),
                own.get_height()};
    }
    static void RebuildPass() { te::Canvas::SendWillRenderCanvases(); }
    static int32_t QueuedLayouts()
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }
};

TEST_F(GroupLayoutWorld, ARowSharesItsWidthByWeightsAlignsWhatIsLeftAndOverflowsBelowItsMinimum)
{
    struct Case
    {
        const char* what;
        float width;
        bool forceExpandWidth;
        te::TextAnchor alignment;
        float mins[2];
        float preferreds[2];
        float widths[2];
        float lefts[2];
    };
    // Padding 10 on each side, spacing 5, no flexible weight of their own.
    const Case cases[] = {
        {"forced expansion shares the surplus", 300, true, te::TextAnchor::UpperLeft, {0, 0}, {50, 70},
         {127.5f, 147.5f}, {10, 142.5f}},
        {"preferred sizes from the left", 300, false, te::TextAnchor::UpperLeft, {0, 0}, {50, 70}, {50, 70}, {10, 65}},
        {"preferred sizes centred", 300, false, te::TextAnchor::MiddleCenter, {0, 0}, {50, 70}, {50, 70},
         {87.5f, 142.5f}},
        {"below the preferred total both shrink by one fraction", 100, false, te::TextAnchor::UpperLeft, {20, 30},
         {50, 70}, {20 + 30 * 25 / 70.0f, 30 + 40 * 25 / 70.0f}, {10, 15 + 20 + 30 * 25 / 70.0f}},
        {"below the minimum total they keep their minimums", 100, true, te::TextAnchor::MiddleCenter, {60, 80},
         {60, 80}, {60, 80}, {10, 75}},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& row = Group(c.what, c.width, 40);
        auto* group = Add<ui::HorizontalLayoutGroup>(row);
        SetPadding(group, 10, 10, 10, 10);
        group->set_spacing(5);
        group->set_childForceExpandWidth(c.forceExpandWidth);
        group->set_childAlignment(c.alignment);
        ui::LayoutElement* first = Child(row, "First", c.mins[0], c.preferreds[0], 0);
        ui::LayoutElement* second = Child(row, "Second", c.mins[1], c.preferreds[1], 0);
        RebuildPass();
        const Placed a = PlacedOf(first), b = PlacedOf(second);
        EXPECT_NEAR(a.width, c.widths[0], 1e-4) << c.what;
        EXPECT_NEAR(b.width, c.widths[1], 1e-4) << c.what;
        EXPECT_NEAR(a.left, c.lefts[0], 1e-4) << c.what;
        EXPECT_NEAR(b.left, c.lefts[1], 1e-4) << c.what;
        EXPECT_EQ(group->MinWidth(), 20 + c.mins[0] + 5 + c.mins[1]) << c.what;
        EXPECT_EQ(group->PreferredWidth(), 20 + c.preferreds[0] + 5 + c.preferreds[1]) << c.what;
        EXPECT_EQ(group->FlexibleWidth(), c.forceExpandWidth ? 2 : 0) << c.what;
        Destroy(row);
    }
}

// Rows and columns with padding 10 left, 20 right, 6 top and 4 bottom, spacing 5 and two children
// preferring 50 and 70 on both axes, in 300 along the group's axis and 200 across it. Along the
// axis, forced expansion shares the surplus by weight 1 each and leaves the alignment unused;
// without it the block of preferred sizes sits at the alignment's share of the spare room. Across
// it each child fills the inner size when forced, else keeps its preferred size, aligned.
TEST_F(GroupLayoutWorld, DirectionalGroupsPlaceByWeightsOrAlignOnBothAxes)
{
    struct Alignment
    {
        te::TextAnchor anchor;
        float factor[2]; // share of the spare room: horizontal, vertical
    };
    const Alignment alignments[] = {
        {te::TextAnchor::MiddleCenter, {0.5f, 0.5f}},
        {te::TextAnchor::LowerRight, {1.0f, 1.0f}},
        {te::TextAnchor::LowerLeft, {0.0f, 1.0f}},
        {te::TextAnchor::UpperRight, {1.0f, 0.0f}},
    };
    const float padStart[2] = {10, 6}, padSum[2] = {30, 10}, spacing = 5, preferred[2] = {50, 70};
    for (const bool vertical : {false, true})
        for (const bool forceExpand : {true, false})
            for (const Alignment& alignment : alignments)
            {
                SCOPED_TRACE(testing::Message()
                             << (vertical ? "column" : "row") << (forceExpand ? " forced" : " unforced")
                             << " alignment " << int32_t(alignment.anchor));
                const int along = vertical ? 1 : 0, across = 1 - along;
                float size[2];
                size[along] = 300;
                size[across] = 200;
                Tovra::GameObject& go = Group("Group", size[0], size[1]);
                ui::DirectionalLayoutGroup* group =
                    vertical ? static_cast<ui::DirectionalLayoutGroup*>(Add<ui::VerticalLayoutGroup>(go))
                             : Add<ui::HorizontalLayoutGroup>(go);
                SetPadding(group, 10, 20, 6, 4);
                group->set_spacing(spacing);
                group->set_childForceExpandWidth(forceExpand);
                group->set_childForceExpandHeight(forceExpand);
                group->set_childAlignment(alignment.anchor);
                ui::LayoutElement* children[2] = {Child(go, "First", 0, preferred[0], 0),
                                                  Child(go, "Second", 0, preferred[1], 0)};
                RebuildPass();

                // Along: positions and sizes of both children.
                const float totalPreferred = padSum[along] + preferred[0] + spacing + preferred[1];
                const float share = forceExpand ? (size[along] - totalPreferred) / 2 : 0;
                float position = padStart[along];
                if (!forceExpand) position += (size[along] - totalPreferred) * alignment.factor[along];
                for (int i = 0; i < 2; ++i)
                {
                    SCOPED_TRACE(testing::Message() << "child " << i);
                    const Placed placed = PlacedOf(children[i]);
                    const float alongSize = preferred[i] + share;
                    EXPECT_NEAR(vertical ? placed.top : placed.left, position, 1e-4);
                    EXPECT_NEAR(vertical ? placed.height : placed.width, alongSize, 1e-4);
                    position += alongSize + spacing;

                    const float inner = size[across] - padSum[across];
                    const float acrossSize = forceExpand ? inner : preferred[i];
                    const float acrossStart =
                        padStart[across] + (inner - acrossSize) * alignment.factor[across];
                    EXPECT_NEAR(vertical ? placed.left : placed.top, acrossStart, 1e-4);
                    EXPECT_NEAR(vertical ? placed.width : placed.height, acrossSize, 1e-4);
                }
                Destroy(go);
            }
}

TEST_F(GroupLayoutWorld, AcrossARowEachChildFillsTheHeightWithinItsLimits)
{
    struct Case
    {
        bool forceExpandHeight;
        te::TextAnchor alignment;
        float heights[2];
        float tops[2];
    };
    // A child preferring 200 and one with a minimum of 400, in a row 300 high without padding.
    const Case cases[] = {
        {false, te::TextAnchor::UpperLeft, {200, 400}, {0, 0}},
        {false, te::TextAnchor::MiddleLeft, {200, 400}, {50, -50}},
        {false, te::TextAnchor::LowerCenter, {200, 400}, {100, -100}},
        {true, te::TextAnchor::MiddleLeft, {300, 400}, {0, -50}},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& row = Group("Row", 300, 300);
        auto* group = Add<ui::HorizontalLayoutGroup>(row);
        group->set_childForceExpandHeight(c.forceExpandHeight);
        group->set_childAlignment(c.alignment);
        ui::LayoutElement* preferring = Child(row, "Preferring", -1, 200, -1);
        ui::LayoutElement* large = Child(row, "Large", 400, -1, -1);
        RebuildPass();
        const Placed a = PlacedOf(preferring), b = PlacedOf(large);
        EXPECT_EQ(a.height, c.heights[0]);
        EXPECT_EQ(b.height, c.heights[1]);
        EXPECT_EQ(a.top, c.tops[0]);
        EXPECT_EQ(b.top, c.tops[1]);
        EXPECT_EQ(group->MinHeight(), 400);
        EXPECT_EQ(group->FlexibleHeight(), c.forceExpandHeight ? 1 : 0);
        Destroy(row);
    }
}

TEST_F(GroupLayoutWorld, IgnoringAndInactiveChildrenAreSkippedAndAnEmptyColumnReportsItsPadding)
{
    Tovra::GameObject& column = Group("Column", 100, 400);
    auto* group = Add<ui::VerticalLayoutGroup>(column);
    group->set_childForceExpandHeight(false);
    ui::LayoutElement* first = Child(column, "First", -1, 50, -1);
    ui::LayoutElement* ignoring = Child(column, "Ignoring", -1, 60, -1);
    ignoring->set_ignoreLayout(true);
    ui::LayoutElement* inactive = Child(column, "Inactive", -1, 70, -1);
    inactive->get_gameObject()->SetActive(false);
    ui::LayoutElement* split = Child(column, "Split", -1, 80, -1);
    auto* ignoringToo = Add<ui::LayoutElement>(*static_cast<Tovra::GameObject*>(NativeOf(split->get_gameObject())));
    ignoringToo->set_ignoreLayout(true);
    Tovra::GameObject& plain = NewGameObject("Plain transform");
    static_cast<Transform*>(plain.QueryTransform())->SetParent(static_cast<Transform*>(column.QueryTransform()), false);
    RebuildPass();

    ASSERT_EQ(group->get_rectChildren()->get_Count(), 2);
    EXPECT_EQ(group->get_rectChildren()->get_Item(0), RectOf(*static_cast<Tovra::GameObject*>(NativeOf(first->get_gameObject()))));
    EXPECT_EQ(PlacedOf(first).top, 0);
    EXPECT_EQ(PlacedOf(split).top, 50);
    EXPECT_EQ(PlacedOf(split).height, 80);
    EXPECT_EQ(group->PreferredHeight(), 130);
    // Neither skipped child was sized.
    EXPECT_EQ(PlacedOf(ignoring).height, 1);
    EXPECT_EQ(PlacedOf(inactive).height, 1);

    Tovra::GameObject& empty = Group("Empty", 100, 100);
    auto* emptyGroup = Add<ui::VerticalLayoutGroup>(empty);
    SetPadding(emptyGroup, 3, 4, 5, 6);
    RebuildPass();
    EXPECT_EQ(emptyGroup->MinWidth(), 7);
    EXPECT_EQ(emptyGroup->PreferredWidth(), 7);
    EXPECT_EQ(emptyGroup->MinHeight(), 11);
    EXPECT_EQ(emptyGroup->PreferredHeight(), 11);
    EXPECT_EQ(emptyGroup->FlexibleHeight(), 0);
    EXPECT_EQ(emptyGroup->LayoutPriority(), 0);
}

// Every setter goes through one change rule: only a real change is stored and marks the layout.
TEST_F(GroupLayoutWorld, SettersMarkTheLayoutOnlyOnARealChange)
{
    Tovra::GameObject& grid = Group("Grid", 300, 300);
    auto* gridGroup = Add<ui::GridLayoutGroup>(grid);
    Tovra::GameObject& row = Group("Row", 300, 300);
    auto* rowGroup = Add<ui::HorizontalLayoutGroup>(row);
    RebuildPass();
    ASSERT_EQ(QueuedLayouts(), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Change
    {
        const char* what;
        void (*set)(ui::GridLayoutGroup*, ui::HorizontalLayoutGroup*);
        bool marks;
    };
    const Change changes[] = {
        {"spacing 0 again", [](auto*, auto* r) { r->set_spacing(0); }, false},
        {"spacing -0 over 0", [](auto*, auto* r) { r->set_spacing(-0.0f); }, false},
        {"spacing 4", [](auto*, auto* r) { r->set_spacing(4); }, true},
        {"spacing NaN", [](auto*, auto* r) { r->set_spacing(std::numeric_limits<float>::quiet_NaN()); }, true},
        {"spacing NaN over NaN", [](auto*, auto* r) { r->set_spacing(std::numeric_limits<float>::quiet_NaN()); }, false},
        {"force expand width true again", [](auto*, auto* r) { r->set_childForceExpandWidth(true); }, false},
        {"force expand height off", [](auto*, auto* r) { r->set_childForceExpandHeight(false); }, true},
        {"alignment upper left again", [](auto*, auto* r) { r->set_childAlignment(te::TextAnchor::UpperLeft); }, false},
        {"alignment lower right", [](auto*, auto* r) { r->set_childAlignment(te::TextAnchor::LowerRight); }, true},
        {"the same padding object", [](auto*, auto* r) { r->set_padding(r->get_padding()); }, false},
        {"a new padding with equal offsets", [](auto*, auto* r) { r->set_padding(qorvax::New<te::RectOffset>()); }, true},
        {"no padding", [](auto*, auto* r) { r->set_padding(nullptr); }, true},
        {"no padding over none", [](auto*, auto* r) { r->set_padding(nullptr); }, false},
        {"cell size 100 x 100 again", [](auto* g, auto*) { g->set_cellSize(te::Vector2{100, 100}); }, false},
        {"cell size 100 x 100.001", [](auto* g, auto*) { g->set_cellSize(te::Vector2{100, 100.001f}); }, true},
        {"grid spacing -0", [](auto* g, auto*) { g->set_spacing(te::Vector2{-0.0f, 0}); }, false},
        {"start corner lower left", [](auto* g, auto*) { g->set_startCorner(ui::GridCorner::LowerLeft); }, true},
        {"start axis horizontal again", [](auto* g, auto*) { g->set_startAxis(ui::GridAxis::Horizontal); }, false},
        {"constraint fixed rows", [](auto* g, auto*) { g->set_constraint(ui::GridConstraint::FixedRowCount); }, true},
        {"constraint count 2 again", [](auto* g, auto*) { g->set_constraintCount(2); }, false},
        {"constraint count 0 stores 1", [](auto* g, auto*) { g->set_constraintCount(0); }, true},
        {"constraint count -5 is 1 again", [](auto* g, auto*) { g->set_constraintCount(-5); }, false},
    };
    for (const Change& change : changes)
    {
        change.set(gridGroup, rowGroup);
        EXPECT_EQ(QueuedLayouts(), change.marks ? 1 : 0) << change.what;
        RebuildPass();
    }
    EXPECT_TRUE(std::isnan(rowGroup->get_spacing()));
    EXPECT_EQ(rowGroup->get_padding(), nullptr);
    EXPECT_EQ(gridGroup->get_constraintCount(), 1);
    EXPECT_EQ(gridGroup->get_cellSize().y, 100.001f);

    // A group without padding lays out as with none.
    Child(row, "Only", -1, 40, -1);
    rowGroup->set_spacing(0);
    RebuildPass();
    EXPECT_EQ(rowGroup->PreferredWidth(), 40);

    // An inactive group stores without queuing.
    rowGroup->set_enabled(false);
    RebuildPass();
    rowGroup->set_spacing(nan);
    rowGroup->set_childAlignment(te::TextAnchor::MiddleCenter);
    EXPECT_EQ(QueuedLayouts(), 0);
    EXPECT_TRUE(std::isnan(rowGroup->get_spacing()));
    EXPECT_EQ(rowGroup->get_childAlignment(), te::TextAnchor::MiddleCenter);
}

// A size change marks a group whose parent has no layout container, enabled or not; a nested group
// waits for its parent's layout.
TEST_F(GroupLayoutWorld, ASizeChangeMarksOnlyARootGroup)
{
    Tovra::GameObject& top = Group("Top", 100, 100);
    Add<ui::VerticalLayoutGroup>(top);
    Tovra::GameObject& underPlain = Group("Under a plain parent", 100, 100, &Group("Plain", 200, 200));
    Add<ui::VerticalLayoutGroup>(underPlain);
    Tovra::GameObject& outer = Group("Outer", 200, 200);
    Add<ui::HorizontalLayoutGroup>(outer, false);
    Tovra::GameObject& nested = Group("Nested", 100, 100, &outer);
    Add<ui::VerticalLayoutGroup>(nested);
    RebuildPass();
    ASSERT_EQ(QueuedLayouts(), 0);

    struct Case
    {
        Tovra::GameObject* group;
        int32_t queued;
    };
    for (const Case& c : {Case{&top, 1}, Case{&underPlain, 1}, Case{&nested, 0}})
    {
        RectOf(*c.group)->set_sizeDelta(te::Vector2{150, 120});
        EXPECT_EQ(QueuedLayouts(), c.queued) << c.group->GetName();
        RebuildPass();
    }

    // A child coming marks the group too.
    NewUIObject("Bare child", &top);
    EXPECT_EQ(QueuedLayouts(), 1);
}

TEST_F(GroupLayoutWorld, GridCellsFillLinesFromTheStartCorner)
{
    struct Cell
    {
        int index;
        float left, top;
    };
    struct Case
    {
        const char* what;
        float width, height;
        ui::GridConstraint constraint;
        int32_t count;
        ui::GridCorner corner;
        ui::GridAxis axis;
        te::TextAnchor alignment;
        te::Vector2 cell, spacing;
        int children;
        float minHeight;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"7 in 3 fixed columns make 3 rows", 300, 300, ui::GridConstraint::FixedColumnCount, 3, ui::GridCorner::UpperLeft,
         ui::GridAxis::Horizontal, te::TextAnchor::UpperLeft, {100, 100}, {0, 0}, 7, 300, {{2, 200, 0}, {6, 0, 200}}},
        {"6 in 3 fixed columns make exactly 2", 300, 300, ui::GridConstraint::FixedColumnCount, 3,
         ui::GridCorner::UpperLeft, ui::GridAxis::Horizontal, te::TextAnchor::UpperLeft, {100, 100}, {0, 0}, 6, 200,
         {{5, 200, 100}}},
        {"330 wide fits 3 cells of 100 with spacing 10", 330, 300, ui::GridConstraint::Flexible, 2,
         ui::GridCorner::UpperLeft, ui::GridAxis::Horizontal, te::TextAnchor::UpperLeft, {100, 100}, {10, 10}, 4, 210,
         {{2, 220, 0}, {3, 0, 110}}},
        {"cell width 0 without spacing puts all in one row", 300, 300, ui::GridConstraint::Flexible, 2,
         ui::GridCorner::UpperLeft, ui::GridAxis::Horizontal, te::TextAnchor::UpperLeft, {0, 50}, {0, 0}, 5, 50,
         {{0, 0, 0}, {4, 0, 0}}},
        {"lower right fills leftwards from the bottom row", 300, 200, ui::GridConstraint::FixedColumnCount, 3,
         ui::GridCorner::LowerRight, ui::GridAxis::Horizontal, te::TextAnchor::UpperLeft, {100, 100}, {0, 0}, 5, 200,
         {{0, 200, 100}, {1, 100, 100}, {2, 0, 100}, {3, 200, 0}, {4, 100, 0}}},
        {"vertical lines in 2 fixed rows", 300, 200, ui::GridConstraint::FixedRowCount, 2, ui::GridCorner::UpperLeft,
         ui::GridAxis::Vertical, te::TextAnchor::UpperLeft, {100, 100}, {0, 0}, 5, 200,
         {{1, 0, 100}, {3, 100, 100}, {4, 200, 0}}},
        {"a short line's block is centred", 300, 100, ui::GridConstraint::FixedColumnCount, 3,
         ui::GridCorner::UpperLeft, ui::GridAxis::Horizontal, te::TextAnchor::MiddleCenter, {100, 100}, {0, 0}, 2, 100,
         {{0, 50, 0}, {1, 150, 0}}},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& grid = Group(c.what, c.width, c.height);
        auto* group = Add<ui::GridLayoutGroup>(grid);
        group->set_constraint(c.constraint);
        group->set_constraintCount(c.count);
        group->set_startCorner(c.corner);
        group->set_startAxis(c.axis);
        group->set_childAlignment(c.alignment);
        group->set_cellSize(c.cell);
        group->set_spacing(c.spacing);
        std::vector<ui::LayoutElement*> children;
        for (int i = 0; i < c.children; ++i)
            children.push_back(Child(grid, "Cell", 7, 70, 3));
        RebuildPass();
        EXPECT_NEAR(group->MinHeight(), c.minHeight, 1e-4) << c.what;
        for (const Cell& cell : c.cells)
        {
            const Placed placed = PlacedOf(children[size_t(cell.index)]);
            EXPECT_NEAR(placed.left, cell.left, 1e-4) << c.what << " child " << cell.index;
            EXPECT_NEAR(placed.top, cell.top, 1e-4) << c.what << " child " << cell.index;
            EXPECT_EQ(placed.width, c.cell.x) << c.what;
            EXPECT_EQ(placed.height, c.cell.y) << c.what;
        }
        Destroy(grid);
    }
}

TEST_F(GroupLayoutWorld, AGridReportsTheSizeItsCellsNeed)
{
    Tovra::GameObject& grid = Group("Grid", 400, 400);
    auto* group = Add<ui::GridLayoutGroup>(grid);
    SetPadding(group, 2, 3, 4, 5);
    group->set_cellSize(te::Vector2{100, 80});
    group->set_spacing(te::Vector2{10, 6});
    RebuildPass();
    // No children: a minimum of one column, a preferred of none, no rows.
    EXPECT_EQ(group->MinWidth(), 5 + 100);
    EXPECT_EQ(group->PreferredWidth(), 5 - 10);
    EXPECT_EQ(ui::LayoutSizeQuery::MergedPreferredWidth(group->get_rectTransform()), 105);
    EXPECT_EQ(group->MinHeight(), 9 - 6);
    EXPECT_EQ(group->FlexibleWidth(), -1);
    EXPECT_EQ(group->FlexibleHeight(), -1);

    // Five children: a square arrangement of 3 columns preferred; the 400 it has fits 3, so 2 rows.
    for (int i = 0; i < 5; ++i)
        Child(grid, "Cell", -1, -1, -1);
    RebuildPass();
    EXPECT_EQ(group->MinWidth(), 5 + 100);
    EXPECT_EQ(group->PreferredWidth(), 5 + 110 * 3 - 10);
    EXPECT_EQ(group->MinHeight(), 9 + 86 * 2 - 6);
    EXPECT_EQ(group->PreferredHeight(), 9 + 86 * 2 - 6);

    // Fixed rows: columns follow the count.
    group->set_constraint(ui::GridConstraint::FixedRowCount);
    group->set_constraintCount(2);
    RebuildPass();
    EXPECT_EQ(group->MinWidth(), 5 + 110 * 3 - 10);
    EXPECT_EQ(group->MinHeight(), 9 + 86 * 2 - 6);
}

TEST_F(GroupLayoutWorld, TheHorizontalDriveAloneAnchorsCellsAtTheUpperLeftWithoutMovingThem)
{
    Tovra::GameObject& grid = Group("Grid", 300, 300);
    auto* group = Add<ui::GridLayoutGroup>(grid);
    group->set_cellSize(te::Vector2{40, 30});
    ui::LayoutElement* cell = Child(grid, "Cell", -1, -1, -1);
    te::RectTransform* rect = RectOf(*static_cast<Tovra::GameObject*>(NativeOf(cell->get_gameObject())));
    rect->set_anchoredPosition(te::Vector2{7, 8});
    group->ComputeHorizontalInputs();
    group->DriveHorizontal();
    EXPECT_EQ(rect->get_anchorMin(), (te::Vector2{0, 1}));
    EXPECT_EQ(rect->get_anchorMax(), (te::Vector2{0, 1}));
    EXPECT_EQ(rect->get_sizeDelta(), (te::Vector2{40, 30}));
    EXPECT_EQ(rect->get_anchoredPosition(), (te::Vector2{7, 8}));
    group->ComputeVerticalInputs();
    group->DriveVertical();
    EXPECT_EQ(PlacedOf(cell).left, 0);
    EXPECT_EQ(PlacedOf(cell).top, 0);
}
} // namespace
