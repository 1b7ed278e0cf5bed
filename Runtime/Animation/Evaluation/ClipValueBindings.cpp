#include "Runtime/Animation/Evaluation/ClipValueBindings.h"

#include "Runtime/Animation/Evaluation/EulerRotation.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"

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

// Runs write(i, curve) for every value of a kind: bound ones flagged, unbound ones from defaults.
template <class T, class Write>
void WriteKind(uint32_t count, T* values, bool* flags, const T* defaults, const int32_t* curves, bool unboundWritten,
               Write write)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t curve = BoundCurve(curves, i);
        if (curve < 0)
        {
            values[i] = defaults[i];
            flags[i] = unboundWritten;
            continue;
        }
        values[i] = write(i, uint32_t(curve));
        flags[i] = true;
    }
}
} // namespace

void WriteValuesFromClip(const ValueArray& defaults, const float* c, const ClipValueBindings& bindings,
                         ValueArray& values, ValueArrayMask& weights, bool unboundWritten)
{
    WriteKind(values.m_PositionCount, values.m_PositionValues.Get(), weights.m_PositionValues.Get(),
              defaults.m_PositionValues.Get(), bindings.m_PositionCurves, unboundWritten,
              [&](uint32_t, uint32_t curve) { return Vector3At(c + curve, 0.0f); });
    WriteKind(values.m_QuaternionCount, values.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(),
              defaults.m_QuaternionValues.Get(), bindings.m_RotationCurves, unboundWritten,
              [&](uint32_t i, uint32_t curve) { return RotationAt(c + curve, bindings, i); });
    WriteKind(values.m_ScaleCount, values.m_ScaleValues.Get(), weights.m_ScaleValues.Get(),
              defaults.m_ScaleValues.Get(), bindings.m_ScaleCurves, unboundWritten,
              [&](uint32_t, uint32_t curve) { return Vector3At(c + curve, 1.0f); });
    WriteKind(values.m_FloatCount, values.m_FloatValues.Get(), weights.m_FloatValues.Get(),
              defaults.m_FloatValues.Get(), bindings.m_FloatCurves, unboundWritten,
              [&](uint32_t, uint32_t curve) { return c[curve]; });
    WriteKind(values.m_IntCount, values.m_IntValues.Get(), weights.m_IntValues.Get(), defaults.m_IntValues.Get(),
              bindings.m_IntCurves, unboundWritten, [&](uint32_t i, uint32_t curve) {
                  // A value outside the table keeps the default rather than reading past it.
                  const float picked = c[curve];
                  if (!(picked >= 0.0f) || bindings.m_ObjectReferences == nullptr ||
                      uint32_t(picked) >= bindings.m_ObjectReferenceCount)
                      return defaults.m_IntValues[i];
                  return bindings.m_ObjectReferences[uint32_t(picked) * bindings.m_ObjectReferenceStride];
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
