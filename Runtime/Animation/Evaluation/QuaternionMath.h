#pragma once
#include <cmath>

#include "Runtime/Animation/Evaluation/Float4.h"

// Component-wise float4 arithmetic and the quaternion operations of the blending kernels
// (quaternions x, y, z, w; the Hamilton product with the vector part first).
inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

inline float4 operator*(float s, const float4& a)
{
    return {s * a.x, s * a.y, s * a.z, s * a.w};
}

inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A partial override: floats and vectors round in their own order.
inline float OverrideBlend(float base, float layer, float weight)
{
    return weight * layer + (1.0f - weight) * base;
}

inline float4 OverrideBlend(const float4& base, const float4& layer, float weight)
{
    return base + weight * (layer - base);
}

// `a` negated when the dot product with `reference` has its sign bit set, so two rotations blend
// on one hemisphere.
inline float4 AlignQuaternion(const float4& a, const float4& reference)
{
    return std::signbit(Dot4(a, reference)) ? -1.0f * a : a;
}

inline float4 QuaternionMultiply(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline float4 QuaternionConjugate(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// A zero quaternion has no direction; it becomes the identity rather than a vector of NaNs that
// would spread through every later blend.
inline float4 QuaternionNormalize(const float4& q)
{
    const float lengthSquared = Dot4(q, q);
    if (lengthSquared == 0.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return (1.0f / std::sqrt(lengthSquared)) * q;
}

// q scaled toward the identity by t: the vector part scaled, the scalar part kept.
inline float4 QuaternionWeight(const float4& q, float t)
{
    return QuaternionNormalize({t * q.x, t * q.y, t * q.z, q.w});
}
