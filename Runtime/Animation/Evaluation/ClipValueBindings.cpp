#include "Runtime/Animation/Evaluation/ClipValueBindings.h"

#include <initializer_list>
#include <type_traits>

#include "Runtime/Animation/Evaluation/EulerRotation.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/ValueArrayBlend.h"

namespace
{
int32_t BoundCurve(const int32_t* curves, uint32_t i)
{
    return curves != nullptr ? curves[i] : -1;
}

bool IsEuler(const ClipValueBindings& bindings, uint32_t i)
{
    return bindings.m_RotationOrders != nullptr && bindings.m_RotationOrders[i] != kQuaternionCurves;
}

float4 Vector3At(const float* c, float w)
{
    return {c[0], c[1], c[2], w};
}

float4 RotationAt(const float* c, const ClipValueBindings& bindings, uint32_t i)
{
    if (IsEuler(bindings, i)) return EulerDegreesToQuaternion({c[0], c[1], c[2], 0.0f}, bindings.m_RotationOrders[i]);
    return {c[0], c[1], c[2], c[3]};
}

// Calls visit(i, value, bound) for every value of a kind: a bound one with read(i, curve), an
// unbound one with its default. With kAllBound every value has a curve.
template <bool kAllBound, class T, class Read, class Visit>
void ForEachClipValue(uint32_t count, const T* defaults, const int32_t* curves, Read read, Visit visit)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t curve = kAllBound ? curves[i] : BoundCurve(curves, i);
        if (!kAllBound && curve < 0)
            visit(i, defaults[i], false);
        else
            visit(i, read(i, uint32_t(curve)), true);
    }
}

// Integers are looked up one by one whatever the other kinds' bindings.
template <class Pick>
void ForEachPickedValue(const ValueArray& defaults, const float* c, const ClipValueBindings& bindings,
                        const ValueArray& values, Pick pick)
{
    ForEachClipValue<false>(values.m_IntCount, defaults.m_IntValues.Get(), bindings.m_IntCurves,
                     [&](uint32_t i, uint32_t curve) {
                         // A value outside the table keeps the default rather than reading past it.
                         const float picked = c[curve];
                         if (!(picked >= 0.0f) || bindings.m_ObjectReferences == nullptr ||
                             uint32_t(picked) >= bindings.m_ObjectReferenceCount)
                             return defaults.m_IntValues[i];
                         return bindings.m_ObjectReferences[uint32_t(picked) * bindings.m_ObjectReferenceStride];
                     },
                     pick);
}

// Runs visit(i, value, bound) over every kind of the clip's values, each with its own visitor;
// kEveryValueBound as the bindings' m_EveryValueBound.
template <bool kEveryValueBound, class Position, class Rotation, class Scale, class Float, class Pick>
void ForEachKindOfClipValue(const ValueArray& defaults, const float* c, const ClipValueBindings& bindings,
                            const ValueArray& values, Position position, Rotation rotation, Scale scale, Float floats,
                            Pick pick)
{
    ForEachClipValue<kEveryValueBound>(values.m_PositionCount, defaults.m_PositionValues.Get(),
                                       bindings.m_PositionCurves,
                                       [&](uint32_t, uint32_t curve) { return Vector3At(c + curve, 0.0f); }, position);
    ForEachClipValue<kEveryValueBound>(values.m_QuaternionCount, defaults.m_QuaternionValues.Get(),
                                       bindings.m_RotationCurves,
                                       [&](uint32_t i, uint32_t curve) {
                                           const float* q = c + curve;
                                           if (kEveryValueBound) return float4{q[0], q[1], q[2], q[3]};
                                           return RotationAt(q, bindings, i);
                                       },
                                       rotation);
    ForEachClipValue<kEveryValueBound>(values.m_ScaleCount, defaults.m_ScaleValues.Get(), bindings.m_ScaleCurves,
                                       [&](uint32_t, uint32_t curve) { return Vector3At(c + curve, 1.0f); }, scale);
    ForEachClipValue<kEveryValueBound>(values.m_FloatCount, defaults.m_FloatValues.Get(), bindings.m_FloatCurves,
                                       [&](uint32_t, uint32_t curve) { return c[curve]; }, floats);
    ForEachPickedValue(defaults, c, bindings, values, pick);
}
// visit(std::true_type) for bindings whose every value is bound, else visit(std::false_type).
template <class Visit>
void WithEveryValueBound(const ClipValueBindings& bindings, Visit visit)
{
    if (bindings.m_EveryValueBound)
        visit(std::true_type{});
    else
        visit(std::false_type{});
}
} // namespace

