#include "Runtime/Animation/Evaluation/ClipRootMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/HumanPoseArithmetic.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"
#include "Runtime/Animation/Evaluation/RotationVector.h"

namespace
{
enum
{
    kMotionChannel = 0,
    kRootChannel = 7,
    kGoalChannel = 14,
    kTransformChannels = 7,
};

const float4 kMotionUnitScale = {1.0f, 1.0f, 1.0f, 1.0f};
// More whole loops than this in one frame only come from broken times; the power stays cheap.
const float kMaxLoops = 1073741824.0f;

// Seven channels from `first`, each from read(curve) where the clip has a curve for it.
template <class Read>
xform ReadChannelTransform(const ClipMuscleConstant& constant, uint32_t first, Read read)
{
    float v[kTransformChannels];
    for (uint32_t k = 0; k < kTransformChannels; ++k)
    {
        const int32_t curve = constant.m_IndexArray[first + k];
        v[k] = k == kTransformChannels - 1 ? 1.0f : 0.0f;
        if (curve >= 0)
            read(uint32_t(curve), v[k]);
    }
    return {{v[0], v[1], v[2], 0.0f}, QuaternionNormalize({v[3], v[4], v[5], v[6]}), kMotionUnitScale};
}

xform ReadCurveTransform(const ClipMuscleConstant& constant, uint32_t first, ClipMemory& memory, float time)
{
    const Clip* clip = constant.m_Clip.Get();
    return ReadChannelTransform(constant, first, [&](uint32_t curve, float& value) {
        if (clip != nullptr)
            value = EvaluateClipCurve(*clip, time, memory, curve);
    });
}

xform ReadDeltaTransform(const ClipMuscleConstant& constant, uint32_t first, const ValueDelta* deltas, uint32_t count,
                         bool stop)
{
    return ReadChannelTransform(constant, first, [&](uint32_t curve, float& value) {
        if (curve < count)
            value = stop ? deltas[curve].m_Stop : deltas[curve].m_Start;
    });
}

xform ReadValuesTransform(const ClipMuscleConstant& constant, uint32_t first, const float* values)
{
    return ReadChannelTransform(constant, first, [&](uint32_t curve, float& value) { value = values[curve]; });
}

bool HasChannelCurves(const ClipMuscleConstant& constant, uint32_t first)
{
    for (uint32_t k = 0; k < kTransformChannels; ++k)
        if (constant.m_IndexArray[first + k] >= 0)
            return true;
    return false;
}

// a then b, unit scale.
xform Compose(const xform& a, const xform& b)
{
    return {a.t + QuaternionRotate(a.q, b.t), QuaternionNormalize(QuaternionMultiply(a.q, b.q)), kMotionUnitScale};
}

// a⁻¹ then b, unit scale.
xform Relative(const xform& a, const xform& b)
{
    const float4 inverse = QuaternionConjugate(a.q);
    return {QuaternionRotate(inverse, b.t - a.t), QuaternionNormalize(QuaternionMultiply(inverse, b.q)), kMotionUnitScale};
}

xform Inverse(const xform& x)
{
    return Relative(x, XFormIdentity());
}

xform Mask(const xform& x, const float4& translationMask, const float4& rotationMask)
{
    const float4 t = x.t * translationMask;
    const float4 q = {x.q.x * rotationMask.x, x.q.y * rotationMask.y, x.q.z * rotationMask.z, x.q.w};
    return {{t.x, t.y, t.z, 0.0f}, QuaternionNormalize(q), kMotionUnitScale};
}

// The two clip times of an evaluation and the whole cycles of each.
struct ClipTimes
{
    float previous;
    float current;
    float previousCycles;
    float currentCycles;
    bool finite;
};

float ClipTime(const ClipMuscleConstant& constant, const ClipTimeInfo& info, float t, float& cycles)
{
    float normalized;
    return NormalizedToClipTime(t, constant.m_StartTime, constant.m_StopTime,
                                info.m_CycleOffset + constant.m_CycleOffset, constant.m_LoopTime, info.m_Speed,
                                normalized, cycles, info.m_NormalizedTime < 0.0f);
}

ClipTimes ComputeClipTimes(const ClipMuscleConstant& constant, const ClipTimeInfo& info)
{
    ClipTimes times;
    times.previous = ClipTime(constant, info, info.m_PreviousNormalizedTime, times.previousCycles);
    times.current = ClipTime(constant, info, info.m_NormalizedTime, times.currentCycles);
    times.finite = std::isfinite(info.m_NormalizedTime) && std::isfinite(info.m_PreviousNormalizedTime) &&
                   std::isfinite(info.m_Speed);
    return times;
}

// The axes a loop-blended clip keeps in its pose: the motion carries none of them.
float4 MotionTranslationMask(const ClipMuscleConstant& constant)
{
    const float xz = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    return {xz, constant.m_LoopBlendPositionY ? 0.0f : 1.0f, xz, 0.0f};
}

float4 MotionRotationMask(const ClipMuscleConstant& constant)
{
    return {1.0f, constant.m_LoopBlendOrientation ? 0.0f : 1.0f, 1.0f, 1.0f};
}

// The delta from the previous to the current motion transform. Playing against the direction of
// the loops crossed, a cycle is entered at its stop and left at its start.
xform MotionDelta(const ClipMuscleConstant& constant, const ClipTimeInfo& info, const ClipTimes& times,
                  const xform& previous, const xform& current, const xform& start, const xform& stop)
{
    if (!times.finite || info.m_NormalizedTime == info.m_PreviousNormalizedTime)
        return XFormIdentity();
    int32_t loops = 0;
    bool exchange = false;
    if (constant.m_LoopTime)
    {
        const float crossed = times.currentCycles - times.previousCycles;
        loops = int32_t(std::fmin(std::fabs(crossed), kMaxLoops));
        exchange = crossed != 0.0f && std::signbit(crossed) != std::signbit(info.m_Speed);
    }
    xform delta;
    ComputeLoopDelta(delta, current, previous, exchange ? stop : start, exchange ? start : stop, loops,
                     MotionTranslationMask(constant), MotionRotationMask(constant));
    return delta;
}

float DeltaTime(const ClipMuscleConstant& constant, const ClipTimeInfo& info, const ClipTimes& times)
{
    if (!times.finite || info.m_Speed == 0.0f)
        return 0.0f;
    return (info.m_NormalizedTime - info.m_PreviousNormalizedTime) * (constant.m_StopTime - constant.m_StartTime) /
           std::fabs(info.m_Speed);
}

bool IsMirrored(const ClipMuscleConstant& constant, const ClipTimeInfo& info)
{
    return constant.m_Mirror != info.m_Mirror;
}

// The results every root motion evaluation shares: the current motion, the cycle ends of a
// loop-blended clip, the delta time and the velocities of the delta.
void WriteMotionResults(const ClipMuscleConstant& constant, const ClipTimeInfo& info, const ClipTimes& times,
                        const xform& current, const xform& start, const xform& stop, const xform& delta,
                        MotionOutput& output)
{
    const bool mirror = IsMirrored(constant, info);
    output.m_MotionX1 = mirror ? MirrorXform(current) : current;
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        output.m_MotionX2 = mirror ? MirrorXform(start) : start;
        output.m_MotionX3 = mirror ? MirrorXform(stop) : stop;
    }
    output.m_DeltaTime = DeltaTime(constant, info, times);
    SetMotionVelocities(output, mirror ? MirrorXform(delta) : delta);
}
} // namespace

