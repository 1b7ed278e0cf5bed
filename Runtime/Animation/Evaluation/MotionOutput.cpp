#include "Runtime/Animation/Evaluation/MotionOutput.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/RotationVector.h"

namespace
{
const float4 kZero4 = {0.0f, 0.0f, 0.0f, 0.0f};
const float4 kOne4 = {1.0f, 1.0f, 1.0f, 1.0f};
const uint32_t kMaskLeftFootBit = kMaskGoalStartIndex;
const uint32_t kMaskRightFootBit = kMaskGoalStartIndex + 1;

struct MotionParts
{
    bool velocity;
    bool motion;
    bool root;
    bool leftFoot;
    bool rightFoot;
    bool human;
};

MotionParts SelectMotionParts(bool hasRootMotion, bool isHuman, const HumanPoseMask& mask)
{
    const bool root = isHuman && HumanPoseMaskBit(mask, kMaskRootIndex) != 0;
    return {hasRootMotion || root, hasRootMotion, root, isHuman && HumanPoseMaskBit(mask, kMaskLeftFootBit) != 0,
            isHuman && HumanPoseMaskBit(mask, kMaskRightFootBit) != 0, isHuman};
}

// Calls f(a, b) for each selected transform of two records (b may be a itself).
template <class Record, class F>
void ForEachSelectedTransform(const MotionParts& parts, MotionOutput& a, Record& b, F f)
{
    if (parts.motion)
    {
        f(a.m_MotionX1, b.m_MotionX1);
        f(a.m_MotionX2, b.m_MotionX2);
        f(a.m_MotionX3, b.m_MotionX3);
    }
    if (parts.root)
    {
        f(a.m_RootX, b.m_RootX);
        f(a.m_RootX2, b.m_RootX2);
    }
    if (parts.leftFoot)
        f(a.m_LeftFootX, b.m_LeftFootX);
    if (parts.rightFoot)
        f(a.m_RightFootX, b.m_RightFootX);
}

// The seven transforms from motion transform 1 to root transform 2.
template <class F>
void ForEachTransform(MotionOutput& output, F f)
{
    for (xform* x : {&output.m_MotionX1, &output.m_MotionX2, &output.m_MotionX3, &output.m_RootX,
                     &output.m_LeftFootX, &output.m_RightFootX, &output.m_RootX2})
        f(*x);
}

float4 Max4(const float4& a, const float4& b)
{
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
}

float Lerp(float a, float b, float w)
{
    return a + w * (b - a);
}

// v / d per lane, 0 when d is 0.
float4 PerSecond(const float4& v, float d)
{
    return d == 0.0f ? kZero4 : float4{v.x / d, v.y / d, v.z / d, v.w / d};
}
} // namespace

void MotionOutputReset(MotionOutput& output)
{
    output.m_DeltaTime = 0.0f;
    output.m_LinearVelocity = output.m_AngularVelocity = kZero4;
    ForEachTransform(output, [](xform& x) { x = XFormIdentity(); });
    output.m_GravityWeight = output.m_Weight = 0.0f;
}

void MotionOutputClear(MotionOutput& output)
{
    output.m_LinearVelocity = output.m_AngularVelocity = kZero4;
    ForEachTransform(output, [](xform& x) { x = {kZero4, kZero4, kOne4}; });
    output.m_GravityWeight = output.m_Weight = 0.0f;
    output.m_MaximumVector = kZero4;
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const HumanPoseMask& mask)
{
    const MotionParts parts = SelectMotionParts(hasRootMotion, isHuman, mask);
    if (parts.velocity)
    {
        destination.m_LinearVelocity = source.m_LinearVelocity;
        destination.m_AngularVelocity = source.m_AngularVelocity;
        destination.m_GravityWeight = source.m_GravityWeight;
    }
    ForEachSelectedTransform(parts, destination, source, [](xform& a, const xform& b) { a = b; });
    if (parts.human)
    {
        destination.m_Weight = source.m_Weight;
        destination.m_MaximumVector = source.m_MaximumVector;
    }
}