void WriteValuesFromClip(const ValueArray& defaults, const float* c, const ClipValueBindings& bindings,
                         ValueArray& values, ValueArrayMask& weights, bool unboundWritten)
{
    const auto write = [unboundWritten](auto* out, bool* flags) {
        return [out, flags, unboundWritten](uint32_t i, const auto& value, bool bound) {
            out[i] = value;
            flags[i] = bound || unboundWritten;
        };
    };
    const auto visit = [&](auto everyValueBound) {
        ForEachKindOfClipValue<everyValueBound.value>(
            defaults, c, bindings, values, write(values.m_PositionValues.Get(), weights.m_PositionValues.Get()),
            write(values.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get()),
            write(values.m_ScaleValues.Get(), weights.m_ScaleValues.Get()),
            write(values.m_FloatValues.Get(), weights.m_FloatValues.Get()),
            write(values.m_IntValues.Get(), weights.m_IntValues.Get()));
    };
    WithEveryValueBound(bindings, visit);
}

void AccumulateValuesFromClip(const ValueArray& defaults, const float* c, const ClipValueBindings& bindings,
                              bool unboundWritten, float weight, ValueArray& values, ValueArrayWeights& weightSums,
                              ValueArrayMask& mask)
{
    const auto accumulate = [unboundWritten, weight](auto* out, float* sums, bool* flags, auto step) {
        return [=](uint32_t i, const auto& value, bool bound) {
            if (bound || unboundWritten)
                step(out[i], sums[i], flags[i], value, weight);
        };
    };
    const auto linear = [](auto& value, float& sum, bool& flag, const auto& input, float w) {
        AccumulateLinearValue(value, sum, flag, input, w);
    };
    const auto rotate = [](float4& value, float& sum, bool& flag, const float4& input, float w) {
        AccumulateRotationValue(value, sum, flag, input, w);
    };
    const auto pick = [](int32_t& value, float& sum, bool& flag, int32_t input, float w) {
        AccumulatePickedValue(value, sum, flag, input, w);
    };
    const auto visit = [&](auto everyValueBound) {
        ForEachKindOfClipValue<everyValueBound.value>(
            defaults, c, bindings, values,
            accumulate(values.m_PositionValues.Get(), weightSums.m_PositionValues.Get(), mask.m_PositionValues.Get(),
                       linear),
            accumulate(values.m_QuaternionValues.Get(), weightSums.m_QuaternionValues.Get(),
                       mask.m_QuaternionValues.Get(), rotate),
            accumulate(values.m_ScaleValues.Get(), weightSums.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), linear),
            accumulate(values.m_FloatValues.Get(), weightSums.m_FloatValues.Get(), mask.m_FloatValues.Get(), linear),
            accumulate(values.m_IntValues.Get(), weightSums.m_IntValues.Get(), mask.m_IntValues.Get(), pick));
    };
    WithEveryValueBound(bindings, visit);
}

