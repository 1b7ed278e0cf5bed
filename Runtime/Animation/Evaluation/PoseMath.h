#pragma once
#include <cmath>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"

// The small operations every humanoid kernel shares: relating xforms, affine matrices, rotations
// from bases and directions, and the polynomial half-angle tangent and three-angle rotation of
// the joint conversion.

// Images of the x, y and z axes (rotation times scale) and the translation; every fourth lane is 0.
struct AffineMatrix
{
    float4 c[4];
};

inline float4 operator*(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

inline float4 operator/(const float4& a, const float4& b)
{
    return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
}

inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline float Length3(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

// x, y and z scaled to unit length; w is scaled alike.
inline float4 Normalize3(const float4& v)
{
    return (1.0f / std::sqrt(Dot3(v, v))) * v;
}

// The vector part of q ⊗ (v, 0) ⊗ conjugate(q); v's fourth lane is carried through.
inline float4 QuaternionRotate(const float4& q, const float4& v)
{
    const float4 r = QuaternionMultiply(QuaternionMultiply(q, {v.x, v.y, v.z, 0.0f}), QuaternionConjugate(q));
    return {r.x, r.y, r.z, v.w};
}

xform XformMul(const xform& a, const xform& b);
// The x with XformMul(a, x) = b.
xform XformInvMul(const xform& a, const xform& b);
AffineMatrix XformToMatrix(const xform& x);
// Scales are the columns' lengths (positive), the rotation that of the normalised columns.
xform MatrixToXform(const AffineMatrix& m);

AffineMatrix AffineMul(const AffineMatrix& a, const AffineMatrix& b);
// A 3×3 part with |det| below 1e-6 inverts to the identity, so a collapsed parent leaves its
// child's columns as they are instead of blowing them up.
AffineMatrix AffineInverse(const AffineMatrix& a);

// Columns need not be unit length or orthogonal.
float4 QuatFromBasis(const float4& x, const float4& y, const float4& z);
// Directions need not be unit length; opposite ones give a half turn about an axis perpendicular
// to a, and a zero direction the identity.
float4 QuatFromTo(const float4& a, const float4& b);

// Sine and cosine of an angle given in turns (radians × 0.15915494), by the polynomial the solvers
// share.
void SinCosTurns(float turns, float& sine, float& cosine);

// tan of half the angle wrapped to [-π, π] (odd in a), the half angle clamped just inside ±π/2.
float TanHalfAngle(float a);
float4 TanHalfAngle(const float4& a);

// Rotation about x by a.x, then y by a.y, then z by a.z: qz ⊗ qy ⊗ qx, not normalised.
float4 EulerToQuat(const float4& a);
// The same product with the signs of its one-sine and two-sine terms given, for another order.
float4 EulerToQuat(const float4& a, const float4& directSigns, const float4& crossedSigns);

// Sign vectors of the three-angle rotations; EulerToQuat uses entries 0 and 1.
extern const float4 EulerSignTable[12];
