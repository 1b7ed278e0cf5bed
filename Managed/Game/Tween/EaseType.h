#pragma once
// The easing curves a tween can select, and the reference through which its appliers call one.
#include <cstdint>

#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
// Values 0 to 31 name the three-argument curves of the same name; AngleLerp, called directly by
// the rotation preparers, has no value. Punch (32) selects no curve: punches use PunchCurve.
enum class EaseType : int32_t
{
    EaseInQuad = 0,
    EaseOutQuad = 1,
    EaseInOutQuad = 2,
    EaseInCubic = 3,
    EaseOutCubic = 4,
    EaseInOutCubic = 5,
    EaseInQuart = 6,
    EaseOutQuart = 7,
    EaseInOutQuart = 8,
    EaseInQuint = 9,
    EaseOutQuint = 10,
    EaseInOutQuint = 11,
    EaseInSine = 12,
    EaseOutSine = 13,
    EaseInOutSine = 14,
    EaseInExpo = 15,
    EaseOutExpo = 16,
    EaseInOutExpo = 17,
    EaseInCirc = 18,
    EaseOutCirc = 19,
    EaseInOutCirc = 20,
    Linear = 21,
    Spring = 22,
    EaseInBounce = 23,
    EaseOutBounce = 24,
    EaseInOutBounce = 25,
    EaseInBack = 26,
    EaseOutBack = 27,
    EaseInOutBack = 28,
    EaseInElastic = 29,
    EaseOutElastic = 30,
    EaseInOutElastic = 31,
    Punch = 32,
};
QORVAX_ENUM(EaseType, "Game.dll", "Game", "EaseType")
{
    c.Value("EaseInQuad", EaseType::EaseInQuad);
    c.Value("EaseOutQuad", EaseType::EaseOutQuad);
    c.Value("EaseInOutQuad", EaseType::EaseInOutQuad);
    c.Value("EaseInCubic", EaseType::EaseInCubic);
    c.Value("EaseOutCubic", EaseType::EaseOutCubic);
    c.Value("EaseInOutCubic", EaseType::EaseInOutCubic);
    c.Value("EaseInQuart", EaseType::EaseInQuart);
    c.Value("EaseOutQuart", EaseType::EaseOutQuart);
    c.Value("EaseInOutQuart", EaseType::EaseInOutQuart);
    c.Value("EaseInQuint", EaseType::EaseInQuint);
    c.Value("EaseOutQuint", EaseType::EaseOutQuint);
    c.Value("EaseInOutQuint", EaseType::EaseInOutQuint);
    c.Value("EaseInSine", EaseType::EaseInSine);
    c.Value("EaseOutSine", EaseType::EaseOutSine);
    c.Value("EaseInOutSine", EaseType::EaseInOutSine);
    c.Value("EaseInExpo", EaseType::EaseInExpo);
    c.Value("EaseOutExpo", EaseType::EaseOutExpo);
    c.Value("EaseInOutExpo", EaseType::EaseInOutExpo);
    c.Value("EaseInCirc", EaseType::EaseInCirc);
    c.Value("EaseOutCirc", EaseType::EaseOutCirc);
    c.Value("EaseInOutCirc", EaseType::EaseInOutCirc);
    c.Value("Linear", EaseType::Linear);
    c.Value("Spring", EaseType::Spring);
    c.Value("EaseInBounce", EaseType::EaseInBounce);
    c.Value("EaseOutBounce", EaseType::EaseOutBounce);
    c.Value("EaseInOutBounce", EaseType::EaseInOutBounce);
    c.Value("EaseInBack", EaseType::EaseInBack);
    c.Value("EaseOutBack", EaseType::EaseOutBack);
    c.Value("EaseInOutBack", EaseType::EaseInOutBack);
    c.Value("EaseInElastic", EaseType::EaseInElastic);
    c.Value("EaseOutElastic", EaseType::EaseOutElastic);
    c.Value("EaseInOutElastic", EaseType::EaseInOutElastic);
    c.Value("Punch", EaseType::Punch);
}

// (start, end, value) -> float, bound to the component whose curve it names.
class EasingFunction : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(EasingFunction, qorvax::MulticastDelegate, "Game.dll", "Game", "EasingFunction") {}
};
} // namespace Game
