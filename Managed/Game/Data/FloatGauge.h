#pragma once
// A float held in [minimum, maximum] that can move at a fixed rate per second of frame time.
// Setting a bound does not clamp the value again.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
class FloatGauge : public qorvax::Object
{
public:
    float value;
    float maximum;
    float minimum;
    float rate;

    void ctor()
    {
        value = 1.0f;
        maximum = 1.0f;
    }

    // The maximum above it, else the larger of the value and the minimum.
    void SetValue(float v) { value = v > maximum ? maximum : (v > minimum ? v : minimum); }
    void Tick() { SetValue(value + rate * TovraEngine::Time::get_deltaTime()); }
    float get_Value() { return value; }
    float get_Maximum() { return maximum; }
    void set_Maximum(float v) { maximum = v; }
    float get_Minimum() { return minimum; }
    void set_Minimum(float v) { minimum = v; }
    void set_Rate(float v) { rate = v; }

    QORVAX_CLASS(FloatGauge, qorvax::Object, "Game.dll", "Game", "FloatGauge")
    {
        c.Field("value", &FloatGauge::value);
        c.Field("maximum", &FloatGauge::maximum);
        c.Field("minimum", &FloatGauge::minimum);
        c.Field("rate", &FloatGauge::rate);
        c.Constructor(&FloatGauge::ctor);
        c.Method("SetValue", &FloatGauge::SetValue);
        c.Method("Tick", &FloatGauge::Tick);
        c.Property("Value", &FloatGauge::get_Value);
        c.Property("Maximum", &FloatGauge::get_Maximum, &FloatGauge::set_Maximum);
        c.Property("Minimum", &FloatGauge::get_Minimum, &FloatGauge::set_Minimum);
        c.Property("Rate", nullptr, &FloatGauge::set_Rate);
    }
};
} // namespace Game
