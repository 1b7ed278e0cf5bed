#include "Runtime/Particles/TwoSegmentCubic.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/CubicCurveKeys.h"

bool TwoSegmentCubic::Build(const AnimationCurve& curve, float scale)
{
    const int count = curve.GetKeyCount();
    if (count > 3 || !HasOrderedFiniteKeys(curve))
        return false;
    if (count >= 2 && (std::fabs(curve.GetKey(0).time) > 0.0001f ||
                       std::fabs(curve.GetKey(count - 1).time - 1.0f) > 0.0001f))
        return false;

    *this = TwoSegmentCubic();
    if (count == 1)
        coefficients[0][3] = coefficients[1][3] = curve.GetKey(0).value;
    else if (count >= 2)
    {
        curve.GetSegmentCubic(0, 1, coefficients[0]);
        if (count == 3)
        {
            curve.GetSegmentCubic(1, 2, coefficients[1]);
            splitTime = curve.GetKey(1).time;
        }
        else
            std::copy_n(coefficients[0], 4, coefficients[1]);
    }
    for (float(&segment)[4] : coefficients)
        for (float& c : segment)
            c *= scale;
    return true;
}

float TwoSegmentCubic::Evaluate(float t) const
{
    if (t > splitTime)
        return EvaluateCubic(coefficients[1], t - splitTime);
    return EvaluateCubic(coefficients[0], t);
}

void TwoSegmentCubic::IntegrateOnce()
{
    for (float(&c)[4] : coefficients)
    {
        c[0] /= 4.0f;
        c[1] /= 3.0f;
        c[2] /= 2.0f;
    }
}

void TwoSegmentCubic::IntegrateTwice()
{
    const float* c = coefficients[0];
    const float s = splitTime;
    integralAtSplit = s * (c[3] + s * (c[2] / 2.0f + s * (c[1] / 3.0f + s * c[0] / 4.0f)));
    for (float(&segment)[4] : coefficients)
    {
        segment[0] /= 20.0f;
        segment[1] /= 12.0f;
        segment[2] /= 6.0f;
        segment[3] /= 2.0f;
    }
}

float TwoSegmentCubic::EvaluateIntegral(float t) const
{
    const float u0 = std::min(t, splitTime);
    const float u1 = std::max(t - splitTime, 0.0f);
    return u0 * EvaluateDividedCubic(coefficients[0], u0) + u1 * EvaluateDividedCubic(coefficients[1], u1);
}

float TwoSegmentCubic::EvaluateDoubleIntegral(float t) const
{
    const float u0 = std::min(t, splitTime);
    const float u1 = std::max(t - splitTime, 0.0f);
    return u0 * u0 * EvaluateDividedCubic(coefficients[0], u0) + integralAtSplit * u1 +
           u1 * u1 * EvaluateDividedCubic(coefficients[1], u1);
}

FloatRange TwoSegmentCubic::GetIntegralExtremes() const
{
    FloatRange range(0.0f, 0.0f);
    const auto integral = [this](float t) { return EvaluateIntegral(t); };
    ExtendByIntegralExtremes(range, coefficients[0], 0.0f, splitTime, integral);
    ExtendByIntegralExtremes(range, coefficients[1], splitTime, 1.0f, integral);
    return range;
}

FloatRange TwoSegmentCubic::GetDoubleIntegralExtremes() const
{
    return SampleDoubleIntegralRange([this](float t) { return EvaluateDoubleIntegral(t); });
}
