#pragma once
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/SegmentedCubicCurve.h"

// A MinMaxCurve integrated for the closed forms: ∫₀ᵗ (or ∫₀ᵗ∫₀ˢ when twice) as lerp(∫ min, ∫ max, r),
// from the two-segment forms when asked to use them (they must be valid), else from the segmented
// forms.
class MinMaxCurveIntegral
{
public:
    MinMaxCurveIntegral(const MinMaxCurve& curve, bool usePolynomial, bool twice = false)
        : m_Polynomial(usePolynomial), m_Twice(twice)
    {
        if (m_Polynomial)
        {
            m_MaxPoly = curve.maxPoly;
            m_MinPoly = curve.minPoly;
            if (m_Twice)
            {
                m_MaxPoly.IntegrateTwice();
                m_MinPoly.IntegrateTwice();
                return;
            }
            m_MaxPoly.IntegrateOnce();
            m_MinPoly.IntegrateOnce();
            return;
        }
        m_Segmented.Build(curve);
        if (m_Twice)
            m_Segmented.IntegrateTwice();
        else
            m_Segmented.IntegrateOnce();
    }

    float operator()(float t, float r) const
    {
        if (m_Polynomial) return Lerp(Of(m_MinPoly, t), Of(m_MaxPoly, t), r);
        return Lerp(Of(m_Segmented.minCurve, t), Of(m_Segmented.maxCurve, t), r);
    }

private:
    template <class Form> float Of(const Form& form, float t) const
    {
        return m_Twice ? form.EvaluateDoubleIntegral(t) : form.EvaluateIntegral(t);
    }

    bool m_Polynomial;
    bool m_Twice;
    TwoSegmentCubic m_MaxPoly, m_MinPoly;
    SegmentedCubicPair m_Segmented;
};