float NormalizedToClipTime(float t, float start, float stop, float offset, bool loop, float speed, float& normalized,
                           float& integerPart, bool wrap)
{
    const float f = std::modf(t + offset, &integerPart);
    float u = loop ? f : std::min(std::max(t, 0.0f), 1.0f);
    if (loop && wrap)
        u += 1.0f;
    if (std::signbit(speed))
        u = 1.0f - u;
    normalized = u;
    return start + (stop - start) * u;
}

void GetMotionTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    x = ReadCurveTransform(constant, kMotionChannel, memory, time);
}

void GetRootTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    x = ReadCurveTransform(constant, kRootChannel, memory, time);
}

void GetGoalTransform(xform& x, const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t goal)
{
    x = ReadCurveTransform(constant, kGoalChannel + kTransformChannels * goal, memory, time);
}

void GetMotionStartTransform(xform& x, const ClipMuscleConstant& constant)
{
    x = ReadDeltaTransform(constant, kMotionChannel, constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDeltaCount,
                           false);
}

void GetMotionStopTransform(xform& x, const ClipMuscleConstant& constant)
{
    x = ReadDeltaTransform(constant, kMotionChannel, constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDeltaCount,
                           true);
}

void GetRootStartTransform(xform& x, const ClipMuscleConstant& constant)
{
    GetRootTransformFromDeltaStart(constant, constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDeltaCount, x);
}

void GetRootStopTransform(xform& x, const ClipMuscleConstant& constant)
{
    x = ReadDeltaTransform(constant, kRootChannel, constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDeltaCount,
                           true);
}

void GetRootTransformFromValues(const ClipMuscleConstant& constant, const float* values, xform& x)
{
    x = ReadValuesTransform(constant, kRootChannel, values);
}

void GetGoalTransformFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t goal, xform& x)
{
    x = ReadValuesTransform(constant, kGoalChannel + kTransformChannels * goal, values);
}

void GetRootTransformFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t count,
                                    xform& x)
{
    x = ReadDeltaTransform(constant, kRootChannel, deltas, count, false);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return HasChannelCurves(constant, kMotionChannel);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return HasChannelCurves(constant, kRootChannel);
}

void XformPower(xform& result, const xform& x, int32_t n)
{
    if (n < 1)
    {
        result = XFormIdentity();
        return;
    }
    if (n == 1)
    {
        result = x;
        return;
    }
    // Powers of one transform commute, so squaring composes the same n copies in log n steps.
    xform power = XFormIdentity();
    xform square = x;
    for (uint32_t k = uint32_t(n);; k >>= 1)
    {
        if (k & 1u)
            power = Compose(power, square);
        if (k == 1u)
            break;
        square = Compose(square, square);
    }
    result = power;
}

