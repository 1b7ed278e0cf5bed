#include "Runtime/Animation/Evaluation/HumanPoseBlend.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/HumanPoseParts.h"
#include "Runtime/Animation/Evaluation/PoseMath.h"

void HumanPoseZeroForBlend(HumanPose& pose)
{
    ForEachHumanPoseTransform(
        [](uint32_t, xform& x) {
            x = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        },
        pose);
    ForEachHumanPoseMuscle([](uint32_t, float& value) { value = 0.0f; }, pose);
}

void HumanPoseAccumulate(HumanPose& accumulated, const HumanPose& input, float w)
{
    ForEachHumanPoseTransform(
        [w](uint32_t, xform& sum, const xform& x) {
            sum.t = sum.t + w * x.t;
            sum.q = sum.q + w * AlignQuaternion(x.q, sum.q);
        },
        accumulated, input);
    ForEachHumanPoseMuscle([w](uint32_t, float& sum, float value) { sum += w * value; }, accumulated, input);
}

void HumanPoseCompleteBlend(HumanPose& pose, const float* weightSum)
{
    const float r = std::clamp(1.0f - *weightSum, 0.0f, 1.0f);
    ForEachHumanPoseTransform(
        [r](uint32_t, xform& x) {
            x.q = QuaternionNormalize(x.q + float4{0.0f, 0.0f, 0.0f, r});
        },
        pose);
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachHumanPoseTransform(
        [&mask](uint32_t bit, xform& x) {
            if (!HumanPoseMaskBit(mask, bit))
                x = XFormIdentity();
        },
        pose);
    ForEachHumanPoseMuscle(
        [&mask](uint32_t bit, float& value) {
            if (!HumanPoseMaskBit(mask, bit))
                value = 0.0f;
        },
        pose);
}

void HumanPoseBlendLayer(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    if (w >= 1.0f)
    {
        ForEachHumanPoseTransform(
            [&mask](uint32_t bit, xform& out, const xform& x) {
                if (HumanPoseMaskBit(mask, bit))
                    out = x;
            },
            output, layer);
        ForEachHumanPoseMuscle(
            [&mask](uint32_t bit, float& out, float value) {
                if (HumanPoseMaskBit(mask, bit))
                    out = value;
            },
            output, layer);
        return;
    }
    ForEachHumanPoseTransform(
        [w, &mask](uint32_t bit, xform& out, const xform& x) {
            if (!HumanPoseMaskBit(mask, bit))
                return;
            out.t = OverrideBlend(out.t, x.t, w);
            out.s = OverrideBlend(out.s, x.s, w);
            out.q = QuaternionNormalize(OverrideBlend(out.q, AlignQuaternion(x.q, out.q), w));
        },
        output, layer);
    ForEachHumanPoseMuscle(
        [w, &mask](uint32_t bit, float& out, float value) {
            if (HumanPoseMaskBit(mask, bit))
                out = OverrideBlend(out, value, w);
        },
        output, layer);
}

void HumanPoseAddLayer(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    ForEachHumanPoseTransform(
        [w, &mask](uint32_t bit, xform& out, const xform& x) {
            if (!HumanPoseMaskBit(mask, bit))
                return;
            out.t = out.t + QuaternionRotate(out.q, out.s * (w * x.t));
            out.q = QuaternionNormalize(QuaternionMultiply(out.q, QuaternionWeight(x.q, w)));
        },
        output, layer);
    ForEachHumanPoseMuscle(
        [w, &mask](uint32_t bit, float& out, float value) {
            if (HumanPoseMaskBit(mask, bit))
                out += w * value;
        },
        output, layer);
}
