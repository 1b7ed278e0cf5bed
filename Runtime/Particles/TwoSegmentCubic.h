#pragma once
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Particles/CubicIntegrals.h"

// One curve of at most three keys, multiplied by a scale, as two cubics: segment 0 covers
// [0, splitTime] in u = t, segment 1 the times above it in u = t − splitTime. Per-particle loops
// evaluate it with a few multiply-adds instead of a key search. Integrated in place (once for
// velocity curves, twice for forces) it keeps its layout with divided coefficients.
struct TwoSegmentCubic
{
    float coefficients[2][4] = {}; // per segment (a, b, c, d) of a·u³ + b·u² + c·u + d
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f; // segment 0's integral over [0, splitTime]; set by IntegrateTwice

    // False, leaving the form as it was, for a curve of four or more keys, keys that do not span
    // [0, 1] (within 0.0001), or keys that cannot be cut into cubics (HasOrderedFiniteKeys).
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const;

    void IntegrateOnce();
    void IntegrateTwice();
    // ∫₀ᵗ after IntegrateOnce; ∫₀ᵗ∫₀ˢ after IntegrateTwice.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;

    // Over t in [0, 1]: exact for the once-integrated form, sampled for the twice-integrated one.
    FloatRange GetIntegralExtremes() const;
    FloatRange GetDoubleIntegralExtremes() const;
};
