#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Animation/Evaluation/QuaternionMath.h"

namespace
{
// What one kernel call works on: the values it writes and the flags it reads or writes, the array
// it reads from, optionally a third array (defaults, or a loop's stop values), the other array's
// flags and the weight sums.
template <class Flags>
struct BlendArrays
{
    ValueArray& values;
    const ValueArray& other;
    const ValueArray* third;
    Flags& flags;
    const ValueArrayMask* otherFlags;
    const ValueArrayWeights* sums;
};

// One kind's slice of those arrays, bounded by what both value arrays hold.
template <class T, class Flag>
struct BlendKind
{
    uint32_t count;
    T* values;
    const T* other;
    const T* third;
    Flag* flags;
    const bool* otherFlags;
    float* sums;
};

template <class T, class Flags>
auto KindOf(const BlendArrays<Flags>& arrays, uint32_t ValueArray::*count, OffsetPtr<T> ValueArray::*values,
            OffsetPtr<bool> ValueArrayMask::*flags, OffsetPtr<float> ValueArrayWeights::*sums)
{
    typedef std::remove_pointer_t<decltype((arrays.flags.*flags).Get())> Flag;
    return BlendKind<T, Flag>{std::min(arrays.values.*count, arrays.other.*count),
                              (arrays.values.*values).Get(),
                              (arrays.other.*values).Get(),
                              arrays.third == nullptr ? nullptr : (arrays.third->*values).Get(),
                              (arrays.flags.*flags).Get(),
                              arrays.otherFlags == nullptr ? nullptr : (arrays.otherFlags->*flags).Get(),
                              arrays.sums == nullptr ? nullptr : (arrays.sums->*sums).Get()};
}

// Positions, scales and floats go to `linear`, quaternions to `rotate`, integers to `pick`.
template <class Flags, class Linear, class Rotate, class Pick>
void ForEachKind(const BlendArrays<Flags>& arrays, Linear linear, Rotate rotate, Pick pick)
{
    linear(KindOf(arrays, &ValueArray::m_PositionCount, &ValueArray::m_PositionValues,
                  &ValueArrayMask::m_PositionValues, &ValueArrayWeights::m_PositionValues));
    linear(KindOf(arrays, &ValueArray::m_ScaleCount, &ValueArray::m_ScaleValues, &ValueArrayMask::m_ScaleValues,
                  &ValueArrayWeights::m_ScaleValues));
    linear(KindOf(arrays, &ValueArray::m_FloatCount, &ValueArray::m_FloatValues, &ValueArrayMask::m_FloatValues,
                  &ValueArrayWeights::m_FloatValues));
    rotate(KindOf(arrays, &ValueArray::m_QuaternionCount, &ValueArray::m_QuaternionValues,
                  &ValueArrayMask::m_QuaternionValues, &ValueArrayWeights::m_QuaternionValues));
    pick(KindOf(arrays, &ValueArray::m_IntCount, &ValueArray::m_IntValues, &ValueArrayMask::m_IntValues,
                &ValueArrayWeights::m_IntValues));
}

const auto kLeaveIntegers = [](auto) {};
} // namespace

void AccumulateWeightedValues(ValueArray& values, ValueArrayWeights& weightSums, ValueArrayMask& mask,
                              const ValueArray& input, const ValueArrayMask& inputMask, float weight)
{
    const auto linear = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.otherFlags[i])
                AccumulateLinearValue(k.values[i], k.sums[i], k.flags[i], k.other[i], weight);
    };
    const auto rotate = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.otherFlags[i])
                AccumulateRotationValue(k.values[i], k.sums[i], k.flags[i], k.other[i], weight);
    };
    const auto pick = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.otherFlags[i])
                AccumulatePickedValue(k.values[i], k.sums[i], k.flags[i], k.other[i], weight);
    };
    ForEachKind(BlendArrays<ValueArrayMask>{values, input, nullptr, mask, &inputMask, &weightSums}, linear, rotate,
                pick);
}

void CompleteWeightedValues(ValueArray& values, const ValueArrayMask& mask, const ValueArrayWeights& weightSums,
                            const ValueArray* defaults)
{
    const auto linear = [&](auto k) {
        if (defaults == nullptr)
            return;
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.flags[i])
                k.values[i] = CompleteLinearValue(k.values[i], k.sums[i], k.other[i]);
    };
    const auto rotate = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.flags[i])
                k.values[i] = CompleteRotationValue(k.values[i], k.sums[i], defaults != nullptr ? &k.other[i] : nullptr);
    };
    const ValueArray& fill = defaults != nullptr ? *defaults : values;
    ForEachKind(BlendArrays<const ValueArrayMask>{values, fill, nullptr, mask, nullptr, &weightSums}, linear, rotate,
                kLeaveIntegers);
}

void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& pendingMask)
{
    const auto linear = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
        {
            if (!k.otherFlags[i])
                continue;
            const auto base = k.flags[i] ? k.third[i] : k.values[i];
            if (additive)
                k.values[i] = base + weight * k.other[i];
            else if (weight < 1.0f)
                k.values[i] = OverrideBlend(base, k.other[i], weight);
            else
                k.values[i] = k.other[i];
            k.flags[i] = false;
        }
    };
    const auto rotate = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
        {
            if (!k.otherFlags[i])
                continue;
            const float4 base = k.flags[i] ? k.third[i] : k.values[i];
            if (additive)
                k.values[i] = QuaternionMultiply(base, QuaternionWeight(k.other[i], weight));
            else if (weight < 1.0f)
                k.values[i] = QuaternionNormalize(base + weight * (AlignQuaternion(k.other[i], base) - base));
            else
                k.values[i] = k.other[i];
            k.flags[i] = false;
        }
    };
    const auto pick = [&](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
        {
            if (!k.otherFlags[i])
                continue;
            if (weight > 0.5f)
                k.values[i] = k.other[i];
            else if (k.flags[i])
                k.values[i] = k.third[i];
            k.flags[i] = false;
        }
    };
    ForEachKind(BlendArrays<ValueArrayMask>{output, layer, &defaults, pendingMask, &layerMask, nullptr}, linear, rotate,
                pick);
}

void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    const auto linear = [](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.flags[i])
                k.values[i] = k.values[i] - k.other[i];
    };
    const auto rotate = [](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.flags[i])
                k.values[i] = QuaternionNormalize(QuaternionMultiply(QuaternionConjugate(k.other[i]), k.values[i]));
    };
    ForEachKind(BlendArrays<const ValueArrayMask>{values, reference, nullptr, mask, nullptr, nullptr}, linear, rotate,
                kLeaveIntegers);
}

void ApplyLoopBlendValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t,
                          const ValueArrayMask& mask)
{
    const auto linear = [t](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
            if (k.flags[i])
                k.values[i] = k.values[i] + t * (k.other[i] - k.third[i]);
    };
    const auto rotate = [t](auto k) {
        for (uint32_t i = 0; i < k.count; ++i)
        {
            if (!k.flags[i])
                continue;
            const float4 difference = QuaternionMultiply(QuaternionConjugate(k.third[i]), k.other[i]);
            k.values[i] = QuaternionNormalize(QuaternionMultiply(k.values[i], QuaternionWeight(difference, t)));
        }
    };
    ForEachKind(BlendArrays<const ValueArrayMask>{values, start, &stop, mask, nullptr, nullptr}, linear, rotate,
                kLeaveIntegers);
}
