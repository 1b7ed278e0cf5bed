#include "Managed/Game/Tween/EasingCurves.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Managed/TovraEngine/Mathf.h"

namespace Game::Easing
{
namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f; // 1.70158 * 1.525 in single precision

float Pow2(float x)
{
    return std::pow(2.0f, x);
}
float Sine(float x)
{
    return std::sin(x);
}
float Cosine(float x)
{
    return std::cos(x);
}
float SpringFade(float x)
{
    return std::pow(x, 2.2f);
}

// The functions of the fraction alone that the curves below call, worked out at each call.
struct Direct
{
    float Pow2(float x) { return ::Game::Easing::Pow2(x); }
    float Sine(float x) { return ::Game::Easing::Sine(x); }
    float Cosine(float x) { return ::Game::Easing::Cosine(x); }
    float SpringFade(float x) { return ::Game::Easing::SpringFade(x); }
};

// One of those functions, worked out once for an argument met again (compared bit for bit, so
// that -0 and +0 stay apart).
template <float (*F)(float)> class Kept
{
public:
    float operator()(float x)
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        if (!m_Held || bits != m_Bits)
        {
            m_Value = F(x);
            m_Bits = bits;
            m_Held = true;
        }
        return m_Value;
    }

private:
    uint32_t m_Bits = 0;
    float m_Value = 0.0f;
    bool m_Held = false;
};

// The same functions shared by the components of one value eased at one fraction: their
// arguments depend on the fraction only, so every component after the first reuses the results.
struct Shared
{
    Kept<&Easing::Pow2> Pow2;
    Kept<&Easing::Sine> Sine;
    Kept<&Easing::Cosine> Cosine;
    Kept<&Easing::SpringFade> SpringFade;
};

// The curves that call such functions, over either kind.
template <class Of> float SpringOf(float s, float e, float v, Of& of)
{
    const float w = TovraEngine::Mathf::Clamp01(v);
    const float t = (of.Sine(w * kPi * (w * (w * (w * 2.5f)) + 0.2f)) * of.SpringFade(1.0f - w) + w) *
                    (1.2f * (1.0f - w) + 1.0f);
    return s + (e - s) * t;
}

template <class Of> float EaseInSineOf(float s, float e, float v, Of& of)
{
    const float c = e - s;
    return s + (c - c * of.Cosine(v * kHalfPi));
}

template <class Of> float EaseOutSineOf(float s, float e, float v, Of& of)
{
    return s + (e - s) * of.Sine(v * kHalfPi);
}

template <class Of> float EaseInOutSineOf(float s, float e, float v, Of& of)
{
    return s + ((e - s) * -0.5f) * (of.Cosine(v * kPi) - 1.0f);
}

template <class Of> float EaseInExpoOf(float s, float e, float v, Of& of)
{
    return s + (e - s) * of.Pow2(10.0f * (v - 1.0f));
}

template <class Of> float EaseOutExpoOf(float s, float e, float v, Of& of)
{
    return s + (e - s) * (1.0f - of.Pow2(-10.0f * v));
}

template <class Of> float EaseInOutExpoOf(float s, float e, float v, Of& of)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * of.Pow2(10.0f * (d - 1.0f));
    return s + (c * 0.5f) * (2.0f - of.Pow2(-10.0f * (d - 1.0f)));
}

template <class Of> float EaseInElasticOf(float s, float e, float v, Of& of)
{
    const float c = e - s;
    if (v == 0.0f)
        return s;
    if (v == 1.0f)
        return c + s;
    const float x = v - 1.0f;
    return s + (c * of.Pow2(10.0f * x)) * of.Sine(((x - 0.075f) * -kTwoPi) / 0.3f);
}

template <class Of> float EaseOutElasticOf(float s, float e, float v, Of& of)
{
    const float c = e - s;
    if (v == 0.0f)
        return s;
    if (v == 1.0f)
        return c + s;
    return s + (c + (c * of.Pow2(-10.0f * v)) * of.Sine(((v - 0.075f) * kTwoPi) / 0.3f));
}

template <class Of> float EaseInOutElasticOf(float s, float e, float v, Of& of)
{
    const float c = e - s;
    if (v == 0.0f)
        return s;
    const float d = v * 2.0f;
    if (d == 2.0f)
        return c + s;
    const float x = d - 1.0f;
    if (d < 1.0f)
        return s + ((c * of.Pow2(10.0f * x)) * of.Sine(((x - 0.075f) * -kTwoPi) / 0.3f)) * 0.5f;
    return s + (c + ((c * of.Pow2(-10.0f * x)) * of.Sine(((x - 0.075f) * kTwoPi) / 0.3f)) * 0.5f);
}

template <float (*F)(float, float, float, Direct&)> float Scalar(float s, float e, float v)
{
    Direct of;
    return F(s, e, v, of);
}

