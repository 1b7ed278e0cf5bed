#include "Runtime/Particles/SegmentedCubicCurve.h"

#include <algorithm>

#include "Runtime/Particles/CubicCurveKeys.h"
#include "Runtime/Particles/MinMaxCurve.h"

namespace
{
int CountCubicSegments(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return 1;
    return keys - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
}
} // namespace

bool SegmentedCubicCurve::Fits(const AnimationCurve& curve)
{
    return CountCubicSegments(curve) <= kMaxSegments && HasOrderedFiniteKeys(curve);
}

bool SegmentedCubicCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = SegmentedCubicCurve{};
    segmentCount = 1;
    segmentEnds[0] = 1.01f;
    if (!Fits(curve))
        return false;

    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        coefficients[0][3] = scale * curve.GetKey(0).value;
        return true;
    }

    int segment = 0;
    const Keyframe& first = curve.GetKey(0);
    if (first.time != 0.0f)
    {
        coefficients[segment][3] = first.value;
        segmentEnds[segment++] = first.time;
    }
    for (int i = 0; i + 1 < keys; ++i)
    {
        curve.GetSegmentCubic(i, i + 1, coefficients[segment]);
        segmentEnds[segment++] = curve.GetKey(i + 1).time;
    }
    const Keyframe& last = curve.GetKey(keys - 1);
    if (last.time != 1.0f)
        coefficients[segment++][3] = last.value;
    segmentCount = segment;
    segmentEnds[segmentCount - 1] = 1.01f;

    for (int i = 0; i < segmentCount; ++i)
        for (float& c : coefficients[i])
            c *= scale;
    return true;
}

void SegmentedCubicCurve::ComputeIntegralOffsets()
{
    integralOffsets[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float* c = coefficients[i - 1];
        const float duration = segmentEnds[i - 1] - SegmentStart(i - 1);
        const float area = c[3] * duration + c[2] * duration * duration / 2.0f +
                           c[1] * duration * duration * duration / 3.0f +
                           c[0] * duration * duration * duration * duration / 4.0f;
        integralOffsets[i] = integralOffsets[i - 1] + area;
    }
}

void SegmentedCubicCurve::IntegrateOnce()
{
    ComputeIntegralOffsets();
    for (int i = 0; i < segmentCount; ++i)
    {
        coefficients[i][0] /= 4.0f;
        coefficients[i][1] /= 3.0f;
        coefficients[i][2] /= 2.0f;
    }
}

void SegmentedCubicCurve::IntegrateTwice()
{
    ComputeIntegralOffsets();
    for (int i = 0; i < segmentCount; ++i)
    {
        coefficients[i][0] /= 20.0f;
        coefficients[i][1] /= 12.0f;
        coefficients[i][2] /= 6.0f;
        coefficients[i][3] /= 2.0f;
    }
    doubleIntegralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float* c = coefficients[i];
        const float duration = std::max(0.0f, segmentEnds[i] - SegmentStart(i));
        doubleIntegralOffsets[i + 1] = doubleIntegralOffsets[i] + integralOffsets[i] * duration +
                                       duration * duration * EvaluateDividedCubic(c, duration);
    }
}

int SegmentedCubicCurve::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (segmentEnds[i] >= t)
            return i;
    return -1;
}

float SegmentedCubicCurve::EvaluateIntegral(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float u = t - SegmentStart(i);
    return integralOffsets[i] + u * EvaluateDividedCubic(coefficients[i], u);
}

float SegmentedCubicCurve::EvaluateDoubleIntegral(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float u = t - SegmentStart(i);
    return doubleIntegralOffsets[i] + integralOffsets[i] * u + u * u * EvaluateDividedCubic(coefficients[i], u);
}

FloatRange SegmentedCubicCurve::GetIntegralExtremes() const
{
    FloatRange range(0.0f, 0.0f);
    const auto integral = [this](float t) { return EvaluateIntegral(t); };
    for (int i = 0; i < segmentCount; ++i)
        ExtendByIntegralExtremes(range, coefficients[i], SegmentStart(i), segmentEnds[i], integral);
    return range;
}

FloatRange SegmentedCubicCurve::GetDoubleIntegralExtremes() const
{
    return SampleDoubleIntegralRange([this](float t) { return EvaluateDoubleIntegral(t); });
}

bool SegmentedCubicPair::Build(const MinMaxCurve& curve)
{
    const bool builtMax = maxCurve.Build(curve.maxCurve, curve.scalar);
    const bool builtMin = minCurve.Build(curve.IsRangeMode() ? curve.minCurve : curve.maxCurve, curve.scalar);
    return builtMax && builtMin;
}

void SegmentedCubicPair::IntegrateOnce()
{
    maxCurve.IntegrateOnce();
    minCurve.IntegrateOnce();
}

void SegmentedCubicPair::IntegrateTwice()
{
    maxCurve.IntegrateTwice();
    minCurve.IntegrateTwice();
}
