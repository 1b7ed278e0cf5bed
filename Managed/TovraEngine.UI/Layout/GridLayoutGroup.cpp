#include "Managed/TovraEngine.UI/Layout/GridLayoutGroup.h"

#include <limits>

#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
namespace
{
// A line count for n children at `perLine` each; the small term keeps an exact quotient from
// rounding up to the next line.
int32_t GridLinesFor(int32_t n, int32_t perLine)
{
    return Mathf::CeilToInt(float(n) / float(perLine) - 0.001f);
}
} // namespace

void GridLayoutGroup::ctor()
{
    LayoutGroup::ctor();
    m_CellSize = Vector2{100, 100};
    m_ConstraintCount = 2;
}

void GridLayoutGroup::OnAfterDeserialize()
{
    if (m_ConstraintCount < 1) m_ConstraintCount = 1;
}

int32_t GridLayoutGroup::CellsThatFit(float available, float cell, float gap)
{
    return Mathf::MaxInt(1, Mathf::FloorToInt((available + gap + 0.001f) / (cell + gap)));
}

void GridLayoutGroup::ComputeHorizontalInputs()
{
    LayoutGroup::ComputeHorizontalInputs();
    const int32_t n = m_RectChildren->get_Count();
    int32_t minColumns;
    int32_t preferredColumns;
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minColumns = preferredColumns = GridLinesFor(n, m_ConstraintCount);
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt(float(n)));
    }
    const float paddingH = PaddingSum(0);
    const float step = m_CellSize.x + m_Spacing.x;
    StoreAxisTotals(paddingH + step * float(minColumns) - m_Spacing.x,
                    paddingH + step * float(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::ComputeVerticalInputs()
{
    const int32_t n = m_RectChildren->get_Count();
    int32_t minRows;
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minRows = GridLinesFor(n, m_ConstraintCount);
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        const float width = get_rectTransform()->get_rect().get_width();
        const int32_t columns = CellsThatFit(width - PaddingSum(0), m_CellSize.x, m_Spacing.x);
        minRows = Mathf::CeilToInt(float(n) / float(columns));
    }
    const float height = PaddingSum(1) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
    StoreAxisTotals(height, height, -1, 1);
}

void GridLayoutGroup::DriveHorizontal()
{
    for (int32_t i = 0; i < m_RectChildren->get_Count(); ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        m_Tracker.Add(this, child, DrivenProperties::kPlacement);
        child->set_anchorMin(Vector2{0, 1});
        child->set_anchorMax(Vector2{0, 1});
        child->set_sizeDelta(m_CellSize);
    }
}

void GridLayoutGroup::DriveVertical()
{
    const int32_t n = m_RectChildren->get_Count();
    const Rect rect = get_rectTransform()->get_rect();
    int32_t cellsX;
    int32_t cellsY;
    if (m_Constraint == GridConstraint::FixedColumnCount)
    {
        cellsX = m_ConstraintCount;
        cellsY = GridLinesFor(n, cellsX);
    }
    else if (m_Constraint == GridConstraint::FixedRowCount)
    {
        cellsY = m_ConstraintCount;
        cellsX = GridLinesFor(n, cellsY);
    }
    else
    {
        cellsX = m_CellSize.x + m_Spacing.x <= 0
                     ? std::numeric_limits<int32_t>::max()
                     : CellsThatFit(rect.get_width() - PaddingSum(0), m_CellSize.x, m_Spacing.x);
        cellsY = m_CellSize.y + m_Spacing.y <= 0
                     ? std::numeric_limits<int32_t>::max()
                     : CellsThatFit(rect.get_height() - PaddingSum(1), m_CellSize.y, m_Spacing.y);
    }
    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    const bool horizontalLines = m_StartAxis == GridAxis::Horizontal;
    const int32_t cellsPerLine = horizontalLines ? cellsX : cellsY;
    // Whole lines, without the small term: a partial line still takes a line.
    const int32_t lines = Mathf::CeilToInt(float(n) / float(cellsPerLine));
    int32_t actualX;
    int32_t actualY;
    if (horizontalLines)
    {
        actualX = Mathf::ClampInt(cellsX, 1, n);
        actualY = Mathf::ClampInt(cellsY, 1, lines);
    }
    else
    {
        actualY = Mathf::ClampInt(cellsY, 1, n);
        actualX = Mathf::ClampInt(cellsX, 1, lines);
    }
    const float requiredWidth = float(actualX) * m_CellSize.x + float(actualX - 1) * m_Spacing.x;
    const float requiredHeight = float(actualY) * m_CellSize.y + float(actualY - 1) * m_Spacing.y;
    const float startX = AlignedStart(0, requiredWidth);
    const float startY = AlignedStart(1, requiredHeight);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column = horizontalLines ? i % cellsPerLine : i / cellsPerLine;
        int32_t row = horizontalLines ? i / cellsPerLine : i % cellsPerLine;
        if (cornerX == 1) column = actualX - 1 - column;
        if (cornerY == 1) row = actualY - 1 - row;
        RectTransform* child = m_RectChildren->get_Item(i);
        PlaceChild(child, 0, startX + (m_CellSize.x + m_Spacing.x) * float(column), m_CellSize.x);
        PlaceChild(child, 1, startY + (m_CellSize.y + m_Spacing.y) * float(row), m_CellSize.y);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::GridLayoutGroup);