// A braced list is worked out in order: x, y, then z.
template <float (*F)(float, float, float, Shared&)>
TovraEngine::Vector3 SharedAxes(TovraEngine::Vector3 s, TovraEngine::Vector3 e, float v)
{
    Shared of;
    return {F(s.x, e.x, v, of), F(s.y, e.y, v, of), F(s.z, e.z, v, of)};
}

template <Curve F> TovraEngine::Vector3 EachAxis(TovraEngine::Vector3 s, TovraEngine::Vector3 e, float v)
{
    return {F(s.x, e.x, v), F(s.y, e.y, v), F(s.z, e.z, v)};
}
} // namespace

float Linear(float s, float e, float v)
{
    return TovraEngine::Mathf::Lerp(s, e, v);
}

float AngleLerp(float s, float e, float v)
{
    const float d = e - s;
    if (d < -180.0f)
        return s + ((360.0f - s) + e) * v;
    if (d > 180.0f)
        return s - ((360.0f - e) + s) * v;
    return s + d * v;
}

float Spring(float s, float e, float v)
{
    return Scalar<&SpringOf<Direct>>(s, e, v);
}

float EaseInQuad(float s, float e, float v)
{
    return s + (e - s) * v * v;
}

float EaseOutQuad(float s, float e, float v)
{
    return s - (e - s) * v * (v - 2.0f);
}

float EaseInOutQuad(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * d * d;
    const float x = d - 1.0f;
    return s + (c * -0.5f) * (x * (x - 2.0f) - 1.0f);
}

float EaseInCubic(float s, float e, float v)
{
    return s + (e - s) * v * v * v;
}

float EaseOutCubic(float s, float e, float v)
{
    const float x = v - 1.0f;
    return s + (e - s) * (x * x * x + 1.0f);
}

float EaseInOutCubic(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * d * d * d;
    const float x = d - 2.0f;
    return s + (c * 0.5f) * (x * x * x + 2.0f);
}

float EaseInQuart(float s, float e, float v)
{
    return s + (e - s) * v * v * v * v;
}

float EaseOutQuart(float s, float e, float v)
{
    const float x = v - 1.0f;
    return s - (e - s) * (x * x * x * x - 1.0f);
}

float EaseInOutQuart(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * d * d * d * d;
    const float x = d - 2.0f;
    return s + (c * -0.5f) * (x * x * x * x - 2.0f);
}

float EaseInQuint(float s, float e, float v)
{
    return s + (e - s) * v * v * v * v * v;
}

float EaseOutQuint(float s, float e, float v)
{
    const float x = v - 1.0f;
    return s + (e - s) * (x * x * x * x * x + 1.0f);
}

float EaseInOutQuint(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * d * d * d * d * d;
    const float x = d - 2.0f;
    return s + (c * 0.5f) * (x * x * x * x * x + 2.0f);
}

float EaseInSine(float s, float e, float v)
{
    return Scalar<&EaseInSineOf<Direct>>(s, e, v);
}

float EaseOutSine(float s, float e, float v)
{
    return Scalar<&EaseOutSineOf<Direct>>(s, e, v);
}

float EaseInOutSine(float s, float e, float v)
{
    return Scalar<&EaseInOutSineOf<Direct>>(s, e, v);
}

float EaseInExpo(float s, float e, float v)
{
    return Scalar<&EaseInExpoOf<Direct>>(s, e, v);
}

float EaseOutExpo(float s, float e, float v)
{
    return Scalar<&EaseOutExpoOf<Direct>>(s, e, v);
}

float EaseInOutExpo(float s, float e, float v)
{
    return Scalar<&EaseInOutExpoOf<Direct>>(s, e, v);
}

float EaseInCirc(float s, float e, float v)
{
    return s - (e - s) * (std::sqrt(1.0f - v * v) - 1.0f);
}

float EaseOutCirc(float s, float e, float v)
{
    const float x = v - 1.0f;
    return s + (e - s) * std::sqrt(1.0f - x * x);
}

float EaseInOutCirc(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * -0.5f) * (std::sqrt(1.0f - d * d) - 1.0f);
    const float x = d - 2.0f;
    return s + (c * 0.5f) * (std::sqrt(1.0f - x * x) + 1.0f);
}

float EaseOutBounce(float s, float e, float v)
{
    float t;
    if (v < 0.36363637f)
        t = 7.5625f * v * v;
    else if (v < 0.72727275f)
    {
        const float u = v - 0.54545456f;
        t = u * (7.5625f * u) + 0.75f;
    }
    else if (static_cast<double>(v) < 2.5 / 2.75)
    {
        const float u = v - 0.8181818f;
        t = u * (7.5625f * u) + 0.9375f;
    }
    else
    {
        const float u = v - 0.95454544f;
        t = u * (7.5625f * u) + 0.984375f;
    }
    return s + (e - s) * t;
}

float EaseInBounce(float s, float e, float v)
{
    const float c = e - s;
    return s + (c - EaseOutBounce(0.0f, c, 1.0f - v));
}

