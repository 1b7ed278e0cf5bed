#pragma once
#include <bit>
#include <cstdint>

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
template <class T>
void AccumulateLinearValue(T& value, float& sum, bool& flag, const T& input, float weight)
{
    StartWeightedValue(value, sum, flag, 0.0f);
    sum += weight;
    value = value + weight * input;
}
inline void AccumulateRotationValue(float4& value, float& sum, bool& flag, const float4& input, float weight)
{
    StartWeightedValue(value, sum, flag, 0.0f);
    sum += weight;
    // The hemisphere flip rides on the weight's sign bit: the same products as weighting the aligned
    // input, without a branch that unrelated rotations mispredict about half the time.
    const uint32_t flip = std::bit_cast<uint32_t>(Dot4(input, value)) & 0x80000000u;
    value = value + std::bit_cast<float>(std::bit_cast<uint32_t>(weight) ^ flip) * input;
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
