#pragma once
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/SegmentedCubicCurve.h"

// A MinMaxCurve integrated once for the closed forms: ∫₀ᵗ as lerp(∫ min, ∫ max, r), from the
// two-segment forms when asked to use them (they must be valid), else from the segmented forms.
class MinMaxCurveIntegral
{
public:
    MinMaxCurveIntegral(const MinMaxCurve& curve, bool usePolynomial) : m_Polynomial(usePolynomial)
    {
        if (m_Polynomial)
        {
            m_MaxPoly = curve.maxPoly;
            m_MinPoly = curve.minPoly;
            m_MaxPoly.IntegrateOnce();
            m_MinPoly.IntegrateOnce();
            return;
        }
        m_Segmented.Build(curve);
        m_Segmented.IntegrateOnce();
    }

    float operator()(float t, float r) const
    {
        if (m_Polynomial) return Lerp(m_MinPoly.EvaluateIntegral(t), m_MaxPoly.EvaluateIntegral(t), r);
        return Lerp(m_Segmented.minCurve.EvaluateIntegral(t), m_Segmented.maxCurve.EvaluateIntegral(t), r);
    }

private:
    bool m_Polynomial;
    TwoSegmentCubic m_MaxPoly, m_MinPoly;
    SegmentedCubicPair m_Segmented;
};