void BlendTwoClipSamples(const ValueArray& defaults, const WeightedClipSample& first,
                         const WeightedClipSample& second, ValueArray& values, ValueArrayWeights& weightSums,
                         ValueArrayMask& mask)
{
    // Each value goes through the steps of the mixer's passes on a local copy: both inputs
    // accumulated from a cleared sum in order, then completed.
    const auto blend = [&](uint32_t count, auto* out, const auto* fill, bool* flags, const int32_t* firstCurves,
                           const int32_t* secondCurves, auto read, auto accumulate, auto complete) {
        for (uint32_t i = 0; i < count; ++i)
        {
            std::remove_reference_t<decltype(*out)> value{};
            float sum = 0.0f;
            bool flag = false;
            accumulate(value, sum, flag, read(first.values + firstCurves[i]), first.weight);
            accumulate(value, sum, flag, read(second.values + secondCurves[i]), second.weight);
            out[i] = complete(value, sum, fill[i]);
            flags[i] = true;
        }
    };
    const auto linear = [](auto& value, float& sum, bool& flag, const auto& input, float w) {
        AccumulateLinearValue(value, sum, flag, input, w);
    };
    const auto completeLinear = [](const auto& value, float sum, const auto& fill) {
        return CompleteLinearValue(value, sum, fill);
    };
    const auto vector3 = [](float w) { return [w](const float* c) { return Vector3At(c, w); }; };
    blend(values.m_PositionCount, values.m_PositionValues.Get(), defaults.m_PositionValues.Get(),
          mask.m_PositionValues.Get(), first.bindings->m_PositionCurves, second.bindings->m_PositionCurves,
          vector3(0.0f), linear, completeLinear);
    blend(
        values.m_QuaternionCount, values.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(),
        mask.m_QuaternionValues.Get(), first.bindings->m_RotationCurves, second.bindings->m_RotationCurves,
        [](const float* q) { return float4{q[0], q[1], q[2], q[3]}; },
        [](float4& value, float& sum, bool& flag, const float4& input, float w) {
            AccumulateRotationValue(value, sum, flag, input, w);
        },
        [](const float4& value, float sum, const float4& fill) { return CompleteRotationValue(value, sum, &fill); });
    blend(values.m_ScaleCount, values.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
          first.bindings->m_ScaleCurves, second.bindings->m_ScaleCurves, vector3(1.0f), linear, completeLinear);
    blend(values.m_FloatCount, values.m_FloatValues.Get(), defaults.m_FloatValues.Get(), mask.m_FloatValues.Get(),
          first.bindings->m_FloatCurves, second.bindings->m_FloatCurves, [](const float* c) { return *c; }, linear,
          completeLinear);
    // Integers are not completed, so they accumulate in the sums as one clip at a time does.
    for (const WeightedClipSample* sample : {&first, &second})
        ForEachPickedValue(defaults, sample->values, *sample->bindings, values,
                           [&](uint32_t i, int32_t input, bool bound) {
                               if (bound || sample->unboundWritten)
                                   AccumulatePickedValue(values.m_IntValues[i], weightSums.m_IntValues[i],
                                                         mask.m_IntValues[i], input, sample->weight);
                           });
}

void WriteClipStartStopValues(const ClipMuscleConstant& clip, const ClipValueBindings& bindings,
                              const ValueArrayMask& weights, ValueArray& start, ValueArray& stop,
                              ValueArray* reference)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t deltaCount = clip.m_ValueArrayDeltaCount;
    const float* pose = clip.m_ValueArrayReferencePose.Get();
    const bool hasReference = reference != nullptr && pose != nullptr && clip.m_ValueArrayReferencePoseCount != 0;
    if (deltas == nullptr) return;
    float s[4], e[4], r[4];
    // False when a curve of the value lies outside the clip's delta table.
    const auto gather = [&](uint32_t curve, uint32_t n) {
        if (curve + n > deltaCount) return false;
        for (uint32_t k = 0; k < n; ++k)
        {
            s[k] = deltas[curve + k].m_Start;
            e[k] = deltas[curve + k].m_Stop;
            r[k] = hasReference && curve + k < clip.m_ValueArrayReferencePoseCount ? pose[curve + k] : s[k];
        }
        return true;
    };
    const auto vectors = [&](uint32_t count, const int32_t* curves, const bool* flags, OffsetPtr<float4> ValueArray::*field,
                             float w) {
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t curve = BoundCurve(curves, i);
            if (!flags[i] || curve < 0 || !gather(uint32_t(curve), 3)) continue;
            (start.*field)[i] = Vector3At(s, w);
            (stop.*field)[i] = Vector3At(e, w);
            if (hasReference) (reference->*field)[i] = Vector3At(r, w);
        }
    };
    vectors(start.m_PositionCount, bindings.m_PositionCurves, weights.m_PositionValues.Get(),
            &ValueArray::m_PositionValues, 0.0f);
    vectors(start.m_ScaleCount, bindings.m_ScaleCurves, weights.m_ScaleValues.Get(), &ValueArray::m_ScaleValues, 1.0f);
    for (uint32_t i = 0; i < start.m_QuaternionCount; ++i)
    {
        const int32_t curve = BoundCurve(bindings.m_RotationCurves, i);
        if (!weights.m_QuaternionValues[i] || curve < 0 || !gather(uint32_t(curve), IsEuler(bindings, i) ? 3 : 4))
            continue;
        start.m_QuaternionValues[i] = RotationAt(s, bindings, i);
        stop.m_QuaternionValues[i] = RotationAt(e, bindings, i);
        if (hasReference) reference->m_QuaternionValues[i] = RotationAt(r, bindings, i);
    }
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int32_t curve = BoundCurve(bindings.m_FloatCurves, i);
        if (!weights.m_FloatValues[i] || curve < 0 || !gather(uint32_t(curve), 1)) continue;
        start.m_FloatValues[i] = s[0];
        stop.m_FloatValues[i] = e[0];
        if (hasReference) reference->m_FloatValues[i] = r[0];
    }
}
