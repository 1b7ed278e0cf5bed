#pragma once
// The kit's easing: the eased fraction of a linear one, quadratic in and out.
#include "Kits/Qorvax/Qorvax.h"

namespace CanvasTweens
{
enum class TweenEasing : int32_t
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
};
QORVAX_ENUM(TweenEasing, "CanvasTweens.dll", "CanvasTweens", "TweenEasing")
{
    c.Value("Linear", TweenEasing::Linear);
    c.Value("EaseIn", TweenEasing::EaseIn);
    c.Value("EaseOut", TweenEasing::EaseOut);
    c.Value("EaseInOut", TweenEasing::EaseInOut);
}

// `fraction` in [0, 1]; 0 and 1 map to themselves. A value outside the members eases linearly.
inline float Ease(TweenEasing easing, float fraction)
{
    const float rest = 1.0f - fraction;
    switch (easing)
    {
    case TweenEasing::EaseIn:
        return fraction * fraction;
    case TweenEasing::EaseOut:
        return 1.0f - rest * rest;
    case TweenEasing::EaseInOut:
        return fraction < 0.5f ? 2.0f * fraction * fraction : 1.0f - 2.0f * rest * rest;
    default:
        return fraction;
    }
}
} // namespace CanvasTweens
