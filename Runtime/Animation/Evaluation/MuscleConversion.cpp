#include "Runtime/Animation/Evaluation/MuscleConversion.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
float UnprojectLane(float m, float limitMin, float limitMax)
{
    if (m < 0.0f)
        return limitMin < 0.0f ? -(limitMin * m) : limitMin > 0.0f ? m : 0.0f;
    return limitMax > 0.0f ? limitMax * m : limitMax < 0.0f ? m : 0.0f;
}

float ProjectLane(float a, float limitMin, float limitMax)
{
    if (a < 0.0f)
        return limitMin < 0.0f ? -a / limitMin : limitMin > 0.0f ? a : 0.0f;
    return limitMax > 0.0f ? a / limitMax : limitMax < 0.0f ? a : 0.0f;
}

float4 ApplySigns(const float4& v, const float4& sgn)
{
    return {std::signbit(sgn.x) ? -v.x : v.x, std::signbit(sgn.y) ? -v.y : v.y, std::signbit(sgn.z) ? -v.z : v.z,
            v.w};
}

// The half-angle tangents of a rotation: its vector part over w, a zero w read as 1e-6.
float4 HalfAngleTangents(const float4& q)
{
    const float w = q.w == 0.0f ? 1e-6f : q.w;
    return {q.x / w, q.y / w, q.z / w, 0.0f};
}

float Atan2Approx(float n, float d)
{
    const float an = std::fabs(n), ad = std::fabs(d);
    const float u = std::min(an, ad) / std::max(std::max(an, ad), 1.1754944e-38f);
    float theta = u * (0.97056276f - 0.18951416f * u * u);
    if (an > ad)
        theta = 1.5707964f - theta;
    if (d < 0.0f)
        theta = 3.1415927f - theta;
    return std::copysign(theta, n);
}

float AsinApprox(float v)
{
    const float a = std::fabs(v);
    const float r = 1.57045996f - std::sqrt(1.0f - a) * (1.57045996f - 0.202755f * a + 0.0472596f * v * v);
    return std::copysign(r, v);
}

// The x, y, z angles of q as EulerToQuat composes them. Within about 0.115° of ±90° about y
// (and for NaN) the x and z turns cannot be told apart and all of it goes to x.
float4 EulerAngles(const float4& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float s = 2.0f * (w * y - z * x);
    if (!(s * s < 0.99999595f))
        return {Atan2Approx(2.0f * (w * x - y * z), w * w - x * x + y * y - z * z),
                AsinApprox(std::clamp(s, -1.0f, 1.0f)), 0.0f, 0.0f};
    return {Atan2Approx(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z), AsinApprox(s),
            Atan2Approx(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z), 0.0f};
}

} // namespace

float4 LimitUnproject(const float4& muscle, const float4& limitMin, const float4& limitMax)
{
    return {UnprojectLane(muscle.x, limitMin.x, limitMax.x), UnprojectLane(muscle.y, limitMin.y, limitMax.y),
            UnprojectLane(muscle.z, limitMin.z, limitMax.z), UnprojectLane(muscle.w, limitMin.w, limitMax.w)};
}

float4 LimitProject(const float4& angle, const float4& limitMin, const float4& limitMax)
{
    return {ProjectLane(angle.x, limitMin.x, limitMax.x), ProjectLane(angle.y, limitMin.y, limitMax.y),
            ProjectLane(angle.z, limitMin.z, limitMax.z), ProjectLane(angle.w, limitMin.w, limitMax.w)};
}

float4 MusclesToRotation(const Axes& axes, const float4& muscle)
{
    if (axes.type == 3)
        return EulerToQuat(muscle);
    const float4 angle = LimitUnproject(muscle, axes.limitMin, axes.limitMax);
    const float4 h = ApplySigns(TanHalfAngle(float4{angle.x, angle.y, angle.z, 0.0f}), axes.sgn);
    if (axes.type == 1)
        return {h.x, h.y + h.x * h.z, h.z - h.x * h.y, 1.0f};
    if (axes.type == 2)
        return {h.x, h.y - h.x * h.z, h.z + h.x * h.y, 1.0f};
    return {h.x, h.y, h.z, 1.0f};
}

float4 RotationToMuscles(const Axes& axes, const float4& q)
{
    const float4 joint =
        QuaternionNormalize(QuaternionMultiply(QuaternionMultiply(QuaternionConjugate(axes.preQ), q), axes.postQ));
    float4 angle;
    if (axes.type == 3)
        angle = EulerAngles(joint);
    else
    {
        float4 h = HalfAngleTangents(joint);
        const float twist = 1.0f + h.x * h.x;
        if (axes.type == 1)
            h = {h.x, (h.y - h.x * h.z) / twist, (h.z + h.x * h.y) / twist, 0.0f};
        else if (axes.type == 2)
            h = {h.x, (h.y + h.x * h.z) / twist, (h.z - h.x * h.y) / twist, 0.0f};
        h = ApplySigns(h, axes.sgn);
        angle = {2.0f * std::atan(h.x), 2.0f * std::atan(h.y), 2.0f * std::atan(h.z), 0.0f};
    }
    const float4 muscle = LimitProject(angle, axes.limitMin, axes.limitMax);
    return {muscle.x, muscle.y, muscle.z, 0.0f};
}

void SkeletonPoseApplyMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscle, int32_t node)
{
    assert(uint32_t(node) < pose.count);
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        pose.x[node].q = QuaternionNormalize({muscle.x, muscle.y, muscle.z, 1.0f});
        return;
    }
    const float4 joint = MusclesToRotation(*axes, muscle);
    pose.x[node].q = QuaternionNormalize(
        QuaternionMultiply(QuaternionMultiply(axes->preQ, joint), QuaternionConjugate(axes->postQ)));
}

float4 SkeletonPoseRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    assert(uint32_t(node) < pose.count);
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    const float4& q = pose.x[node].q;
    return axes == nullptr ? HalfAngleTangents(q) : RotationToMuscles(*axes, q);
}

void SkeletonAlignNodeAxis(const Skeleton& skeleton, const float4& ref, float4& q, int32_t node)
{
    const Axes* axes = SkeletonNodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 boneAxis = {1.0f, 0.0f, 0.0f, 0.0f};
    const float4 a = QuaternionRotate(QuaternionMultiply(ref, axes->postQ), boneAxis);
    const float4 b = QuaternionRotate(QuaternionMultiply(q, axes->postQ), boneAxis);
    q = QuaternionNormalize(QuaternionMultiply(QuatFromTo(b, a), q));
}
