#pragma once
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/FloatMath.h"

// Whether a curve's keys can be cut into cubic segments: finite times in ascending order, finite
// values, and slopes that are finite or +infinity (a stepped key). Stored curves may break any of
// these; such a curve keeps to the key-searching evaluation.
inline bool HasOrderedFiniteKeys(const AnimationCurve& curve)
{
    const float infinity = std::numeric_limits<float>::infinity();
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const Keyframe& key = curve.GetKey(i);
        if (IsNotFinite(key.time) || IsNotFinite(key.value))
            return false;
        if ((IsNotFinite(key.inSlope) && key.inSlope != infinity) ||
            (IsNotFinite(key.outSlope) && key.outSlope != infinity))
            return false;
        if (i > 0 && key.time < curve.GetKey(i - 1).time)
            return false;
    }
    return true;
}
