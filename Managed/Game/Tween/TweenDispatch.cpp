#include "Managed/Game/Tween/TweenDispatch.h"

#include "Managed/Game/Tween/TweenArguments.h"

namespace Game
{
namespace
{
enum TypeCase : int32_t
{
    kValueCase,
    kColorCase,
    kAudioCase,
    kMoveCase,
    kScaleCase,
    kRotateCase,
    kShakeCase,
    kPunchCase,
    kLookCase,
    kOneShotCase,
};
} // namespace

TweenCodeMaps TweenCodeMaps::Build()
{
    using namespace TweenCodes;
    TweenCodeMaps maps;
    maps.types = {{kValue, kValueCase}, {kColor, kColorCase}, {kAudio, kAudioCase},     {kMove, kMoveCase},
                  {kScale, kScaleCase}, {kRotate, kRotateCase}, {kShake, kShakeCase},  {kPunch, kPunchCase},
                  {kLook, kLookCase},   {kOneShot, kOneShotCase}};
    maps.methods[kValueCase] = {{kFloat, 0}, {kVector2, 1}, {kVector3, 2}, {kColor, 3}, {kRect, 4}};
    maps.methods[kColorCase] = {{kTo, 0}};
    maps.methods[kAudioCase] = {{kTo, 0}};
    maps.methods[kLookCase] = {{kTo, 0}};
    maps.methods[kMoveCase] = {{kTo, 0}, {kBy, 1}, {kAdd, 1}};
    maps.methods[kScaleCase] = {{kTo, 0}, {kBy, 1}, {kAdd, 2}};
    maps.methods[kRotateCase] = {{kTo, 0}, {kAdd, 1}, {kBy, 2}};
    maps.methods[kShakeCase] = {{kPosition, 0}, {kScale, 1}, {kRotation, 2}};
    maps.methods[kPunchCase] = {{kPosition, 0}, {kRotation, 1}, {kScale, 2}};
    return maps;
}

bool SelectTweenRow(int32_t typeCase, int32_t methodCase, bool hasPath, TweenRow& row)
{
    static constexpr TweenRow kValues[] = {TweenRow::FloatValue, TweenRow::Vector2Value, TweenRow::Vector3Value,
                                           TweenRow::ColorValue, TweenRow::RectValue};
    static constexpr TweenRow kScales[] = {TweenRow::ScaleTo, TweenRow::ScaleBy, TweenRow::ScaleAdd};
    static constexpr TweenRow kRotations[] = {TweenRow::RotationTo, TweenRow::RotationAdd, TweenRow::RotationBy};
    static constexpr TweenRow kShakes[] = {TweenRow::PositionShake, TweenRow::ScaleShake, TweenRow::RotationShake};
    static constexpr TweenRow kPunches[] = {TweenRow::PositionPunch, TweenRow::RotationPunch, TweenRow::ScalePunch};
    auto pick = [&](const TweenRow* rows, int32_t count) {
        if (methodCase < 0 || methodCase >= count)
            return false;
        row = rows[methodCase];
        return true;
    };
    switch (typeCase)
    {
    case kValueCase: return pick(kValues, 5);
    case kColorCase: row = TweenRow::ColorTo; return methodCase == 0;
    case kAudioCase: row = TweenRow::AudioTo; return methodCase == 0;
    case kMoveCase:
        row = methodCase == 1 ? TweenRow::PositionBy : hasPath ? TweenRow::PositionPath : TweenRow::PositionTo;
        return methodCase == 0 || methodCase == 1;
    case kScaleCase: return pick(kScales, 3);
    case kRotateCase: return pick(kRotations, 3);
    case kShakeCase: return pick(kShakes, 3);
    case kPunchCase: return pick(kPunches, 3);
    case kLookCase: row = TweenRow::FacingTo; return methodCase == 0;
    case kOneShotCase: row = TweenRow::OneShot; return true;
    default: return false;
    }
}
} // namespace Game
