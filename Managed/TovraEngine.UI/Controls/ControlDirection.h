#pragma once
// Sliders and scrollbars number their directions alike: 0 and 1 run horizontally, 2 and 3
// vertically, and 1 and 3 run reversed (right to left, top to bottom). Both step their value on
// moves along their own axis and navigate on the others.
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine::UI::ControlDirection
{
// 0 for the x axis, 1 for y.
inline int32_t AxisOf(int32_t direction) { return direction == 0 || direction == 1 ? 0 : 1; }
inline bool IsReversed(int32_t direction) { return direction == 1 || direction == 3; }

// Turns the control's own rectangle (and its children, keeping their positions) so that its
// layout follows a change from one direction to another.
inline void FollowLayout(RectTransform* rect, int32_t oldDirection, int32_t newDirection)
{
    if (AxisOf(oldDirection) != AxisOf(newDirection)) RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (IsReversed(oldDirection) != IsReversed(newDirection))
        RectTransformUtility::FlipLayoutOnAxis(rect, AxisOf(newDirection), true, true);
}

// The axis a move runs along (-1 for none) and its sign on that axis.
inline int32_t AxisOfMove(MoveDirection move)
{
    if (move == MoveDirection::Left || move == MoveDirection::Right) return 0;
    return move == MoveDirection::None ? -1 : 1;
}
inline float SignOfMove(MoveDirection move)
{
    return move == MoveDirection::Right || move == MoveDirection::Up ? 1.0f : -1.0f;
}

// The neighbour a move would select, through the control's own searches.
inline Selectable* NeighbourToward(Selectable* control, MoveDirection move)
{
    switch (move)
    {
    case MoveDirection::Left: return control->FindNeighbourLeft();
    case MoveDirection::Right: return control->FindNeighbourRight();
    case MoveDirection::Up: return control->FindNeighbourUp();
    case MoveDirection::Down: return control->FindNeighbourDown();
    case MoveDirection::None: break;
    }
    return nullptr;
}

// In Automatic mode a control searches no neighbour along its own axis, so moves along it always
// change the value.
inline bool SearchesNeighbour(NavigationMode mode, int32_t ownAxis, int32_t searchAxis)
{
    return mode != NavigationMode::Automatic || ownAxis != searchAxis;
}

// The value after a move along the control's axis: `step` toward the move, against it when
// reversed.
inline float Stepped(float value, MoveDirection move, float step, bool reversed)
{
    return value + step * SignOfMove(move) * (reversed ? -1.0f : 1.0f);
}
} // namespace TovraEngine::UI::ControlDirection
