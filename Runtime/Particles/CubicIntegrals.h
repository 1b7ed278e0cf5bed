#pragma once
// What the two-segment and the segmented cubic forms share: evaluation of a segment and of its
// integrals, and the extremes of the integrated curves.
#include <utility>

#include "Runtime/Particles/SolveCubic.h"

typedef std::pair<float, float> FloatRange; // (min, max)

// ((a·u + b)·u + c)·u + d of a segment's coefficients (a, b, c, d).
inline float EvaluateCubic(const float c[4], float u)
{
    return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
}

// d' + u·(c' + u·(b' + u·a')) of divided coefficients: times u it is the segment's integral, times
// u² its double integral.
inline float EvaluateDividedCubic(const float c[4], float u)
{
    return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
}

// NaN values leave the range as it is.
inline void ExtendRange(FloatRange& range, float value)
{
    if (value < range.first) range.first = value;
    if (value > range.second) range.second = value;
}

// One segment [start, end) of a once-integrated curve: the integral's turning points are the roots
// of the segment's own cubic (rebuilt from its divided coefficients); each root inside the segment
// and the segment's end extend the range.
template <class Integral>
void ExtendByIntegralExtremes(FloatRange& range, const float divided[4], float start, float end,
                              const Integral& integral)
{
    float roots[3];
    const int count = SolveCubic(4.0f * divided[0], 3.0f * divided[1], 2.0f * divided[2], divided[3], roots);
    for (int i = 0; i < count; ++i)
        if (roots[i] >= 0.0f && start + roots[i] < end)
            ExtendRange(range, integral(start + roots[i]));
    ExtendRange(range, integral(end));
}

// A twice-integrated curve is sampled rather than solved: 0 and t = 0.05, 0.10, … 1.00, with t
// advanced in single precision.
template <class DoubleIntegral>
FloatRange SampleDoubleIntegralRange(const DoubleIntegral& doubleIntegral)
{
    FloatRange range(0.0f, 0.0f);
    float t = 0.05f;
    for (int i = 0; i < 20; ++i, t += 0.05f)
        ExtendRange(range, doubleIntegral(t));
    return range;
}
