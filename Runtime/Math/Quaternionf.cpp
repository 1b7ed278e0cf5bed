#include "Runtime/Math/Quaternionf.h"

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

void QuaternionFromEuler(Quaternionf& out, const Vector3f& e, int order)
{
    const Quaternionf qx(std::sin(e.x * 0.5f), 0.0f, 0.0f, std::cos(e.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(e.y * 0.5f), 0.0f, std::cos(e.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(e.z * 0.5f), std::cos(e.z * 0.5f));
    switch (order)
    {
    case kOrderXYZ: out = MultiplyQuaternions3(qz, qy, qx); break;
    case kOrderXZY: out = MultiplyQuaternions3(qy, qz, qx); break;
    case kOrderYZX: out = MultiplyQuaternions3(qx, qz, qy); break;
    case kOrderYXZ: out = MultiplyQuaternions3(qz, qx, qy); break;
    case kOrderZXY: out = MultiplyQuaternions3(qy, qx, qz); break;
    case kOrderZYX: out = MultiplyQuaternions3(qx, qy, qz); break;
    default: break;
    }
}

namespace
{
// Axes in application order (first, middle, last) for each RotationOrder.
const int kOrderAxes[kRotationOrderCount][3] = {
    {0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0},
};

// Element (r, c) of q's rotation matrix, in forms that hold for quaternions of any length.
float RotationElement(const Quaternionf& q, int r, int c)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float m[3][3] = {
        {w * w + x * x - y * y - z * z, 2.0f * (x * y - w * z), 2.0f * (x * z + w * y)},
        {2.0f * (x * y + w * z), w * w - x * x + y * y - z * z, 2.0f * (y * z - w * x)},
        {2.0f * (x * z - w * y), 2.0f * (y * z + w * x), w * w - x * x - y * y + z * z},
    };
    return m[r][c];
}

float WrapAngle(float a)
{
    if (a < -0.0001f)
        a += kTwoPI;
    else if (a > 6.2830853f)
        a -= kTwoPI;
    return a;
}
} // namespace

// With R = R_last · R_middle · R_first, the middle angle is an arcsine of one element and the outer
// two are arctangents of element pairs; the signs depend on whether the axes run cyclically.
void EulerFromQuaternion(Vector3f& out, const Quaternionf& q, int order)
{
    if (order < 0 || order >= kRotationOrderCount)
        return;
    const int i = kOrderAxes[order][0], j = kOrderAxes[order][1], k = kOrderAxes[order][2];
    const float sign = ((j - i + 3) % 3 == 1) ? 1.0f : -1.0f; // +1 for cyclic orders

    const float sinMiddle = -sign * RotationElement(q, k, i);
    float angles[3];
    if (std::fabs(sinMiddle * 0.5f) < 0.499999f)
    {
        angles[j] = std::asin(Clamp(sinMiddle, -1.0f, 1.0f));
        angles[i] = std::atan2(sign * RotationElement(q, k, j), RotationElement(q, k, k));
        angles[k] = std::atan2(sign * RotationElement(q, j, i), RotationElement(q, i, i));
    }
    else
    {
        // Gimbal lock: the first and last axes line up, so the last one takes their whole rotation.
        angles[j] = std::asin(Clamp(sinMiddle, -1.0f, 1.0f));
        angles[i] = 0.0f;
        angles[k] = std::atan2(-sign * RotationElement(q, i, j), RotationElement(q, j, j));
    }
    out = Vector3f(WrapAngle(angles[0]), WrapAngle(angles[1]), WrapAngle(angles[2]));
}

void QuaternionFromMatrix3x3(const Matrix3x3f& m, Quaternionf& out)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        out.w = s * 0.5f;
        s = 0.5f / s;
        out.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        out.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        out.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3, k = (j + 1) % 3;
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        out[i] = s * 0.5f;
        s = 0.5f / s;
        out.w = (m.Get(k, j) - m.Get(j, k)) * s;
        out[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        out[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    out = Normalize(out);
}

void QuaternionFromMatrix4x4(const Matrix4x4f& m, Quaternionf& out)
{
    QuaternionFromMatrix3x3(Matrix3x3f::FromMatrix4x4(m), out);
}

bool QuaternionFromLookDirection(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f basis;
    if (!MatrixFromLookDirection(forward, up, &basis))
        return false;
    QuaternionFromMatrix3x3(basis, out);
    return true;
}

void FromToRotation(Quaternionf& out, const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from), toLength = Magnitude(to);
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
    {
        out = Quaternionf::identity();
        return;
    }
    QuaternionFromMatrix3x3(FromToRotationMatrix(from / fromLength, to / toLength), out);
}

void Slerp(Quaternionf& out, const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    if (d < 0.95f)
    {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        out = (a * std::sin((1.0f - t) * theta) + b * std::sin(t * theta)) / s;
    }
    else
    {
        out = Normalize(a + (b - a) * t);
    }
}