void MotionOutputAdd(MotionOutput& accumulator, const MotionOutput& record, float w, bool hasRootMotion, bool isHuman,
                     const HumanPoseMask& mask)
{
    const MotionParts parts = SelectMotionParts(hasRootMotion, isHuman, mask);
    if (parts.velocity)
    {
        accumulator.m_LinearVelocity = accumulator.m_LinearVelocity + w * record.m_LinearVelocity;
        accumulator.m_AngularVelocity = accumulator.m_AngularVelocity + w * record.m_AngularVelocity;
        accumulator.m_GravityWeight += w * record.m_GravityWeight;
    }
    ForEachSelectedTransform(parts, accumulator, record, [w](xform& a, const xform& b) {
        a.t = a.t + w * b.t;
        a.q = std::signbit(Dot4(a.q, b.q)) ? a.q - w * b.q : a.q + w * b.q;
    });
    if (parts.human)
    {
        accumulator.m_Weight += w * record.m_Weight;
        accumulator.m_MaximumVector = Max4(accumulator.m_MaximumVector, record.m_MaximumVector);
    }
}

void MotionOutputNormalize(MotionOutput& accumulator, bool hasRootMotion, bool isHuman, const HumanPoseMask& mask,
                           float weightSum)
{
    const MotionParts parts = SelectMotionParts(hasRootMotion, isHuman, mask);
    if (parts.velocity && weightSum > 0.0f)
        accumulator.m_GravityWeight /= weightSum;
    const float fill = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    ForEachSelectedTransform(parts, accumulator, accumulator, [fill](xform& a, const xform&) {
        a.q = QuaternionNormalize(a.q + float4{0.0f, 0.0f, 0.0f, fill});
    });
    if (parts.human && weightSum > 0.0f)
        accumulator.m_Weight /= weightSum;
}

void MotionOutputBlend(MotionOutput& destination, const MotionOutput& source, float w, bool hasRootMotion, bool isHuman,
                       const HumanPoseMask& mask)
{
    if (w >= 1.0f)
    {
        MotionOutputCopy(destination, source, hasRootMotion, isHuman, mask);
        return;
    }
    const MotionParts parts = SelectMotionParts(hasRootMotion, isHuman, mask);
    if (parts.velocity)
    {
        destination.m_LinearVelocity = OverrideBlend(destination.m_LinearVelocity, source.m_LinearVelocity, w);
        destination.m_AngularVelocity = OverrideBlend(destination.m_AngularVelocity, source.m_AngularVelocity, w);
        destination.m_GravityWeight = Lerp(destination.m_GravityWeight, source.m_GravityWeight, w);
    }
    ForEachSelectedTransform(parts, destination, source, [w](xform& a, const xform& b) {
        a.t = OverrideBlend(a.t, b.t, w);
        a.q = QuaternionNormalize(OverrideBlend(a.q, AlignQuaternion(b.q, a.q), w));
        a.s = OverrideBlend(a.s, b.s, w);
    });
    if (parts.human)
    {
        destination.m_Weight = Lerp(destination.m_Weight, source.m_Weight, w);
        destination.m_MaximumVector = Max4(destination.m_MaximumVector, source.m_MaximumVector);
    }
}

float4 MotionTranslationDelta(const MotionOutput& output)
{
    return output.m_DeltaTime * output.m_LinearVelocity;
}

void SetMotionLinearVelocity(MotionOutput& output, const float4& translation)
{
    output.m_LinearVelocity = PerSecond(translation, output.m_DeltaTime);
}

void SetMotionVelocities(MotionOutput& output, const xform& delta)
{
    SetMotionLinearVelocity(output, delta.t);
    output.m_AngularVelocity = PerSecond(RotationVectorFromQuaternion(delta.q), output.m_DeltaTime);
}

xform MotionDeltaTransform(const MotionOutput& output)
{
    return {MotionTranslationDelta(output), QuaternionFromRotationVector(output.m_DeltaTime * output.m_AngularVelocity),
            kOne4};
}
