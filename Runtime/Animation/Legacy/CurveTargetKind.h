#pragma once
#include <cstdint>

// What a bound legacy curve writes: the low 4 bits of a bound curve's kind word. The material
// kinds pack a shader property ID in bits 4-27 and a component in bits 28-29; the blend-shape kind
// packs its channel in bits 4-31.
enum CurveTargetKind : uint32_t
{
    kCurveUnbound = 0,
    kCurveTransformPosition = 1,
    kCurveTransformRotation = 2,
    kCurveTransformScale = 3,
    kCurveTransformEuler = 4,
    kCurveFloatField = 5,
    kCurveBoolField = 6,
    kCurveBlendShapeWeight = 7,
    kCurveActiveFlag = 8,
    kCurveGenericBinding = 9,
    kCurveMaterialReference = 10,
    kCurveSpriteReference = 11,
    kCurveMaterialFloat = 12,
    kCurveMaterialVectorComponent = 13,
    kCurveMaterialScaleOffsetComponent = 14,
};

constexpr uint32_t kCurveKindMask = 0xF;
constexpr uint32_t kCurvePropertyIDLimit = 1u << 24;

inline CurveTargetKind GetCurveTargetKind(uint32_t kindWord) { return CurveTargetKind(kindWord & kCurveKindMask); }
inline int GetCurvePropertyID(uint32_t kindWord) { return int((kindWord >> 4) & (kCurvePropertyIDLimit - 1)); }
inline int GetCurveComponent(uint32_t kindWord) { return int((kindWord >> 28) & 3); }
inline int GetCurveBlendShapeChannel(uint32_t kindWord) { return int(kindWord >> 4); }
// The caller keeps `propertyID` below kCurvePropertyIDLimit and `component` in 0-3.
inline uint32_t PackMaterialCurveKind(CurveTargetKind kind, int propertyID, int component)
{
    return uint32_t(kind) | uint32_t(propertyID) << 4 | uint32_t(component) << 28;
}
