#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

enum : uint8_t
{
    kQuaternionCurves = 0xFF, // a rotation bound to four quaternion curves, not an Euler triple
};

// Where one clip's curves land in an evaluation's value array: per value of each kind, the first of
// its curves, -1 when the clip does not animate it. A null array binds nothing of its kind.
struct ClipValueBindings
{
    const int32_t* m_PositionCurves = nullptr; // three curves
    const int32_t* m_RotationCurves = nullptr; // four quaternion curves, or three Euler curves in degrees
    const uint8_t* m_RotationOrders = nullptr; // per rotation: kQuaternionCurves or the Euler order
    const int32_t* m_ScaleCurves = nullptr;    // three curves
    const int32_t* m_FloatCurves = nullptr;
    const int32_t* m_IntCurves = nullptr; // the curve value picks an entry of the reference table
    const int32_t* m_ObjectReferences = nullptr;
    uint32_t m_ObjectReferenceCount = 0;
    uint32_t m_ObjectReferenceStride = 1; // in 32-bit words
    // Every position, scale and float value has its curves and every rotation four quaternion
    // curves, so sampling into values tests nothing per value (integers are looked up one by one
    // regardless).
    bool m_EveryValueBound = false;
};

// Sampled curve values into the value array; every bound value is flagged written. An unbound value
// takes its default and the flag `unboundWritten` (a clip that keeps values leaves them unwritten).
void WriteValuesFromClip(const ValueArray& defaults, const float* curveValues, const ClipValueBindings& bindings,
                         ValueArray& values, ValueArrayMask& weights, bool unboundWritten);
// What WriteValuesFromClip followed by a mixer's AccumulateWeightedValues of those values would
// leave, without the values passing through an array of their own.
void AccumulateValuesFromClip(const ValueArray& defaults, const float* curveValues, const ClipValueBindings& bindings,
                              bool unboundWritten, float weight, ValueArray& values, ValueArrayWeights& weightSums,
                              ValueArrayMask& mask);

// One of two clips a mixer blends in a single pass: its sampled curve values, bindings, weight and
// whether its unbound values count as written.
struct WeightedClipSample
{
    const float* values;
    const ClipValueBindings* bindings;
    float weight;
    bool unboundWritten;
};
// What AccumulateValuesFromClip of both samples in turn into a cleared mask, then
// CompleteWeightedValues with the defaults, would leave in values and mask, each value blended in
// registers; both samples' bindings must bind every value.
void BlendTwoClipSamples(const ValueArray& defaults, const WeightedClipSample& first,
                         const WeightedClipSample& second, ValueArray& values, ValueArrayWeights& weightSums,
                         ValueArrayMask& mask);

// The clip's start, stop and (when it stores one) reference values of every flagged, bound
// position, rotation, scale and float value.
void WriteClipStartStopValues(const ClipMuscleConstant& clip, const ClipValueBindings& bindings,
                              const ValueArrayMask& weights, ValueArray& start, ValueArray& stop,
                              ValueArray* reference);
