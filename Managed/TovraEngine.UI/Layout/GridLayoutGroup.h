#pragma once
// A layout group that gives every child the same cell, row by row or column by column from a
// chosen corner, and reports the size its cells need.
#include "Managed/TovraEngine.UI/Layout/LayoutGroup.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
enum class GridCorner : int32_t
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3,
};
QORVAX_ENUM(GridCorner, "TovraEngine.UI.dll", "TovraEngine.UI", "GridCorner")
{
    c.Value("UpperLeft", GridCorner::UpperLeft);
    c.Value("UpperRight", GridCorner::UpperRight);
    c.Value("LowerLeft", GridCorner::LowerLeft);
    c.Value("LowerRight", GridCorner::LowerRight);
}

// The direction consecutive children fill a line in.
enum class GridAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};
QORVAX_ENUM(GridAxis, "TovraEngine.UI.dll", "TovraEngine.UI", "GridAxis")
{
    c.Value("Horizontal", GridAxis::Horizontal);
    c.Value("Vertical", GridAxis::Vertical);
}

enum class GridConstraint : int32_t
{
    Flexible = 0,
    FixedColumnCount = 1,
    FixedRowCount = 2,
};
QORVAX_ENUM(GridConstraint, "TovraEngine.UI.dll", "TovraEngine.UI", "GridConstraint")
{
    c.Value("Flexible", GridConstraint::Flexible);
    c.Value("FixedColumnCount", GridConstraint::FixedColumnCount);
    c.Value("FixedRowCount", GridConstraint::FixedRowCount);
}

class GridLayoutGroup : public LayoutGroup, public ISerializationCallbackReceiver
{
public:
    GridCorner m_StartCorner;
    GridAxis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    GridConstraint m_Constraint;
    int32_t m_ConstraintCount;

    void ctor();

    GridCorner get_startCorner() { return m_StartCorner; }
    void set_startCorner(GridCorner value) { UpdateProperty(m_StartCorner, value); }
    GridAxis get_startAxis() { return m_StartAxis; }
    void set_startAxis(GridAxis value) { UpdateProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value) { UpdateProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { UpdateProperty(m_Spacing, value); }
    GridConstraint get_constraint() { return m_Constraint; }
    void set_constraint(GridConstraint value) { UpdateProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    void set_constraintCount(int32_t value) { UpdateProperty(m_ConstraintCount, value < 1 ? 1 : value); }

    void ComputeHorizontalInputs() override;
    void ComputeVerticalInputs() override;
    // Anchors every cell at the upper left with the cell size; positions wait for the vertical drive.
    void DriveHorizontal() override;
    void DriveVertical() override;

    // A stored count below 1 would divide by zero: loading takes the setter's clamp.
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    QORVAX_CLASS(GridLayoutGroup, LayoutGroup, "TovraEngine.UI.dll", "TovraEngine.UI", "GridLayoutGroup")
    {
        using Self = GridLayoutGroup;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Grid Layout Group"), int32_t(152));
        c.Implements(qorvax::type<ISerializationCallbackReceiver>);
        c.Field("m_StartCorner", &Self::m_StartCorner, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_StartAxis", &Self::m_StartAxis, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_CellSize", &Self::m_CellSize, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Spacing", &Self::m_Spacing, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Constraint", &Self::m_Constraint, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_ConstraintCount", &Self::m_ConstraintCount, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("startCorner", &Self::get_startCorner, &Self::set_startCorner);
        c.Property("startAxis", &Self::get_startAxis, &Self::set_startAxis);
        c.Property("cellSize", &Self::get_cellSize, &Self::set_cellSize);
        c.Property("spacing", &Self::get_spacing, &Self::set_spacing);
        c.Property("constraint", &Self::get_constraint, &Self::set_constraint);
        c.Property("constraintCount", &Self::get_constraintCount, &Self::set_constraintCount);
        c.VirtualMethod("ComputeHorizontalInputs", &Self::ComputeHorizontalInputs);
        c.VirtualMethod("ComputeVerticalInputs", &Self::ComputeVerticalInputs);
        c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &Self::DriveVertical);
        c.VirtualMethod("OnBeforeSerialize", &Self::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &Self::OnAfterDeserialize);
    }

private:
    // How many cells of one size (plus gap) fit into `available`, at least 1.
    static int32_t CellsThatFit(float available, float cell, float gap);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::GridLayoutGroup);
