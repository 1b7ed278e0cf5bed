#pragma once
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

// The arithmetic of mixers, layer mixers and additive or loop-blended clips over value arrays of
// one constant. Positions, scales and floats blend linearly, rotations by hemisphere-aligned sums
// then normalisation (or by composition), integers take the strongest input; bools never blend.

// One value's share of a mixer's accumulation, for kernels that accumulate without an input array:
// the first contribution starts the value from zero (an integer from weight -1, so that any input
// outweighs it).
template <class T>
void StartWeightedValue(T& value, float& sum, bool& flag, float startSum)
{
    if (!flag)
    {
        sum = startSum;
        value = {};
        flag = true;
    }
}
// value + weight * input. The vector form works a lane per component with the same products and
// sums as the scalar one, so the same bits in a third of the instructions.
inline float AddWeighted(float value, float weight, float input)
{
    return value + weight * input;
}
inline float4 AddWeighted(const float4& value, float weight, const float4& input)
{
#if defined(__SSE2__)
    float4 result;
    // Set from its lanes rather than loaded, so an input made of loose floats is built in a register.
    const __m128 in = _mm_setr_ps(input.x, input.y, input.z, input.w);
    _mm_store_ps(&result.x, _mm_add_ps(_mm_load_ps(&value.x), _mm_mul_ps(_mm_set1_ps(weight), in)));
    return result;
#else
    return value + weight * input;
#endif
}
// Dot4 with its four products at once, summed in Dot4's order.
inline float AccumulationDot(const float4& a, const float4& b)
{
#if defined(__SSE2__)
    const __m128 p = _mm_mul_ps(_mm_setr_ps(a.x, a.y, a.z, a.w), _mm_load_ps(&b.x));
    __m128 sum = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
    return _mm_cvtss_f32(sum);
#else
    return Dot4(a, b);
#endif
}

template <class T>
void AccumulateLinearValue(T& value, float& sum, bool& flag, const T& input, float weight)
{
    StartWeightedValue(value, sum, flag, 0.0f);
    sum += weight;
    value = AddWeighted(value, weight, input);
}
inline void AccumulateRotationValue(float4& value, float& sum, bool& flag, const float4& input, float weight)
{
    StartWeightedValue(value, sum, flag, 0.0f);
    sum += weight;
    // The hemisphere flip rides on the weight's sign bit: the same products as weighting the aligned
    // input, without a branch that unrelated rotations mispredict about half the time.
    const uint32_t flip = std::bit_cast<uint32_t>(AccumulationDot(input, value)) & 0x80000000u;
    value = AddWeighted(value, std::bit_cast<float>(std::bit_cast<uint32_t>(weight) ^ flip), input);
}
// Of equal weights the earlier input's integer stays.
inline void AccumulatePickedValue(int32_t& value, float& sum, bool& flag, int32_t input, float weight)
{
    StartWeightedValue(value, sum, flag, -1.0f);
    if (sum < weight)
    {
        sum = weight;
        value = input;
    }
}

// A value's completion once every input is in: the weight missing to 1 made up from its fill value
// (a rotation's aligned to the sum first), and rotations normalised.
template <class T>
T CompleteLinearValue(const T& value, float sum, const T& fill)
{
    return sum < 1.0f ? value + (1.0f - sum) * fill : value;
}
inline float4 CompleteRotationValue(float4 value, float sum, const float4* fill)
{
    if (fill != nullptr && sum < 1.0f)
        value = value + (1.0f - sum) * AlignQuaternion(*fill, value);
    return QuaternionNormalize(value);
}

// Adds one input of weight w into the accumulation; a value's first contribution resets it.
void AccumulateWeightedValues(ValueArray& values, ValueArrayWeights& weightSums, ValueArrayMask& mask,
                              const ValueArray& input, const ValueArrayMask& inputMask, float weight);
// Fills the weight missing to 1 from the defaults (when given) and normalises the rotations.
void CompleteWeightedValues(ValueArray& values, const ValueArrayMask& mask, const ValueArrayWeights& weightSums,
                            const ValueArray* defaults);
// Applies one layer onto the output, overriding or adding; a value still pending (flag 1) starts
// from its default, and every value the layer writes stops pending.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& pendingMask);
// Turns the flagged values into deltas against the reference.
void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Adds t times the start-to-stop difference, so a loop's end meets its start.
void ApplyLoopBlendValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t,
                          const ValueArrayMask& mask);
