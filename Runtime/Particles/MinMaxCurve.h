#pragma once
#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Particles/TwoSegmentCubic.h"

// What a MinMaxCurve's value is at time t with a random weight r.
enum MinMaxCurveMode
{
    CurveModeScalar = 0,      // scalar
    CurveModeCurve = 1,       // scalar × maxCurve(t)
    CurveModeCurveRange = 2,  // between scalar × minCurve(t) and scalar × maxCurve(t) by r
    CurveModeScalarRange = 3, // between scalar × the first keys' values of minCurve and maxCurve by r
};

// A particle setting (rate, lifetime, speed, force, size, rotation ...): a constant, a curve over
// normalized time, or a range between two of them from which every particle picks its own value
// with a random weight. Curves of at most three keys spanning [0, 1] are also kept as two-segment
// cubics; those are derived data, so code that changes scalar, minMaxState or a curve calls
// RebuildPolynomial (every read does).
class MinMaxCurve
{
public:
    MinMaxCurve();

    TwoSegmentCubic maxPoly; // maxCurve × scalar
    TwoSegmentCubic minPoly; // minCurve × scalar in the range modes, else maxCurve × scalar again
    float scalar = 1.0f;
    int16_t minMaxState = CurveModeScalar; // MinMaxCurveMode
    bool isPolynomial = false;             // maxPoly and minPoly are valid
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    bool IsRangeMode() const { return (minMaxState & ~1) == CurveModeCurveRange; }

    // The mode's value; the curve modes use the polynomial forms when they are valid.
    float Evaluate(float t, float r) const;
    // Between minPoly(t) and maxPoly(t) by r (r has no effect when both are one curve).
    float EvaluatePolynomial(float t, float r) const;
    // The modules' general path: scalar × maxCurve(t), and between the two curves by r only in
    // mode 2. Modes 0 and 3 are not told apart here, so they read their maxCurve too.
    float EvaluateCurves(float t, float r) const;
    // The size and rotation modules' value: the scalar in mode 0, else the polynomial forms when
    // valid (mode 3 then reads its curves over t, not their first keys), else EvaluateCurves.
    float EvaluateOverLifetime(float t, float r) const
    {
        if (minMaxState == CurveModeScalar)
            return scalar;
        return isPolynomial ? EvaluatePolynomial(t, r) : EvaluateCurves(t, r);
    }

    void RebuildPolynomial();
    // Whether the curves in use fit the segmented cubic form (maxCurve; minCurve too in the range
    // modes).
    bool IsSegmentable() const;

    // (min, max) of the curves' values (minCurve's too in the range modes) times scalar, not
    // reordered: a negative scalar gives min > max. Modes 0 and 3 read their curves as well.
    FloatRange GetValueRange() const;
    // Extremes over t in [0, 1] of the curves' integral (exact) and double integral (sampled), from
    // the two-segment forms when valid, else from the segmented forms.
    FloatRange GetIntegralRange() const;
    FloatRange GetDoubleIntegralRange() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            CompleteRead();
    }

private:
    // A stored state outside 0 … 3 logs an error and reads as a constant; then RebuildPolynomial.
    void CompleteRead();
};