float EaseInOutBounce(float s, float e, float v)
{
    const float c = e - s;
    if (v < 0.5f)
        return s + 0.5f * ((c - EaseOutBounce(0.0f, c, 1.0f - v * 2.0f)) + 0.0f);
    return s + (0.5f * c + 0.5f * EaseOutBounce(0.0f, c, v * 2.0f - 1.0f));
}

float EaseInBack(float s, float e, float v)
{
    return s + (e - s) * v * v * (2.70158f * v - kBack);
}

float EaseOutBack(float s, float e, float v)
{
    const float x = v - 1.0f;
    return s + (e - s) * (x * x * (2.70158f * x + kBack) + 1.0f);
}

float EaseInOutBack(float s, float e, float v)
{
    const float c = e - s;
    const float d = v * 2.0f;
    if (d < 1.0f)
        return s + (c * 0.5f) * (d * d * (3.5949094f * d - kBackInOut));
    const float x = d - 2.0f;
    return s + (c * 0.5f) * (x * x * (3.5949094f * x + kBackInOut) + 2.0f);
}

float EaseInElastic(float s, float e, float v)
{
    return Scalar<&EaseInElasticOf<Direct>>(s, e, v);
}

float EaseOutElastic(float s, float e, float v)
{
    return Scalar<&EaseOutElasticOf<Direct>>(s, e, v);
}

float EaseInOutElastic(float s, float e, float v)
{
    return Scalar<&EaseInOutElasticOf<Direct>>(s, e, v);
}

float PunchCurve(float amplitude, float v)
{
    if (v == 0.0f || v == 1.0f)
        return 0.0f;
    return (Pow2(-10.0f * v) * amplitude) * std::sin((v * kTwoPi) / 0.3f);
}

Curve CurveOf(EaseType type)
{
    // In the order of the EaseType values.
    static constexpr Curve kCurves[] = {
        &EaseInQuad,   &EaseOutQuad,   &EaseInOutQuad,   &EaseInCubic,   &EaseOutCubic,    &EaseInOutCubic,
        &EaseInQuart,  &EaseOutQuart,  &EaseInOutQuart,  &EaseInQuint,   &EaseOutQuint,    &EaseInOutQuint,
        &EaseInSine,   &EaseOutSine,   &EaseInOutSine,   &EaseInExpo,    &EaseOutExpo,     &EaseInOutExpo,
        &EaseInCirc,   &EaseOutCirc,   &EaseInOutCirc,   &Linear,        &Spring,          &EaseInBounce,
        &EaseOutBounce, &EaseInOutBounce, &EaseInBack,   &EaseOutBack,   &EaseInOutBack,   &EaseInElastic,
        &EaseOutElastic, &EaseInOutElastic,
    };
    static_assert(sizeof kCurves / sizeof kCurves[0] == size_t(EaseType::Punch));
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < int32_t(EaseType::Punch) ? kCurves[value] : nullptr;
}

AxesCurve AxesCurveOf(EaseType type)
{
    // In the order of the EaseType values.
    static constexpr AxesCurve kCurves[] = {
        &EachAxis<&EaseInQuad>,
        &EachAxis<&EaseOutQuad>,
        &EachAxis<&EaseInOutQuad>,
        &EachAxis<&EaseInCubic>,
        &EachAxis<&EaseOutCubic>,
        &EachAxis<&EaseInOutCubic>,
        &EachAxis<&EaseInQuart>,
        &EachAxis<&EaseOutQuart>,
        &EachAxis<&EaseInOutQuart>,
        &EachAxis<&EaseInQuint>,
        &EachAxis<&EaseOutQuint>,
        &EachAxis<&EaseInOutQuint>,
        &SharedAxes<&EaseInSineOf<Shared>>,
        &SharedAxes<&EaseOutSineOf<Shared>>,
        &SharedAxes<&EaseInOutSineOf<Shared>>,
        &SharedAxes<&EaseInExpoOf<Shared>>,
        &SharedAxes<&EaseOutExpoOf<Shared>>,
        &SharedAxes<&EaseInOutExpoOf<Shared>>,
        &EachAxis<&EaseInCirc>,
        &EachAxis<&EaseOutCirc>,
        &EachAxis<&EaseInOutCirc>,
        &EachAxis<&Linear>,
        &SharedAxes<&SpringOf<Shared>>,
        &EachAxis<&EaseInBounce>,
        &EachAxis<&EaseOutBounce>,
        &EachAxis<&EaseInOutBounce>,
        &EachAxis<&EaseInBack>,
        &EachAxis<&EaseOutBack>,
        &EachAxis<&EaseInOutBack>,
        &SharedAxes<&EaseInElasticOf<Shared>>,
        &SharedAxes<&EaseOutElasticOf<Shared>>,
        &SharedAxes<&EaseInOutElasticOf<Shared>>,
    };
    static_assert(sizeof kCurves / sizeof kCurves[0] == size_t(EaseType::Punch));
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < int32_t(EaseType::Punch) ? kCurves[value] : nullptr;
}
} // namespace Game::Easing
