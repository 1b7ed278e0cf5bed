#pragma once
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Particles/CubicIntegrals.h"

class MinMaxCurve;

// One curve times a scale, cut at its keys into at most eight cubics, for curves that do not fit
// the two-segment form. Keys that do not start at 0 or end at 1 get a constant leading or trailing
// segment; the last segment ends at 1.01 so that t = 1 always falls inside one. Integrated in
// place, each segment also carries the integral (and double integral) up to its start.
struct SegmentedCubicCurve
{
    static constexpr int kMaxSegments = 8;

    float coefficients[kMaxSegments][4]; // (a, b, c, d) in the time since the segment's start
    float integralOffsets[kMaxSegments];
    float doubleIntegralOffsets[kMaxSegments];
    float segmentEnds[kMaxSegments]; // segment i starts at segmentEnds[i − 1], segment 0 at 0
    int segmentCount;

    // Whether the curve's segments (keys − 1, plus a leading and a trailing one where needed; one
    // for a curve without keys) number at most eight and its keys can be cut into cubics.
    static bool Fits(const AnimationCurve& curve);
    // A curve that does not fit builds as the constant 0 and returns false.
    bool Build(const AnimationCurve& curve, float scale);

    void IntegrateOnce();
    void IntegrateTwice();
    // ∫₀ᵗ after IntegrateOnce, ∫₀ᵗ∫₀ˢ after IntegrateTwice; a t beyond the last end gives 1.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;

    FloatRange GetIntegralExtremes() const;       // exact, over the segments
    FloatRange GetDoubleIntegralExtremes() const; // sampled

private:
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEnds[i - 1]; }
    int FindSegment(float t) const;
    void ComputeIntegralOffsets();
};

// The curves of a MinMaxCurve in segmented form: maxCurve, and minCurve in the range modes (else
// maxCurve again), both times scalar. Integration transforms both together.
struct SegmentedCubicPair
{
    SegmentedCubicCurve maxCurve;
    SegmentedCubicCurve minCurve;

    bool Build(const MinMaxCurve& curve);
    void IntegrateOnce();
    void IntegrateTwice();
};
