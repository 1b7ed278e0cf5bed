#pragma once
// A float gliding to its target at a constant speed chosen when the target is set, so that it
// arrives in 1/rate seconds whatever the distance, never overshooting in the direction the last
// SetTarget recorded. The owner calls Update once per frame.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class SmoothedValue : public qorvax::Object
{
public:
    float target;
    float current;
    float speed;
    float rate;
    bool rising;

    void ctor();

    // True when the target lies above the current value.
    bool SetTarget(float value);
    // Speed and direction stay as they are.
    void SetCurrent(float value) { current = value; }
    void SetRate(float value);
    // Speeds are never negative: the argument's magnitude is kept.
    void SetSpeed(float value);
    void ClearTarget() { target = 0.0f; }
    float get_Current() { return current; }
    float get_Target() { return target; }
    bool IsChanging() { return target != current; }
    void Update();

    QORVAX_CLASS(SmoothedValue, qorvax::Object, "Game.dll", "Game", "SmoothedValue")
    {
        c.Field("target", &SmoothedValue::target, qorvax::kFieldPrivate);
        c.Field("current", &SmoothedValue::current, qorvax::kFieldPrivate);
        c.Field("speed", &SmoothedValue::speed, qorvax::kFieldPrivate);
        c.Field("rate", &SmoothedValue::rate, qorvax::kFieldPrivate);
        c.Field("rising", &SmoothedValue::rising, qorvax::kFieldPrivate);
        c.Constructor(&SmoothedValue::ctor);
        c.Method("SetTarget", &SmoothedValue::SetTarget);
        c.Method("SetCurrent", &SmoothedValue::SetCurrent);
        c.Method("SetRate", &SmoothedValue::SetRate);
        c.Method("SetSpeed", &SmoothedValue::SetSpeed);
        c.Method("ClearTarget", &SmoothedValue::ClearTarget);
        c.Property("Current", &SmoothedValue::get_Current);
        c.Property("Target", &SmoothedValue::get_Target);
        c.Method("IsChanging", &SmoothedValue::IsChanging);
        c.Method("Update", &SmoothedValue::Update);
    }

private:
    void ComputeSpeed();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SmoothedValue);
