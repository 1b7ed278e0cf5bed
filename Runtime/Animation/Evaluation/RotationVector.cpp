#include "Runtime/Animation/Evaluation/RotationVector.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/PoseMath.h"

// The library's sine, cosine and arcsine: the short polynomials of the pose solvers are off by a
// few 1e-4 here, and the arcsine one by 1% for the small angles of one frame's rotation.

float4 QuaternionFromRotationVector(const float4& v)
{
    const float angle = Length3(v);
    if (angle == 0.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float s = std::sin(0.5f * angle) / angle;
    return {v.x * s, v.y * s, v.z * s, std::cos(0.5f * angle)};
}

float4 RotationVectorFromQuaternion(const float4& q)
{
    // A negative w is the same rotation the long way round; the arcsine below only sees the short
    // way, so the axis is turned to match it.
    const float4 unit = QuaternionNormalize(std::signbit(q.w) ? -1.0f * q : q);
    const float s = Length3(unit);
    if (s == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float angle = 2.0f * std::asin(std::fmin(s, 1.0f));
    const float k = angle / s;
    return {unit.x * k, unit.y * k, unit.z * k, 0.0f};
}
