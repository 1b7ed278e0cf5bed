#pragma once
// Curves for the particle value tests, and reference values computed here without the engine's
// segment code: the Hermite basis in double precision, and Gauss–Legendre quadrature between the
// keys (three nodes integrate the cubic pieces, and their quartic integrals, exactly).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MinMaxCurve.h"

inline Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

inline AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.AssignKeys(keys.begin(), keys.end());
    curve.ResetEvaluationCache();
    return curve;
}

inline AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    curve.AssignKeys(keys.data(), keys.data() + keys.size());
    curve.ResetEvaluationCache();
    return curve;
}

// A MinMaxCurve of the mode, scalar and curves, its polynomial forms built.
inline MinMaxCurve CurveWith(int16_t mode, float scalar, const AnimationCurve& maxCurve = MinMaxCurve().maxCurve,
                             const AnimationCurve& minCurve = MinMaxCurve().minCurve)
{
    MinMaxCurve curve;
    curve.minMaxState = mode;
    curve.scalar = scalar;
    curve.maxCurve = maxCurve;
    curve.minCurve = minCurve;
    curve.RebuildPolynomial();
    return curve;
}

// Uniform in [lo, hi].
inline float Uniform(XorShift128& random, float lo, float hi)
{
    return lo + (hi - lo) * random.NextFloat();
}

// A curve of `count` keys whose times rise by at least 0.02 from `first` to `last` (both kept
// exactly when count ≥ 2), values in [−5, 5], slopes in [−10, 10] and about one stepped key end in
// eight.
inline AnimationCurve RandomCurve(XorShift128& random, int count, float first = 0.0f, float last = 1.0f)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i)
    {
        float time = first;
        if (count > 1)
        {
            const float step = (last - first) / float(count - 1);
            time = i == count - 1 ? last : first + step * (float(i) + (i == 0 ? 0.0f : Uniform(random, -0.3f, 0.3f)));
        }
        // Drawn one by one (the order of a call's arguments differs between compilers), last first:
        // the curves the tests were written against.
        const float outSlope = Uniform(random, -10.0f, 10.0f), inSlope = Uniform(random, -10.0f, 10.0f);
        const float value = Uniform(random, -5.0f, 5.0f);
        Keyframe key = Key(time, value, inSlope, outSlope);
        if (random.NextUInt() % 8 == 0)
            key.outSlope = std::numeric_limits<float>::infinity();
        keys.push_back(key);
    }
    return MakeCurve(keys);
}

// The curve's value from its keys: the Hermite basis between keys, held outside them, the left
// value on a stepped segment.
inline double HermiteValue(const AnimationCurve& curve, double t)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 0.0;
    if (t <= curve.GetKey(0).time)
        return curve.GetKey(0).value;
    if (t >= curve.GetKey(count - 1).time)
        return curve.GetKey(count - 1).value;
    int i = 0;
    while (curve.GetKey(i + 1).time <= t)
        ++i;
    const Keyframe& k0 = curve.GetKey(i);
    const Keyframe& k1 = curve.GetKey(i + 1);
    if (std::isinf(k0.outSlope) || std::isinf(k1.inSlope))
        return k0.value;
    const double dt = double(k1.time) - k0.time;
    const double u = (t - k0.time) / dt;
    const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
    const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
    return h00 * k0.value + h10 * dt * k0.outSlope + h01 * k1.value + h11 * dt * k1.inSlope;
}

// ∫ f over [a, b] by three-point Gauss–Legendre on each piece between the curve's key times.
template <class F>
double IntegrateBetweenKeys(const AnimationCurve& curve, double a, double b, const F& f)
{
    std::vector<double> breaks{a};
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        if (curve.GetKey(i).time > a && curve.GetKey(i).time < b)
            breaks.push_back(curve.GetKey(i).time);
    breaks.push_back(b);
    const double node = std::sqrt(0.6);
    double sum = 0.0;
    for (size_t k = 0; k + 1 < breaks.size(); ++k)
    {
        const double mid = 0.5 * (breaks[k] + breaks[k + 1]), half = 0.5 * (breaks[k + 1] - breaks[k]);
        sum += half * (5.0 / 9.0 * f(mid - half * node) + 8.0 / 9.0 * f(mid) + 5.0 / 9.0 * f(mid + half * node));
    }
    return sum;
}

// scale × ∫₀ᵗ curve.
inline double ReferenceIntegral(const AnimationCurve& curve, float scale, double t)
{
    return scale * IntegrateBetweenKeys(curve, 0.0, t, [&](double s) { return HermiteValue(curve, s); });
}

// scale × ∫₀ᵗ∫₀ˢ curve.
inline double ReferenceDoubleIntegral(const AnimationCurve& curve, float scale, double t)
{
    return IntegrateBetweenKeys(curve, 0.0, t, [&](double s) { return ReferenceIntegral(curve, scale, s); });
}

// What the step passes read of a curve whose axes share its mode: the scalar in mode 0; between the
// two curves in mode 2, and in mode 3 when it has the polynomial forms; else the max curve.
inline double ReferenceStepValue(const MinMaxCurve& c, double t, double r)
{
    const double s = c.scalar;
    if (c.minMaxState == CurveModeScalar)
        return s;
    const double high = s * HermiteValue(c.maxCurve, t);
    if (c.minMaxState == CurveModeCurveRange || (c.minMaxState == CurveModeScalarRange && c.isPolynomial))
        return s * HermiteValue(c.minCurve, t) + (high - s * HermiteValue(c.minCurve, t)) * r;
    return high;
}

// ∫₀ᵗ (twice: ∫₀ᵗ∫₀ˢ) of the curves the closed forms integrate: max, and min in the range modes.
inline double ReferenceCurveIntegral(const MinMaxCurve& c, double t, double r, bool twice = false)
{
    const AnimationCurve& minUsed = c.IsRangeMode() ? c.minCurve : c.maxCurve;
    const auto integral = [&](const AnimationCurve& curve)
    { return twice ? ReferenceDoubleIntegral(curve, c.scalar, t) : ReferenceIntegral(curve, c.scalar, t); };
    const double low = integral(minUsed);
    return low + (integral(c.maxCurve) - low) * r;
}
