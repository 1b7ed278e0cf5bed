#include "Runtime/Animation/Evaluation/HumanLimbSolve.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/MuscleConversion.h"
#include "Runtime/Animation/Evaluation/SkeletonPoseChains.h"

namespace
{
float Clamp(float x, float low, float high)
{
    return x < low ? low : x > high ? high : x;
}

float Log2Approx(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const float e = float(int32_t((bits >> 23) & 0xffu) - 127);
    const uint32_t mantissaBits = (bits & 0x7fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const float g = mantissa - 1.0f;
    return e + g * (1.4379071f + g * (-0.632288218f + g * 0.194381133f));
}

float Exp2Approx(float y)
{
    const float i = std::floor(y);
    const float f = y - i;
    const uint32_t bits = uint32_t(int32_t(i) + 127) << 23;
    float power;
    std::memcpy(&power, &bits, sizeof power);
    return power * (1.0f + f * (0.68227011f + f * 0.31772992f));
}

// Interior angle at the middle joint whose opposite side is `across`; NaN-free for the clamped
// cosine.
float JointAngle(float l1, float l2, float across)
{
    return HumanLimbArcCos(Clamp((l1 * l1 + l2 * l2 - across * across) / (l1 * l2) * 0.5f, -1.0f, 1.0f));
}

// The bend axis of a straight limb: the middle bone's joint-frame z made perpendicular to the
// limb, the direction its bend muscle turns about.
float4 StraightLimbBendAxis(const Skeleton& skeleton, const SkeletonPose& global, int32_t mid, const float4& limb)
{
    const Axes* axes = SkeletonNodeAxes(skeleton, mid);
    const float4 frame = axes == nullptr ? global.x[mid].q : QuaternionMultiply(global.x[mid].q, axes->postQ);
    const float4 z = QuaternionRotate(frame, {0.0f, 0.0f, 1.0f, 0.0f});
    const float4 d = Normalize3(limb);
    return z - Dot3(z, d) * d;
}
} // namespace

float HumanLimbArcCos(float c)
{
    const float a = std::fabs(c);
    const float asinA = 1.57045996f + std::sqrt(1.0f - a) * (-1.57045996f + 0.202755004f * a - 0.047259599f * c * c);
    return 1.57079637f - std::copysign(asinA, c);
}

float HumanLimbAimKeep(float w)
{
    const float y = std::fmax(4.0f * Log2Approx(1.0f - w), -127.0f);
    return Exp2Approx(y);
}

void HumanLimbStretch(int32_t top, int32_t mid, int32_t end, const float4& target, float p, SkeletonPose& local,
                      const SkeletonPose& global)
{
    const float4 p0 = global.x[top].t, p1 = global.x[mid].t, p2 = global.x[end].t;
    const float reach = Length3(p1 - p0) + Length3(p2 - p1);
    if (!(p > 0.0f) || !(reach > 0.0f))
        return;
    const float r = Length3(target - p0) / reach;
    if (!(r > 1.0f - p))
        return;
    const float t = Clamp((r - (1.0f - p)) / (2.0f * p), 0.0f, 1.0f);
    const float f = 1.0f + p * t * t;
    local.x[mid].t = f * local.x[mid].t;
    local.x[end].t = f * local.x[end].t;
}

void HumanSolveLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, float w,
                    SkeletonPose& local, SkeletonPose& global)
{
    const float4 oldTop = local.x[top].q;
    const float4 oldMid = local.x[mid].q;

    // A relaxed middle joint (no sideways bend, a little less fold) gives the bend a clean start.
    const float4 m = SkeletonPoseRotationToMuscles(skeleton, local, mid);
    SkeletonPoseApplyMuscles(skeleton, local, {m.x, 0.0f, 0.9f * m.z, 0.0f}, mid);
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, mid);

    const float4 p0 = global.x[top].t, p1 = global.x[mid].t, p2 = global.x[end].t;
    const float4 target = goal.t;
    const float l1 = Length3(p1 - p0), l2 = Length3(p2 - p1);
    if (l1 > 0.0f && l2 > 0.0f)
    {
        const float wanted = JointAngle(l1, l2, Length3(target - p0));
        const float current = JointAngle(l1, l2, Length3(p2 - p0));
        float sine, cosine;
        SinCosTurns((current - wanted) * 0.5f * 0.15915494f, sine, cosine);
        float4 axis = Cross3(p1 - p0, p2 - p1);
        if (!(Dot3(axis, axis) > 1e-12f * l1 * l1 * l2 * l2))
            axis = StraightLimbBendAxis(skeleton, global, mid, p2 - p0);
        if (Dot3(axis, axis) > 0.0f)
        {
            axis = Normalize3(axis);
            const float4 bend = {axis.x * sine, axis.y * sine, axis.z * sine, cosine};
            global.x[mid].q = QuaternionNormalize(QuaternionMultiply(bend, global.x[mid].q));
            SkeletonPoseComputeLocalChain(skeleton, global, local, mid, mid);
        }
    }
    const float4 bent = AlignQuaternion(local.x[mid].q, oldMid);
    local.x[mid].q = QuaternionNormalize(oldMid + w * (bent - oldMid));
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, mid);

    const float4 aim = QuatFromTo(global.x[end].t - p0, target - p0);
    global.x[top].q = QuaternionNormalize(QuaternionMultiply(aim, global.x[top].q));
    SkeletonPoseComputeLocalChain(skeleton, global, local, top, top);
    const float4 aimed = local.x[top].q;
    const float keep = HumanLimbAimKeep(w);
    local.x[top].q = QuaternionNormalize(aimed + keep * (AlignQuaternion(oldTop, aimed) - aimed));
}

void HumanSolveLimbHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, float w,
                        SkeletonPose& local, SkeletonPose& global, float ratio)
{
    const float4 p0 = global.x[top].t, p1 = global.x[mid].t, p2 = global.x[end].t;
    const float limbLength = Length3(p1 - p0) + Length3(p2 - p1);
    // Lengths at rounding level have no direction worth swinging about or to.
    const float lost = 1e-6f * limbLength;
    const float4 a = p2 - p0;
    const float aLength = Length3(a);
    if (!(aLength > lost))
        return;
    const float4 d = (1.0f / aLength) * a;
    const float4 u = (p1 - p0) - Dot3(p1 - p0, d) * d;
    const float4 v = (hint - p0) - Dot3(hint - p0, d) * d;
    const float uLength = Length3(u), vLength = Length3(v);
    if (!(uLength > lost) || !(vLength > lost))
        return;
    const float m = ratio * limbLength;
    if (uLength <= m)
        return;
    const float f = uLength > 2.0f * m ? 1.0f : 1.0f - (2.0f * m - uLength) / m;
    const float4 axis = (w * f) * Cross3(u, v);
    const float4 swing = {axis.x, axis.y, axis.z, Dot3(u, v) + uLength * vLength};
    global.x[top].q = QuaternionNormalize(QuaternionMultiply(swing, global.x[top].q));
    SkeletonPoseComputeLocalChain(skeleton, global, local, top, top);
}
