#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Particles/SegmentedCubicCurve.h"

namespace
{
// A curve without keys is 0, as its evaluation is.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// Extends the range by every value the curve takes between its first and last key: the keys and
// the turning points of each segment's cubic.
void ExtendByCurveExtremes(FloatRange& range, const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    ExtendRange(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        float c[4];
        curve.GetSegmentCubic(i, i + 1, c);
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        // Roots of the derivative 3a·u² + 2b·u + c.
        const float a3 = 3.0f * c[0];
        const float b2 = 2.0f * c[1];
        float roots[2];
        int count = 0;
        if (std::fabs(a3) < 0.00001f)
        {
            if (std::fabs(b2) > 0.00001f)
                roots[count++] = -c[2] / b2;
        }
        else
        {
            const float discriminant = b2 * b2 - 4.0f * a3 * c[2];
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[count++] = (root - b2) * 0.5f / a3;
                roots[count++] = (-root - b2) * 0.5f / a3;
            }
        }
        for (int k = 0; k < count; ++k)
            if (roots[k] >= 0.0f && start + roots[k] < end)
                ExtendRange(range, EvaluateCubic(c, roots[k]));
        ExtendRange(range, EvaluateCubic(c, end - start));
        // A stepped segment holds its left value up to the right key, which its cubic never reaches.
        ExtendRange(range, curve.GetKey(i + 1).value);
    }
}

FloatRange CombinedRange(const FloatRange& a, const FloatRange& b)
{
    return FloatRange(std::min(a.first, b.first), std::max(a.second, b.second));
}

// The extremes of the max and min forms once integrated, from copies of the two-segment forms when
// they are valid, else from the segmented forms built for the purpose.
template <class Integrate, class Extremes>
FloatRange IntegratedRange(const MinMaxCurve& curve, const Integrate& integrate, const Extremes& extremes)
{
    if (curve.isPolynomial)
    {
        TwoSegmentCubic maxForm = curve.maxPoly, minForm = curve.minPoly;
        integrate(maxForm);
        integrate(minForm);
        return CombinedRange(extremes(maxForm), extremes(minForm));
    }
    SegmentedCubicPair pair;
    pair.Build(curve);
    integrate(pair);
    return CombinedRange(extremes(pair.maxCurve), extremes(pair.minCurve));
}
} // namespace

MinMaxCurve::MinMaxCurve()
{
    maxCurve.AddKey(Keyframe(0.0f, 1.0f));
    maxCurve.AddKey(Keyframe(1.0f, 1.0f));
    minCurve.AddKey(Keyframe(0.0f, 0.0f));
    minCurve.AddKey(Keyframe(1.0f, 0.0f));
    maxPoly.Build(maxCurve, 1.0f);
    minPoly.Build(minCurve, 1.0f);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case CurveModeCurve:
        return isPolynomial ? EvaluatePolynomial(t, r) : scalar * maxCurve.Evaluate(t);
    case CurveModeCurveRange:
        if (isPolynomial)
            return EvaluatePolynomial(t, r);
        return Lerp(scalar * minCurve.Evaluate(t), scalar * maxCurve.Evaluate(t), r);
    case CurveModeScalarRange:
        return Lerp(scalar * FirstKeyValue(minCurve), scalar * FirstKeyValue(maxCurve), r);
    default:
        return scalar;
    }
}

float MinMaxCurve::EvaluatePolynomial(float t, float r) const
{
    return Lerp(minPoly.Evaluate(t), maxPoly.Evaluate(t), r);
}

float MinMaxCurve::EvaluateCurves(float t, float r) const
{
    if (minMaxState == CurveModeCurveRange)
        return Lerp(scalar * minCurve.Evaluate(t), scalar * maxCurve.Evaluate(t), r);
    return scalar * maxCurve.Evaluate(t);
}

void MinMaxCurve::RebuildPolynomial()
{
    isPolynomial = maxPoly.Build(maxCurve, scalar) && minPoly.Build(IsRangeMode() ? minCurve : maxCurve, scalar);
}

bool MinMaxCurve::IsSegmentable() const
{
    return SegmentedCubicCurve::Fits(maxCurve) && (!IsRangeMode() || SegmentedCubicCurve::Fits(minCurve));
}

FloatRange MinMaxCurve::GetValueRange() const
{
    FloatRange range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    ExtendByCurveExtremes(range, maxCurve);
    if (IsRangeMode())
        ExtendByCurveExtremes(range, minCurve);
    return FloatRange(range.first * scalar, range.second * scalar);
}

FloatRange MinMaxCurve::GetIntegralRange() const
{
    return IntegratedRange(
        *this, [](auto& form) { form.IntegrateOnce(); }, [](const auto& form) { return form.GetIntegralExtremes(); });
}

FloatRange MinMaxCurve::GetDoubleIntegralRange() const
{
    return IntegratedRange(
        *this, [](auto& form) { form.IntegrateTwice(); },
        [](const auto& form) { return form.GetDoubleIntegralExtremes(); });
}

void MinMaxCurve::CompleteRead()
{
    if (minMaxState < CurveModeScalar || minMaxState > CurveModeScalarRange)
    {
        ErrorString(FormatString("MinMaxCurve: unknown mode %d read as a constant", int(minMaxState)));
        minMaxState = CurveModeScalar;
    }
    RebuildPolynomial();
}
