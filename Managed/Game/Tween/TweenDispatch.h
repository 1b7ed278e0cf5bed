#pragma once
// The dispatch of a beginning tween: its type and method codes select one row, and the row's
// preparer and applier do the family's work. The codes go through maps from code text to case
// number that each class builds on first use; the numbers only select rows.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Game
{
enum class TweenRow : int32_t
{
    FloatValue,
    Vector2Value,
    Vector3Value,
    ColorValue,
    RectValue,
    ColorTo,
    AudioTo,
    PositionPath,
    PositionTo,
    PositionBy,
    ScaleTo,
    ScaleBy,
    ScaleAdd,
    RotationTo,
    RotationAdd,
    RotationBy,
    PositionShake,
    ScaleShake,
    RotationShake,
    PositionPunch,
    RotationPunch,
    ScalePunch,
    FacingTo,
    OneShot,
};
inline constexpr int32_t kTweenRowCount = int32_t(TweenRow::OneShot) + 1;

struct TweenCodeMaps
{
    using Cases = std::unordered_map<std::string, int32_t>;
    Cases types;
    // By type case number.
    Cases methods[10];

    static TweenCodeMaps Build();
};

// The row of a type and a method case; a move to a point and a move along a path share their
// codes and part by the table's `path`. The one-shot type reads no method. False when the
// method case does not belong to the type.
bool SelectTweenRow(int32_t typeCase, int32_t methodCase, bool hasPath, TweenRow& row);
} // namespace Game