void ComputeLoopDelta(xform& delta, const xform& current, const xform& previous, const xform& start, const xform& stop,
                      int32_t n, float4 translationMask, float4 rotationMask)
{
    const xform c = Mask(current, translationMask, rotationMask);
    const xform p = Mask(previous, translationMask, rotationMask);
    if (n <= 0)
    {
        delta = Relative(p, c);
        return;
    }
    const xform a = Mask(start, translationMask, rotationMask);
    const xform b = Mask(stop, translationMask, rotationMask);
    xform cycles;
    XformPower(cycles, Relative(a, b), n - 1);
    delta = Compose(Compose(Relative(p, b), cycles), Relative(a, c));
}

void EvaluatePreviousTransforms(const ClipMuscleConstant& constant, const ClipTimeInfo& info, MotionOutput& output,
                                ClipMemory& memory)
{
    float cycles;
    const float time = ClipTime(constant, info, info.m_PreviousNormalizedTime, cycles);
    GetMotionTransform(output.m_MotionX, constant, memory, time);
    GetRootTransform(output.m_RootX, constant, memory, time);
    GetGoalTransform(output.m_LeftFootX, constant, memory, time, 0);
    GetGoalTransform(output.m_RightFootX, constant, memory, time, 1);
}

void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipTimeInfo& info, const float* values,
                            MotionOutput& output, xform& rootX, ClipMemory& memory)
{
    const ClipTimes times = ComputeClipTimes(constant, info);
    xform current = XFormIdentity(), start = XFormIdentity(), stop = XFormIdentity(), delta = XFormIdentity();
    const xform previous = HasMotionCurves(constant) ? output.m_MotionX : XFormIdentity();
    if (HasMotionCurves(constant))
    {
        GetMotionStartTransform(start, constant);
        GetMotionStopTransform(stop, constant);
        GetMotionTransform(current, constant, memory, times.current);
        delta = MotionDelta(constant, info, times, previous, current, start, stop);
    }

    // The root of this sample, its height from the lower foot when asked, without the clip's own
    // orientation offset and level unless the originals are kept.
    xform root;
    GetRootTransformFromValues(constant, values, root);
    if (constant.m_HeightFromFeet)
    {
        const xform left = ReadValuesTransform(constant, kGoalChannel, values);
        const xform right = ReadValuesTransform(constant, kGoalChannel + kTransformChannels, values);
        root.t.y -= std::fmin(left.t.y, right.t.y);
    }
    if (!constant.m_KeepOriginalOrientation)
        root.q = QuaternionNormalize(QuaternionMultiply(QuaternionFromRotationVector({0.0f, -constant.m_OrientationOffsetY, 0.0f, 0.0f}), root.q));
    if (!constant.m_KeepOriginalPositionY)
        root.t.y -= constant.m_Level;

    // The character stands at the masked motion transform: what the motion does not carry stays in
    // the root. Last frame's root and feet are moved into this frame's character space.
    const float4 translationMask = MotionTranslationMask(constant), rotationMask = MotionRotationMask(constant);
    const xform character = Mask(current, translationMask, rotationMask);
    const xform back = Compose(Inverse(delta), Inverse(Mask(previous, translationMask, rotationMask)));
    xform poseRoot = Relative(character, root);
    xform previousRoot = Compose(back, output.m_RootX);
    xform leftFoot = Compose(back, output.m_LeftFootX);
    xform rightFoot = Compose(back, output.m_RightFootX);
    if (IsMirrored(constant, info))
    {
        poseRoot = MirrorXform(poseRoot);
        previousRoot = MirrorXform(previousRoot);
        const xform left = leftFoot;
        leftFoot = MirrorGoalXform(rightFoot, 0);
        rightFoot = MirrorGoalXform(left, 1);
    }
    output.m_RootX = previousRoot;
    output.m_LeftFootX = leftFoot;
    output.m_RightFootX = rightFoot;
    output.m_RootX2 = rootX = poseRoot;
    WriteMotionResults(constant, info, times, current, start, stop, delta, output);
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipTimeInfo& info, MotionOutput& output,
                               ClipMemory& memory)
{
    const ClipTimes times = ComputeClipTimes(constant, info);
    const bool motion = HasMotionCurves(constant);
    xform previous, current, start, stop;
    if (motion)
    {
        GetMotionTransform(previous, constant, memory, times.previous);
        GetMotionTransform(current, constant, memory, times.current);
        GetMotionStartTransform(start, constant);
        GetMotionStopTransform(stop, constant);
    }
    else
    {
        GetRootTransform(previous, constant, memory, times.previous);
        GetRootTransform(current, constant, memory, times.current);
        GetRootStartTransform(start, constant);
        GetRootStopTransform(stop, constant);
    }
    output.m_MotionX = IsMirrored(constant, info) ? MirrorXform(previous) : previous;
    const xform delta = MotionDelta(constant, info, times, previous, current, start, stop);
    WriteMotionResults(constant, info, times, current, start, stop, delta, output);
}
