#pragma once
// A 32-bit integer held in [minimum, maximum]. Setting a bound does not clamp the value again.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class IntGauge : public qorvax::Object
{
public:
    int32_t value;
    int32_t maximum;
    int32_t minimum;

    void ctor()
    {
        value = 1;
        maximum = 1;
    }

    void SetValue(int32_t v) { value = v > maximum ? maximum : (v < minimum ? minimum : v); }
    bool IsFull() { return value == maximum; }
    int32_t get_Value() { return value; }
    int32_t get_Maximum() { return maximum; }
    void set_Maximum(int32_t v) { maximum = v; }
    int32_t get_Minimum() { return minimum; }
    void set_Minimum(int32_t v) { minimum = v; }

    QORVAX_CLASS(IntGauge, qorvax::Object, "Game.dll", "Game", "IntGauge")
    {
        c.Field("value", &IntGauge::value);
        c.Field("maximum", &IntGauge::maximum);
        c.Field("minimum", &IntGauge::minimum);
        c.Constructor(&IntGauge::ctor);
        c.Method("SetValue", &IntGauge::SetValue);
        c.Method("IsFull", &IntGauge::IsFull);
        c.Property("Value", &IntGauge::get_Value);
        c.Property("Maximum", &IntGauge::get_Maximum, &IntGauge::set_Maximum);
        c.Property("Minimum", &IntGauge::get_Minimum, &IntGauge::set_Minimum);
    }
};
} // namespace Game
