#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Float4.h"

// Quaternions, rotations and xform composition in double precision, written out apart from the
// kernels, for expected values.
struct DoubleVec
{
    double x, y, z;
};

struct DoubleQuat
{
    double x, y, z, w;
};

struct DoubleXform
{
    DoubleVec t;
    DoubleQuat q;
    DoubleVec s;
};

inline DoubleVec ToDouble(const float4& v)
{
    return {v.x, v.y, v.z};
}

inline DoubleQuat ToDoubleQuat(const float4& q)
{
    return {q.x, q.y, q.z, q.w};
}

inline DoubleXform ToDouble(const xform& x)
{
    return {ToDouble(x.t), ToDoubleQuat(x.q), ToDouble(x.s)};
}

inline float4 ToFloat4(const DoubleVec& v)
{
    return {float(v.x), float(v.y), float(v.z), 0.0f};
}

inline float4 ToFloat4(const DoubleQuat& q)
{
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

inline DoubleVec operator+(const DoubleVec& a, const DoubleVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline DoubleVec operator-(const DoubleVec& a, const DoubleVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline DoubleVec operator*(double s, const DoubleVec& a)
{
    return {s * a.x, s * a.y, s * a.z};
}

inline DoubleVec Scale(const DoubleVec& a, const DoubleVec& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

inline double Dot(const DoubleVec& a, const DoubleVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline DoubleVec Cross(const DoubleVec& a, const DoubleVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Length(const DoubleVec& a)
{
    return std::sqrt(Dot(a, a));
}

inline DoubleQuat Mul(const DoubleQuat& a, const DoubleQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline DoubleQuat Conjugate(const DoubleQuat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

inline DoubleQuat Normalized(const DoubleQuat& q)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// The shortest rotation taking direction a onto direction b (neither zero nor opposite).
inline DoubleQuat FromTo(const DoubleVec& a, const DoubleVec& b)
{
    const DoubleVec axis = Cross(a, b);
    return Normalized({axis.x, axis.y, axis.z, Dot(a, b) + Length(a) * Length(b)});
}

// q's vector part scaled by w, then normalised: the partial turn the solvers weight with.
inline DoubleQuat Weighted(const DoubleQuat& q, double w)
{
    return Normalized({w * q.x, w * q.y, w * q.z, q.w});
}

inline DoubleVec Rotate(const DoubleQuat& q, const DoubleVec& v)
{
    const DoubleQuat r = Mul(Mul(q, {v.x, v.y, v.z, 0.0}), Conjugate(q));
    return {r.x, r.y, r.z};
}

// parent then local: the child's frame in the parent's space.
inline DoubleXform Compose(const DoubleXform& parent, const DoubleXform& local)
{
    return {parent.t + Rotate(parent.q, Scale(parent.s, local.t)), Normalized(Mul(parent.q, local.q)),
            Scale(parent.s, local.s)};
}

inline void ExpectNear(const float4& actual, const DoubleVec& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const DoubleVec& actual, const DoubleVec& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rotations compare up to sign: q and -q turn alike.
inline void ExpectSameRotation(const DoubleQuat& actual, const DoubleQuat& expected, double tolerance)
{
    const double dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    const double sign = dot < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(actual.x, sign * expected.x, tolerance);
    EXPECT_NEAR(actual.y, sign * expected.y, tolerance);
    EXPECT_NEAR(actual.z, sign * expected.z, tolerance);
    EXPECT_NEAR(actual.w, sign * expected.w, tolerance);
}

inline void ExpectSameRotation(const float4& actual, const DoubleQuat& expected, double tolerance)
{
    ExpectSameRotation(ToDoubleQuat(actual), expected, tolerance);
}

inline void ExpectNear(const xform& actual, const DoubleXform& expected, double tolerance)
{
    ExpectNear(actual.t, expected.t, tolerance);
    ExpectSameRotation(actual.q, expected.q, tolerance);
    ExpectNear(actual.s, expected.s, tolerance);
}
