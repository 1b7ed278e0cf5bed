#include "Runtime/Animation/Evaluation/PoseMath.h"

#include <cmath>

const float4 EulerSignTable[12] = {
    {1, 1, 1, 1},  {-1, 1, -1, 1}, {1, 1, 1, 1},  {1, 1, -1, -1}, {1, -1, 1, 1}, {-1, 1, 1, 1},
    {1, 1, 1, 1},  {-1, 1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1}, {1, 1, 1, -1},
};

namespace
{
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;
const float kHalfAngleBound = 1.5707954f;
const float kTurnsPerRadian = 0.15915494f;

// Nearest integer, ties to even, by the float's own rounding at 2^23.
float RoundToNearest(float x)
{
    const float shift = std::copysign(8388608.0f, x);
    return (x + shift) - shift;
}

// sin(2πu) for u in [-0.25, 0.25].
float SinTurnsPolynomial(float u)
{
    const float u2 = u * u;
    return u * (6.2831855f - 41.283184f * u2 + 76.03546f * u2 * u2);
}

float Determinant3(const AffineMatrix& m)
{
    return Dot3(m.c[0], Cross3(m.c[1], m.c[2]));
}

float4 MulColumn3(const AffineMatrix& m, const float4& v)
{
    return v.x * m.c[0] + v.y * m.c[1] + v.z * m.c[2];
}
} // namespace

xform XformMul(const xform& a, const xform& b)
{
    return {a.t + QuaternionRotate(a.q, a.s * b.t), QuaternionNormalize(QuaternionMultiply(a.q, b.q)), a.s * b.s};
}

xform XformInvMul(const xform& a, const xform& b)
{
    const float4 inverseQ = QuaternionConjugate(a.q);
    return {QuaternionRotate(inverseQ, b.t - a.t) / a.s, QuaternionNormalize(QuaternionMultiply(inverseQ, b.q)),
            b.s / a.s};
}

AffineMatrix XformToMatrix(const xform& x)
{
    const float4& q = x.q;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    AffineMatrix m;
    m.c[0] = x.s.x * float4{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f};
    m.c[1] = x.s.y * float4{2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f};
    m.c[2] = x.s.z * float4{2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f};
    m.c[3] = x.t;
    return m;
}

xform MatrixToXform(const AffineMatrix& m)
{
    const float sx = Length3(m.c[0]), sy = Length3(m.c[1]), sz = Length3(m.c[2]);
    const float4 q = QuatFromBasis((1.0f / sx) * m.c[0], (1.0f / sy) * m.c[1], (1.0f / sz) * m.c[2]);
    return {{m.c[3].x, m.c[3].y, m.c[3].z, 0.0f}, q, {sx, sy, sz, 1.0f}};
}

AffineMatrix AffineMul(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix m;
    for (int i = 0; i < 3; ++i)
        m.c[i] = MulColumn3(a, b.c[i]);
    m.c[3] = MulColumn3(a, b.c[3]) + a.c[3];
    return m;
}

AffineMatrix AffineInverse(const AffineMatrix& a)
{
    AffineMatrix inverse = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    const float det = Determinant3(a);
    if (std::fabs(det) >= 1e-6f)
    {
        // Rows of the adjugate; transposed into columns below.
        const float4 r0 = (1.0f / det) * Cross3(a.c[1], a.c[2]);
        const float4 r1 = (1.0f / det) * Cross3(a.c[2], a.c[0]);
        const float4 r2 = (1.0f / det) * Cross3(a.c[0], a.c[1]);
        inverse.c[0] = {r0.x, r1.x, r2.x, 0.0f};
        inverse.c[1] = {r0.y, r1.y, r2.y, 0.0f};
        inverse.c[2] = {r0.z, r1.z, r2.z, 0.0f};
    }
    inverse.c[3] = -1.0f * MulColumn3(inverse, a.c[3]);
    return inverse;
}

float4 QuatFromBasis(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    float4 q;
    if (m00 >= 0.0f)
    {
        if (m11 + m22 >= 0.0f)
            q = {m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22};
        else
            q = {1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12};
    }
    else
    {
        if (m11 - m22 >= 0.0f)
            q = {m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20};
        else
            q = {m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01};
    }
    return QuaternionNormalize(q);
}

float4 QuatFromTo(const float4& a, const float4& b)
{
    const float lengths = std::sqrt(Dot3(a, a) * Dot3(b, b));
    const float4 axis = Cross3(a, b);
    const float4 q = {axis.x, axis.y, axis.z, Dot3(a, b) + lengths};
    // Within about 1e-5 rad of opposite the construction loses its axis to rounding.
    if (lengths > 0.0f && Dot4(q, q) <= 1e-10f * lengths * lengths)
    {
        const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
        const float4 away = ax <= ay && ax <= az ? float4{1, 0, 0, 0} : ay <= az ? float4{0, 1, 0, 0} : float4{0, 0, 1, 0};
        const float4 perpendicular = Cross3(a, away);
        return QuaternionNormalize({perpendicular.x, perpendicular.y, perpendicular.z, 0.0f});
    }
    return QuaternionNormalize(q);
}

void SinCosTurns(float turns, float& sine, float& cosine)
{
    cosine = SinTurnsPolynomial(0.25f - std::fabs(turns - RoundToNearest(turns)));
    const float quarterBack = turns - 0.25f;
    sine = SinTurnsPolynomial(0.25f - std::fabs(quarterBack - RoundToNearest(quarterBack)));
}

float TanHalfAngle(float a)
{
    float r = std::fabs(a) + kPi;
    r = r - kTwoPi * std::trunc(r / kTwoPi);
    r = r - kPi;
    if (std::signbit(a))
        r = -r;
    float h = r * 0.5f;
    h = h < -kHalfAngleBound ? -kHalfAngleBound : h > kHalfAngleBound ? kHalfAngleBound : h;
    float sine, cosine;
    SinCosTurns(h * kTurnsPerRadian, sine, cosine);
    return sine / cosine;
}

float4 TanHalfAngle(const float4& a)
{
    return {TanHalfAngle(a.x), TanHalfAngle(a.y), TanHalfAngle(a.z), TanHalfAngle(a.w)};
}

float4 EulerToQuat(const float4& a)
{
    return EulerToQuat(a, EulerSignTable[0], EulerSignTable[1]);
}

float4 EulerToQuat(const float4& a, const float4& directSigns, const float4& crossedSigns)
{
    const float halfTurns = 0.5f * kTurnsPerRadian;
    float sx, cx, sy, cy, sz, cz;
    SinCosTurns(a.x * halfTurns, sx, cx);
    SinCosTurns(a.y * halfTurns, sy, cy);
    SinCosTurns(a.z * halfTurns, sz, cz);
    const float4 direct = {sx * cy * cz, cx * sy * cz, cx * cy * sz, cx * cy * cz};
    const float4 crossed = {cx * sy * sz, sx * cy * sz, sx * sy * cz, sx * sy * sz};
    return direct * directSigns + crossed * crossedSigns;
}
