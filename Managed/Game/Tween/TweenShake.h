#pragma once
// The shake and punch families on position, rotation and scale. A shake puts the value back to
// its start every step and adds a fresh random offset whose bound fades with the linear
// percentage; a punch follows the damped swing of PunchCurve, zero at both ends. Neither eases.
#include <string_view>

#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
template <class State>
void TweenBehaviour<State>::LaunchJolt(TovraEngine::GameObject* target, qorvax::Hashtable* table, const char* typeCode,
                                       const char* methodCode)
{
    table = Normalized(table);
    // Punches run on their own curve, whatever easing the caller named.
    if (std::string_view(typeCode) == TweenCodes::kPunch)
        table->set_Item(qorvax::StringNew("ease_type"), qorvax::BoxValue(EaseType::Punch));
    LaunchWithCodes(target, table, typeCode, methodCode);
}

template <class State>
void TweenBehaviour<State>::TweenPositionShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenPositionShake(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenPositionShake(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kShake, TweenCodes::kPosition);
}

template <class State>
void TweenBehaviour<State>::TweenScaleShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenScaleShake(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScaleShake(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kShake, TweenCodes::kScale);
}

template <class State>
void TweenBehaviour<State>::TweenRotationShake(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenRotationShake(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenRotationShake(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kShake, TweenCodes::kRotation);
}

template <class State>
void TweenBehaviour<State>::TweenPositionPunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenPositionPunch(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenPositionPunch(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kPunch, TweenCodes::kPosition);
}

template <class State>
void TweenBehaviour<State>::TweenRotationPunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenRotationPunch(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenRotationPunch(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kPunch, TweenCodes::kRotation);
}

template <class State>
void TweenBehaviour<State>::TweenScalePunch(TovraEngine::GameObject* target, TovraEngine::Vector3 amount, float seconds)
{
    TweenScalePunch(target, PairTable("amount", amount, seconds));
}

template <class State> void TweenBehaviour<State>::TweenScalePunch(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    LaunchJolt(target, table, TweenCodes::kPunch, TweenCodes::kScale);
}

// The scratch array, all zero, with the amount at `amountAt`: `amount`, or the per-axis keys with
// 0 for an absent axis. Read after the start values are taken.
template <class State> void TweenBehaviour<State>::PrepareJolt(int32_t count, int32_t amountAt)
{
    vectors3 = qorvax::NewArray<TovraEngine::Vector3>(count);
    (*vectors3)[amountAt] = TweenValues::OffsetFrom(arguments, TovraEngine::Vector3{}, &TweenValues::Replace);
}

// Start, amount, offset.
template <class State> void TweenBehaviour<State>::PreparePositionShake()
{
    const TovraEngine::Vector3 start = TweenValues::PositionIn(own_transform, is_local);
    PrepareJolt(3, 1);
    (*vectors3)[0] = start;
}

template <class State> void TweenBehaviour<State>::PrepareScaleShake()
{
    const TovraEngine::Vector3 start = own_transform->get_localScale();
    PrepareJolt(3, 1);
    (*vectors3)[0] = start;
}

template <class State> void TweenBehaviour<State>::PrepareRotationShake()
{
    const TovraEngine::Vector3 start = own_transform->get_eulerAngles();
    PrepareJolt(3, 1);
    (*vectors3)[0] = start;
}

// Amount, offset, applied, the rotation whose axes the moves follow while facing.
template <class State> void TweenBehaviour<State>::PreparePositionPunch()
{
    const TovraEngine::Vector3 frame = own_transform->get_eulerAngles();
    PrepareJolt(4, 0);
    (*vectors3)[3] = frame;
}

// Amount, offset, applied.
template <class State> void TweenBehaviour<State>::PrepareRotationPunch()
{
    PrepareJolt(3, 0);
}

// Start, amount, offset.
template <class State> void TweenBehaviour<State>::PrepareScalePunch()
{
    const TovraEngine::Vector3 start = own_transform->get_localScale();
    PrepareJolt(3, 1);
    (*vectors3)[0] = start;
}

// Three draws of the shared generator, x, y, z, within the bound that fades to nothing.
template <class State> TovraEngine::Vector3 TweenBehaviour<State>::ShakeOffset(TovraEngine::Vector3 amount)
{
    using TovraEngine::Random;
    const float fade = 1.0f - percentage;
    const float x = Random::Range(-(fade * amount.x), fade * amount.x);
    const float y = Random::Range(-(fade * amount.y), fade * amount.y);
    const float z = Random::Range(-(fade * amount.z), fade * amount.z);
    return {x, y, z};
}

// A negative amount swings the other way; a zero (or not-a-number) axis keeps its offset.
template <class State> void TweenBehaviour<State>::PunchOffset(TovraEngine::Vector3 amount, TovraEngine::Vector3& offset)
{
    auto swing = [this](float a, float& value) {
        if (a > 0.0f)
            value = PunchCurve(a, percentage);
        else if (a < 0.0f)
            value = -PunchCurve(-a, percentage);
    };
    swing(amount.x, offset.x);
    swing(amount.y, offset.y);
    swing(amount.z, offset.z);
}

template <class State> void TweenBehaviour<State>::ApplyPositionShake()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_position();
    TweenValues::PlaceIn(own_transform, is_local, v[0]);
    v[2] = ShakeOffset(v[1]);
    TweenValues::PlaceIn(own_transform, is_local, TweenValues::PositionIn(own_transform, is_local) + v[2]);
    HandOverPosition();
}

template <class State> void TweenBehaviour<State>::ApplyScaleShake()
{
    auto& v = *vectors3;
    own_transform->set_localScale(v[0]);
    v[2] = ShakeOffset(v[1]);
    own_transform->set_localScale(own_transform->get_localScale() + v[2]);
}

template <class State> void TweenBehaviour<State>::ApplyRotationShake()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_eulerAngles();
    own_transform->set_eulerAngles(v[0]);
    v[2] = ShakeOffset(v[1]);
    own_transform->Rotate(v[2], space);
    post_update = own_transform->get_eulerAngles();
    if (physics)
        HandRotationToBody();
}

// Position and rotation punches move by the change of the offset, so they add to other motion.
template <class State> void TweenBehaviour<State>::ApplyPositionPunch()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_position();
    PunchOffset(v[0], v[1]);
    TranslateInFrame(v[1] - v[2], v[3]);
    v[2] = v[1];
    HandOverPosition();
}

template <class State> void TweenBehaviour<State>::ApplyRotationPunch()
{
    auto& v = *vectors3;
    pre_update = own_transform->get_eulerAngles();
    PunchOffset(v[0], v[1]);
    own_transform->Rotate(v[1] - v[2], space);
    v[2] = v[1];
    post_update = own_transform->get_eulerAngles();
    if (physics)
        HandRotationToBody();
}

template <class State> void TweenBehaviour<State>::ApplyScalePunch()
{
    auto& v = *vectors3;
    PunchOffset(v[1], v[2]);
    own_transform->set_localScale(v[0] + v[2]);
}
} // namespace Game
